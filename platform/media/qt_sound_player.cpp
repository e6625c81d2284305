#include "platform/media/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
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
    ~QtSoundPlayer() override {
        if (!m_player) {
            return;
        }
        // Destroying a player that is still loading can deadlock like a stop (see apply), so
        // such a player goes only once it has loaded; the application keeps it until then.
        QMediaPlayer* player = m_player.release();
        QObject::disconnect(m_follow);
        if (!isLoading(*player)) {
            delete player;
            return;
        }
        player->setParent(QCoreApplication::instance());
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [player](QMediaPlayer::MediaStatus status) {
                             if (status != QMediaPlayer::LoadingMedia) {
                                 player->deleteLater();
                             }
                         });
    }

    void play(const QString& path) override {
        if (!QFileInfo(path).isFile() || !canPlay()) {
            stop();
            return;
        }
        if (!m_player) {
            m_player = std::make_unique<QMediaPlayer>();
            // A child of the player, so that it outlives the player, which refers to it.
            m_player->setAudioOutput(new QAudioOutput(m_player.get()));
            // A sound that cannot be played is simply not heard: the game never tells the player.
            QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                             [](QMediaPlayer::Error, const QString&) {});
            m_follow = QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged,
                                        m_player.get(), [this] { apply(); });
        }
        m_wanted = path;
        m_pending = true;
        apply();
    }

    void stop() override {
        if (m_player) {
            m_wanted.clear();
            m_pending = true;
            apply();
        }
    }

private:
    static bool isLoading(const QMediaPlayer& player) {
        return player.mediaStatus() == QMediaPlayer::LoadingMedia;
    }

    // Carries out the latest request. The gstreamer backend deadlocks when a source is stopped
    // or replaced while it is still loading (the stop's flush waits on the decoder, which waits
    // on the pipeline the stop holds), so while loading the request waits for the status change.
    void apply() {
        if (!m_pending || isLoading(*m_player)) {
            return;
        }
        // Cleared first: the calls below report status changes that come straight back here.
        m_pending = false;
        const QString path = m_wanted;
        m_player->stop();
        if (path.isEmpty()) {
            return;
        }
        // Always start from an empty source, so that every sound gets a fresh pipeline: the
        // gstreamer backend can stick in a silent "playing" state, for good, when a finished
        // sound is restarted on the pipeline it played on.
        m_player->setSource(QUrl());
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

    // Qt 6.4's ffmpeg backend crashes in its audio thread when there is no output device;
    // with none there is nothing to hear anyway. The default gstreamer backend copes.
    static bool canPlay() {
        return qgetenv("QT_MEDIA_BACKEND") != "ffmpeg" || !QMediaDevices::audioOutputs().isEmpty();
    }

    std::unique_ptr<QMediaPlayer> m_player;
    // The sound asked for last (empty: silence), and whether it is still to be carried out.
    QString m_wanted;
    bool m_pending = false;
    QMetaObject::Connection m_follow;
};

} // namespace

// The module's one entry point; the caller owns the player.
extern "C" Q_DECL_EXPORT SoundPlayer* brivo_make_sound_player() {
    return std::make_unique<QtSoundPlayer>().release();
}
