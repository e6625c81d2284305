#pragma once

#include "lists/question_list.h"

#include <QAbstractListModel>

#include <optional>

namespace editor {

// The question texts of the current list, one row per record in file order, read from the
// list's own bytes when a row is shown: a list of a million questions costs no copy of its texts.
class QuestionListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit QuestionListModel(const std::optional<lists::QuestionList>& list,
                               QObject* parent = nullptr)
        : QAbstractListModel(parent), m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The list changed: every row is read afresh.
    void refresh();
    // While hidden the model has no rows: the list is being rewritten on another thread.
    void setHidden(bool hidden);

private:
    bool m_hidden = false;
    const std::optional<lists::QuestionList>& m_list;
};

} // namespace editor
