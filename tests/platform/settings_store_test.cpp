/*
 * Exercises SettingsStore on real ini files, with a temporary folder for each test so that no
 * entry passes from one to another. Values go in through write() or a file laid out by hand, and
 * come back through the same store, a new one on the same folder, or the file itself. The
 * application name picks the file: "Brivo1.0" is kept in brivo1.0.ini, in lower case.
 */
#include "platform/system/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

class SettingsStoreTest : public QObject {
    Q_OBJECT
    const QString app = QStringLiteral("Brivo1.0");

private Q_SLOTS:
    void namesIgnoreLetterCaseAndValuesDoNot() {
        QTemporaryDir folder;
        SettingsStore store(folder.path());
        store.write(app, QStringLiteral("Brivo"), QStringLiteral("Valuta"), QStringLiteral("Euro"));
        // Application, section and key all differ in case from the write above, yet this must
        // replace "Euro" and not add a second entry.
        store.write(QStringLiteral("BRIVO1.0"), QStringLiteral("brivo"), QStringLiteral("VALUTA"),
                    QStringLiteral("Lire, forse"));
        QCOMPARE(store.read(app, QStringLiteral("BrIvO"), QStringLiteral("valuta")),
                 QStringLiteral("Lire, forse"));
        // One entry, under the first spelling it was given.
        QFile ini(folder.filePath(QStringLiteral("brivo1.0.ini")));
        // The store is still alive here, so the write must already have reached the disk without
        // waiting for its destructor.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        // Counted without regard to case, so that a leftover "VALUTA=" beside "Valuta=" would give
        // 2 and fail.
        QCOMPARE(text.count(QStringLiteral("Valuta="), Qt::CaseInsensitive), 1);
        QVERIFY(text.contains(QStringLiteral("[Brivo]")));
    }

    void absentKeysReadAsTheirDefault() {
        QTemporaryDir folder;
        SettingsStore store(folder.path());
        QCOMPARE(
            store.read(app, QStringLiteral("Brivo"), QStringLiteral("Sound"), QStringLiteral("no")),
            QStringLiteral("no"));
        // With no default given, an absent key reads as an empty string.
        QCOMPARE(store.read(app, QStringLiteral("Nowhere"), QStringLiteral("x")), QString());
    }

    void subsectionsAreDeletedWithTheirSectionOrAlone() {
        QTemporaryDir folder;
        SettingsStore store(folder.path());
        store.write(app, QStringLiteral("Score"), QStringLiteral("Data"),
                    QStringLiteral("21/12/2026"));
        // The backslash makes Oggi a subsection of Score, with keys of its own: "1name" here and
        // in Genera are two entries.
        store.write(app, QStringLiteral("Score\\Oggi"), QStringLiteral("1name"),
                    QStringLiteral("Anna"));
        store.write(app, QStringLiteral("Score\\Genera"), QStringLiteral("1name"),
                    QStringLiteral("Bruno"));
        QCOMPARE(store.read(app, QStringLiteral("score\\OGGI"), QStringLiteral("1NAME")),
                 QStringLiteral("Anna"));

        // Takes one subsection alone, named in another case; its neighbour Genera must keep
        // "Bruno".
        store.deleteSection(app, QStringLiteral("score\\oggi"));
        QCOMPARE(store.read(app, QStringLiteral("Score\\Oggi"), QStringLiteral("1name")),
                 QString());
        QCOMPARE(store.read(app, QStringLiteral("Score\\Genera"), QStringLiteral("1name")),
                 QStringLiteral("Bruno"));
        store.deleteKey(app, QStringLiteral("SCORE"), QStringLiteral("data"));
        QCOMPARE(store.read(app, QStringLiteral("Score"), QStringLiteral("Data")), QString());
        // Deleting what is absent is no error.
        store.deleteKey(app, QStringLiteral("Score"), QStringLiteral("Data"));
        store.deleteSection(app, QStringLiteral("Score\\Oggi"));
        // Not even the application has been written to here.
        store.deleteSection(QStringLiteral("Other"), QStringLiteral("None"));
    }

    // A file edited by hand may spell one section or key in two ways: they are one name, so
    // every entry is found, and deleting the section deletes all of it.
    void aHandEditedFileWithTwoSpellingsOfANameHoldsOneEntry() {
        QTemporaryDir folder;
        QFile ini(folder.filePath(QStringLiteral("brivo1.0.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Two layouts of a subsection stand side by side: Oggi has a heading of its own, while
        // Genera is only a prefix on a key under [SCORE]. The brivo section is split over two
        // headings, one key under each, and both keys must be found.
        ini.write("[SCORE]\nData=12-21-2026\nGenera\\1name=Bruno\n"
                  "[Score\\Oggi]\n1name=Anna\n1SCORE=482\n"
                  "[brivo]\nvaluta=lire\n[Brivo]\nSound=si\n");
        // Closing flushes the text to disk before the store looks for it.
        ini.close();
        SettingsStore store(folder.path());
        for (const auto& [section, key, value] :
             {std::tuple{"Score\\Oggi", "1name", "Anna"},
              std::tuple{"Score\\Oggi", "1score", "482"},
              std::tuple{"Score\\Genera", "1name", "Bruno"},
              std::tuple{"Score", "Data", "12-21-2026"}, std::tuple{"Brivo", "Valuta", "lire"},
              std::tuple{"Brivo", "Sound", "si"}}) {
            QCOMPARE(store.read(app, QLatin1String(section), QLatin1String(key)),
                     QLatin1String(value));
        }

        store.deleteSection(app, QStringLiteral("Score\\Oggi"));
        store.deleteSection(app, QStringLiteral("Score\\Genera"));
        // A new store has to read the file again, so the deletion is seen on disk and not just in
        // the first store's memory.
        QCOMPARE(SettingsStore(folder.path())
                     .read(app, QStringLiteral("Score\\Oggi"), QStringLiteral("1name")),
                 QString());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray left = ini.readAll();
        // Looks at the raw text, which also catches an entry left under a spelling that read() no
        // longer finds. On failure the file's contents are the message.
        QVERIFY2(!left.contains("Anna") && !left.contains("Bruno"), left.constData());
    }

    void valuesSurviveANewStoreExactly() {
        QTemporaryDir folder;
        // Full of characters that mean something in an ini file: backslashes, a comma, quotes, an
        // equals sign, and the ; and # that can start a comment.
        const QString odd = QStringLiteral("C:\\liste\\mia lista, \"vecchia\" = 1/2 ;#");
        // This store is destroyed at the end of the statement, so the one below has only the file
        // to read from.
        SettingsStore(folder.path())
            .write(app, QStringLiteral("Brivo"), QStringLiteral("Ultima_lista_aperta"), odd);
        QCOMPARE(SettingsStore(folder.path())
                     .read(app, QStringLiteral("Brivo"), QStringLiteral("Ultima_lista_aperta")),
                 odd);
    }
};

QTEST_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
