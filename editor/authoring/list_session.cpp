#include "editor/authoring/list_session.h"

#include "lists/shipped_list.h"

#include <QThread>
#include <QUndoCommand>

#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <system_error>

namespace editor {

namespace {
constexpr int kLargeBlock = 1 << 20;
} // namespace

// A step of the history: the change it made and its name in the Modifica menu. The session
// writes before the stack moves, so the command itself does nothing when the stack runs it.
class ListSession::Edit final : public QUndoCommand {
public:
    Edit(Change change, const QString& text) : QUndoCommand(text), m_change(std::move(change)) {}
    void undo() override {}
    void redo() override {}
    const Change& change() const { return m_change; }

private:
    Change m_change;
};

ListSession::ListSession(std::string key, std::chrono::milliseconds lockWait, QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_lockWait(lockWait) {
#if defined(__GLIBC__)
    // A list's text, index and undo data are large blocks, made and freed on the window's
    // thread and on workers alike. Left to itself the allocator serves blocks of a size it has
    // seen freed from its own pools, and a worker's pool keeps what it held at its top even
    // when trimmed, so that each removal of duplicates left a list's index behind. Large blocks
    // straight from the system go back to it when freed.
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

ListSession::~ListSession() = default;

void releaseFreedMemory() {
#if defined(__GLIBC__)
    // A list's text and index are large blocks, freed on whichever thread last held them; the
    // allocator keeps such memory for reuse unless told, and a session that opens, edits and
    // opens again would grow by a list each time.
    ::malloc_trim(0);
#endif
}

bool landed(const lists::Result<void>& written) {
    return written.ok() || written.error().kind == lists::ErrorKind::NotDurable;
}

lists::ListWriteOptions ListSession::writeOptions() const {
    lists::ListWriteOptions options;
    options.lock.wait = m_lockWait;
    options.atomic.replaceReadOnly = m_replaceReadOnly;
    options.lock.whileWaiting = [this] {
        // Only the window's thread may tell the window; a worker's write has its own panel.
        if (!m_toldWaiting && m_waiting && QThread::currentThread() == thread()) {
            m_toldWaiting = true;
            m_waiting(true);
        }
    };
    return options;
}

lists::Result<void> ListSession::write(const std::function<lists::Result<void>()>& write) {
    auto written = write();
    if (m_toldWaiting) {
        m_toldWaiting = false;
        m_waiting(false);
    }
    return written;
}

// The default list under the key it was shipped with, as the game reads it, and so its saves;
// every other list under the configured key.
std::string ListSession::keyFor(const std::filesystem::path& list) const {
    return lists::keyForList(list, m_key);
}

lists::Result<void> ListSession::create(const QString& path) {
    std::optional<lists::Result<lists::QuestionList>> made;
    const auto written = write([&]() -> lists::Result<void> {
        made = lists::QuestionList::create(path.toStdString(), keyFor(path.toStdString()),
                                           writeOptions());
        return *made ? lists::Result<void>{} : lists::Result<void>{made->error()};
    });
    if (!written) {
        return written;
    }
    m_removal.reset();
    m_list = std::move(*made).value();
    m_path = path;
    m_history.clear();
    Q_EMIT changed();
    return {};
}

lists::Result<void> ListSession::open(const QString& path, bool createMissing) {
    const std::filesystem::path file = path.toStdString();
    std::error_code error;
    if (createMissing && !std::filesystem::exists(file, error)) {
        return create(path);
    }
    // The list held goes before the other is read, so that two large lists are never in
    // memory at once. Every edit is in its file, so when the other does not read, the list
    // held is read back from there, its history kept while the file is the one it described.
    // Its text's memory is where the other is read.
    std::optional<lists::FileStamp> held;
    std::string room;
    if (m_list) {
        held = m_list->stamp();
        room = std::move(*m_list).takePlain();
    }
    m_removal.reset();
    m_list.reset();
    releaseFreedMemory();
    auto read = lists::QuestionList::load(file, keyFor(file), std::move(room));
    if (!read) {
        if (held) {
            takeBack(*held);
        }
        return read.error();
    }
    m_list = std::move(read).value();
    m_path = path;
    m_history.clear();
    Q_EMIT changed();
    return {};
}

void ListSession::takeBack(const lists::FileStamp& held) {
    auto again = lists::QuestionList::load(m_path.toStdString(), keyFor(m_path.toStdString()));
    if (!again) {
        close(); // the list held is no longer there to be read
        return;
    }
    m_list = std::move(again).value();
    if (m_list->stamp() != held) {
        m_history.clear(); // another program changed it meanwhile
        Q_EMIT changed();
    }
}

void ListSession::close() {
    m_removal.reset();
    m_list.reset();
    m_path.clear();
    m_history.clear();
    Q_EMIT changed();
}

lists::Result<void> ListSession::reload() {
    // The old list is of no further use, and goes first; its text's memory is where the list
    // is read again.
    std::string room;
    if (m_list) {
        room = std::move(*m_list).takePlain();
    }
    m_removal.reset();
    m_list.reset();
    releaseFreedMemory();
    auto read = lists::QuestionList::load(m_path.toStdString(), keyFor(m_path.toStdString()),
                                          std::move(room));
    if (!read) {
        close();
        return read.error();
    }
    m_list = std::move(read).value();
    m_history.clear();
    Q_EMIT changed();
    return {};
}

void ListSession::Lines::reserve(std::size_t lines, std::size_t bytes) {
    m_text.reserve(bytes);
    m_at.reserve(lines);
}

void ListSession::Lines::add(std::size_t place, std::string_view line) {
    m_text += line;
    m_at.emplace_back(static_cast<std::uint32_t>(place), static_cast<std::uint32_t>(m_text.size()));
}

void ListSession::Lines::addLineOf(const lists::QuestionList& list, std::size_t n) {
    list.appendLine(n, m_text);
    m_at.emplace_back(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(m_text.size()));
}

void ListSession::Lines::addRecord(std::size_t place, std::string_view bytes) {
    m_text += bytes;
    m_text += "\r\n";
    m_at.emplace_back(static_cast<std::uint32_t>(place), static_cast<std::uint32_t>(m_text.size()));
}

lists::QuestionList::Placed ListSession::Lines::placed() const {
    lists::QuestionList::Placed placed;
    placed.reserve(m_at.size());
    std::size_t start = 0;
    for (const auto& [place, end] : m_at) {
        placed.emplace_back(place, std::string_view(m_text).substr(start, end - start));
        start = end;
    }
    return placed;
}

std::vector<std::size_t> ListSession::Lines::places() const {
    std::vector<std::size_t> places;
    places.reserve(m_at.size());
    for (const auto& [place, end] : m_at) {
        places.push_back(place);
    }
    return places;
}

lists::Result<void> ListSession::apply(const Lines& out, const Lines& in) {
    return write([&] { return m_list->edit(out.places(), in.placed(), writeOptions()); });
}

lists::Result<void> ListSession::record(Change&& change, const QString& text,
                                        const std::function<lists::Result<void>()>& write) {
    if (!m_list) {
        return lists::Error("no list is open", lists::ErrorKind::Io);
    }
    auto written = this->write(write);
    if (!landed(written)) {
        return written;
    }
    if (m_quiet) {
        m_pending = std::make_unique<Edit>(std::move(change), text);
        return written;
    }
    m_history.push(new Edit(std::move(change), text));
    Q_EMIT changed();
    return written;
}

void ListSession::setQuiet(bool quiet) {
    m_quiet = quiet;
    if (!quiet && m_pending) {
        m_history.push(m_pending.release());
        Q_EMIT changed();
    }
}

lists::Result<void> ListSession::append(const std::string& line) {
    Change change;
    change.in.add(count(), line);
    return record(std::move(change), QStringLiteral("aggiunta della domanda"),
                  [&] { return m_list->append(line, writeOptions()); });
}

lists::Result<void> ListSession::replace(std::size_t n, const std::string& line) {
    if (!m_list) {
        return lists::Error("no list is open", lists::ErrorKind::Io);
    }
    if (n >= count()) {
        return m_list->replace(n, line, writeOptions()); // refused as no such record
    }
    Change change;
    change.out.addLineOf(*m_list, n);
    change.in.add(count() - 1, line);
    return record(std::move(change), QStringLiteral("modifica della domanda"),
                  [&] { return m_list->replace(n, line, writeOptions()); });
}

lists::Result<void> ListSession::remove(std::size_t n) {
    if (!m_list) {
        return lists::Error("no list is open", lists::ErrorKind::Io);
    }
    if (n >= count()) {
        return m_list->remove(n, writeOptions()); // refused as no such record
    }
    Change change;
    change.out.addLineOf(*m_list, n);
    return record(std::move(change), QStringLiteral("cancellazione della domanda"),
                  [&] { return m_list->remove(n, writeOptions()); });
}

lists::Result<void> ListSession::appendAll(const lists::QuestionList& other) {
    std::vector<std::string> lines;
    lines.reserve(other.count());
    for (std::size_t k = 0; k < other.count(); ++k) {
        lines.push_back(other.line(k));
    }
    return appendLines(std::move(lines), QStringLiteral("unione delle liste"));
}

lists::Result<void> ListSession::appendLines(std::vector<std::string> lines, const QString& what) {
    Change change;
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        bytes += line.size();
    }
    change.in.reserve(lines.size(), bytes);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        change.in.add(count() + k, lines[k]);
    }
    lines = {};
    const Lines none;
    return record(std::move(change), what, [&] { return apply(none, change.in); });
}

lists::Result<ListSession::Repeats>
ListSession::prepareRemoval(const lists::Progress& progress,
                            const lists::QuestionList::OnRemoved& onRemoved) {
    m_removal.reset();
    if (!m_list) {
        return lists::Error("no list is open", lists::ErrorKind::Io);
    }
    auto prepared = write([&]() -> lists::Result<void> {
        auto removal = m_list->prepareDuplicateRemoval(progress, writeOptions(), onRemoved);
        if (!removal) {
            return removal.error();
        }
        m_removal.emplace(std::move(removal).value());
        return {};
    });
    if (!prepared) {
        return prepared.error();
    }
    return Repeats{m_removal->removed().size(), m_removal->repeatedTexts()};
}

lists::Result<void> ListSession::removeDuplicates() {
    if (!m_list || !m_removal) {
        return lists::Error("no removal is prepared", lists::ErrorKind::Io);
    }
    auto removal = std::move(*m_removal);
    m_removal.reset();
    Change change;
    std::size_t bytes = 0;
    for (const std::uint32_t k : removal.removed()) {
        bytes += m_list->recordBytes(k).size() + 2; // at most: a line ends CR LF
    }
    change.out.reserve(removal.removed().size(), bytes);
    // The list that stays was written while the scan ran: only its rename is left. The undo's
    // lines are taken as the list in memory lets them go, so that they are never held twice;
    // record() keeps the change only once the write has landed.
    auto written = record(std::move(change), QStringLiteral("eliminazione dei doppioni"), [&] {
        return m_list->commit(std::move(removal), [&](std::size_t n, std::string_view body) {
            change.out.addRecord(n, body);
        });
    });
    releaseFreedMemory(); // the scan's set of texts, the old index
    return written;
}

lists::Result<void> ListSession::undo() {
    if (!m_list || !m_history.canUndo()) {
        return {};
    }
    const auto* edit = static_cast<const Edit*>(m_history.command(m_history.index() - 1));
    const Change& done = edit->change();
    auto applied = apply(done.in, done.out);
    if (!landed(applied)) {
        return applied;
    }
    m_history.undo();
    Q_EMIT changed();
    return applied;
}

lists::Result<void> ListSession::redo() {
    if (!m_list || !m_history.canRedo()) {
        return {};
    }
    const auto* edit = static_cast<const Edit*>(m_history.command(m_history.index()));
    auto applied = apply(edit->change().out, edit->change().in);
    if (!landed(applied)) {
        return applied;
    }
    m_history.redo();
    Q_EMIT changed();
    return applied;
}

} // namespace editor
