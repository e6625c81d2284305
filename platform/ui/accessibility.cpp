/*
 * Keeps one process-wide table of the widgets that need a richer description and answers Qt's
 * requests for accessible interfaces from it. The public functions that describe a widget first
 * store its entry, then enrol it, which installs the factory and drops any interface made earlier.
 * When Qt next asks, the factory looks the widget up and builds a notification, list or window
 * view. List rows have no widget, so the list view makes an interface for each on demand, and the
 * rows read their names and selection back through it.
 */
#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <vector>

namespace accessibility {

namespace {

// Both functions run again at every query, so whatever they capture must stay valid for as long as
// the widget is registered.
struct ListSource {
    std::function<QStringList()> items;
    std::function<int()> current;
};

// The keys are used as addresses only and never followed. A widget found in several of these is
// treated as the first that matches in the order the factory tests them.
struct Registry {
    QSet<const QObject*> notifications;
    QHash<const QObject*, ListSource> lists;
    QHash<const QObject*, QString> windows;
};

// Built on first use, so it is ready whichever caller comes first.
Registry& registry() {
    static Registry instance;
    return instance;
}

class NotificationAccessible final : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = qobject_cast<const QLabel*>(widget());
        // A name set explicitly on the widget wins, and a widget that is not a label falls through
        // to Qt's own answer.
        if (kind == QAccessible::Name && label && widget()->accessibleName().isEmpty()) {
            return label->text().simplified();
        }
        return QAccessibleWidget::text(kind);
    }
};

class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // Looked up at each request, so the name is empty once the entry has been removed.
            return registry().windows.value(widget());
        }
        return QAccessibleWidget::text(kind);
    }
};

class ListAccessible;

// One item of a described list: no widget of its own, its place a row of the list's.
class ItemAccessible final : public QAccessibleInterface {
public:
    ItemAccessible(const ListAccessible* list, QWidget* widget, int index)
        : m_list(list), m_widget(widget), m_index(index) {}

    bool isValid() const override { return !m_widget.isNull(); }
    QObject* object() const override { return nullptr; }
    // A row has no object of its own to find a window from, so it answers with the window of the
    // list's widget.
    QWindow* window() const override {
        return m_widget ? m_widget->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    // Neither owned nor guarded. The list deletes its rows in its destructor, and text, rect and
    // state test m_widget before they follow this pointer.
    const ListAccessible* m_list;
    QPointer<QWidget> m_widget;
    int m_index;
};

class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
    ~ListAccessible() override {
        // Registered interfaces belong to QAccessible's cache, so they are released by id and not
        // with delete. An id of 0 marks a row that was never asked for.
        for (const QAccessible::Id id : m_children) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    // Gives no items, as current() gives -1, when the widget has no entry in the table.
    QStringList items() const {
        const auto found = registry().lists.constFind(widget());
        return found != registry().lists.cend() ? found->items() : QStringList();
    }
    int current() const {
        const auto found = registry().lists.constFind(widget());
        return found != registry().lists.cend() ? found->current() : -1;
    }

    int childCount() const override { return static_cast<int>(items().size()); }
    // Makes a row's interface the first time it is asked for and returns that same one afterwards,
    // so a reader can hold on to it. Ids of rows past the end of a list that shrank stay stored
    // and serve again if it grows.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (static_cast<std::size_t>(index) >= m_children.size()) {
            // Rows may be asked for in any order: row 4 first makes five places, with 0 in the
            // four before it.
            m_children.resize(static_cast<std::size_t>(index) + 1, 0);
        }
        QAccessible::Id& id = m_children[static_cast<std::size_t>(index)];
        if (id == 0) {
            id =
                QAccessible::registerAccessibleInterface(new ItemAccessible(this, widget(), index));
        }
        return QAccessible::accessibleInterface(id);
    }
    // Searches only the rows already made; anything else is not a child and gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t k = 0; k < m_children.size(); ++k) {
            if (m_children[k] != 0 && QAccessible::accessibleInterface(m_children[k]) == child) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int k = 0; k < childCount(); ++k) {
            if (QAccessibleInterface* item = child(k); item && item->rect().contains(x, y)) {
                return item;
            }
        }
        return nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> m_children;
};

QAccessibleInterface* ItemAccessible::parent() const {
    return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
}

QString ItemAccessible::text(QAccessible::Text kind) const {
    // The list may have shrunk since this row was made; value() then gives an empty name instead
    // of reading past the end.
    return kind == QAccessible::Name && m_widget ? m_list->items().value(m_index) : QString();
}

QRect ItemAccessible::rect() const {
    if (!m_widget) {
        return {};
    }
    // A row can outlive the last item of its list, so the count is held at 1 or more to keep the
    // divisions below valid.
    const int rows = std::max(1, m_list->childCount());
    const QRect whole(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
    // Multiplying before dividing makes each row end where the next begins, with no pixels lost: a
    // height of 100 in 3 rows gives edges at 0, 33, 66 and 100, so heights of 33, 33 and 34.
    const int top = whole.top() + whole.height() * m_index / rows;
    const int bottom = whole.top() + whole.height() * (m_index + 1) / rows;
    return {whole.left(), top, whole.width(), bottom - top};
}

QAccessible::State ItemAccessible::state() const {
    QAccessible::State state;
    state.selectable = true;
    state.readOnly = true;
    // Row indexes start at 0, so a current() of -1 selects nothing.
    state.selected = m_widget && m_list->current() == m_index;
    state.invisible = !m_widget || !m_widget->isVisible();
    return state;
}

// Returning null leaves the object to Qt's other factories, so unregistered widgets keep their
// usual interface.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);

    if (!widget) {
        return nullptr;
    }
    if (registry().notifications.contains(widget)) {
        return new NotificationAccessible(widget);
    }
    if (registry().lists.contains(widget)) {
        return new ListAccessible(widget);
    }
    if (registry().windows.contains(widget)) {
        return new WindowAccessible(widget);
    }
    return nullptr;
}

void enrol(QWidget* widget) {
    // A static initialiser runs once, so the factory is installed at the first registration only.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // Without this, a later widget created at the same address would inherit the role of the dead
    // one.
    QObject::connect(widget, &QObject::destroyed, [widget] {
        registry().notifications.remove(widget);
        registry().lists.remove(widget);
        registry().windows.remove(widget);
    });
    // Whatever looked at it before (a change of name already does) saw a plain control:
    // forget that view, so the next look sees it as registered.
    if (QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(seen));
    }
}

} // namespace

void announceWhenShown(QWidget* widget) {
    registry().notifications.insert(widget);
    enrol(widget);
}

void describeAsList(QWidget* widget, std::function<QStringList()> items,
                    std::function<int()> current) {
    // Registering the same widget again replaces its two functions.
    registry().lists.insert(widget, {std::move(items), std::move(current)});
    enrol(widget);
}

void describeAsWindow(QWidget* widget, const QString& name) {
    registry().windows.insert(widget, name);
    enrol(widget);
}

// Needs no registration. The event carries no text, so what is read out comes from the widget's
// accessible interface.
void announceNow(QWidget* widget) {
    QAccessibleEvent news(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&news);
}

} // namespace accessibility
