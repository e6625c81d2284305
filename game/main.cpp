/*
 * Starts the program and runs it until its event loop ends. Requests for information are answered
 * before the Qt application exists; a command line that yields no options, or an empty list key,
 * ends the run with its own exit status before the window is built. After that the services are
 * created here, lent to the window, and outlive it.
 */
#include "game/core/form1.h"
#include "game/core/leftover_working_copies.h"
#include "platform/media/animation_area.h"
#include "platform/media/sound_player.h"
#include "platform/system/clock.h"
#include "platform/system/command_line.h"
#include "platform/system/first_paint_probe.h"
#include "platform/system/program_folder.h"
#include "platform/system/program_start.h"
#include "platform/system/random_source.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "platform/ui/prompts.h"
#include "platform/ui/single_window.h"

#include <QApplication>

using namespace tessaro;

int main(int argc, char** argv) {
    const ProgramInfo program{
        QStringLiteral("Brivo, il quiz a premi: quindici domande per vincere un milione."), false};
    if (const auto status = answerInformationRequest(argc, argv, program)) {
        return *status;
    }
    fonts::readConfigurationAhead();
    quietenMissingRuntimeFolderNotice();
    QApplication app(argc, argv);
    const auto options = readCommandLine(program, argc, argv);
    if (!options) {
        return 2;
    }
    setUpApplication(QStringLiteral("example.brivo.tessaro"));

    std::string key = loadListCipherKeyOrExplain(Form1::windowCaption(), options->configFile);
    if (key.empty()) {
        return 1;
    }
    removeLeftoverWorkingCopies(QStringList{programFolder()} + leftoverScratchFolders());
    QtPrompts prompts;
    SettingsStore settings(SettingsStore::userFolder());
    const auto sound = makeSoundPlayer();
    const auto random = makeTimeSeededRandom();
    const SystemClock clock;

    // The window borrows services declared above it: locals are destroyed in reverse order, so the
    // window goes before them. The key is moved in, so `key` must not be relied on afterwards.
    Form1 window({.prompts = prompts,
                  .settings = settings,
                  .sound = *sound,
                  .random = *random,
                  .clock = clock,
                  .film = makeLottieAnimationArea(),
                  .programFolder = programFolder(),
                  .listKey = std::move(key)});
    // The prompts had to exist before the window, so they learn their parent only now.
    prompts.setParent(&window);
    window.startUp();
    window.drawPicturesAhead();
    // The start-up benchmark and the installed-package test watch for the first painted
    // window, then stop.
    FirstPaintProbe benchmarkProbe;
    if (qEnvironmentVariableIsSet("BRIVO_QUIT_WHEN_SHOWN")) {
        window.centralWidget()->installEventFilter(&benchmarkProbe);
    }
    // The size comes before centring, since the position depends on it, and both come before
    // show().
    window.adjustSize();
    centreOnScreen(window);
    window.show();
    return QApplication::exec();
}
