#include "platform/media/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <mpg123.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Every sound goes out in one format, so that one output serves them all.
constexpr long kRate = 44100;
constexpr int kChannels = 2;
// Ten minutes of sound at most: the game's own last seconds, and no file can fill the memory.
constexpr qsizetype kMostBytes = qsizetype{10} * 60 * kRate * kChannels * 2;

QAudioFormat outputFormat() {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(kRate));
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The samples of the MP3 file `path` in the output format; none when it holds no MPEG audio.
QByteArray decodedMp3(const QString& path) {
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> decoder(
        mpg123_new(nullptr, &error), &mpg123_delete);
    if (!decoder) {
        return {};
    }
    mpg123_handle* const d = decoder.get();
    mpg123_param(d, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    mpg123_param(d, MPG123_FORCE_RATE, kRate, 0);
    mpg123_format_none(d);
    mpg123_format(d, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(d, QFile::encodeName(path).constData()) != MPG123_OK) {
        return {};
    }
    QByteArray samples;
    unsigned char block[32768];
    // The end of the file or a damaged frame ends the sound where it is. The output format is
    // fixed, so a file whose own format changes (as it does once, at its start) reads on.
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(d, block, sizeof block, &done);
        samples.append(reinterpret_cast<const char*>(block), static_cast<qsizetype>(done));
        if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || samples.size() >= kMostBytes) {
            break;
        }
    }
    samples.truncate(kMostBytes);
    mpg123_close(d);
    return samples;
}

// The sound output, on a thread of its own: it plays the sound last asked for, or silence.
//
// The output is made once and kept: Qt's PulseAudio output runs the event loop from its
// destructor, and a new output for every sound would run it in the middle of each.
class SoundOutput final : public QObject {
public:
    explicit SoundOutput(const QAudioDevice& device) : m_device(device) {}

    ~SoundOutput() override {
        {
            // The output's destructor runs the event loop: a request still queued must not
            // make a new one meanwhile.
            QMutexLocker lock(&m_mutex);
            m_closing = true;
        }
        stop();
        m_sink.reset();
    }

    // Asks for `path` (empty: silence) from any thread; only the latest request counts.
    void ask(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_wanted = path;
        if (!m_asked) {
            m_asked = true;
            QMetaObject::invokeMethod(this, &SoundOutput::carryOut, Qt::QueuedConnection);
        }
    }

private:
    void carryOut() {
        QString path;
        {
            QMutexLocker lock(&m_mutex);
            if (m_closing) {
                return;
            }
            path = m_wanted;
            m_asked = false;
        }
        stop();
        if (path.isEmpty() || m_device.isNull()) {
            return; // silence, or nowhere to play: the game plays on without sound
        }
        QByteArray samples = decodedMp3(path);
        if (samples.isEmpty()) {
            return; // not a sound: simply not heard, as the game wants
        }
        if (!m_sink) {
            m_sink = std::make_unique<QAudioSink>(m_device, outputFormat());
        }
        m_sound.setData(std::move(samples));
        m_sound.open(QIODevice::ReadOnly);
        m_sink->start(&m_sound);
    }

    void stop() {
        if (m_sink) {
            m_sink->stop(); // what the server still holds of the sound is dropped
        }
        m_sound.close();
        m_sound.setData(QByteArray());
    }

    const QAudioDevice m_device;
    QMutex m_mutex;
    QString m_wanted;
    bool m_asked = false;
    bool m_closing = false;
    // Declared before the output, which reads it, so that it goes last.
    QBuffer m_sound;
    std::unique_ptr<QAudioSink> m_sink;
};

// The game's sounds are decoded here and written to the sound server through a QAudioSink,
// rather than played by QMediaPlayer: Qt 6.4's GStreamer backend can deadlock inside
// setSource itself (it starts the new pipeline and seeks it at once, and the seek waits on the
// decoder while the decoder waits on the seek to connect its output), so under load a quick
// run of sounds hung the game.
//
// All of it runs on a thread of its own, so that nothing the sound system does can stop the
// game: Qt's PulseAudio output waits, for ever, for a stream to open on a server that went away
// meanwhile. A play or a stop only hands the request over.
class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer() : m_thread(new QThread) {
        // Asked here, on the game's thread, so that the sound system's own objects live on a
        // thread that lasts.
        m_output = new SoundOutput(QMediaDevices::defaultAudioOutput());
        m_output->moveToThread(m_thread);
        m_thread->setObjectName(QStringLiteral("sound"));
        m_thread->start();
    }

    ~QtSoundPlayer() override {
        SoundOutput* output = m_output;
        QMetaObject::invokeMethod(
            output,
            [output] {
                delete output;
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        // A thread stuck in the sound system is left behind, still referred to, rather than
        // keep the game from ending.
        if (m_thread->wait(QDeadlineTimer(2000))) {
            delete m_thread;
        } else {
            static auto* const stuck = new std::vector<std::pair<QThread*, SoundOutput*>>;
            stuck->emplace_back(m_thread, output);
        }
    }

    void play(const QString& path) override {
        m_output->ask(QFileInfo(path).isFile() ? path : QString());
    }

    void stop() override { m_output->ask(QString()); }

private:
    QThread* m_thread;
    SoundOutput* m_output;
};

} // namespace

// The module's one entry point; the caller owns the player.
extern "C" Q_DECL_EXPORT SoundPlayer* brivo_make_sound_player() {
    return std::make_unique<QtSoundPlayer>().release();
}
