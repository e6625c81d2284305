#pragma once

#include "lists/result.h"

#include <QString>

namespace editor {

// The prize a level is worth, shown as the tool tip of the level field and its steppers. The
// whole text must be "1".."15" exactly: "07" matches nothing and gives an empty tool tip.
QString prizeToolTip(const QString& levelText);

// The message box that stops a save which breaks a rule.
struct Refusal {
    QString title;
    QString text;
};
// The refusal for what lists::recordLine() found wrong with the fields: a broken rule, or a
// character that a list cannot store (Windows-1252 has no place for it, or it is a control
// character the game would show as a box), named with its field.
Refusal refusalFor(const lists::Error& error);

} // namespace editor
