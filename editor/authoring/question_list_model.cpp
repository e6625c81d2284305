/*
 * Serves question texts as rows, one per record or, under a filter, one per entry of an ascending
 * vector of record numbers. The row count follows whichever is in force, and recordAt() and
 * rowOf() translate between the two numberings. The model refers to the list without owning it, so
 * refresh() must be called when the list changes.
 */
#include "editor/authoring/question_list_model.h"

#include <algorithm>

namespace editor {

int QuestionListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_list || m_hidden) {
        return 0;
    }
    return static_cast<int>(m_shown ? m_shown->size() : m_list->count());
}

QModelIndex QuestionListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || row >= QuestionListModel::rowCount(parent)) {
        return {};
    }
    return createIndex(row, 0);
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        return QString::fromStdString(
            m_list->questionText(static_cast<std::size_t>(recordAt(index.row()))));
    }
    return {};
}

void QuestionListModel::refresh(std::optional<std::vector<std::uint32_t>> shown) {
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

void QuestionListModel::setHidden(bool hidden) {
    beginResetModel();
    m_hidden = hidden;
    endResetModel();
}

// A filtered row indexes the vector directly, so the row must be below rowCount().
int QuestionListModel::recordAt(int row) const {
    if (row < 0) {
        return -1;
    }
    return m_shown ? static_cast<int>((*m_shown)[static_cast<std::size_t>(row)]) : row;
}

int QuestionListModel::rowOf(int record) const {
    if (record < 0 || !m_shown) {
        return record;
    }
    // The binary search relies on the ascending order: with records 3, 8 and 12 shown, record 8 is
    // row 1 and record 9 gives -1.
    const auto at =
        std::lower_bound(m_shown->begin(), m_shown->end(), static_cast<std::uint32_t>(record));
    return at != m_shown->end() && *at == static_cast<std::uint32_t>(record)
               ? static_cast<int>(at - m_shown->begin())
               : -1;
}

} // namespace editor
