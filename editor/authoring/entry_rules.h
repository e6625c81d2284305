#pragma once

#include "lists/question_rules.h"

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
Refusal refusalFor(lists::RuleBroken rule);

// A field holds a character that a list cannot store (Windows-1252 has no place for it, or it
// is a control character the game would show as a box).
Refusal unstorableCharacter(const QString& fieldName, char32_t character);

} // namespace editor
