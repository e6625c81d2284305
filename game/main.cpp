#include "game/core/form1.h"
#include "game/settings/single_window.h"
#include "platform/animation_area.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/random_source.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {
class QuitWhenPainted : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // The benchmark reads the wall-clock moment of the first paint.
            std::fprintf(stderr, "painted-at %lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count()));
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installItalianTranslations();

    std::string key = loadListCipherKeyOrExplain(Form1::windowCaption());
    if (key.empty()) {
        return 1;
    }
    QtPrompts prompts;
    SettingsStore settings(SettingsStore::userFolder());
    const auto sound = makeQtSoundPlayer();
    const auto random = makeTimeSeededRandom();
    const SystemClock clock;

    Form1 window({prompts, settings, *sound, *random, clock, makeLottieAnimationArea(),
                  programFolder(), workingFolder(), std::move(key), 1, {}, {}});
    prompts.setParent(&window);
    window.startUp();
    // The start-up benchmark times the way to the first painted window, then stops.
    QuitWhenPainted benchmarkQuit;
    if (qEnvironmentVariableIsSet("BRIVO_QUIT_WHEN_SHOWN")) {
        window.centralWidget()->installEventFilter(&benchmarkQuit);
    }
    window.adjustSize();
    centreOnScreen(window);
    window.show();
    return QApplication::exec();
}
