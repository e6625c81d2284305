#pragma once

#include <QString>
#include <QWidget>

class Prompts;
class QFrame;
class QLabel;

namespace tessaro {

// The info window "frmSplash": the game's logo, version, credits and contacts on black, with
// no title bar. Any key, or a click on the left panel, the logo, the credit line or either
// heading, closes it (it then deletes itself); "Leggi la licenza d'uso." shows the freeware
// notice through `prompts` and leaves it open. The address lines only look like links.
class InfoWindow : public QWidget {
    Q_OBJECT
public:
    // The logo is `programFolder`/pictures/logo.svg; a missing or broken file shows nothing.
    // `parent` should be the game window, so the window stays above it without a taskbar entry.
    InfoWindow(const QString& programFolder, Prompts& prompts, QWidget* parent = nullptr);

    static QString versionText() { return QStringLiteral("Versione 4.1"); }
    static QString creditText() { return QStringLiteral("Realizzato dal Gruppo Brivo"); }
    static QString licenceTitle() { return QStringLiteral("Licenza d'uso"); }
    static QString licenceText();

    QFrame* Frame1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showLogo();
    void showLicence();

    QString m_logoPath;
    qreal m_logoRatio = 0; // the pixel ratio the logo was last drawn for
    Prompts& m_prompts;
};

} // namespace tessaro
