/*
 * Checks which leftover scratch folders are reported for cleaning, and which start-up message is
 * dropped. The environment decides where folders are looked for, so init points the runtime and
 * cache variables into a temporary home before each test. The folder tests then build a layout
 * there and compare the whole list that comes back, including its order. The message test puts a
 * recording handler underneath the filter and looks at what still reaches it.
 */
#include "platform/system/program_folder.h"
#include "platform/system/program_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Earlier versions kept deciphered lists in a scratch folder: only one of the user's own is
// cleaned, never one that another user could have put in its place.
class ProgramFolderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_runtime;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_runtime = m_home->filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(m_runtime));
        // Access for the owner alone is what the XDG rules ask of a runtime folder, and Qt
        // complains about one with other permissions.
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("cache"))));
        // The runtime folder expected below, brivo-autore, ends in this user name, so the two must
        // change together.
        qputenv("USER", "autore");
    }

    // Nothing is made: only folders that an earlier version made are looked into.
    void onlyExistingFoldersOfThisUsersOwnAreLookedInto() {
        const QString runtime = QDir(m_runtime).filePath(QStringLiteral("brivo-autore"));
        const QString cache = m_home->filePath(QStringLiteral("cache/brivo/scratch"));
        QCOMPARE(leftoverScratchFolders(), QStringList());
        // The call above must not have made the folders it was looking for.
        QVERIFY(!QFileInfo::exists(runtime));
        QVERIFY(!QFileInfo::exists(cache));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QDir().mkpath(cache));
        // The runtime folder comes first, then the one in the cache.
        QCOMPARE(leftoverScratchFolders(), (QStringList{runtime, cache}));
        // Without the variable the runtime folder is left out although it still exists. The next
        // init sets the variable again.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(leftoverScratchFolders(), QStringList{cache});
    }

    void aFolderOfThatNameThatAnotherUserControlsIsNotLookedInto_data() {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("the other user's folder") << false;
        QTest::newRow("a link to the other user's folder") << true;
    }

    void aFolderOfThatNameThatAnotherUserControlsIsNotLookedInto() {
        // Only root can give a folder away with chown, so for other users the rows are skipped,
        // not failed.
        if (::geteuid() != 0) {
            QSKIP("needs root, to make a folder that belongs to another user");
        }
        QFETCH(bool, asLink);
        const QString theirs = m_home->filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(theirs));
        // Open to everyone, so being able to read and write the folder says nothing about whose it
        // is.
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0777) == 0);
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
        const QString named = QDir(m_runtime).filePath(QStringLiteral("brivo-autore"));
        const QString cache = m_home->filePath(QStringLiteral("cache/brivo"));
        QVERIFY(QDir().mkpath(cache));
        if (asLink) {
            // Both places are links here, so the owner of the link, root, differs from the owner
            // of the folder it leads to.
            QVERIFY(QFile::link(theirs, named));
            QVERIFY(QFile::link(theirs, QDir(cache).filePath(QStringLiteral("scratch"))));
        } else {
            // Renaming keeps the owner, so the runtime folder itself belongs to the other user. In
            // the cache, scratch is root's own but its parent is given away, and whoever owns the
            // parent can replace what is in it. Checking scratch alone would therefore not be
            // enough.
            QVERIFY(QDir().rename(theirs, named));
            QVERIFY(QDir().mkpath(QDir(cache).filePath(QStringLiteral("scratch"))));
            QVERIFY(::chown(QFile::encodeName(cache).constData(), 65534, 65534) == 0);
        }
        QCOMPARE(leftoverScratchFolders(), QStringList());
    }

    // Without XDG_RUNTIME_DIR the programs drop Qt's notice that it is not set, and that one
    // only: every other message goes where it went.
    void withoutARuntimeFolderOnlyQtsNoticeOfItIsDropped() {
        // Static because a message handler is a plain function pointer: the lambda cannot capture
        // a local list.
        static QStringList seen;
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { seen << message; });
        qunsetenv("XDG_RUNTIME_DIR");
        // Comes after the recording handler is installed, so that one is the handler in place when
        // the filter starts and receives what it lets through.
        quietenMissingRuntimeFolderNotice();
        qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-autore'");
        qWarning(
            "QStandardPaths: wrong permissions on runtime directory /tmp/x, 0777 instead of 0700");
        // These two are near misses: one lacks the QStandardPaths prefix, the other has the full
        // text but is a debug message, not a warning. Both must pass.
        qWarning("XDG_RUNTIME_DIR not set");
        qDebug("QStandardPaths: XDG_RUNTIME_DIR not set, as a debug line");
        // Put back before the comparison, so a failure is reported through the usual handler and
        // not into the list.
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
