#pragma once

#include "lists/question_list.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace editor {

// The list the editor works on: it owns the lists::QuestionList, writes every change to the
// file at once under the list's lock, reads the list again when another program changed it,
// and keeps the author's edits on a QUndoStack.
//
// Each edit, undo and redo is one atomic write; the stack moves only when the write landed,
// so what it offers to undo is always what the file holds. A list read again after another
// program changed it starts a fresh history: the old edits no longer describe it.
// Whether a write is in place: done, or done with the disk not sure to keep it (NotDurable).
bool landed(const lists::Result<void>& written);
// Gives the memory of large blocks just freed back to the system.
void releaseFreedMemory();

class ListSession : public QObject {
    Q_OBJECT
public:
    ListSession(std::string key, std::chrono::milliseconds lockWait, QObject* parent = nullptr);
    ~ListSession() override;

    const std::optional<lists::QuestionList>& list() const { return m_list; }
    const QString& path() const { return m_path; }
    bool isOpen() const { return m_list.has_value(); }
    std::size_t count() const { return m_list ? m_list->count() : 0; }
    QUndoStack& history() { return m_history; }

    // Hears true once while a write waits for another program's lock, and false when that
    // write has ended, so that the window can say why it does not answer.
    void setWaitingHook(std::function<void(bool)> hook) { m_waiting = std::move(hook); }

    lists::Result<void> create(const QString& path);
    // A missing file is made an empty list when `createMissing`.
    lists::Result<void> open(const QString& path, bool createMissing);
    void close();

    // True when the file is no longer the one read or written last.
    bool changedOnDisk() const { return m_list && m_list->changedOnDisk(); }
    // Reads the list again after another program changed it; on failure the session closes.
    lists::Result<void> reload();

    // The edits; each can be undone. `replace` moves record n to the end, as the editor's
    // edit always has.
    lists::Result<void> append(const std::string& line);
    lists::Result<void> replace(std::size_t n, const std::string& line);
    lists::Result<void> remove(std::size_t n);
    // Appends the records of `other` (the merge of another list into this one).
    lists::Result<void> appendAll(const lists::QuestionList& other);
    // Appends record lines as recordLine() makes them, as one step named `what`.
    lists::Result<void> appendLines(std::vector<std::string> lines, const QString& what);
    // Removes the repeated questions in two steps, so that the author sees them before they
    // go: prepareRemoval finds them and writes the list without them beside the file, under
    // the list's lock (it only reads the list, so it may run on a worker while the window's
    // thread leaves the session alone); removeDuplicates then puts that list in place as one
    // step of the history, and dropRemoval (or any other change of list) throws it away,
    // leaving the file as it was. How many records go, and how many texts they repeat.
    struct Repeats {
        std::size_t records = 0;
        std::size_t texts = 0;
    };
    lists::Result<Repeats> prepareRemoval(const lists::Progress& progress,
                                          const lists::QuestionList::OnRemoved& onRemoved = {});
    lists::Result<void> removeDuplicates();
    void dropRemoval() { m_removal.reset(); }

    // Undo and redo of the last edit, refused with ErrorKind::ChangedOnDisk when another
    // program changed the list meanwhile (the file is left as the other program left it).
    lists::Result<void> undo();
    lists::Result<void> redo();

    lists::ListWriteOptions writeOptions() const;
    // Whether a list its rights make read-only is written all the same (the author said so).
    void setReplaceReadOnly(bool replace) { m_replaceReadOnly = replace; }

    // While quiet, an edit neither moves the history nor says `changed`, so that it can run
    // on a worker while the window's thread leaves the session alone; ending the quiet does
    // both for what was written meanwhile.
    void setQuiet(bool quiet);

Q_SIGNALS:
    // The records changed (an edit, an undo, a reload, another list).
    void changed();

private:
    class Edit;
    std::string keyFor(const std::filesystem::path& list) const;
    // Record lines at their places, kept in one text, so that an edit of many records (a
    // removal, a merge) keeps no string of its own for each.
    class Lines {
    public:
        void reserve(std::size_t lines, std::size_t bytes);
        void add(std::size_t place, std::string_view line);
        void addLineOf(const lists::QuestionList& list, std::size_t n);
        // A record's bytes up to its separator, as a line.
        void addRecord(std::size_t place, std::string_view bytes);
        lists::QuestionList::Placed placed() const;
        std::vector<std::size_t> places() const;

    private:
        std::string m_text;
        // Place, and where its line ends: a list's records and bytes are counted in four bytes.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> m_at;
    };
    // The change an edit makes: records taken out (ascending, as numbered before) and lines
    // put in (ascending, as numbered after). Its undo is the same with both swapped.
    struct Change {
        Lines out;
        Lines in;
    };
    lists::Result<void> apply(const Lines& out, const Lines& in);
    // Reads the list held before a failed open back from its file, which had `held`.
    void takeBack(const lists::FileStamp& held);
    // Runs one write, and ends the wait the window was told of.
    lists::Result<void> write(const std::function<lists::Result<void>()>& write);
    lists::Result<void> record(Change&& change, const QString& text,
                               const std::function<lists::Result<void>()>& write);

    std::string m_key;
    std::chrono::milliseconds m_lockWait;
    std::function<void(bool)> m_waiting;
    mutable bool m_toldWaiting = false;
    QString m_path;
    std::optional<lists::QuestionList> m_list;
    QUndoStack m_history;
    bool m_quiet = false;
    bool m_replaceReadOnly = false;
    std::unique_ptr<QUndoCommand> m_pending;                        // written while quiet
    std::optional<lists::QuestionList::DuplicateRemoval> m_removal; // prepared, not yet in place
};

} // namespace editor
