#include "game/core/question_draw.h"

#include "lists/file_source.h"
#include "lists/record.h"
#include "lists/windows1252.h"
#include "lists/working_copy.h"
#include "platform/random_source.h"

#include <QDir>
#include <QFile>

namespace {

QString text(std::string_view windows1252) {
    return QString::fromStdString(lists::windows1252ToUtf8(windows1252));
}

DrawnQuestion decode(const lists::RawRecord& record) {
    DrawnQuestion question;
    question.questionText = text(record.items[lists::QuestionText].text);
    for (std::size_t k = 0; k < 4; ++k) {
        question.optionTexts[k] = text(record.items[lists::Answer1 + k].text);
    }
    const auto correct = record.items[lists::CorrectAnswer].wholeNumber();
    question.correctOption =
        correct && *correct >= 1 && *correct <= 4 ? static_cast<int>(*correct) : 0;
    return question;
}

// One kept record per level: the n-th record of a level replaces the kept one with chance
// 1/n. A kept record is decoded at once, so the text it came from may go.
class Reservoir {
public:
    explicit Reservoir(RandomSource& random) : m_random(random) {}

    void offer(const lists::RawRecord& record) {
        // A level that is not a whole number from 1 to 15 is never drawn.
        const auto level = record.items[lists::Level].wholeNumber();
        if (!level || *level < 1 || *level > 15) {
            return;
        }
        const auto slot = static_cast<std::size_t>(*level - 1);
        ++m_seen[slot];
        if (m_seen[slot] == 1 || m_random.next() * static_cast<double>(m_seen[slot]) < 1.0) {
            m_kept[slot] = decode(record);
        }
    }

    QuestionDraw finish() {
        QuestionDraw draw;
        for (std::size_t slot = 0; slot < 15; ++slot) {
            if (m_seen[slot] == 0) {
                draw.outcome = QuestionDraw::Outcome::MissingLevel;
                draw.missingLevel = static_cast<int>(slot) + 1;
                return draw;
            }
            draw.levels[slot] = m_kept[slot];
        }
        return draw;
    }

private:
    RandomSource& m_random;
    std::array<long long, 15> m_seen{};
    std::array<DrawnQuestion, 15> m_kept{};
};

QuestionDraw unreadable(std::string error) {
    QuestionDraw draw;
    draw.outcome = QuestionDraw::Outcome::Unreadable;
    draw.error = std::move(error);
    return draw;
}

// Reads every record of the stream into the reservoir.
QuestionDraw draw(lists::RecordStream& stream, RandomSource& random,
                  const std::function<void(double)>& progress) {
    Reservoir reservoir(random);
    lists::RawRecord record;
    const double total = stream.sourceSize() > 0 ? double(stream.sourceSize()) : 1.0;
    constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 20;
    std::uint64_t told = 0;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            QuestionDraw failed = unreadable(more.error().message);
            failed.notAList = more.error().kind == lists::ErrorKind::NotAList;
            return failed;
        }
        if (!*more) {
            break;
        }
        reservoir.offer(record);
        if (progress && stream.bytesRead() >= told + kProgressStep) {
            told = stream.bytesRead();
            progress(std::min(1.0, double(told) / total));
        }
    }
    // Told at the end too, so that a window lets its events run at least once in every draw,
    // however short the list.
    if (progress) {
        progress(1.0);
    }
    return reservoir.finish();
}

} // namespace

QuestionDraw drawQuestions(std::string_view plain, RandomSource& random) {
    lists::RecordStream stream(plain);
    return draw(stream, random, {});
}

QuestionDraw drawQuestionsFromList(const std::string& listPath, std::string_view keyBytes,
                                   RandomSource& random,
                                   const std::function<void(double)>& progress,
                                   std::size_t pieceSize) {
    auto source = lists::FileSource::openList(listPath, keyBytes);
    if (!source) {
        return unreadable(source.error().message);
    }
    if (source->size() == 0) {
        return unreadable(listPath + " is empty");
    }
    lists::RecordStream stream(*source, pieceSize);
    stream.refuseNoise();
    return draw(stream, random, progress);
}

void removeLeftoverWorkingCopies(const QStringList& folders) {
    for (const QString& folder : folders) {
        QFile::remove(QDir(folder).filePath(QString::fromUtf8(lists::scratch::kGameWorkingCopy)));
    }
}
