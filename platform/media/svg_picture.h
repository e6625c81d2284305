#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <future>
#include <memory>
#include <thread>

// A picture control: an SVG file drawn to fill the control, cached as a pixmap at the screen's
// device pixel ratio. Clickable while enabled; a disabled picture is drawn greyed and ignores
// clicks. A missing file draws nothing.
//
// A pressable picture is also a button for the keyboard and for assistive technology: Tab
// reaches it (a click does not give it the focus, so the mouse player's board looks as ever),
// Enter or Space presses it, a gold ring shows while the keyboard is on it, and a screen reader
// sees a button with a press action.
class SvgPicture : public QWidget {
    Q_OBJECT
public:
    explicit SvgPicture(QWidget* parent = nullptr);
    ~SvgPicture() override;

    void setFile(const QString& path);
    const QString& file() const { return m_file; }
    // Starts making `pictures` at their present sizes aside, while the window is laid out and
    // mapped: each one no earlier start kept is drawn on a thread of its own, so that a new
    // user's board is drawn on several cores, and those kept are read on one more. The first
    // paint of each takes it from there, waiting for it if need be.
    static void drawAhead(const QList<SvgPicture*>& pictures);

    void setPressable(bool pressable);
    bool isPressable() const { return m_pressable; }
    // The focus ring runs round the control with pointed ends, as the answer banners are
    // drawn, rather than round ones.
    void setPointedRing(bool pointed) { m_pointedRing = pointed; }
    // Whether the focus ring is drawn: the picture has the focus, and the keyboard put it there.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_file;
    QPixmap m_cache;
    QPixmap m_greyed; // m_cache as a disabled picture shows it
    bool m_pressable = false;
    bool m_pointedRing = false;
    bool m_keyboardFocus = false;
    std::future<QImage> m_drawnAhead;
    // Joined, by the last picture it works for, before the rest goes.
    std::shared_ptr<std::jthread> m_drawingAhead;
};

// A filled rectangle with a border, as the game's highlight bars and covers.
class FilledShape : public QWidget {
    Q_OBJECT
public:
    explicit FilledShape(QWidget* parent = nullptr);

    void setColours(const QColor& fill, const QColor& border);
    void setVisible(bool visible) override;
    QColor fillColour() const { return m_fill; }
    QColor borderColour() const { return m_border; }

Q_SIGNALS:
    // Its colours or its visibility changed, so whatever lies on it can follow.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::black;
    QColor m_border = Qt::black;
};

// A window's icon from an SVG file, drawn through the picture cache at the sizes a window
// manager is given, rather than from the file on every start, and only when first asked for.
QIcon svgIcon(const QString& file);
