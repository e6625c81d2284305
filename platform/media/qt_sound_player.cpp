#include "platform/media/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <mpg123.h>

#include <memory>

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

// The game's sounds are decoded here and written to the sound server through one QAudioSink,
// rather than played by QMediaPlayer: Qt 6.4's GStreamer backend can deadlock inside
// setSource itself (it starts the new pipeline and seeks it at once, and the seek waits on the
// decoder while the decoder waits on the seek to connect its output), so under load a quick
// run of sounds hung the game. Here nothing runs beside the caller but the sound server's own
// thread, and a new sound or a stop only closes one stream and opens the next.
//
// The output is made once and kept: Qt's PulseAudio output runs the event loop from its
// destructor, which inside a play() would let the game's timers run in the middle of it.
class QtSoundPlayer final : public SoundPlayer {
public:
    ~QtSoundPlayer() override {
        stop();
        m_sink.reset();
    }

    void play(const QString& path) override {
        stop();
        if (!QFileInfo(path).isFile()) {
            return;
        }
        QByteArray samples = decodedMp3(path);
        if (samples.isEmpty() || !output()) {
            return; // not a sound, or nowhere to play it: simply not heard, as the game wants
        }
        m_sound.setData(std::move(samples));
        m_sound.open(QIODevice::ReadOnly);
        m_sink->start(&m_sound);
    }

    void stop() override {
        if (m_sink) {
            m_sink->stop(); // what the server still holds of the sound is dropped
        }
        m_sound.close();
        m_sound.setData(QByteArray());
    }

private:
    // The output, made with the first sound; none when there is no sound card or server, and
    // the game plays on in silence.
    QAudioSink* output() {
        if (!m_sink) {
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull()) {
                return nullptr;
            }
            m_sink = std::make_unique<QAudioSink>(device, outputFormat());
        }
        return m_sink.get();
    }

    // Declared before the output, which reads it, so that it goes last.
    QBuffer m_sound;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

// The module's one entry point; the caller owns the player.
extern "C" Q_DECL_EXPORT SoundPlayer* brivo_make_sound_player() {
    return std::make_unique<QtSoundPlayer>().release();
}
