#include "game/core/question_draw.h"

#include "lists/record.h"
#include "lists/windows1252.h"
#include "platform/random_source.h"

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
    question.correctOption = correct && *correct >= 1 && *correct <= 4 ? static_cast<int>(*correct) : 0;
    return question;
}

} // namespace

QuestionDraw drawQuestions(std::string_view plain, RandomSource& random,
                           const std::function<void(double)>& progress) {
    QuestionDraw draw;
    std::array<lists::RawRecord, 15> kept{};
    std::array<long long, 15> seen{};
    lists::RecordReader reader(plain);
    lists::RawRecord record;
    for (std::size_t count = 1;; ++count) {
        auto more = reader.next(record);
        if (!more) {
            draw.outcome = QuestionDraw::Outcome::Unreadable;
            draw.error = more.error().message;
            return draw;
        }
        if (!*more) {
            break;
        }
        // A level that is not a whole number from 1 to 15 is never drawn.
        const auto level = record.items[lists::Level].wholeNumber();
        if (level && *level >= 1 && *level <= 15) {
            const auto slot = static_cast<std::size_t>(*level - 1);
            ++seen[slot];
            if (seen[slot] == 1 || random.next() * static_cast<double>(seen[slot]) < 1.0) {
                kept[slot] = record;
            }
        }
        if (progress && count % 8192 == 0) {
            progress(plain.empty() ? 1.0 : double(plain.size() - reader.remaining()) / double(plain.size()));
        }
    }
    for (std::size_t slot = 0; slot < 15; ++slot) {
        if (seen[slot] == 0) {
            draw.outcome = QuestionDraw::Outcome::MissingLevel;
            draw.missingLevel = static_cast<int>(slot) + 1;
            return draw;
        }
        draw.levels[slot] = decode(kept[slot]);
    }
    return draw;
}
