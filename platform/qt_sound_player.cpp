#include "platform/sound_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {

class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer() {
        m_player.setAudioOutput(&m_output);
        // A sound that cannot be played is simply not heard: the game never tells the player.
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [](QMediaPlayer::Error, const QString&) {});
    }

    void play(const QString& path) override {
        m_player.stop();
        if (!QFileInfo(path).isFile()) {
            // Dropping the old source keeps a later play() from resuming the replaced sound.
            m_player.setSource(QUrl());
            return;
        }
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }

    void stop() override { m_player.stop(); }

private:
    // Declared before the player so that the player, which refers to it, goes first.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<SoundPlayer> makeQtSoundPlayer() { return std::make_unique<QtSoundPlayer>(); }
