#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What assistive technology is told about controls whose look says more than their kind: a
// label that tells news when it appears, a picture whose parts are a list. Register a control
// right after making it, before a screen reader first looks at it.
namespace accessibility {

// A screen reader announces `widget` each time it is shown: it is seen as a notification,
// named by its text (a label's text, with its runs of blanks as one).
void announceWhenShown(QWidget* widget);

// A screen reader sees `widget` as a list whose items are named by `items`, asked afresh each
// time it looks, top item first; the item at `current()` is marked selected, none when it
// returns -1.
void describeAsList(QWidget* widget, std::function<QStringList()> items,
                    std::function<int()> current);

// A screen reader sees the top-level `widget` as a window named `name` (its caption when the
// caption is empty by design), not as an unnamed filler.
void describeAsWindow(QWidget* widget, const QString& name);

// A screen reader announces `widget`'s text now, as news, whether or not it was just shown.
void announceNow(QWidget* widget);

} // namespace accessibility
