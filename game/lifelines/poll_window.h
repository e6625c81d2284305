#pragma once

#include "game/lifelines/lifeline_rules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class FilledShape;
class QLabel;
class QPushButton;
class QTimer;
class SvgPicture;

namespace tessaro {

// The audience-poll window "Il pubblico...": four bars on black with the shares above them.
// It opens showing only a waiting notice over a black cover; the first tick of `Timer1`
// reveals the chart and the "Chiudi" button. It does not block the game window, and deletes
// itself when closed.
class PollWindow : public QWidget {
    Q_OBJECT
public:
    // The pictures are `programFolder`/pictures/barra.svg and pubblico_sfondo*.svg; a missing
    // file draws nothing. The votes are revealed after 3 s with the sound off, 2 s with it on.
    // `parent` should be the game window, so the window stays above it without a taskbar entry.
    PollWindow(const QString& programFolder, const lifelines::Poll& poll, bool soundOff,
               QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("Il pubblico..."); }
    static QString waitingText() {
        return QStringLiteral("ATTENDERE PREGO... Aspetta che tutto il pubblico abbia votato.");
    }

    // The reveal timer's handler: hides the cover and the notice and shows the shares and
    // "Chiudi". The timer keeps running; later ticks change nothing.
    void revealTick();

    // Controls, by the game's own names, topmost first. Percc(0..3) are the shares of A..D,
    // Percc(4) the caption under the chart, Percc(5) the waiting notice.
    std::array<QLabel*, 6> Percc{};
    FilledShape* Shape2 = nullptr;
    QLabel* Label1 = nullptr; // "Label1(4)", the option letters
    std::array<FilledShape*, 4> Shape1{};
    std::array<SvgPicture*, 4> perc{};
    std::array<SvgPicture*, 2> Image1{};
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // Escape closes the window, as "Chiudi" does; Return and Enter press a focused "Chiudi".
    void keyPressEvent(QKeyEvent* event) override;
};

// Keeps at most one poll window open: opening a new one closes the one before.
class PollWindowSlot {
public:
    // Closes the open poll window, if any, then creates a new one and shows it, not modally,
    // at the top of the window stack.
    PollWindow* open(const QString& programFolder, const lifelines::Poll& poll, bool soundOff,
                     QWidget* parent);

    // The open window, or null.
    PollWindow* window() const;

private:
    QPointer<PollWindow> m_window;
};

} // namespace tessaro
