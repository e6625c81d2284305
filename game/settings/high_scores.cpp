/*
 * Keeps two top-ten score tables in the settings store and lays them out as text. A finished game
 * enters through record(), which computes a raw score, encodes it and offers it to both tables;
 * refresh() reads the tables back and decodes them. No table is cached between calls, so the
 * stored text is the state the methods share, and one score that does not decode empties both
 * tables. Both methods check the date before they read or change a table, so another day's results
 * don't count as today's.
 */
#include "game/settings/high_scores.h"

#include "game/settings/game_settings.h"
#include "platform/system/clock.h"
#include "platform/system/settings_store.h"

#include <QDate>
#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using gamesettings::kApplication;

QString nameKey(int rank) {
    return QString::number(rank) + QStringLiteral("name");
}
QString scoreKey(int rank) {
    return QString::number(rank) + QStringLiteral("score");
}

// QChar::isDigit() would also accept the digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

HighScores::Tables emptyTables() {
    HighScores::Tables tables;
    for (ScoreTable* table : {&tables.today, &tables.general}) {
        for (ScoreEntry& entry : *table) {
            entry = {HighScores::kEmptyName, QStringLiteral("0")};
        }
    }
    return tables;
}

} // namespace

double HighScores::rawScore(int x, long long t) {
    // Widened to double before multiplying, so a large level can't overflow int. Level 10 in 300
    // seconds gives 10 × (1200 − 300) + 2 = 9002.
    const double level = x;
    return level * (120.0 * level - static_cast<double>(t)) + 2.0;
}

double HighScores::encode(double raw) {
    return raw * kMultiplier + kOffset;
}

// Fixed notation matters for storing: leadingNumber() stops at an "e", so "9.4e+08" would read
// back as 9.4.
QString HighScores::numberText(double whole) {
    // Adding zero turns a negative zero into zero, which prints without a sign.
    return QString::number(whole + 0.0, 'f', 0);
}

// A raw score of 2 is stored as 2 × 104729 + 7919 = 217377 and decodes to 2; 217378 leaves a
// remainder of 1 and gives nothing.
std::optional<double> HighScores::decode(double stored) {
    const double shifted = stored - kOffset;
    // The remainder is exact, unlike the quotient: a large value just off a multiple would
    // otherwise round to a whole quotient. Infinity gives no number and fails too.
    if (!(std::fmod(shifted, static_cast<double>(kMultiplier)) == 0.0)) {
        return std::nullopt;
    }
    return shifted / kMultiplier;
}

// Stops at the first character that doesn't fit and skips no blanks: "12.5x" gives 12.5, "1e5"
// gives 1, and "-", ".5" and " 5" give 0.
double HighScores::leadingNumber(const QString& text) {
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-')) {
        ++end;
    }
    const qsizetype digits = end;
    while (end < text.size() && isAsciiDigit(text[end])) {
        ++end;
    }
    if (end == digits) {
        return 0;
    }
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && isAsciiDigit(text[end])) {
            ++end;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(QStringView(text).left(end), &ok);
    if (!ok) {
        // A well-formed number fails only by being too large.
        const double huge = std::numeric_limits<double>::infinity();
        return text[0] == u'-' ? -huge : huge;
    }
    return value;
}

int HighScores::levelFrom(const QString& difficoltaw) {
    const double value = std::nearbyint(leadingNumber(difficoltaw));
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Without the clamp, a number beyond int, or the infinity read from an overlong one, would
    // make this cast undefined.
    return static_cast<int>(std::clamp(value, lowest, highest));
}

QString HighScores::dateText(const QDate& date) {
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

QString HighScores::tableText(const ScoreTable& table) {
    QString text;
    for (int rank = 1; rank <= 10; ++rank) {
        const ScoreEntry& entry = table[static_cast<std::size_t>(rank - 1)];
        const QString lead = QString::number(rank) + QStringLiteral(". ");
        QString name = entry.name;
        qsizetype spaces = 20 - (lead.size() + entry.score.size() + name.size());
        // With "1. ", a 4-character score and a 15-character name, `spaces` is -2: 11 characters
        // and the ellipsis stay, leaving one space before the score.
        if (spaces < 0) {
            // Cut short rather than left out: the player's own place must show.
            name = name.left(std::max<qsizetype>(0, name.size() + spaces - 2)) + QChar(0x2026);
            spaces = std::max<qsizetype>(0, 20 - (lead.size() + entry.score.size() + name.size()));
        }
        text += QStringLiteral("\r\n") + lead + name + QString(spaces, u' ') + entry.score;
    }
    return text;
}

// Holds references only, so the store and the clock must outlive this object.
HighScores::HighScores(SettingsStore& store, const Clock& clock) : m_store(store), m_clock(clock) {}

int HighScores::record(const QString& nomeText, const QString& difficoltaw, long long cronoTicks) {
    // Moving a table down is many writes: the file takes them all at once or none.
    const SettingsStore::Batch batch(m_store);
    const int level = levelFrom(difficoltaw);
    const double encoded = encode(rawScore(level, cronoTicks));
    checkDate();
    // Clears tampered scores before they could be moved down the tables.
    refresh();
    // Empty places count as 0, so a result must be above that to take one: raw 0 encodes to 7919
    // and may enter, raw -1 to -96810 and may not.
    if (encoded > 0) {
        const QString name = QString(nomeText).remove(u'.');
        insert(kTodaySection, name, encoded);
        insert(kGeneralSection, name, encoded);
    }
    refresh();
    return level;
}

HighScores::Tables HighScores::refresh() {
    const SettingsStore::Batch batch(m_store);
    checkDate();
    Tables tables;
    for (int rank = 1; rank <= 10; ++rank) {
        const auto index = static_cast<std::size_t>(rank - 1);
        tables.today[index].name =
            m_store.read(kApplication, kTodaySection, nameKey(rank), kEmptyName);
        tables.general[index].name =
            m_store.read(kApplication, kGeneralSection, nameKey(rank), kEmptyName);
        for (const auto& [section, table] : {std::pair{&kTodaySection, &tables.today},
                                             std::pair{&kGeneralSection, &tables.general}}) {
            const double stored = leadingNumber(
                m_store.read(kApplication, *section, scoreKey(rank), QStringLiteral("0")));
            // An empty place holds 0, which is no encoded score: decode() would reject it and both
            // tables would be cleared. Text without a leading number lands here too.
            if (stored == 0.0) {
                (*table)[index].score = QStringLiteral("0");
                continue;
            }
            const std::optional<double> score = decode(stored);
            if (!score) {
                // The store now holds no scores, and the window shows just that.
                clearAll();
                return emptyTables();
            }
            (*table)[index].score = numberText(*score);
        }
    }
    return tables;
}

void HighScores::clearAll() {
    const SettingsStore::Batch batch(m_store);
    // These writes put a key into each section first, so neither delete below meets a missing
    // section; the keys go with their sections.
    m_store.write(kApplication, kTodaySection, QStringLiteral("ss"), QStringLiteral("12"));
    m_store.write(kApplication, kGeneralSection, QStringLiteral("s2"), QStringLiteral("11"));
    m_store.deleteSection(kApplication, kTodaySection);
    m_store.deleteSection(kApplication, kGeneralSection);
    m_store.deleteKey(kApplication, kDateSection, kDateKey);
}

// A missing date, as after clearAll(), reads as today's and so leaves the table alone.
void HighScores::checkDate() {
    const QString today = dateText(m_clock.today());
    // Any other date, earlier ones too, starts today's table afresh.
    if (m_store.read(kApplication, kDateSection, kDateKey, today) != today) {
        m_store.deleteSection(kApplication, kTodaySection);
    }
    m_store.write(kApplication, kDateSection, kDateKey, today);
}

ScoreTable HighScores::loadStored(const QString& section) const {
    ScoreTable table;
    for (int rank = 1; rank <= 10; ++rank) {
        ScoreEntry& entry = table[static_cast<std::size_t>(rank - 1)];
        entry.name = m_store.read(kApplication, section, nameKey(rank), kEmptyName);
        entry.score = m_store.read(kApplication, section, scoreKey(rank), QStringLiteral("0"));
    }
    return table;
}

// Compares encoded scores, which rank like the raw ones because encoding is increasing. Each
// beaten entry moves the place up one from 11, which relies on a sorted table: against raw 50, 30,
// 30 and seven empty places, a new 30 beats seven and takes place 4.
void HighScores::insert(const QString& section, const QString& name, double encoded) {
    const ScoreTable table = loadStored(section);
    // One below every entry that is not worse, so a tie ranks below the entries already there.
    int place = 11;
    for (int rank = 10; rank >= 1; --rank) {
        if (encoded > leadingNumber(table[static_cast<std::size_t>(rank - 1)].score)) {
            --place;
        }
    }
    if (place == 11) {
        return;
    }
    // Entries come from the copy loaded above, so writing rank + 1 can't spoil one still to be
    // moved. The old rank 10 drops out; for place 10 nothing moves.
    for (int rank = place; rank <= 9; ++rank) {
        const ScoreEntry& moved = table[static_cast<std::size_t>(rank - 1)];
        m_store.write(kApplication, section, nameKey(rank + 1), moved.name);
        m_store.write(kApplication, section, scoreKey(rank + 1), moved.score);
    }
    m_store.write(kApplication, section, nameKey(place), name);
    m_store.write(kApplication, section, scoreKey(place), numberText(encoded));
}
