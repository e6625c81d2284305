#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A picture control: an SVG file drawn to fill the control, cached as a pixmap at the screen's
// device pixel ratio. Clickable while enabled; a disabled picture looks the same but ignores
// clicks. A missing file draws nothing.
class SvgPicture : public QWidget {
    Q_OBJECT
public:
    explicit SvgPicture(QWidget* parent = nullptr);

    void setFile(const QString& path);
    const QString& file() const { return m_file; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_file;
    QPixmap m_cache;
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
