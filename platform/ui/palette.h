#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <initializer_list>
#include <utility>

// Gives a widget colours of its own for the roles named, in every state of its palette.
inline void setColours(QWidget& widget,
                       std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours) {
    QPalette palette = widget.palette();
    for (const auto& [role, colour] : colours) {
        palette.setColor(role, colour);
    }
    widget.setPalette(palette);
}

// The same for one role, with another colour while the widget is disabled.
inline void setColours(QWidget& widget, QPalette::ColorRole role, const QColor& colour,
                       const QColor& disabled) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    palette.setColor(QPalette::Disabled, role, disabled);
    widget.setPalette(palette);
}
