#include "platform/media/sound_player.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// A fifth of a second of a 440 Hz tone, as 8 kHz 16-bit mono PCM in a WAV file.
QByteArray shortTone() {
    constexpr int rate = 8000;
    constexpr int samples = rate / 5;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value =
            static_cast<qint16>(8000 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    u32(static_cast<quint32>(36 + pcm.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(static_cast<quint32>(pcm.size()));
    wav.append(pcm);
    return wav;
}

} // namespace

// Runs with no sound server and no sound card, as on CI: nothing may hang or crash.
class QtSoundPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aMissingFileIsSilentlyNotPlayedAndStopIsAlwaysSafe() {
        const auto player = makeQtSoundPlayer();
        // From here on the player has nothing to complain about.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        player->stop();
        player->play(QStringLiteral("/nonexistent/folder/sigl.mp3"));
        player->stop();
        player->play(QString());
        player->stop();
        player->stop();
    }

    void soundsReplaceEachOtherAndStopWithoutHangingOrCrashing() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString tone = folder.filePath(QStringLiteral("tone.wav"));
        QFile file(tone);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(shortTone()) > 0);
        file.close();

        auto player = makeQtSoundPlayer();
        player->play(tone);
        QCoreApplication::processEvents();
        player->play(tone); // the same sound again, from its start
        QCoreApplication::processEvents();
        player->play(folder.filePath(QStringLiteral("missing.mp3"))); // silences the tone
        player->play(tone);
        QCoreApplication::processEvents();
        player->stop();
        player->stop();
        player->play(tone);
        player.reset(); // gone while playing
    }
};

std::unique_ptr<QObject> makeQtSoundPlayerTest() {
    return std::make_unique<QtSoundPlayerTest>();
}

#include "qt_sound_player_test.moc"
