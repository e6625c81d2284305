#pragma once

#include <QAbstractListModel>

namespace editor {

class ListDocument;

// The question texts of the current list, one row per record in file order, read from the
// document when a row is shown: a list of a million questions costs no copy of its texts.
class QuestionListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit QuestionListModel(const ListDocument& document, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_document(document) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The document changed: every row is read afresh. `shown` false empties the list box.
    void refresh(bool shown = true);

private:
    const ListDocument& m_document;
    bool m_shown = false;
};

} // namespace editor
