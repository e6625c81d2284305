#include "game/core/form1.h"

#include "lists/cipher_key.h"
#include "lists/record.h"
#include "lists/working_copy.h"
#include "platform/media/svg_picture.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fitted_label.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

using namespace tessaro;

namespace {

const QChar kEllipsis(0x2026);
constexpr const char* kKey = "QuizGateKey93MRT8bn";

FittedLabel* fitted(QLabel* label) {
    return qobject_cast<FittedLabel*>(label);
}

// Whether every line drawn lies inside the label, in the font it is drawn in.
bool drawnInside(QLabel* label) {
    const FittedLabel* drawn = fitted(label);
    const QFontMetricsF metrics(drawn->drawnFont());
    const QSizeF box = label->contentsRect().size();
    if (static_cast<qreal>(drawn->drawnLines().size()) * metrics.lineSpacing() > box.height()) {
        return false;
    }
    for (const QString& line : drawn->drawnLines()) {
        if (metrics.horizontalAdvance(line) > box.width()) {
            return false;
        }
    }
    return true;
}

double luminance(const QColor& colour) {
    return 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
}

} // namespace

// The board as the player sees it: texts in the game's own fonts, whole whenever they can be,
// never spilling out of their places; pictures that show whether they can be used.
class BoardLookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    ListRandom random{{0.5}};
    FixedClock clock;
    std::unique_ptr<Form1> window;

    // Puts a question on the board as showQuestion does for the first question of a game.
    void show(const QString& question, const std::array<QString, 4>& options) {
        GameState& state = window->state();
        state.gameStatus = QStringLiteral("in gioco"); // a question on the board is in a game
        state.levelIndex = 0;
        state.questionTexts[0] = question;
        for (std::size_t k = 0; k < 4; ++k) {
            state.optionTexts[k][0] = options[k];
        }
        state.correctOptions[0] = 1;
        window->showQuestion();
    }

    // "Nuova Partita", and the draw run to its end.
    void startGame() {
        window->newGameCommand();
        while (window->waiting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // A start of the game on the test's folder and settings.
    void openWindow() {
        window.reset();
        window =
            std::make_unique<Form1>(GameServices{.prompts = prompts,
                                                 .settings = *store,
                                                 .sound = sound,
                                                 .random = random,
                                                 .clock = clock,
                                                 .film = std::make_unique<RecordingAnimationArea>(),
                                                 .programFolder = folder->path(),
                                                 .listKey = kKey,
                                                 .quit = [] {},
                                                 .showModal = [](QDialog&) {}});
        window->startUp();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }

    void init() {
        folder = std::make_unique<QTemporaryDir>();
        store = std::make_unique<SettingsStore>(folder->filePath(QStringLiteral("settings")));
        // One question for each level, so that a game can start.
        std::string plain;
        for (int level = 1; level <= 15; ++level) {
            plain += "\"domanda\",\"a\",\"b\",\"c\",\"d\",1," + std::to_string(level) + "\r\n";
        }
        // A 50:50 picture in plain red, so its greyed look shows.
        QDir(folder->path()).mkpath(QStringLiteral("pictures"));
        QFile svg(folder->filePath(QStringLiteral("pictures/cinquanta.svg")));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='52' height='32'>"
                  "<rect width='52' height='32' fill='#ff0000'/></svg>");
        svg.close();
        const QString list = folder->filePath(QStringLiteral("lista.dom"));
        QVERIFY(lists::storePlainBytesAsList(plain, list.toStdString(), kKey).ok());
        store->write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                     QStringLiteral("Ultima_lista_aperta"), list);
        openWindow();
    }
    void cleanup() { window.reset(); }

    void theBoardSpeaksTahoma() {
        for (QLabel* label : {window->domanda, window->posss[0], window->nome, window->cronos}) {
            QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Tahoma"));
        }
    }

    void everyOptionOfTheDefaultListIsDrawnWholeInItsLabel() {
        const std::filesystem::path bin = BRIVO_BIN_DIR;
        const auto key = lists::loadListCipherKey(bin / "brivo.ini");
        QVERIFY2(key.ok(), key.ok() ? "" : key.error().message.c_str());
        const auto plain = lists::readListPlain(bin / "domande.dom", *key);
        QVERIFY2(plain.ok(), plain.ok() ? "" : plain.error().message.c_str());
        lists::RecordReader reader(*plain);
        lists::RawRecord raw;
        int options = 0;
        QStringList cut;
        for (auto more = reader.next(raw); more.ok() && *more; more = reader.next(raw)) {
            const lists::QuestionRecord record = lists::decodeRecord(raw);
            std::array<QString, 4> texts;
            for (std::size_t k = 0; k < 4; ++k) {
                texts[k] = QString::fromStdString(record.answer(k));
            }
            show(QString::fromStdString(record.questionText()), texts);
            for (QLabel* label : window->posss) {
                ++options;
                if (fitted(label)->drawnLines() != QStringList{label->text()} ||
                    !drawnInside(label)) {
                    cut << label->text();
                }
            }
        }
        QVERIFY(options > 2000);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // The size an option starts from, before it shrinks to fit: 9 points up to 26 characters,
    // 8 beyond. Narrow letters, so both fit at their starting size.
    void theOptionSizeStartsAtNineOrEightPoints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("points");
        QTest::newRow("26 characters") << QString(26, u'i') << 9.0;
        QTest::newRow("27 characters") << QString(27, u'i') << 8.0;
    }
    void theOptionSizeStartsAtNineOrEightPoints() {
        QFETCH(QString, text);
        QFETCH(qreal, points);
        show(QStringLiteral("Quale?"), {text, text, text, text});
        for (QLabel* label : window->posss) {
            QCOMPARE(label->font().pointSizeF(), points);
            QCOMPARE(fitted(label)->drawnFont().pointSizeF(), points);
        }
    }

    void anOptionTooWideShrinksAndOneTooWideEvenThenIsCutAtItsEnd() {
        const QString capitals = QStringLiteral("MONUMENTO A VITTORIO EMANUELE");
        const QString impossible(28, u'W');
        show(QStringLiteral("Quale?"), {capitals, impossible, capitals, impossible});
        QLabel* shrunk = window->posss[0];
        QCOMPARE(fitted(shrunk)->drawnLines(), QStringList{capitals});
        QVERIFY(fitted(shrunk)->drawnFont().pointSizeF() < 8);
        QVERIFY(drawnInside(shrunk));
        QLabel* elided = window->posss[1];
        QCOMPARE(fitted(elided)->drawnFont().pointSizeF(), 6.0);
        QVERIFY(fitted(elided)->drawnLines().value(0).endsWith(kEllipsis));
        QVERIFY(drawnInside(elided));
        QCOMPARE(elided->text(), impossible); // what a screen reader says stays whole
    }

    // However long the question, it stays in its banner; while it fits at the smallest size the
    // question mark is seen.
    void aLongQuestionShrinksThenIsCutAtItsEnd_data() {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << 6 << false << true;
        QTest::newRow("180 characters") << 30 << false << true;
        QTest::newRow("300 characters") << 43 << true << true;
        QTest::newRow("600 characters") << 100 << true << false;
    }
    void aLongQuestionShrinksThenIsCutAtItsEnd() {
        QFETCH(int, words);
        QFETCH(bool, shrunk);
        QFETCH(bool, whole);
        QStringList text;
        for (int w = 0; w < words; ++w) {
            text << QStringLiteral("parola");
        }
        const QString question = text.join(u' ') + u'?';
        show(question,
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        QLabel* label = window->domanda;
        const QString drawn = fitted(label)->drawnLines().join(u' ');
        QVERIFY(drawnInside(label));
        QCOMPARE(drawn.endsWith(u'?'), whole);
        QCOMPARE(drawn.endsWith(kEllipsis), !whole);
        QCOMPARE(fitted(label)->drawnFont().pointSizeF() < 9.75, shrunk);
        QCOMPARE(label->text(), QStringLiteral("P") + question.mid(1));
    }

    // The name sits in the right-hand column: one that would cross its border moves left, one
    // wider than the column is cut at its end; the scores take the whole name all the same.
    void theNameStaysInsideTheColumnsBorder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << QStringLiteral("Anna") << false << true;
        QTest::newRow("crossing the border") << QStringLiteral("Massimiliano") << true << true;
        QTest::newRow("wider than the column")
            << QStringLiteral("Bartolomeo Alessandro Giovanni Sforzesco") << true << false;
    }
    void theNameStaysInsideTheColumnsBorder() {
        QFETCH(QString, name);
        QFETCH(bool, moved);
        QFETCH(bool, whole);
        prompts.inputs = {name};
        startGame();
        QLabel* nome = window->nome;
        QCOMPARE(nome->text(), name);
        const QRect column(490, 0, 160, 463); // inside the column's gold border
        QVERIFY2(column.contains(nome->geometry()), qPrintable(QString::number(nome->x())));
        QCOMPARE(nome->x() < 570, moved);
        const QStringList lines = fitted(nome)->drawnLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(drawnInside(nome));
        if (whole) {
            QCOMPARE(lines[0], name);
        } else {
            QVERIFY(lines[0].startsWith(QStringLiteral("Bartolomeo ")));
            QVERIFY(lines[0].endsWith(kEllipsis));
        }
    }

    // The friend's name goes into the call: a long one shrinks the whole call, chosen once so
    // the text keeps its size while it is typed, and the suggestion and the call's end show.
    void aLongCallShrinksSoItsEndShows_data() {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("a short name") << 8 << false;
        QTest::newRow("150 characters") << 150 << true;
    }
    void aLongCallShrinksSoItsEndShows() {
        QFETCH(int, nameLength);
        QFETCH(bool, shrunk);
        prompts.inputs = {QStringLiteral("Anna")};
        startGame();
        QString name;
        while (name.size() < nameLength) {
            name += QStringLiteral("Zia Pina ");
        }
        prompts.answers = {Prompts::Answer::Yes};
        prompts.inputs = {name.left(nameLength)};
        window->startPhoneCall();
        window->telefon->stop();
        QLabel* call = window->telefonf;
        QVERIFY(fitted(call));
        window->telefonTick();
        const qreal typing = fitted(call)->drawnFont().pointSizeF();
        while (call->text().size() < window->state().callText.size()) {
            window->telefonTick();
        }
        QCOMPARE(fitted(call)->drawnFont().pointSizeF(), typing);
        QCOMPARE(typing < 9.75, shrunk);
        QVERIFY(drawnInside(call));
        QCOMPARE(fitted(call)->drawnLines().back(), QStringLiteral("FINE COMUNICAZIONE."));
    }

    // On the idle board the lifelines cannot be used, and look it: grey and dim, yet opaque, so
    // the crossed-out "used" picture beneath does not show through.
    void aDisabledLifelineLooksDisabled() {
        const auto centre = [&] {
            const QImage image = window->cinquanta->grab().toImage();
            return image.pixelColor(image.width() / 2, image.height() / 2);
        };
        QVERIFY(!window->cinquanta->isEnabled());
        const QColor idle = centre();
        QVERIFY(idle.red() > 40 && idle.red() < 150);
        QCOMPARE(idle.alpha(), 255);
        QCOMPARE(idle.red(), idle.green());
        QCOMPARE(idle.green(), idle.blue());
        prompts.inputs = {QStringLiteral("Anna")};
        startGame();
        QVERIFY(window->cinquanta->isEnabled());
        QCOMPARE(centre(), QColor(255, 0, 0));
    }

    // A new user's board, its pictures drawn aside, looks as a later start's, read from the
    // cache that the drawing aside filled.
    void picturesDrawnAsideAreTheOnesLaterStartsRead() {
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const auto lifeline = [&] {
            prompts.inputs = {QStringLiteral("Anna")};
            startGame(); // the lifelines lit, in their own colours
            return window->cinquanta->grab().toImage();
        };
        window->drawPicturesAhead();
        const QImage first = lifeline();
        const QDir kept(cache.filePath(QStringLiteral("brivo/pictures")));
        const QStringList files = kept.entryList({QStringLiteral("cinquanta-*")}, QDir::Files);
        openWindow(); // a later start
        const QImage later = lifeline();
        qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(files.size(), 1);
        QCOMPARE(first.pixelColor(first.width() / 2, first.height() / 2), QColor(255, 0, 0));
        QCOMPARE(later, first);
    }

    void theFinalQuestionKeepsItsClosingQuestionOnALineOfItsOwn() {
        QLabel* definitiva = window->definitiva;
        QCOMPARE(definitiva->text(),
                 QStringLiteral("E' la tua risposta    definitiva?   La accendiamo?"));
        const QStringList lines = fitted(definitiva)->drawnLines();
        QCOMPARE(lines.join(u' ').simplified(),
                 QStringLiteral("E' la tua risposta definitiva? La accendiamo?"));
        QCOMPARE(lines.back(), QStringLiteral("La accendiamo?"));
        QCOMPARE(definitiva->font().pointSizeF(), 24.0);
        QCOMPARE(fitted(definitiva)->drawnFont().pointSizeF(), 24.0);
        QVERIFY(drawnInside(definitiva));
    }

    // White on a lit yellow or green bar cannot be read: the option and its letter turn dark
    // while the bar shows, and white and gold again when it goes.
    void anOptionOnALitBarStaysReadable() {
        show(QStringLiteral("Quale?"), {QStringLiteral("Roma"), QStringLiteral("Milano"),
                                        QStringLiteral("Napoli"), QStringLiteral("Torino")});
        const auto text = [&](QLabel* label) {
            return label->palette().color(QPalette::WindowText);
        };
        const auto readable = [&](int k) {
            const auto i = static_cast<std::size_t>(k);
            const QColor bar = window->Shape1[i]->fillColour();
            return std::abs(luminance(text(window->posss[i])) - luminance(bar)) > 120 &&
                   std::abs(luminance(text(window->Label1[i])) - luminance(bar)) > 120;
        };
        window->chooseOption(1);
        QCOMPARE(window->Shape1[1]->fillColour(), QColor(255, 255, 0));
        QVERIFY(readable(1));
        QCOMPARE(text(window->posss[0]), QColor(Qt::white));
        window->withdrawAnswer();
        QCOMPARE(text(window->posss[1]), QColor(Qt::white));
        QCOMPARE(text(window->Label1[1]), QColor(255, 204, 51));
        // The right answer's bar lit green, and a wrong one in red: both stay readable.
        window->Shape1[2]->show();
        QVERIFY(readable(2));
        window->Shape1[3]->setColours(window->sbagliataColour(), window->sbagliataColour());
        window->Shape1[3]->show();
        QVERIFY(readable(3));
    }
};

QTEST_MAIN(BoardLookTest)
#include "board_look_test.moc"
