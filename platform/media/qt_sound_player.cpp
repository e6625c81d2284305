#include "platform/media/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// The media backend starts on the first sound, not with the window: building it takes tens of
// milliseconds, and with sound off (the default) the game never needs it. This file is a module
// of its own (see makeQtSoundPlayer), loaded with the first sound.
class QtSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& path) override {
        if (!QFileInfo(path).isFile() || !canPlay()) {
            if (m_player) {
                m_player->stop();
            }
            return;
        }
        if (!m_player) {
            m_output = std::make_unique<QAudioOutput>();
            m_player = std::make_unique<QMediaPlayer>();
            m_player->setAudioOutput(m_output.get());
            // A sound that cannot be played is simply not heard: the game never tells the player.
            QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                             [](QMediaPlayer::Error, const QString&) {});
        }
        m_player->stop();
        // Always start from an empty source, so that every sound gets a fresh pipeline: the
        // gstreamer backend can stick in a silent "playing" state, for good, when a finished
        // sound is restarted on the pipeline it played on.
        m_player->setSource(QUrl());
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

    void stop() override {
        if (m_player) {
            m_player->stop();
        }
    }

private:
    // Qt 6.4's ffmpeg backend crashes in its audio thread when there is no output device;
    // with none there is nothing to hear anyway. The default gstreamer backend copes.
    static bool canPlay() {
        return qgetenv("QT_MEDIA_BACKEND") != "ffmpeg" || !QMediaDevices::audioOutputs().isEmpty();
    }

    // Declared before the player so that the player, which refers to it, goes first.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace

// The module's one entry point; the caller owns the player.
extern "C" Q_DECL_EXPORT SoundPlayer* brivo_make_sound_player() {
    return std::make_unique<QtSoundPlayer>().release();
}
