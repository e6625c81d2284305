// Writes a large synthetic question list for timing the list tool, made with the library's own
// writer, and its plain text beside it for tools that read plain text.
//
//   make_big_list [--config FILE] [--records N] LIST.dom PLAIN.txt
//
// Records are about 70 bytes, levels run 1..15 evenly, and about one question in twenty
// repeats the text of an earlier one, so that dedupe has work to do. The same N always gives
// the same list.
#include "lists/cipher_key.h"
#include "lists/file_io.h"
#include "lists/record.h"
#include "lists/working_copy.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 24> kWords = {
    "città", "fiume",   "pianeta", "autore", "romanzo", "monte",   "regione",  "lago",
    "poeta", "secolo",  "isola",   "stella", "pittore", "opera",   "capitale", "re",
    "mare",  "scienza", "metallo", "colore", "nazione", "vulcano", "perché",   "università"};

constexpr std::array<std::string_view, 16> kAnswers = {
    "Roma", "Milano",  "Venere", "Marte",   "Dante",    "Petrarca", "Po",  "Tevere",
    "Etna", "Vesuvio", "Giotto", "Rossini", "Sardegna", "Sicilia",  "Oro", "Verde"};

// A small, fast generator: the list only has to look varied, and be the same every time.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// The text of question number `id`: a function of the id alone, so a repeat is made by asking
// for an earlier id again, without keeping earlier texts.
std::string questionText(std::uint64_t id) {
    SplitMix random{id * 2654435761u + 1};
    std::string text = "Quale ";
    text += kWords[random.below(kWords.size())];
    text += " è il n. ";
    text += std::to_string(id);
    text += '?';
    return text;
}

struct Options {
    std::filesystem::path config;
    std::size_t records = 1'000'000;
    std::filesystem::path list;
    std::filesystem::path plain;
};

bool parseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string_view> positional;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if ((arg == "--config" || arg == "--records") && k + 1 < argc) {
            const std::string_view value = argv[++k];
            if (arg == "--config") {
                options.config = value;
            } else {
                const auto [end, ec] =
                    std::from_chars(value.data(), value.data() + value.size(), options.records);
                if (ec != std::errc() || end != value.data() + value.size()) {
                    return false;
                }
            }
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    options.list = positional[0];
    options.plain = positional[1];
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    options.config =
        (ec ? std::filesystem::path(".") : self.parent_path()) / lists::kCipherKeyFileName;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: make_big_list [--config FILE] [--records N] LIST.dom PLAIN.txt\n";
        return 2;
    }
    auto key = lists::loadListCipherKey(options.config);
    if (!key) {
        std::cerr << "make_big_list: " << key.error().message << '\n';
        return 2;
    }

    SplitMix random{20240601};
    std::string plain;
    plain.reserve(options.records * 72);
    for (std::size_t n = 0; n < options.records; ++n) {
        const bool repeat = n > 0 && random.below(20) == 0;
        lists::QuestionRecord record;
        record.items[lists::QuestionText] =
            lists::Item::ofText(questionText(repeat ? random.below(n) : n));
        for (std::size_t k = 0; k < 4; ++k) {
            record.items[lists::Answer1 + k] =
                lists::Item::ofText(std::string(kAnswers[random.below(kAnswers.size())]));
        }
        record.items[lists::CorrectAnswer] =
            lists::Item::ofNumber(static_cast<long long>(random.below(4) + 1));
        record.items[lists::Level] = lists::Item::ofNumber(static_cast<long long>(n % 15 + 1));
        if (auto appended = lists::appendRecord(plain, record); !appended) {
            std::cerr << "make_big_list: " << appended.error().message << '\n';
            return 2;
        }
    }
    if (auto written = lists::writeFileAtomically(options.plain, plain); !written) {
        std::cerr << "make_big_list: " << written.error().message << '\n';
        return 2;
    }
    const std::size_t bytes = plain.size();
    if (auto stored = lists::storePlainBytesAsList(std::move(plain), options.list, *key); !stored) {
        std::cerr << "make_big_list: " << stored.error().message << '\n';
        return 2;
    }
    std::cout << "wrote " << options.records << " records (" << bytes << " bytes) to "
              << options.list.string() << " and " << options.plain.string() << '\n';
    return 0;
}
