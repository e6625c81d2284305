#include "editor/authoring/question_list_model.h"

namespace editor {

int QuestionListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_list || m_hidden) {
        return 0;
    }
    return static_cast<int>(m_list->count());
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        return QString::fromStdString(m_list->questionText(static_cast<std::size_t>(index.row())));
    }
    return {};
}

void QuestionListModel::refresh() {
    beginResetModel();
    endResetModel();
}

} // namespace editor

namespace editor {

void QuestionListModel::setHidden(bool hidden) {
    beginResetModel();
    m_hidden = hidden;
    endResetModel();
}

} // namespace editor
