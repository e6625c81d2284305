#include "platform/media/sound_player.h"

#include "lists/install_layout.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace {

// With sound off (the default) the game never plays a sound, so the player and the libraries
// under it (the MP3 decoder, the sound server's client) live in a module of their own, loaded
// with the first sound rather than with every start.
class DeferredSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& path) override {
        // Nothing to play and nothing playing: no reason to load anything.
        if (!m_player && !QFileInfo(path).isFile()) {
            return;
        }
        if (SoundPlayer* player = loaded()) {
            player->play(path);
        }
    }

    void stop() override {
        if (m_player) {
            m_player->stop();
        }
    }

private:
    SoundPlayer* loaded() {
        if (m_player || m_missing) {
            return m_player.get();
        }
        const QString file = QFile::decodeName(
            (lists::InstallLayout::ofThisProgram().modules / "libbrivo_sound.so").c_str());
        // Never unloaded: the player's code must outlive the player.
        QLibrary module(file);
        using Make = SoundPlayer* (*)();
        if (const auto make = reinterpret_cast<Make>(module.resolve("brivo_make_sound_player"))) {
            m_player.reset(make());
        } else {
            // Said once, for whoever installed the game: the player only hears nothing.
            m_missing = true;
            qWarning("No sound: %s", qPrintable(module.errorString()));
        }
        return m_player.get();
    }

    std::unique_ptr<SoundPlayer> m_player;
    bool m_missing = false;
};

} // namespace

std::unique_ptr<SoundPlayer> makeSoundPlayer() {
    return std::make_unique<DeferredSoundPlayer>();
}
