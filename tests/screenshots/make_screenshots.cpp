// Drives the real game window through a game and saves what the player sees at each moment,
// for the README and for looking at changes. Not a test: run it by hand (see README).
#include "game/core/form1.h"
#include "game/lifelines/poll_window.h"
#include "lists/working_copy.h"
#include "platform/media/animation_area.h"
#include "platform/media/svg_picture.h"
#include "platform/system/program_folder.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

using namespace tessaro;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    fonts::loadProgramFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);
    const QString bin = QCoreApplication::applicationDirPath();
    // Grabs the widget as it is drawn at that moment, writes it into the output folder and prints
    // the file name. A second save under the same name replaces the first picture.
    const auto save = [&](QWidget& widget, const char* name) {
        widget.grab().save(QDir(out).filePath(QLatin1String(name)));
        std::cout << name << "\n";
    };

    // The settings go to a temporary folder that is deleted on exit, so the list chosen below is
    // not left behind for a later run.
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    settings.write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                   QStringLiteral("Ultima_lista_aperta"),
                   QDir(bin).filePath(QStringLiteral("domande.dom")));
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    // A fixed seed here and a fixed clock below, so neither the draws nor the time of day varies
    // between runs.
    auto random = makeSeededRandom(4);
    FixedClock clock;
    clock.time = QTime(21, 30, 0);
    Form1* shown = nullptr;
    Form1 window({.prompts = prompts,
                  .settings = settings,
                  .sound = sound,
                  .random = *random,
                  .clock = clock,
                  .film = makeLottieAnimationArea(),
                  .programFolder = bin,
                  .listKey = loadListCipherKeyOrExplain(QStringLiteral("Brivo")),
                  .timerScale = 4,
                  .quit = [] {},
                  .showModal =
                      [&](QDialog& dialog) {
                          // Takes the picture and returns at once instead of running the dialog; a
                          // modal loop here would wait for someone to close it.
                          dialog.adjustSize();
                          save(dialog, "high-scores.png");
                      }});
    shown = &window;
    // The waits run their course before the next picture, as they do for a player.
    const auto settle = [&] {
        // Sleeps until an event arrives, then asks again, so the window's own timers can run
        // without a busy loop.
        while (window.waiting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    window.startUp();
    window.show();
    // Let the title animation run a little before the first picture.
    QTimer::singleShot(1500, [&] {
        // The whole game is played inside this one timer callback, with the event loop of `exec`
        // already running below it; that is why `quit` at the end can stop the program.
        save(window, "start.png");
        // Scripts are filled before the command that opens the box, since an input box with an
        // empty queue gets empty text.
        prompts.inputs = {QStringLiteral("Giulia")};
        window.newGameCommand();
        settle();
        // 72 seconds after the start at 21:30:00; the tick is then called by hand so that the
        // window reads the new time.
        clock.time = QTime(21, 31, 12);
        window.cronoTick();
        for (int step = 0; step < 6; ++step) {
            const int right =
                window.state().correctOptions[std::size_t(window.state().levelIndex)] - 1;
            // `correctOptions` counts from 1 and `chooseOption` from 0, so a stored 3 is passed as
            // 2.
            window.chooseOption(right);
            window.judgeAnswer();
            settle();
        }
        save(window, "question.png");
        // The gold ring where the keyboard is, as Tab puts it there.
        window.activateWindow();
        window.banner[1]->setFocus(Qt::TabFocusReason);
        save(window, "keyboard.png");
        // Takes the ring away again, so that it does not show in the later pictures.
        window.banner[1]->clearFocus();
        // Looks up the level when it is called, so it fits whichever question is up by then.
        const auto answerRight = [&] {
            window.chooseOption(
                window.state().correctOptions[std::size_t(window.state().levelIndex)] - 1);
            window.judgeAnswer();
            settle();
        };
        // Without this a Yes/No box would be answered No. Assigning replaces the whole queue, so
        // no leftover answer can slip into a later box.
        prompts.answers = {Prompts::Answer::Yes};
        window.useFiftyFifty();
        save(window, "fifty.png");
        answerRight();
        prompts.answers = {Prompts::Answer::Yes};
        prompts.inputs = {QStringLiteral("Zio Carlo")};
        window.startPhoneCall();
        // With the timer stopped, the ticks below are the only ones; they run until the whole text
        // of the call is shown.
        window.telefon->stop();
        while (window.state().callShown < window.state().callText.size()) {
            window.telefonTick();
        }
        save(window, "phone.png");
        answerRight();
        prompts.answers = {Prompts::Answer::Yes};
        window.askAudience();
        if (PollWindow* poll = window.pollWindow()) {
            poll->revealTick();
            save(*poll, "poll.png");
            poll->close();
        }
        window.chooseOption(1);
        save(window, "confirm.png");
        // A wrong answer: picture the verdict when the prize message comes up.
        prompts.onBox = [&](const ScriptedPrompts::Box& box) {
            if (box.text.startsWith(QStringLiteral("Hai vinto"))) {
                save(*shown, "verdict.png");
            }
        };
        const int right = window.state().correctOptions[std::size_t(window.state().levelIndex)] - 1;
        window.Command2->click();
        // Steps to the next option and wraps round, so it can never be the right one: a right
        // answer of 3 gives 0, and 1 gives 2.
        window.chooseOption((right + 1) % 4);
        window.judgeAnswer();
        settle();
        QApplication::quit();
    });
    return QApplication::exec();
}
