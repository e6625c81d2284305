#include "platform/program_folder.h"
#include "platform/program_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The private scratch folder holds deciphered lists, so nobody but its user may enter it.
class ProgramFolderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_runtime;

    static bool isPrivateFolderOfThisUser(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
               st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_runtime = m_home->filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(m_runtime));
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("cache"))));
        qputenv("USER", "autore");
    }

    void theScratchFolderIsTheUsersOwnInTheRuntimeFolder() {
        const QString expected = QDir(m_runtime).filePath(QStringLiteral("brivo-autore"));
        QCOMPARE(privateScratchFolder(), expected);
        QVERIFY(isPrivateFolderOfThisUser(expected));
        // Widened by hand, it is made private again.
        QFile::setPermissions(expected, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::ExeOther);
        QCOMPARE(privateScratchFolder(), expected);
        QVERIFY(isPrivateFolderOfThisUser(expected));
    }

    void aFolderOfThatNameThatAnotherUserControlsIsNotUsed_data() {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("the other user's folder") << false;
        QTest::newRow("a link to the other user's folder") << true;
    }

    void aFolderOfThatNameThatAnotherUserControlsIsNotUsed() {
        if (::geteuid() != 0) {
            QSKIP("needs root, to make a folder that belongs to another user");
        }
        QFETCH(bool, asLink);
        const QString named = QDir(m_runtime).filePath(QStringLiteral("brivo-autore"));
        const QString theirs = asLink ? m_home->filePath(QStringLiteral("theirs")) : named;
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0777) == 0);
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
        if (asLink) {
            QVERIFY(QFile::link(theirs, named));
        }

        const QString folder = privateScratchFolder();
        QVERIFY2(QFileInfo(folder).canonicalFilePath() != QFileInfo(theirs).canonicalFilePath(),
                 qPrintable(folder));
        QVERIFY2(isPrivateFolderOfThisUser(folder), qPrintable(folder));
        QVERIFY(QDir(theirs).isEmpty());
    }

    // Under a shared XDG_CACHE_HOME the fallback may be another user's too: it passes the same
    // check, or a fresh folder of our own is made.
    void whenTheCachesFolderFailsTheCheckTooAFreshPrivateOneIsMade() {
        if (::geteuid() != 0) {
            QSKIP("needs root, to make a folder that belongs to another user");
        }
        const QString theirs = m_home->filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0777) == 0);
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
        QVERIFY(QFile::link(theirs, QDir(m_runtime).filePath(QStringLiteral("brivo-autore"))));
        const QString cache = m_home->filePath(QStringLiteral("cache/brivo"));
        QVERIFY(QDir().mkpath(cache));
        QVERIFY(QFile::link(theirs, QDir(cache).filePath(QStringLiteral("scratch"))));

        const QString folder = privateScratchFolder();
        QVERIFY2(!folder.isEmpty() && isPrivateFolderOfThisUser(folder), qPrintable(folder));
        QVERIFY2(!QFileInfo(folder).canonicalFilePath().startsWith(
                     QFileInfo(theirs).canonicalFilePath()),
                 qPrintable(folder));
        QVERIFY(QDir(theirs).isEmpty());
        QDir(folder).removeRecursively();
    }

    // Without XDG_RUNTIME_DIR the programs drop Qt's notice that it is not set, and that one
    // only: every other message goes where it went.
    void withoutARuntimeFolderOnlyQtsNoticeOfItIsDropped() {
        static QStringList seen;
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { seen << message; });
        qunsetenv("XDG_RUNTIME_DIR");
        quietenMissingRuntimeFolderNotice();
        qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-autore'");
        qWarning(
            "QStandardPaths: wrong permissions on runtime directory /tmp/x, 0777 instead of 0700");
        qWarning("XDG_RUNTIME_DIR not set");
        qDebug("QStandardPaths: XDG_RUNTIME_DIR not set, as a debug line");
        qInstallMessageHandler(before);
        QCOMPARE(seen,
                 (QStringList{
                     QStringLiteral("QStandardPaths: wrong permissions on runtime directory "
                                    "/tmp/x, 0777 instead of 0700"),
                     QStringLiteral("XDG_RUNTIME_DIR not set"),
                     QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, as a debug line"),
                 }));
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
