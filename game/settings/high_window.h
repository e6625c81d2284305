#pragma once

#include <QDialog>

class HighScores;
class Prompts;
class QFrame;
class QLabel;
class QPushButton;

namespace tessaro {

// The high-score window "High": the all-time table on the left, today's on the right, in white
// on grey. "Cancella tutti i punteggi" asks through `prompts` and on Yes clears every score;
// "Chiudi" closes the window. Its texts are built from the store when it is created and after
// clearing. Show it with exec(), owned by the game window; it does not delete itself.
class HighWindow : public QDialog {
    Q_OBJECT
public:
    HighWindow(HighScores& scores, Prompts& prompts, QWidget* parent = nullptr);

    static QString clearQuestion() {
        return QStringLiteral("Sei sicuro di voler cancellare tutti i punteggi??");
    }
    static QString clearTitle() { return QStringLiteral("Attenzione"); }

    // Reloads both tables from the store (checking the date and for tampering) and shows them.
    void refreshTexts();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* generali = nullptr;
    QLabel* giornata = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void askAndClear();

    HighScores& m_scores;
    Prompts& m_prompts;
};

} // namespace tessaro
