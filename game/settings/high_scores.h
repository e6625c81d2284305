#pragma once

#include <QString>

#include <array>
#include <optional>

class Clock;
class QDate;
class SettingsStore;

// One place of a score table. While a result is being recorded `score` holds the encoded text
// as stored; in the tables refresh() returns it holds the decoded score as decimal text.
struct ScoreEntry {
    QString name;
    QString score;
};

// Rank 1 at index 0.
using ScoreTable = std::array<ScoreEntry, 10>;

// The two rankings of ten: today's best results and the all-time best, kept in the game's
// settings under "Score\Oggi" and "Score\Genera", with the date they were last looked at
// under "Score" / "Data". Today's table empties when the date changes; a stored score that
// does not decode clears every score.
class HighScores {
public:
    // Scores are stored as raw × multiplier + offset, so a stored value is not the plain score
    // and a hand-edited one rarely decodes to a whole number. The offset is below the
    // multiplier, so exactly the negative raw scores encode to 0 or less and never enter a
    // table.
    static constexpr int kMultiplier = 104729;
    static constexpr int kOffset = 7919;

    inline static const QString kDateSection = QStringLiteral("Score");
    inline static const QString kDateKey = QStringLiteral("Data");
    inline static const QString kTodaySection = QStringLiteral("Score\\Oggi");
    inline static const QString kGeneralSection = QStringLiteral("Score\\Genera");
    inline static const QString kEmptyName = QStringLiteral("Vuoto");

    struct Tables {
        ScoreTable today;
        ScoreTable general;
    };

    // X × (120 × X − T) + 2 for X questions answered right and T clock seconds of the run; may
    // be negative.
    static double rawScore(int x, long long t);
    static double encode(double raw);
    // The decimal text of a whole number, without point or exponent.
    static QString numberText(double whole);
    // (stored − offset) ÷ multiplier, or nothing when that is not a whole number.
    static std::optional<double> decode(double stored);
    // The leading decimal number of `text` (optional sign, digits, optional fraction); 0 when
    // the text does not start with one.
    static double leadingNumber(const QString& text);
    // The level the game takes from the text of its hidden `difficoltaw` label.
    static int levelFrom(const QString& difficoltaw);
    // Month, day and year: "12-21-2026".
    static QString dateText(const QDate& date);

    // The table as the window shows it: before each row a CR LF, each row 20 characters with
    // the score at the right; a name too long for its row is cut short and ends in an ellipsis,
    // a space before the score.
    static QString tableText(const ScoreTable& table);

    HighScores(SettingsStore& store, const Clock& clock);

    // Offers the result of a finished game to both tables: `nomeText` is the player's name as
    // shown (its dots are dropped), `difficoltaw` the questions answered right, `cronoTicks`
    // the clock seconds of the run. Returns the level X the game state takes.
    int record(const QString& nomeText, const QString& difficoltaw, long long cronoTicks);

    // Checks the date and loads both tables decoded. A stored score that does not decode
    // clears all scores; the tables returned are then empty.
    Tables refresh();

    // Deletes both tables and the date.
    void clearAll();

private:
    void checkDate();
    // As stored: names with their placeholder, scores as encoded text.
    ScoreTable loadStored(const QString& section) const;
    void insert(const QString& section, const QString& name, double encoded);

    SettingsStore& m_store;
    const Clock& m_clock;
};
