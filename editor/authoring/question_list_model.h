#pragma once

#include "lists/question_list.h"

#include <QAbstractListModel>

#include <cstdint>
#include <optional>
#include <vector>

namespace editor {

// The question texts of the current list, one row per record in file order, read from the
// list's own bytes when a row is shown: a list of a million questions costs no copy of its texts.
// A filter shows some records alone, still in file order; rows are then not record numbers,
// and recordAt() and rowOf() translate.
class QuestionListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit QuestionListModel(const std::optional<lists::QuestionList>& list,
                               QObject* parent = nullptr)
        : QAbstractListModel(parent), m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    // The list box lays out every row after each change, asking for each row's index: without
    // the base class's round of virtual calls, that costs a million-row list little.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The list changed: every row is read afresh, with the records `shown` (ascending) alone,
    // or all of them.
    void refresh(std::optional<std::vector<std::uint32_t>> shown = std::nullopt);
    // While hidden the model has no rows: the list is being rewritten on another thread.
    void setHidden(bool hidden);
    bool filtered() const { return m_shown.has_value(); }

    // The record a row shows, and the row that shows a record (-1: none does).
    int recordAt(int row) const;
    int rowOf(int record) const;

private:
    const std::optional<lists::QuestionList>& m_list;
    std::optional<std::vector<std::uint32_t>> m_shown;
    bool m_hidden = false;
};

} // namespace editor
