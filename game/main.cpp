#include "game/core/form1.h"
#include "game/core/question_draw.h"
#include "platform/animation_area.h"
#include "platform/clock.h"
#include "platform/first_paint_probe.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/random_source.h"
#include "platform/settings_store.h"
#include "platform/single_window.h"
#include "platform/sound_player.h"

#include <QApplication>
#include <QStyleFactory>

using namespace tessaro;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installItalianTranslations();

    std::string key = loadListCipherKeyOrExplain(Form1::windowCaption());
    if (key.empty()) {
        return 1;
    }
    removeLeftoverWorkingCopies({programFolder(), privateScratchFolder()});
    QtPrompts prompts;
    SettingsStore settings(SettingsStore::userFolder());
    const auto sound = makeQtSoundPlayer();
    const auto random = makeTimeSeededRandom();
    const SystemClock clock;

    Form1 window({prompts,
                  settings,
                  *sound,
                  *random,
                  clock,
                  makeLottieAnimationArea(),
                  programFolder(),
                  workingFolder(),
                  std::move(key),
                  1,
                  {},
                  {}});
    prompts.setParent(&window);
    window.startUp();
    // The start-up benchmark times the way to the first painted window, then stops.
    FirstPaintProbe benchmarkProbe;
    if (qEnvironmentVariableIsSet("BRIVO_QUIT_WHEN_SHOWN")) {
        window.centralWidget()->installEventFilter(&benchmarkProbe);
    }
    window.adjustSize();
    centreOnScreen(window);
    window.show();
    return QApplication::exec();
}
