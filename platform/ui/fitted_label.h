#pragma once

#include <QFont>
#include <QLabel>
#include <QSize>
#include <QStringList>

// A label whose text is always drawn inside it. A text too wide for the label in the label's
// own font (or, when word-wrapped, too tall) is drawn in the largest smaller size, down to a
// floor, that holds it; what does not fit even at the floor is cut at its end with an
// ellipsis. text() keeps the whole text, for the program and for a screen reader, whatever is
// drawn.
class FittedLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittedLabel(QWidget* parent = nullptr);

    // The smallest size the text may shrink to; at the font's own size or above it never does.
    void setMinimumPointSize(qreal points);
    // Each sentence starts a line of its own, so a short closing question is never split.
    void setSentencesOnOwnLines(bool on);

    // What is drawn: the lines, and the font they are drawn in.
    QStringList drawnLines() const;
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fit {
        QString text;
        QFont font;
        QSize size;
        bool wrap = false;
        QStringList lines;
        QFont drawn;
    };
    const Fit& fit() const;

    qreal m_minimumPoints = 0;
    bool m_sentences = false;
    mutable Fit m_fit; // for the text, font and size it was made for
    mutable bool m_fitValid = false;
};
