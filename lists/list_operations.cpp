#include "list_operations.h"

#include "file_source.h"
#include "question_list.h"
#include "seen_texts.h"
#include "shipped_list.h"

#include <array>

namespace lists {

std::size_t LevelCounts::slotOf(const RawRecord& record) {
    const auto level = record.items[Level].wholeNumber();
    return level && *level >= 1 && *level <= kLevelCount ? static_cast<std::size_t>(*level) : 0;
}

void LevelCounts::add(const RawRecord& record, long long sign) {
    const std::size_t slot = slotOf(record);
    perLevel[slot] = static_cast<std::size_t>(static_cast<long long>(perLevel[slot]) + sign);
}

std::size_t LevelCounts::total() const {
    std::size_t sum = 0;
    for (const std::size_t n : perLevel) {
        sum += n;
    }
    return sum;
}

Result<void> RecordCopier::write(std::string_view bytes) {
    m_written += bytes.size();
    return m_sink.write(bytes);
}

Result<void> RecordCopier::release(bool lineEnd) {
    if (!m_holding) {
        return {};
    }
    m_holding = false;
    // A record that ends the text without a separator gets a line end before the next one.
    return write(lineEnd || m_heldSeparator.empty() ? std::string_view("\r\n")
                                                    : std::string_view(m_heldSeparator));
}

Result<void> RecordCopier::copy(std::string_view bytes, std::size_t separatorAt) {
    std::string_view items = bytes.substr(0, separatorAt);
    if (items.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        items = ",,,,,,";
    }
    // A lone CR before a record that starts with a line feed would take it for its own: the
    // two would read as one line end. This happens only where a record between them was cut.
    if (m_holding && m_heldSeparator == "\r" && items.front() == '\n') {
        m_heldSeparator = "\r\n";
    }
    if (auto released = release(false); !released) {
        return released;
    }
    m_lastStart = m_written;
    if (auto written = write(items); !written) {
        return written;
    }
    m_lastSeparatorAt = m_written;
    m_heldSeparator.assign(bytes.substr(separatorAt));
    m_holding = true;
    return {};
}

Result<void> RecordCopier::copy(const RecordStream& stream) {
    return copy(stream.recordBytes(),
                static_cast<std::size_t>(stream.separatorAt() - stream.recordStart()));
}

void RecordCopier::endOfList() {
    if (m_holding) {
        m_heldSeparator = "\r\n";
    }
}

Result<void> RecordCopier::append(std::string_view line) {
    if (auto released = release(true); !released) {
        return released;
    }
    m_lastStart = m_written;
    m_lastSeparatorAt = m_written + line.size() - 2;
    return write(line);
}

Result<void> RecordCopier::finish() {
    return release(true);
}

Result<std::size_t> copyRecords(RecordStream& from, RecordCopier& to) {
    RawRecord record;
    std::size_t copied = 0;
    for (;;) {
        auto more = from.next(record);
        if (!more) {
            return more.error();
        }
        if (!*more) {
            return copied;
        }
        if (auto written = to.copy(from); !written) {
            return written.error();
        }
        ++copied;
    }
}

Result<std::size_t> removeDuplicates(RecordStream& from, RecordCopier& to,
                                     const DuplicateScan& scan) {
    SeenTexts seen;
    seen.reserve(scan.expected);
    // Each record is looked up two records after it was read: meanwhile its slot of the set,
    // and then the text in that slot, are fetched from memory, so that the lookups do not each
    // wait for them. A record waits in a copy of its own, since the stream may move its bytes.
    struct Waiting {
        std::string own;        // a copy, when the stream does not keep its text
        std::string_view bytes; // the record as read
        std::size_t separatorAt = 0;
        std::string_view question; // into `bytes`, or into the stream's text when it keeps it
        std::size_t hash = 0;
        std::size_t level = 0; // its LevelCounts slot
    };
    std::array<Waiting, 2> waiting; // [n % 2]: record n
    std::size_t removed = 0;
    const auto decide = [&](std::size_t n) -> Result<void> {
        Waiting& record = waiting[n % 2];
        const SeenTexts::Met met = seen.meet(record.question, record.hash);
        if (met == SeenTexts::Met::First) {
            return to.copy(record.bytes, record.separatorAt);
        }
        ++removed;
        if (met == SeenTexts::Met::Again && scan.repeatedTexts != nullptr) {
            ++*scan.repeatedTexts;
        }
        if (scan.removedLevels != nullptr) {
            ++scan.removedLevels->perLevel[record.level];
        }
        if (scan.onRemoved) {
            scan.onRemoved(n, record.question);
        }
        return {};
    };
    RawRecord record;
    for (std::size_t n = 0;; ++n) {
        if (scan.progress && n % 1024 == 0 && !scan.progress(n, scan.total)) {
            return Error("removing duplicates was cancelled", ErrorKind::Cancelled);
        }
        auto more = from.next(record);
        if (!more) {
            return more.error();
        }
        if (!*more) {
            for (std::size_t k = n >= 2 ? n - 2 : 0; k < n; ++k) {
                if (auto decided = decide(k); !decided) {
                    return decided.error();
                }
            }
            return removed;
        }
        const std::string_view question = record.items[QuestionText].text;
        const std::size_t hash = SeenTexts::hashOf(question);
        seen.prefetch(hash);
        if (n >= 1) {
            seen.prefetchText(waiting[(n - 1) % 2].hash);
        }
        if (n >= 2) {
            if (auto decided = decide(n - 2); !decided) {
                return decided.error();
            }
        }
        Waiting& next = waiting[n % 2];
        const std::string_view bytes = from.recordBytes();
        next.separatorAt = static_cast<std::size_t>(from.separatorAt() - from.recordStart());
        if (from.keepsText()) {
            next.bytes = bytes;
            next.question = question;
        } else {
            next.own.assign(bytes);
            next.bytes = next.own;
            next.question = next.bytes.substr(
                static_cast<std::size_t>(question.data() - bytes.data()), question.size());
        }
        next.hash = hash;
        next.level = scan.removedLevels != nullptr ? LevelCounts::slotOf(record) : 0;
    }
}

namespace {

// An edit of the editor's list, on plain text: the text as the edit leaves it.
template <class Edit> Result<std::string> edited(std::string_view plain, Edit edit) {
    auto list = QuestionList::fromPlain(std::string(plain));
    if (!list) {
        return list.error();
    }
    if (auto done = edit(*list); !done) {
        return done.error();
    }
    return std::move(*list).takePlain();
}

} // namespace

Result<std::string> appendRecord(std::string_view plain, std::string_view line) {
    return edited(plain, [&](QuestionList& list) { return list.append(line); });
}

Result<std::string> deleteRecord(std::string_view plain, std::size_t n) {
    return edited(plain, [&](QuestionList& list) { return list.remove(n); });
}

Result<std::string> replaceRecord(std::string_view plain, std::size_t n, std::string_view line) {
    return edited(plain, [&](QuestionList& list) { return list.replace(n, line); });
}

Result<std::string> mergeLists(std::string_view first, std::string_view second) {
    std::string merged;
    StringSink sink(merged);
    RecordCopier copier(sink);
    for (const std::string_view part : {first, second}) {
        RecordStream stream(part);
        if (auto copied = copyRecords(stream, copier); !copied) {
            return copied.error();
        }
        copier.endOfList();
    }
    if (auto finished = copier.finish(); !finished) {
        return finished.error();
    }
    return merged;
}

Result<Deduplicated> removeDuplicates(std::string_view plain, const Progress& progress) {
    auto list = QuestionList::fromPlain(std::string(plain));
    if (!list) {
        return list.error();
    }
    auto removed = list->removeDuplicates(progress);
    if (!removed) {
        return removed.error();
    }
    return Deduplicated{std::move(*list).takePlain(), *removed};
}

Result<LevelCounts> countByLevel(std::string_view plain) {
    auto list = QuestionList::fromPlain(std::string(plain));
    if (!list) {
        return list.error();
    }
    return list->levelCounts();
}

Error namedAfterList(Error error, const std::filesystem::path& list) {
    if (error.kind == ErrorKind::Damaged || error.kind == ErrorKind::FieldTooLong) {
        error.message = list.string() + ": " + error.message +
                        " (a damaged list, or one made with another key)";
    }
    if (error.kind == ErrorKind::NotAList) {
        // Noise and a list under another key decipher alike: the likelier cause first.
        error.message = list.string() + ": " + error.message +
                        ": most likely the list was made with another key, or the file is not "
                        "a question list";
    }
    if (error.path.empty()) {
        error.path = list;
    }
    return error;
}

Result<std::size_t> mergeListFiles(const std::filesystem::path& first,
                                   const std::filesystem::path& second, std::string_view keyBytes,
                                   const ListWriteOptions& options) {
    // The default list keeps the key it was shipped with, on either side of a merge.
    auto writer = ListWriter::create(first, keyForList(first, std::string(keyBytes)), options);
    if (!writer) {
        return writer.error();
    }
    const std::string secondKey = keyForList(second, std::string(keyBytes));
    RecordCopier copier(*writer);
    std::size_t appended = 0;
    for (const bool isFirst : {true, false}) {
        const std::filesystem::path& part = isFirst ? first : second;
        // The first list is written where it was read, with the same keystream.
        auto source = isFirst ? FileSource::openList(part, writer->keystream())
                              : FileSource::openList(part, secondKey);
        if (!source) {
            return source.error();
        }
        if (source->readsAsEmptyList()) {
            appended = 0;
            continue;
        }
        RecordStream stream(*source);
        stream.refuseNoise();
        auto copied = copyRecords(stream, copier);
        if (!copied) {
            return namedAfterList(std::move(copied.error()), part);
        }
        copier.endOfList();
        appended = *copied;
    }
    if (auto finished = copier.finish(); !finished) {
        return finished.error();
    }
    if (auto committed = writer->commit(); !committed) {
        return committed.error();
    }
    return appended;
}

Result<std::size_t> removeDuplicatesInFile(const std::filesystem::path& list,
                                           std::string_view keyBytes,
                                           const ListWriteOptions& options) {
    auto writer = ListWriter::create(list, keyBytes, options);
    if (!writer) {
        return writer.error();
    }
    auto source = FileSource::openList(list, writer->keystream());
    if (!source) {
        return source.error();
    }
    if (auto fits = source->fitsInMemory(); !fits) {
        return fits.error();
    }
    if (source->readsAsEmptyList()) {
        return std::size_t{0};
    }
    RecordStream stream(*source);
    stream.refuseNoise();
    RecordCopier copier(*writer);
    // Room at once for a distinct question per 128 bytes of list: a set that grows from small
    // zeroes and fills every smaller table on the way. Lists of the usual records of 70 to 90
    // bytes then fit with no growing at all, or after one doubling.
    DuplicateScan scan;
    scan.expected = static_cast<std::size_t>(source->size() / 128);
    auto removed = removeDuplicates(stream, copier, scan);
    if (!removed) {
        return namedAfterList(std::move(removed.error()), list);
    }
    if (*removed == 0) {
        return std::size_t{0}; // the writer's temporary goes; the list stays as it was
    }
    if (auto finished = copier.finish(); !finished) {
        return finished.error();
    }
    if (auto committed = writer->commit(); !committed) {
        return committed.error();
    }
    return removed;
}

} // namespace lists
