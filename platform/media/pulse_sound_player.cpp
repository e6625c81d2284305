#include "platform/media/sound_player.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <mpg123.h>
#include <poll.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Every sound goes out in one format, 16-bit stereo at 44.1 kHz, as every sound of the game is.
constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, 44100, 2};
constexpr long kRate = 44100;
// Ten minutes of sound at most: the game's own last seconds, and no file can fill the memory.
constexpr qsizetype kMostBytes = qsizetype{10} * 60 * kRate * 2 * 2;
// The server holds 100 ms of the sound ahead.
constexpr std::uint32_t kAheadBytes = kRate / 10 * 2 * 2;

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

// What the game asks of the sound thread.
struct Requests {
    std::mutex mutex;
    QString wanted; // the sound asked for last; empty: silence
    bool asked = false;
    bool quit = false;
};

// The sound thread: plays the sound last asked for until it ends or another request comes;
// only the latest request counts. Nothing in it blocks but the wait for the next event of its
// own loop, which a request interrupts, so a server that stops answering holds up no one.
class SoundThread {
public:
    explicit SoundThread(QByteArray client)
        : m_client(std::move(client)), m_loop(pa_mainloop_new()) {
        pa_mainloop_set_poll_func(m_loop, &SoundThread::pollUnlessAsked, this);
        m_thread = std::thread([this] { run(); });
    }

    ~SoundThread() {
        {
            std::lock_guard lock(m_requests.mutex);
            m_requests.quit = true;
        }
        pa_mainloop_wakeup(m_loop);
        m_thread.join();
        pa_mainloop_free(m_loop);
    }

    // From the game's thread.
    void ask(const QString& path) {
        {
            std::lock_guard lock(m_requests.mutex);
            m_requests.wanted = path;
            m_requests.asked = true;
        }
        pa_mainloop_wakeup(m_loop);
    }

private:
    // The loop's wait. A request that came after the loop last looked, but before it got ready
    // to wait, would find its wake-up cleared: so the wait looks again first.
    static int pollUnlessAsked(pollfd* files, unsigned long count, int timeout, void* self) {
        Requests& requests = static_cast<SoundThread*>(self)->m_requests;
        {
            std::lock_guard lock(requests.mutex);
            if (requests.asked || requests.quit) {
                timeout = 0;
            }
        }
        return ::poll(files, count, timeout);
    }

    void run() {
        for (;;) {
            QString path;
            bool asked = false;
            {
                std::lock_guard lock(m_requests.mutex);
                if (m_requests.quit) {
                    break;
                }
                asked = std::exchange(m_requests.asked, false);
                path = m_requests.wanted;
            }
            if (asked) {
                start(path);
            }
            feed();
            if (pa_mainloop_iterate(m_loop, 1, nullptr) < 0) {
                break;
            }
        }
        close();
    }

    // Each sound gets a connection of its own, closed by the next request: a stop drops at
    // once what the server still holds, and a server that went away is looked for again.
    void start(const QString& path) {
        close();
        m_samples = path.isEmpty() ? QByteArray() : decodedMp3(path);
        m_at = 0;
        if (m_samples.isEmpty()) {
            return; // silence, or not a sound: simply not heard
        }
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), m_client.constData());
        if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
            close(); // no server: the game plays on in silence
        }
    }

    // Hands the server as much of the sound as it takes now, once the connection is up.
    void feed() {
        if (!m_context) {
            return;
        }
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (!PA_CONTEXT_IS_GOOD(state)) {
            close();
            return;
        }
        if (state != PA_CONTEXT_READY) {
            return;
        }
        if (!m_stream) {
            m_stream = pa_stream_new(m_context, "effetti", &kFormat, nullptr);
            pa_buffer_attr buffer;
            buffer.maxlength = static_cast<std::uint32_t>(-1);
            buffer.tlength = kAheadBytes;
            buffer.prebuf = 0; // start at once, and a sound shorter than the buffer plays too
            buffer.minreq = static_cast<std::uint32_t>(-1);
            buffer.fragsize = static_cast<std::uint32_t>(-1);
            if (!m_stream ||
                pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                           nullptr, nullptr) < 0) {
                close();
            }
            return;
        }
        const pa_stream_state_t streamState = pa_stream_get_state(m_stream);
        if (!PA_STREAM_IS_GOOD(streamState)) {
            close();
            return;
        }
        if (streamState != PA_STREAM_READY) {
            return;
        }
        const size_t writable = pa_stream_writable_size(m_stream);
        const qsizetype slice = std::min(static_cast<qsizetype>(writable), m_samples.size() - m_at);
        if (writable == static_cast<size_t>(-1) ||
            (slice > 0 &&
             pa_stream_write(m_stream, m_samples.constData() + m_at, static_cast<size_t>(slice),
                             nullptr, 0, PA_SEEK_RELATIVE) < 0)) {
            close();
            return;
        }
        m_at += std::max<qsizetype>(slice, 0);
    }

    void close() {
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }

    const QByteArray m_client; // the name the sound server shows for the program
    Requests m_requests;
    pa_mainloop* const m_loop;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    QByteArray m_samples;
    qsizetype m_at = 0;
    std::thread m_thread; // last: it runs on everything above
};

// The game's sounds are decoded here with libmpg123 and written to the sound server through
// libpulse, on a thread of their own. They used to go through QMediaPlayer, whose GStreamer
// backend in Qt 6.4 can deadlock inside setSource itself (it starts the new pipeline and seeks
// it at once, and the seek waits on the decoder while the decoder waits on the seek to connect
// its output): under load a quick run of sounds hung the game. Qt's own PulseAudio output was
// no better: it waits for ever for a stream to open on a server that went away meanwhile.
//
// Here play and stop only hand the request over, so nothing the sound server does can stop the
// game.
class PulseSoundPlayer final : public SoundPlayer {
public:
    PulseSoundPlayer() : m_thread(clientName()) {}

    void play(const QString& path) override {
        m_thread.ask(QFileInfo(path).isFile() ? path : QString());
    }

    void stop() override { m_thread.ask(QString()); }

private:
    static QByteArray clientName() {
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        return name.isEmpty() ? QByteArrayLiteral("brivo") : name;
    }

    SoundThread m_thread;
};

} // namespace

// The module's one entry point; the caller owns the player.
extern "C" Q_DECL_EXPORT SoundPlayer* brivo_make_sound_player() {
    return std::make_unique<PulseSoundPlayer>().release();
}
