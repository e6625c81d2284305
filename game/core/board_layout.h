#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

class AnimationArea;
class FilledShape;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class SvgPicture;

namespace tessaro {

// The board's controls, by the game's own names ("posss(2)", "lucina(14)", "Picture1", ...),
// as the game window keeps them once the board is made.
struct BoardControls {
    QFrame* Frame1 = nullptr;
    SvgPicture* sfondo = nullptr;
    AnimationArea* film = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Annulla = nullptr; // stops a draw under way
    QLabel* definitiva = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* risposta = nullptr;
    QLabel* esatta = nullptr;
    QLabel* sbagliata = nullptr;
    QLabel* domanda = nullptr;
    std::array<FilledShape*, 4> Shape1{};
    std::array<QLabel*, 4> Label1{};
    std::array<QLabel*, 4> posss{};
    // The whole banner of each option: what a click or the keyboard presses to choose it.
    std::array<SvgPicture*, 4> banner{};
    SvgPicture* lire = nullptr;
    SvgPicture* euro = nullptr;
    std::array<SvgPicture*, 15> lucina{};
    SvgPicture* Image2 = nullptr;
    SvgPicture* cinquanta = nullptr;
    SvgPicture* telefonata = nullptr;
    SvgPicture* pubblico = nullptr;
    SvgPicture* esci = nullptr;
    QLabel* nome = nullptr;
    QLabel* cronos = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* telefonf = nullptr;
};

namespace board {

// The client area below the menu bar, and the play area `Frame1` that holds every control,
// in twips (15 to a pixel).
inline constexpr int kClientWidth = 9960;
inline constexpr int kClientHeight = 6855;
inline constexpr int kFrameWidth = 9915;
inline constexpr int kFrameHeight = 6960;

// Makes every control of the board inside `client`, from the board's placement table, in its
// stacking and Tab order, and keeps each in `controls`. `studio` becomes `film`; pictures are
// read from `pictureFolder`.
void build(BoardControls& controls, QWidget& client, AnimationArea* studio,
           const QString& pictureFolder);

// The phone call's font, which its text shrinks from.
QFont callFont();

// A board label's text colour; while the label is disabled (an option removed by 50:50) it is
// drawn greyed whatever its own colour.
void setTextColour(QLabel& label, const QColor& colour);

} // namespace board
} // namespace tessaro
