#include "game/core/question_draw.h"

#include "lists/file_source.h"
#include "lists/record.h"
#include "lists/windows1252.h"
#include "platform/system/random_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

QString text(std::string_view windows1252) {
    return QString::fromStdString(lists::windows1252ToUtf8(windows1252));
}

DrawnQuestion decode(const lists::RawRecord& record) {
    DrawnQuestion question;
    question.key = std::string(record.items[lists::QuestionText].text);
    question.questionText = text(record.items[lists::QuestionText].text);
    for (std::size_t k = 0; k < 4; ++k) {
        question.optionTexts[k] = text(record.items[lists::Answer1 + k].text);
    }
    question.correctOption = static_cast<int>(*record.items[lists::CorrectAnswer].wholeNumber());
    return question;
}

// The value of a number item from 1 to `high`, else 0. Nearly every one is one or two digits,
// read here; every record passes this way, so the rest goes out of the way.
int anyNumberUpTo(const lists::RawItem& item, int high) {
    const auto whole = item.wholeNumber();
    return whole && *whole >= 1 && *whole <= high ? static_cast<int>(*whole) : 0;
}
inline int numberUpTo(const lists::RawItem& item, int high) {
    const int value = item.twoDigitValue();
    if (value < 0) {
        return anyNumberUpTo(item, high);
    }
    return value <= high ? value : 0;
}

// One kept record per level: the n-th record of a level replaces the kept one with chance
// 1/n. Rather than a random number for every record, the draw picks, when a record is kept,
// which later one replaces it: the n-th is still kept after the m-th with chance n/m, which is
// the chance that u <= n/m for u uniform in (0, 1], so the first past n/u replaces it. That is
// one number a replacement, about ln n of them a level, for the same odds. A kept
// record is decoded at once, so the text it came from may go. The questions of the run's last
// games are kept apart, in a reservoir of their own, and one of them is drawn only for a level
// that holds nothing else.
class Reservoir {
public:
    Reservoir(RandomSource& random, const RecentQuestions& recent)
        : m_random(random), m_recent(recent) {}

    void offer(const lists::RawRecord& record) {
        // A level that is not a whole number from 1 to 15 is never drawn, nor a record whose
        // right answer is not 1..4.
        const int level = numberUpTo(record.items[lists::Level], 15);
        if (level == 0 || numberUpTo(record.items[lists::CorrectAnswer], 4) == 0) {
            return;
        }
        const auto slot = static_cast<std::size_t>(level - 1);
        const bool recent =
            !m_recent.empty() && m_recent.contains(record.items[lists::QuestionText].text);
        Pool& pool = recent ? m_old[slot] : m_fresh[slot];
        if (++pool.seen == pool.replacedAt) {
            pool.kept = decode(record);
            pool.replacedAt = nextReplacement(pool.seen);
        }
    }

    QuestionDraw finish() {
        QuestionDraw draw;
        for (std::size_t slot = 0; slot < 15; ++slot) {
            const Pool& pool = m_fresh[slot].seen > 0 ? m_fresh[slot] : m_old[slot];
            if (pool.seen == 0) {
                draw.outcome = QuestionDraw::Outcome::MissingLevel;
                draw.missingLevel = static_cast<int>(slot) + 1;
                return draw;
            }
            draw.levels[slot] = pool.kept;
        }
        return draw;
    }

private:
    struct Pool {
        long long seen = 0;
        long long replacedAt = 1; // the record of the level that replaces the kept one
        DrawnQuestion kept;
    };

    // The record after the n-th that replaces it: the least m > n with n/u < m, u in (0, 1].
    long long nextReplacement(long long n) {
        constexpr double kNever = 0x1p62; // past any list's records
        const double m = static_cast<double>(n) / (1.0 - m_random.next());
        return m < kNever ? static_cast<long long>(m) + 1 : static_cast<long long>(kNever);
    }

    RandomSource& m_random;
    const RecentQuestions& m_recent;
    std::array<Pool, 15> m_fresh{};
    std::array<Pool, 15> m_old{};
};

QuestionDraw unreadable(const lists::Error& error) {
    QuestionDraw draw;
    draw.outcome = QuestionDraw::Outcome::Unreadable;
    draw.error = error.message;
    draw.errorKind = error.kind;
    draw.notAList = error.kind == lists::ErrorKind::NotAList;
    return draw;
}

// Reads every record of the stream into the reservoir.
QuestionDraw draw(lists::RecordStream& stream, RandomSource& random, const RecentQuestions& recent,
                  const DrawProgress& progress) {
    Reservoir reservoir(random, recent);
    lists::RawRecord record;
    const double total = stream.sourceSize() > 0 ? double(stream.sourceSize()) : 1.0;
    constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 20;
    std::uint64_t told = 0;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            return unreadable(more.error());
        }
        if (!*more) {
            break;
        }
        reservoir.offer(record);
        if (progress && stream.bytesRead() >= told + kProgressStep) {
            told = stream.bytesRead();
            if (!progress(std::min(1.0, double(told) / total))) {
                QuestionDraw stopped;
                stopped.outcome = QuestionDraw::Outcome::Cancelled;
                return stopped;
            }
        }
    }
    // Told at the end too, so that a window's bar fills in every draw, however short the list.
    if (progress && !progress(1.0)) {
        QuestionDraw stopped;
        stopped.outcome = QuestionDraw::Outcome::Cancelled;
        return stopped;
    }
    return reservoir.finish();
}

} // namespace

void RecentQuestions::remember(const std::array<std::optional<DrawnQuestion>, 15>& game) {
    std::set<std::string, std::less<>> keys;
    for (const auto& question : game) {
        if (question) {
            keys.insert(question->key);
        }
    }
    m_games.push_back(std::move(keys));
    if (m_games.size() > kGames) {
        m_games.pop_front();
    }
    m_sieve.reset();
    for (const auto& keysOfAGame : m_games) {
        for (const std::string& key : keysOfAGame) {
            m_sieve.set(sieveSlot(key));
        }
    }
}

std::size_t RecentQuestions::sieveSlot(std::string_view key) {
    // Its first and last eight bytes (the whole of a short key) and its length.
    const std::size_t n = std::min<std::size_t>(key.size(), 8);
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (n > 0) {
        std::memcpy(&head, key.data(), n);
        std::memcpy(&tail, key.data() + key.size() - n, n);
    }
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^
                                (key.size() * 0x165667B19E3779F9ull);
    return static_cast<std::size_t>(mixed >> 48);
}

bool RecentQuestions::contains(std::string_view key) const {
    if (!m_sieve.test(sieveSlot(key))) {
        return false;
    }
    return std::any_of(m_games.begin(), m_games.end(),
                       [key](const auto& game) { return game.find(key) != game.end(); });
}

QuestionDraw drawQuestions(std::string_view plain, RandomSource& random,
                           const RecentQuestions& recent) {
    lists::RecordStream stream(plain);
    return draw(stream, random, recent, {});
}

QuestionDraw drawQuestionsFromList(const std::string& listPath, std::string_view keyBytes,
                                   RandomSource& random, const DrawProgress& progress,
                                   std::size_t pieceSize, const RecentQuestions& recent) {
    auto source = lists::FileSource::openList(listPath, keyBytes);
    if (!source) {
        return unreadable(source.error());
    }
    if (source->size() == 0) {
        QuestionDraw empty = unreadable(lists::Error(listPath + " is empty"));
        empty.empty = true;
        return empty;
    }
    lists::RecordStream stream(*source, pieceSize);
    stream.refuseNoise();
    return draw(stream, random, recent, progress);
}
