#include "editor/authoring/list_session.h"

#include "lists/shipped_list.h"

#include <QThread>
#include <QUndoCommand>

#include <filesystem>
#include <system_error>

namespace editor {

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
    : QObject(parent), m_key(std::move(key)), m_lockWait(lockWait) {}

ListSession::~ListSession() = default;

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
    auto read = lists::QuestionList::load(file, keyFor(file));
    if (!read) {
        return read.error();
    }
    m_list = std::move(read).value();
    m_path = path;
    m_history.clear();
    Q_EMIT changed();
    return {};
}

void ListSession::close() {
    m_list.reset();
    m_path.clear();
    m_history.clear();
    Q_EMIT changed();
}

lists::Result<void> ListSession::reload() {
    auto read = lists::QuestionList::load(m_path.toStdString(), keyFor(m_path.toStdString()));
    if (!read) {
        close();
        return read.error();
    }
    m_list = std::move(read).value();
    m_history.clear();
    Q_EMIT changed();
    return {};
}

lists::Result<void> ListSession::apply(const Change& change) {
    std::vector<std::size_t> out;
    out.reserve(change.out.size());
    for (const auto& [k, line] : change.out) {
        out.push_back(k);
    }
    return write([&] { return m_list->edit(out, change.in, writeOptions()); });
}

lists::Result<void> ListSession::record(Change change, const QString& text,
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
    return record({{}, {{count(), line}}}, QStringLiteral("aggiunta della domanda"),
                  [&] { return m_list->append(line, writeOptions()); });
}

lists::Result<void> ListSession::replace(std::size_t n, const std::string& line) {
    if (!m_list || n >= count()) {
        return m_list->replace(n, line, writeOptions()); // refused as no such record
    }
    return record({{{n, m_list->line(n)}}, {{count() - 1, line}}},
                  QStringLiteral("modifica della domanda"),
                  [&] { return m_list->replace(n, line, writeOptions()); });
}

lists::Result<void> ListSession::remove(std::size_t n) {
    if (!m_list || n >= count()) {
        return m_list->remove(n, writeOptions());
    }
    return record({{{n, m_list->line(n)}}, {}}, QStringLiteral("cancellazione della domanda"),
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
    for (std::size_t k = 0; k < lines.size(); ++k) {
        change.in.emplace_back(count() + k, std::move(lines[k]));
    }
    return record(change, what, [&] { return apply(change); });
}

lists::Result<void> ListSession::removeDuplicates(const std::vector<std::size_t>& removed) {
    Change change;
    for (const std::size_t k : removed) {
        change.out.emplace_back(k, m_list->line(k));
    }
    // One copy of the records that stay, to the file and to memory; the scan was done.
    return record(change, QStringLiteral("eliminazione dei doppioni"),
                  [&] { return apply(change); });
}

lists::Result<void> ListSession::undo() {
    if (!m_list || !m_history.canUndo()) {
        return {};
    }
    const auto* edit = static_cast<const Edit*>(m_history.command(m_history.index() - 1));
    const Change& done = edit->change();
    auto applied = apply({done.in, done.out});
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
    auto applied = apply(edit->change());
    if (!landed(applied)) {
        return applied;
    }
    m_history.redo();
    Q_EMIT changed();
    return applied;
}

} // namespace editor
