/*
 * Tests the high score tables from the arithmetic to the window. A score is worked out from level
 * and ticks, encoded, kept as text in the settings file and decoded when the tables are read; a
 * stored value that does not decode makes HighScores clear both tables. Before each test init
 * makes a new folder, store and HighScores; store then lays down earlier data, and onDisk reads
 * the file back for comparison. A store that copies the file before each write shows whether a
 * change could be caught half done, and the last tests drive the window with scripted answers.
 */
#include "game/settings/game_settings.h"
#include "game/settings/high_scores.h"
#include "game/settings/high_window.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iterator>
#include <limits>
#include <memory>
#include <utility>

using namespace tessaro;

using namespace Qt::StringLiterals;

namespace {

const QString kToday = u"12-21-2026"_s; // FixedClock's date

// A table entry as the store holds it: "name|stored score".
QString entry(const QString& name, int raw) {
    // The score goes through encode, so the rows below that need an edited or plain number write
    // their text out by hand. The name must not contain the separator, or it would be split in the
    // wrong place.
    return name + u'|' + HighScores::numberText(HighScores::encode(raw));
}
// An empty place holds a plain 0, not an encoded score.
const QString kEmpty = u"Vuoto|0"_s;

QStringList filledWithEmpties(QStringList entries) {
    // When a result goes into a table, all ten places are written, so the expected lists need the
    // empty ones as well. A list that already has ten entries is returned unchanged.
    while (entries.size() < 10) {
        entries << kEmpty;
    }
    return entries;
}

// The rows of an empty table, as shown.
const QStringList kEmptyRows = {
    u"1. Vuoto           0"_s, u"2. Vuoto           0"_s, u"3. Vuoto           0"_s,
    u"4. Vuoto           0"_s, u"5. Vuoto           0"_s, u"6. Vuoto           0"_s,
    u"7. Vuoto           0"_s, u"8. Vuoto           0"_s, u"9. Vuoto           0"_s,
    u"10. Vuoto          0"_s,
};

// Each row after a line break, as the window's labels hold them.
QString shown(const QStringList& rows) {
    QString text;
    for (const QString& row : rows) {
        // The break comes before each row, so the text also starts with one.
        text += u"\r\n"_s + row;
    }
    return text;
}

// The "key=value" lines `entries` make in the file's group `group`, rank 1 first.
QStringList storedLines(const QString& group, const QStringList& entries) {
    QStringList lines;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QString rank = QString::number(k + 1);
        // Entry 0, "Anna|x" in Score/Oggi, becomes "Score/Oggi/1name=Anna" and
        // "Score/Oggi/1score=x".
        lines << group + u'/' + rank + u"name="_s + entries[k].section(u'|', 0, 0)
              << group + u'/' + rank + u"score="_s + entries[k].section(u'|', 1);
    }
    return lines;
}

QStringList sorted(QStringList lines) {
    // Expected lines are built by rank, but as text "10name" sorts before "1name". Both sides are
    // sorted so that they can be compared as lists.
    lines.sort();
    return lines;
}

// A store that keeps what its file held on disk before each write: what a program killed at
// that moment would leave behind.
class SnapshotStore final : public SettingsStore {
public:
    // The path is worked out here a second time, so the file name must stay the one that
    // SettingsStore uses.
    explicit SnapshotStore(const QString& folder)
        : SettingsStore(folder), m_file(QDir(folder).filePath(u"brivo1.0.ini"_s)) {}
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override {
        QFile file(m_file);
        // The copy is taken before the write is passed on. A file that does not exist yet counts
        // as empty, and the state after the last write is not among the snapshots.
        snapshots << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        SettingsStore::write(application, section, key, value);
    }
    QList<QByteArray> snapshots;

private:
    QString m_file;
};

// Both tables as a program started on `bytes` would show them.
QString tablesIn(const QByteArray& bytes) {
    // The bytes go into a folder of their own because refresh may write the date or clear the
    // scores, and that must not touch the file under test.
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(u"brivo1.0.ini"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        // An empty text means that the copy could not be written; a real result holds at least the
        // separator between the tables.
        return {};
    }
    // Closing flushes the bytes to disk before the store opens the same file.
    file.close();
    SettingsStore store(folder.path());
    const FixedClock clock;
    const HighScores::Tables tables = HighScores(store, clock).refresh();
    return HighScores::tableText(tables.today) + u'|' + HighScores::tableText(tables.general);
}

} // namespace

class HighScoresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The windows are measured in the fonts the game itself loads.
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }
    // Runs before each test and each data row, so no row sees the scores of another. HighScores
    // comes last because it is built on the store and the clock.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_store = std::make_unique<SettingsStore>(m_folder->path());
        m_clock = FixedClock();
        m_scores = std::make_unique<HighScores>(*m_store, m_clock);
    }

    void scoresAreStoredEncodedAndDecodeToTheWholeScore_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<qlonglong>("ticks");
        QTest::addColumn<double>("raw");
        // All five rows fit 120 * level * level - level * ticks + 2. For level 3 and 200 ticks
        // that is 1080 - 600 + 2 = 482; for level 1 and 1000 ticks it is 120 - 1000 + 2 = -878.
        QTest::newRow("no question right scores 2 whatever the time") << 0 << 999LL << 2.0;
        QTest::newRow("five right in 100 seconds") << 5 << 100LL << 2502.0;
        QTest::newRow("three right in 200 seconds") << 3 << 200LL << 482.0;
        QTest::newRow("a won game at once") << 14 << 0LL << 23522.0;
        QTest::newRow("a slow game scores below zero") << 1 << 1000LL << -878.0;
    }
    void scoresAreStoredEncodedAndDecodeToTheWholeScore() {
        QFETCH(int, level);
        QFETCH(qlonglong, ticks);
        QFETCH(double, raw);
        QCOMPARE(HighScores::rawScore(level, ticks), raw);
        const double stored = HighScores::encode(raw);
        QVERIFY(stored != raw);
        // The sign survives encoding: 482 is stored as a positive number, -878 is not.
        QCOMPARE(stored > 0, raw >= 0);
        QVERIFY(HighScores::decode(stored).has_value());
        QCOMPARE(*HighScores::decode(stored), raw);
        // The neighbours of a valid stored value decode to nothing, which is how a score changed
        // by hand is noticed.
        QVERIFY(!HighScores::decode(stored + 1).has_value());
        QVERIFY(!HighScores::decode(stored + 0.5).has_value());
        // The stored text must be plain digits. leadingNumber stops at an e and reads "2e3" as 2,
        // so a score written with an exponent would not read back as the same number.
        QVERIFY(!HighScores::numberText(stored).contains(u'.'));
        QVERIFY(!HighScores::numberText(stored).contains(u'e'));
    }

    void storedTextReadsAsItsLeadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << u"959527"_s << 959527.0;
        QTest::newRow("a sign and trailing text") << u"-12abc"_s << -12.0;
        QTest::newRow("a plus sign") << u"+7"_s << 7.0;
        QTest::newRow("a fraction") << u"3.5x"_s << 3.5;
        QTest::newRow("a point without fraction") << u"5."_s << 5.0;
        QTest::newRow("a second point ends it") << u"1.2.3"_s << 1.2;
        QTest::newRow("no number") << u"abc"_s << 0.0;
        QTest::newRow("the hidden label's first text") << u"difficoltaw"_s << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        // Blanks are not skipped, and the row after this one shows that a point needs a digit
        // before it. Both texts count as no number and give 0.
        QTest::newRow("a leading space") << u" 5"_s << 0.0;
        QTest::newRow("a point first") << u".5"_s << 0.0;
        QTest::newRow("no exponent") << u"2e3"_s << 2.0;
        // A 1 followed by 400 zeros is beyond the range of a double and must come out as infinity.
        QTest::newRow("too large")
            << u"1"_s + QString(400, u'0') << std::numeric_limits<double>::infinity();
    }
    void storedTextReadsAsItsLeadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(HighScores::leadingNumber(text), value);
    }

    void recordingOffersTheResultToBothTables_data() {
        QTest::addColumn<QString>("storedDate"); // null: none stored
        QTest::addColumn<QStringList>("storedToday");
        QTest::addColumn<QStringList>("storedGeneral");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("difficoltaw");
        QTest::addColumn<qlonglong>("ticks");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("today"); // afterwards, on disk
        QTest::addColumn<QStringList>("general");

        // Ten entries from 1000 down to 100 in steps of 100, so a score of 482 belongs between P6
        // and P7.
        const QStringList full = {entry(u"P1"_s, 1000), entry(u"P2"_s, 900), entry(u"P3"_s, 800),
                                  entry(u"P4"_s, 700),  entry(u"P5"_s, 600), entry(u"P6"_s, 500),
                                  entry(u"P7"_s, 400),  entry(u"P8"_s, 300), entry(u"P9"_s, 200),
                                  entry(u"P10"_s, 100)};
        const QStringList three = {entry(u"A"_s, 500), entry(u"B"_s, 482), entry(u"C"_s, 100)};

        // With no stored date and no entries, the result takes first place in both tables, the
        // other nine places are written as empty, and the date is set.
        QTest::newRow("a first game on an empty store")
            << QString() << QStringList() << QStringList() << u"Anna"_s << u"3"_s << 200LL << 3
            << filledWithEmpties({entry(u"Anna"_s, 482)})
            << filledWithEmpties({entry(u"Anna"_s, 482)});
        QTest::newRow("dots of the name are dropped, typed ones too")
            << kToday << QStringList() << QStringList() << u"...J.R..."_s << u"5"_s << 100LL << 5
            << filledWithEmpties({entry(u"JR"_s, 2502)})
            << filledWithEmpties({entry(u"JR"_s, 2502)});
        // Dora's 482 equals B's, so she goes in third, after B and before C with 100.
        QTest::newRow("a tie ranks below the entry already there")
            << kToday << three << three << u"Dora"_s << u"3"_s << 200LL << 3
            << filledWithEmpties({three[0], three[1], entry(u"Dora"_s, 482), three[2]})
            << filledWithEmpties({three[0], three[1], entry(u"Dora"_s, 482), three[2]});
        // Level 0 scores 2, which is below P10's 100, so the all-time table stays as it was.
        // Today's table is empty and takes the same result.
        QTest::newRow("a full table keeps out a lower score")
            << kToday << QStringList() << full << u"Dora"_s << u"0"_s << 5000LL << 0
            << filledWithEmpties({entry(u"Dora"_s, 2)}) << full;
        // Six entries stay above 482, P7 to P9 move down one place and P10 falls out, which keeps
        // the table at ten.
        QTest::newRow("a full table drops its last entry")
            << kToday << QStringList() << full << u"Dora"_s << u"3"_s << 200LL << 3
            << filledWithEmpties({entry(u"Dora"_s, 482)})
            << (full.mid(0, 6) << entry(u"Dora"_s, 482) << full.mid(6, 3));
        // Only today's table depends on the date: its three old entries go, while the all-time
        // table keeps them and takes the result too.
        QTest::newRow("a new date starts today's table afresh")
            << u"12-20-2026"_s << three << three << u"Dora"_s << u"3"_s << 200LL << 3
            << filledWithEmpties({entry(u"Dora"_s, 482)})
            << filledWithEmpties({three[0], three[1], entry(u"Dora"_s, 482), three[2]});
        // Dates are written month first, so the stored one lies after today. Any date other than
        // today's empties the table, not only an older one.
        QTest::newRow("an earlier clock date starts it afresh too")
            << u"01-01-2027"_s << three << QStringList() << u"Dora"_s << u"3"_s << 200LL << 3
            << filledWithEmpties({entry(u"Dora"_s, 482)})
            << filledWithEmpties({entry(u"Dora"_s, 482)});
        // The score is -878. Only the date reaches the disk: without a result to enter, the empty
        // places are not written either.
        QTest::newRow("a score below zero enters no table, not even an empty one")
            << kToday << QStringList() << QStringList() << u"Dora"_s << u"1"_s << 1000LL << 1
            << QStringList() << QStringList();
        // This text has no leading number, so it reads as level 0 and scores 2 whatever the ticks.
        QTest::newRow("the hidden label's first text counts as no question right")
            << kToday << QStringList() << QStringList() << u"Dora"_s << u"difficoltaw"_s << 50LL
            << 0 << filledWithEmpties({entry(u"Dora"_s, 2)})
            << filledWithEmpties({entry(u"Dora"_s, 2)});
        // A plain 500 does not decode. Finding it in the all-time table also wipes the three valid
        // entries of today's table, and then the result goes into two empty tables.
        QTest::newRow("a tampered score clears all before the result goes in")
            << kToday << three << QStringList{u"A|500"_s} << u"Dora"_s << u"3"_s << 200LL << 3
            << filledWithEmpties({entry(u"Dora"_s, 482)})
            << filledWithEmpties({entry(u"Dora"_s, 482)});
    }
    void recordingOffersTheResultToBothTables() {
        QFETCH(QString, storedDate);
        QFETCH(QStringList, storedToday);
        QFETCH(QStringList, storedGeneral);
        QFETCH(QString, nome);
        QFETCH(QString, difficoltaw);
        QFETCH(qlonglong, ticks);
        QFETCH(int, level);
        QFETCH(QStringList, today);
        QFETCH(QStringList, general);
        store(storedDate, storedToday, storedGeneral);

        // record returns the level it read from the text, which the level column gives as a
        // number.
        QCOMPARE(m_scores->record(nome, difficoltaw, ticks), level);

        // The date on disk is today's in every row, whatever was stored before, even when the
        // result enters no table.
        QCOMPARE(onDisk(), sorted(QStringList{u"Score/Data="_s + kToday} +
                                  storedLines(u"Score/Oggi"_s, today) +
                                  storedLines(u"Score/Genera"_s, general)));
    }

    // The program may be killed at any moment: the file on disk always holds the tables as
    // they were before a result or a clearing, or as they are after it, never half of it.
    void theFileHoldsTheTablesBeforeOrAfterAChangeNeverBetween() {
        auto snapshotStore = std::make_unique<SnapshotStore>(m_folder->path());
        SnapshotStore& snapshots = *snapshotStore;
        m_store = std::move(snapshotStore);
        // The HighScores made in init was built on the store that has just been replaced, so a new
        // one is needed before anything else is called.
        m_scores = std::make_unique<HighScores>(*m_store, m_clock);
        QStringList full;
        for (int rank = 1; rank <= 10; ++rank) {
            full << entry(u"P%1"_s.arg(rank), 1100 - 100 * rank);
        }
        store(kToday, full, full);
        const QString before = tablesIn(readIni());

        // store wrote through the same object, and its half-filled tables match neither state, so
        // those snapshots are dropped first.
        snapshots.snapshots.clear();
        m_scores->record(u"Dora"_s, u"3"_s, 200); // 482: seventh place of both tables
        const QString recorded = tablesIn(readIni());
        // If the result had changed nothing, the check below would pass without proving anything.
        QVERIFY(recorded != before);
        for (const QByteArray& snapshot : snapshots.snapshots) {
            const QString tables = tablesIn(snapshot);
            QVERIFY2(tables == before || tables == recorded, qPrintable(tables));
        }

        snapshots.snapshots.clear();
        m_scores->clearAll();
        const QString cleared = tablesIn(readIni());
        // The tables with Dora's result are now the state before the change, so a snapshot may
        // show those or the cleared ones.
        for (const QByteArray& snapshot : snapshots.snapshots) {
            const QString tables = tablesIn(snapshot);
            QVERIFY2(tables == recorded || tables == cleared, qPrintable(tables));
        }
    }

    void refreshShowsTheStoredTablesDecoded_data() {
        QTest::addColumn<QString>("storedDate");
        QTest::addColumn<QStringList>("storedToday");
        QTest::addColumn<QStringList>("storedGeneral");
        QTest::addColumn<QString>("todayText");
        QTest::addColumn<QString>("generalText");
        QTest::addColumn<QStringList>("disk"); // afterwards

        const QStringList anna = {entry(u"Anna"_s, 482)};
        // A row is 20 characters wide with the score at its right end: "1. " takes 3, Anna 4, the
        // blanks 10 and 482 the last 3.
        const QString annaShown = shown(QStringList{u"1. Anna          482"_s} + kEmptyRows.mid(1));
        // Looking at the tables already writes today's date, but it does not write the empty
        // places.
        QTest::newRow("an empty store shows ten empty places")
            << QString() << QStringList() << QStringList() << shown(kEmptyRows) << shown(kEmptyRows)
            << QStringList{u"Score/Data="_s + kToday};
        QTest::newRow("stored scores show decoded, empty places as Vuoto")
            << kToday << anna << anna << annaShown << annaShown
            << sorted(QStringList{u"Score/Data="_s + kToday} + storedLines(u"Score/Oggi"_s, anna) +
                      storedLines(u"Score/Genera"_s, anna));
        // The old entries of today's table are removed from the file too, not just left out of the
        // display.
        QTest::newRow("a new date empties today's table, not the all-time one")
            << u"12-20-2026"_s << anna << anna << shown(kEmptyRows) << annaShown
            << sorted(QStringList{u"Score/Data="_s + kToday} +
                      storedLines(u"Score/Genera"_s, anna));
        // The name stays and its score shows as 0. Text that reads as 0 is not taken for an edited
        // score, so nothing is cleared and the file keeps "abc".
        QTest::newRow("text that is not a number is an empty place")
            << kToday << QStringList{u"Anna|abc"_s} << QStringList()
            << shown(QStringList{u"1. Anna            0"_s} + kEmptyRows.mid(1))
            << shown(kEmptyRows)
            << QStringList{u"Score/Data="_s + kToday, u"Score/Oggi/1name=Anna"_s,
                           u"Score/Oggi/1score=abc"_s};

        // The first name has 14 letters and fits exactly: 3 + 14 + 3 = 20, with no blank before
        // the score. The second has 19, so it is cut to 12 characters, an ellipsis and a blank.
        // The file keeps the full names.
        const QStringList names = {entry(u"Pierpaolo Neri"_s, 482),
                                   entry(u"Bartolomeo Colleoni"_s, 300), entry(u"C"_s, 100)};
        QTest::newRow("a name too long for its row is cut short, never left out")
            << kToday << QStringList() << names << shown(kEmptyRows)
            << shown(QStringList{u"1. Pierpaolo Neri482"_s, u"2. Bartolomeo C\u2026 300"_s,
                                 u"3. C             100"_s} +
                     kEmptyRows.mid(3))
            << sorted(QStringList{u"Score/Data="_s + kToday} +
                      storedLines(u"Score/Genera"_s, names));

        // Each time an entry's stored score is edited by hand through the store.
        const QStringList edits[] = {
            {u"Anna|482"_s},
            {u"Anna|"_s + HighScores::numberText(HighScores::encode(482) + 1)},
            {u"Anna|50485497.5"_s},
            {u"Anna|-1"_s}};
        const char* edited[] = {"the plain score", "one more", "a fraction", "below zero"};
        // The edited score sits in the all-time table and today's holds a valid one, yet both must
        // come out empty. The file ends up with no keys at all, not even the date.
        for (std::size_t k = 0; k < std::size(edits); ++k) {
            QTest::addRow("a score edited to %s clears every score and the date", edited[k])
                << kToday << anna << edits[k] << shown(kEmptyRows) << shown(kEmptyRows)
                << QStringList();
        }
    }
    void refreshShowsTheStoredTablesDecoded() {
        QFETCH(QString, storedDate);
        QFETCH(QStringList, storedToday);
        QFETCH(QStringList, storedGeneral);
        QFETCH(QString, todayText);
        QFETCH(QString, generalText);
        QFETCH(QStringList, disk);
        store(storedDate, storedToday, storedGeneral);

        const HighScores::Tables tables = m_scores->refresh();

        QCOMPARE(HighScores::tableText(tables.today), todayText);
        QCOMPARE(HighScores::tableText(tables.general), generalText);
        QCOMPARE(onDisk(), disk);
        // A second look finds the same.
        const HighScores::Tables again = m_scores->refresh();
        QCOMPARE(HighScores::tableText(again.today), todayText);
        QCOMPARE(HighScores::tableText(again.general), generalText);
    }

    void highWindowShowsTheTablesAndClearsThemOnlyWhenConfirmed() {
        m_scores->record(u"Anna"_s, u"3"_s, 200);
        const QStringList recorded = onDisk();
        ScriptedPrompts prompts;
        HighWindow window(*m_scores, prompts);
        window.show();

        QCOMPARE(window.objectName(), u"High"_s);
        QCOMPARE(window.windowTitle(), QString());
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.size(), QSize(370, 324));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(128, 128, 128));
        // A control with an empty rectangle for its place is checked for everything but its
        // position.
        const struct {
            QWidget* control;
            QString text;
            QRect place; // pixels, 15 twips each
        } controls[] = {
            {window.Label4, u"CLASSIFICA GENERALE:"_s, {}},
            {window.Label5, u"CLASSIFICA ODIERNA:"_s, {}},
            {window.Label1, u".:: HIGH SCORES ::."_s, {}},
            {window.Label2, u"Ecco i migliori risultati...."_s, {}},
            {window.generali,
             shown(QStringList{u"1. Anna          482"_s} + kEmptyRows.mid(1)),
             {10, 89, 167, 186}},
            {window.giornata,
             shown(QStringList{u"1. Anna          482"_s} + kEmptyRows.mid(1)),
             {191, 87, 167, 188}},
            {window.Line1, {}, {182, 77, 1, 192}},
            {window.Command1, u"Cancella tutti i punteggi"_s, {8, 288, 175, 26}},
            {window.Command2, u"Chiudi"_s, {184, 288, 175, 26}},
        };
        for (const auto& [control, text, place] : controls) {
            // Each control must exist and be a direct child of the window, so its geometry is
            // measured from the window's own corner.
            QVERIFY(control && control->parent() == &window);
            // Labels and buttons are checked for text and colours; a control that is neither is
            // checked for its place alone.
            if (auto* label = qobject_cast<QLabel*>(control)) {
                QCOMPARE(label->text(), text);
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
                // A heading text never ends up cut off by its box.
                QVERIFY(label->fontMetrics().horizontalAdvance(text.section(u'\n', -1)) <=
                        label->width());
            } else if (auto* button = qobject_cast<QPushButton*>(control)) {
                QCOMPARE(button->text(), text);
                QCOMPARE(button->palette().color(QPalette::Button), QColor(224, 224, 224));
            }
            if (!place.isNull()) {
                QCOMPARE(control->geometry(), place);
            }
        }
        // The padding lines up the scores only if all characters are equally wide. It also means
        // that the last row, the one measured above, stands for all ten.
        QVERIFY(QFontInfo(window.generali->font()).fixedPitch());
        QVERIFY(QFontInfo(window.giornata->font()).fixedPitch());
        QCOMPARE(window.Label1->font().pointSizeF(), 18.0);
        QVERIFY(window.Label1->font().bold());
        QCOMPARE(window.Label4->font().pointSizeF(), 9.75);
        QCOMPARE(window.generali->font().pointSizeF(), 9.0);

        // One scripted answer for one click. After No, the file and the shown table must both be
        // as they were before.
        prompts.answers = {Prompts::Answer::No};
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        QCOMPARE(prompts.boxes.size(), 1u);
        QCOMPARE(prompts.boxes[0].text, u"Sei sicuro di voler cancellare tutti i punteggi??"_s);
        QCOMPARE(prompts.boxes[0].title, u"Attenzione"_s);
        QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::Question);
        QCOMPARE(prompts.boxes[0].buttons, Prompts::Buttons::YesNo);
        QCOMPARE(prompts.boxes[0].defaultAnswer, Prompts::Answer::No); // Enter keeps the scores
        QCOMPARE(onDisk(), recorded);
        // Entry 4 of controls is the all-time list, with the text it showed at the start.
        QCOMPARE(window.generali->text(), controls[4].text);

        prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        QCOMPARE(prompts.boxes.size(), 2u);
        // After Yes, only the date is left in the file, and both lists in the open window change
        // at once, without it being shown again.
        QCOMPARE(onDisk(), QStringList{u"Score/Data="_s + kToday});
        QCOMPARE(window.generali->text(), shown(kEmptyRows));
        QCOMPARE(window.giornata->text(), shown(kEmptyRows));

        // Shown modally, "Chiudi" closes it and ends the wait.
        window.hide();
        QWidget* modal = nullptr;
        bool closedByClick = false;
        // exec does not return until the dialog closes, so the click is queued beforehand and runs
        // inside its event loop.
        QTimer::singleShot(0, &window, [&] {
            modal = QApplication::activeModalWidget();
            QTest::mouseClick(window.Command2, Qt::LeftButton);
            closedByClick = window.isHidden();
            // If the button did not close the window, exec would wait forever. Closing it here
            // lets the test fail on closedByClick instead.
            if (!closedByClick) {
                window.done(QDialog::Rejected);
            }
        });
        window.exec();
        QCOMPARE(modal, &window);
        QVERIFY(closedByClick);
        // Still two boxes: closing the window asks nothing.
        QCOMPARE(prompts.boxes.size(), 2u);
    }

    void enterOnTheScoreWindowClosesItAndLeavesTheScores() {
        m_scores->record(u"Anna"_s, u"3"_s, 200);
        const QStringList recorded = onDisk();
        ScriptedPrompts prompts;
        HighWindow window(*m_scores, prompts);
        window.show();
        // The close button has the focus from the start, so Enter reaches it and not the button
        // that clears the scores.
        QCOMPARE(window.focusWidget(), window.Command2);
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        QVERIFY(window.isHidden());
        QVERIFY(prompts.boxes.empty());
        QCOMPARE(onDisk(), recorded);
    }

private:
    // Writes the tables and date as a previous run would have left them.
    void store(const QString& date, const QStringList& today, const QStringList& general) {
        const QString& application = gamesettings::kApplication;
        // A null date writes no date at all, as in a folder where no game has been played. An
        // empty list likewise writes no entries.
        if (!date.isNull()) {
            m_store->write(application, u"Score"_s, u"Data"_s, date);
        }
        // The sections are named with a backslash here, while onDisk sees the same groups with a
        // slash, as in Score/Oggi.
        for (const auto& [section, entries] :
             {std::pair{u"Score\\Oggi"_s, today}, std::pair{u"Score\\Genera"_s, general}}) {
            for (qsizetype k = 0; k < entries.size(); ++k) {
                const QString rank = QString::number(k + 1);
                m_store->write(application, section, rank + u"name"_s,
                               entries[k].section(u'|', 0, 0));
                m_store->write(application, section, rank + u"score"_s,
                               entries[k].section(u'|', 1));
            }
        }
    }

    QByteArray readIni() const {
        QFile file(QDir(m_folder->path()).filePath(u"brivo1.0.ini"_s));
        // A file that is missing or cannot be opened gives empty bytes, which tablesIn shows as
        // two empty tables.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every key of the game's settings file as "key=value", sorted, read afresh from a copy
    // of the file so nothing cached in the store can stand in for the disk.
    QStringList onDisk() const {
        const QStringList files = QDir(m_folder->path()).entryList({u"*.ini"_s}, QDir::Files);
        // No file gives an empty list, the same as a file without keys, which is what the rows
        // with an edited score expect. With several files the result is their names, so a failed
        // comparison shows what was there.
        if (files.size() != 1) {
            return files; // none, or more than the one expected
        }
        QTemporaryDir copyFolder;
        const QString copy = copyFolder.filePath(u"copy.ini"_s);
        QFile::copy(QDir(m_folder->path()).filePath(files[0]), copy);
        QSettings settings(copy, QSettings::IniFormat);
        QStringList lines;
        for (const QString& key : settings.allKeys()) {
            lines << key + u'=' + settings.value(key).toString();
        }
        return sorted(lines);
    }

    // Members are destroyed from the last to the first: the scores go before the clock and the
    // store they were built on, and the folder is removed last.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SettingsStore> m_store;
    FixedClock m_clock;
    std::unique_ptr<HighScores> m_scores;
};

// The tests create windows and load fonts, so the main function made here has to set up a Qt
// application before they run.
QTEST_MAIN(HighScoresTest)
#include "high_scores_test.moc"
