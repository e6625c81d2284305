#include "game/core/question_draw.h"

#include "lists/record.h"
#include "lists/windows1252.h"
#include "platform/random_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

QuestionDraw drawQuestions(std::string_view plain, RandomSource& random,
                           const std::function<void(double)>& progress) {
    Reservoir reservoir(random);
    lists::RecordReader reader(plain);
    lists::RawRecord record;
    for (;;) {
        auto more = reader.next(record);
        if (!more) {
            return unreadable(more.error().message);
        }
        if (!*more) {
            break;
        }
        reservoir.offer(record);
        if (progress && reader.recordsRead() % 8192 == 0) {
            progress(double(plain.size() - reader.remaining()) / double(plain.size()));
        }
    }
    return reservoir.finish();
}

QuestionDraw drawQuestionsFromFile(const std::string& path, RandomSource& random,
                                   const std::function<void(double)>& progress,
                                   std::size_t chunkSize) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return unreadable("cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat st {};
    ::fstat(fd, &st);
    const double total = st.st_size > 0 ? double(st.st_size) : 1.0;

    Reservoir reservoir(random);
    std::string buffer;
    std::size_t recordsBefore = 0;
    double consumed = 0;
    bool atEnd = false;
    lists::RawRecord record;
    while (true) {
        if (!atEnd) {
            const std::size_t old = buffer.size();
            buffer.resize(old + chunkSize);
            ssize_t n;
            do {
                n = ::read(fd, buffer.data() + old, chunkSize);
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                ::close(fd);
                return unreadable("cannot read " + path + ": " + std::strerror(errno));
            }
            buffer.resize(old + static_cast<std::size_t>(n));
            atEnd = n == 0;
        }
        // Read the records that lie whole in the buffer; one that runs to its end may go on
        // in the next piece, unless the list ends there.
        lists::RecordReader reader(buffer, recordsBefore);
        std::size_t used = 0;
        for (;;) {
            auto more = reader.next(record);
            if (!more) {
                if (atEnd) {
                    ::close(fd);
                    return unreadable(more.error().message);
                }
                break;
            }
            if (!*more || (!atEnd && reader.remaining() == 0)) {
                break;
            }
            reservoir.offer(record);
            used = buffer.size() - reader.remaining();
            recordsBefore = reader.recordsRead();
        }
        if (atEnd) {
            break;
        }
        consumed += double(used);
        buffer.erase(0, used);
        if (progress) {
            progress(consumed / total);
        }
    }
    ::close(fd);
    return reservoir.finish();
}
