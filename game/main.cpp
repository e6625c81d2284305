#include "game/core/form1.h"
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
    window.show();
    if (qEnvironmentVariableIsSet("BRIVO_QUIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &app, &QApplication::quit); // for the start-up benchmark
    }
    return QApplication::exec();
}
