#include "rekey.h"

#include "lists/cipher_key.h"
#include "lists/file_source.h"
#include "lists/list_writer.h"
#include "lists/record.h"
#include "lists/record_stream.h"
#include "lists/shipped_list.h"

#include <algorithm>
#include <ostream>

namespace domande {
namespace {

constexpr std::string_view kHelp =
    "usage: domande [--config NEW.ini] rekey --from OLD.ini LIST.dom...\n\n"
    "Enciphers each list afresh under the key of NEW.ini (the key the programs use, when\n"
    "--config is not given), after reading it under the key of OLD.ini: the step to take\n"
    "for every list of one's own after changing the key. A list is replaced in one step,\n"
    "and only when it reads as questions under the old key, so a list that was rekeyed\n"
    "already, or made under yet another key, is left as it is and named. So is the default\n"
    "list, which the programs read under the key it was shipped with whatever the key.\n";

// A list read under the wrong key is noise; noise gives no record the game could ask, since a
// correct answer 1 to 4 and a level 1 to 15 do not come out of it. So a list counts as read
// when it parses through to its end and at least one of its records is playable.
lists::Result<void> readsUnder(const std::filesystem::path& list, std::string_view key) {
    auto source = lists::FileSource::openList(list, key);
    if (!source) {
        return source.error();
    }
    if (source->readsAsEmptyList()) {
        return {};
    }
    lists::RecordStream stream(*source);
    lists::RawRecord record;
    bool playable = false;
    for (;;) {
        auto more = stream.next(record);
        if (!more || (!*more && !playable)) {
            return lists::Error("it does not read as questions under the old key; it may be "
                                "rekeyed already or made under another key",
                                lists::ErrorKind::Damaged);
        }
        if (!*more) {
            return {};
        }
        playable = playable || lists::checkPlayable(record, stream.recordsRead()).ok();
    }
}

lists::Result<void> rekeyList(const std::filesystem::path& list, std::string_view oldKey,
                              std::string_view newKey, const lists::ListWriteOptions& options) {
    // The programs read the default list under the key shipped beside it, whatever the key of
    // brivo.ini: enciphered under the new key, it would read for none of them any more.
    if (lists::keyForList(list, std::string(newKey)) != newKey) {
        return lists::Error("it is the default list, which the programs read under the key it "
                            "was shipped with (" +
                            std::string(lists::kShippedKeyFileName) +
                            " beside it), whatever the key; it needs no rekey");
    }
    // The writer holds the list's lock from before the first reading to the commit.
    auto writer = lists::ListWriter::create(list, newKey, options);
    if (!writer) {
        return writer.error();
    }
    if (auto read = readsUnder(list, oldKey); !read) {
        return read;
    }
    auto source = lists::FileSource::openList(list, oldKey);
    if (!source) {
        return source.error();
    }
    std::string piece(lists::RecordStream::kPieceSize, '\0');
    for (;;) {
        auto got = source->read(piece.data(), piece.size());
        if (!got) {
            return got.error();
        }
        if (*got == 0) {
            break;
        }
        if (auto written = writer->write(std::string_view(piece).substr(0, *got)); !written) {
            return written;
        }
    }
    return writer->commit();
}

} // namespace

int rekey(const std::vector<std::string>& args, const Context& context,
          const std::filesystem::path& config) {
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        context.out << kHelp;
        return Ok;
    }
    if (args.size() < 4 || args[1] != "--from") {
        context.err << "domande: rekey takes --from OLD.ini and at least one list\n\n" << kHelp;
        return Failed;
    }
    auto oldKey = lists::loadListCipherKey(args[2]);
    auto newKey = lists::loadListCipherKey(config);
    for (const auto* key : {&oldKey, &newKey}) {
        if (!*key) {
            context.err << "domande: " << key->error().message << '\n';
            return Failed;
        }
    }
    if (*oldKey == *newKey) {
        context.err << "domande: " << args[2] << " and " << config.string()
                    << " hold the same key; no list was changed\n";
        return Failed;
    }
    lists::ListWriteOptions options;
    options.lock.wait = context.lockWait;
    int status = Ok;
    for (std::size_t k = 3; k < args.size(); ++k) {
        if (auto done = rekeyList(args[k], *oldKey, *newKey, options); !done) {
            context.err << "domande: " << args[k] << ": " << done.error().message
                        << "; it was not changed\n";
            // Exit 1, as every writer of domande tells a list another program changed meanwhile.
            const bool changed = done.error().kind == lists::ErrorKind::ChangedOnDisk;
            status = std::max(status, changed ? int(Rejected) : int(Failed));
        } else {
            context.out << "rekeyed " << args[k] << '\n';
        }
    }
    return status;
}

} // namespace domande
