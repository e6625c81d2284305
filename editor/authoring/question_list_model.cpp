#include "editor/authoring/question_list_model.h"

#include "editor/authoring/list_document.h"

namespace editor {

int QuestionListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_shown) {
        return 0;
    }
    return static_cast<int>(m_document.count());
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        return m_document.questionText(static_cast<std::size_t>(index.row()));
    }
    return {};
}

void QuestionListModel::refresh(bool shown) {
    beginResetModel();
    m_shown = shown;
    endResetModel();
}

} // namespace editor
