#include "platform/media/sound_player.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// How long the sound server may take to show a change, on a machine busy with other work.
constexpr int kServerPatience = 30000;

QString gameSound(const QString& name) {
    return QDir(QStringLiteral(BRIVO_SOUNDS_DIR)).filePath(name + QStringLiteral(".mp3"));
}

// A sound server of the test's own, whose one output plays into nothing, so that the player
// opens and closes real streams on CI, where there is no sound card.
class PrivateSoundServer {
public:
    ~PrivateSoundServer() { stop(); }

    bool start(const QString& folder) {
        m_socket = QDir(folder).filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        m_server.setProcessEnvironment(environment);
        // Nothing of it outlives the test, even a test that dies while the server is frozen.
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink sink_name=nowhere"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 "
                                       "socket=") +
                            m_socket});
        if (!m_server.waitForStarted()) {
            return false;
        }
        // Ready once it answers.
        for (int attempt = 0; attempt < 100 && m_server.state() == QProcess::Running; ++attempt) {
            if (ask({QStringLiteral("info")}).contains("Server Name")) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    QString address() const { return QStringLiteral("unix:") + m_socket; }

    // The streams the server is playing, one per line.
    QStringList playing() {
        return QString::fromUtf8(ask({QStringLiteral("list"), QStringLiteral("short"),
                                      QStringLiteral("sink-inputs")}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A server that stops answering, and one that answers again.
    void freeze() { signal(SIGSTOP); }
    void thaw() { signal(SIGCONT); }

    void stop() {
        thaw();
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

private:
    // Only while it runs: a process number of 0 would signal the whole process group, the
    // other tests beside this one included.
    void signal(int number) {
        if (m_server.state() == QProcess::Running && m_server.processId() > 0) {
            ::kill(static_cast<pid_t>(m_server.processId()), number);
        }
    }

    QByteArray ask(const QStringList& arguments) {
        QProcess control;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), address());
        control.setProcessEnvironment(environment);
        control.start(QStringLiteral("pactl"), arguments);
        control.waitForFinished();
        return control.readAllStandardOutput();
    }

    QProcess m_server;
    QString m_socket;
};

// Sounds replacing each other and stops, far quicker than the game plays them, with varied
// amounts of event processing in between so that they meet the output at every stage; now and
// then the player itself goes while it plays. The test's timeout is the watchdog.
void replaceAndStopQuickly(std::unique_ptr<SoundPlayer>& player, int rounds) {
    const QStringList sounds = {
        gameSound(QStringLiteral("sigl")), gameSound(QStringLiteral("tele")),
        gameSound(QStringLiteral("corfa")), QStringLiteral("/nonexistent/sound.mp3")};
    std::mt19937 random(7);
    const auto pick = [&random](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < rounds; ++round) {
        if (pick(5) == 0) {
            player->stop();
        } else {
            player->play(sounds.at(pick(static_cast<int>(sounds.size()))));
        }
        if (pick(3) != 0) {
            // The event loop runs, as in the game's waits.
            QTest::qWait(pick(4) == 0 ? pick(20) : 0);
        }
        if (pick(50) == 0) {
            player = makeSoundPlayer();
        }
    }
}

} // namespace

// A run without a sound server is what a machine with no sound has; a run with the test's own
// server plays every sound for real, into nothing.
class SoundPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QFile::exists(gameSound(QStringLiteral("sigl"))));
        // Set for the run without a server; otherwise the test brings its own.
        if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            return;
        }
        QVERIFY(m_folder.isValid());
        QVERIFY2(m_server.start(m_folder.path()), "pulseaudio could not be started");
        qputenv("PULSE_SERVER", m_server.address().toUtf8());
        m_withServer = true;
    }

    void aMissingFileIsSilentlyNotPlayedAndStopIsAlwaysSafe() {
        const auto player = makeSoundPlayer();
        // From here on the player has nothing to complain about.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        player->stop();
        player->play(QStringLiteral("/nonexistent/folder/sigl.mp3"));
        player->stop();
        player->play(QString());
        player->stop();
        player->stop();
    }

    // One stream for the sound playing, none once it is stopped or replaced by one that cannot
    // be played.
    void eachSoundReplacesTheOneBeforeAndStopSilencesIt() {
        if (!m_withServer) {
            QSKIP("needs the test's own sound server");
        }
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString noise = folder.filePath(QStringLiteral("noise.mp3"));
        QFile file(noise);
        QVERIFY(file.open(QIODevice::WriteOnly));
        std::mt19937 random(3);
        QByteArray bytes(20000, Qt::Uninitialized);
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        QVERIFY(file.write(bytes) == bytes.size());
        file.close();

        auto player = makeSoundPlayer();
        player->play(gameSound(QStringLiteral("sigl")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 1, kServerPatience);
        // Replaced: one stream still, but another one. (The server numbers its streams.)
        const QString first = m_server.playing().value(0).section(QLatin1Char('\t'), 0, 0);
        player->play(gameSound(QStringLiteral("tele")));
        const auto onlyAnother = [&] {
            const QStringList now = m_server.playing();
            return now.size() == 1 && now.at(0).section(QLatin1Char('\t'), 0, 0) != first;
        };
        QTRY_VERIFY_WITH_TIMEOUT(onlyAnother(), kServerPatience);
        player->stop();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 0, kServerPatience);
        player->play(gameSound(QStringLiteral("corfa")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 1, kServerPatience);
        player->play(noise); // not a sound: silence
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 0, kServerPatience);
        player->play(gameSound(QStringLiteral("corfa")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 1, kServerPatience);
        player->play(folder.filePath(QStringLiteral("missing.mp3")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 0, kServerPatience);
        player->play(gameSound(QStringLiteral("corfa")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 1, kServerPatience);
        player.reset(); // gone while playing
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 0, kServerPatience);
    }

    void quickReplacementsAndStopsNeverHang() {
        auto player = makeSoundPlayer();
        replaceAndStopQuickly(player, 400);
        player->stop();
        if (m_withServer) {
            QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 0, kServerPatience);
        }
    }

    // A server that no longer answers leaves the sound thread waiting for it, never the game.
    void aServerThatStopsAnsweringNeverHoldsTheGameUp() {
        if (!m_withServer) {
            QSKIP("needs the test's own sound server");
        }
        auto player = makeSoundPlayer();
        player->play(gameSound(QStringLiteral("sigl")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 1, kServerPatience);
        m_server.freeze();
        // The next sound opens a stream the server never confirms.
        for (int round = 0; round < 20; ++round) {
            player->play(gameSound(QStringLiteral("tele")));
            QTest::qWait(10);
            player->stop();
        }
        player.reset(); // gives up on the thread after a moment
        m_server.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 0, kServerPatience);
    }

    // The server gone mid-sound (it crashed, or the user's session ended): the game plays on.
    void aServerThatGoesAwayLeavesTheGameSilent() {
        if (!m_withServer) {
            QSKIP("needs the test's own sound server");
        }
        auto player = makeSoundPlayer();
        player->play(gameSound(QStringLiteral("sigl")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.playing().size(), 1, kServerPatience);
        m_server.stop();
        replaceAndStopQuickly(player, 100);
        player.reset();
    }

private:
    QTemporaryDir m_folder;
    PrivateSoundServer m_server;
    bool m_withServer = false;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SoundPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pulse_sound_player_test.moc"
