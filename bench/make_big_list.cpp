// Writes a large synthetic question list for timing the list tool, made with the library's own
// writer, and its plain text beside it for tools that read plain text.
//
//   make_big_list [--config FILE] [--records N] [--shape short|quoted] LIST.dom PLAIN.txt
//
// Two shapes, since reading speed depends on the shape of the records. "short" (the default):
// records of about 70 bytes, about one question in twenty repeating an earlier one.
// "quoted": records of about 86 bytes, questions of about 40 characters with an accented
// letter and short answers, about a third of the questions repeated. Levels run 1..15 evenly
// in both. The same N and shape always give the same list.
#include "lists/cipher_key.h"
#include "lists/file_io.h"
#include "lists/question_rules.h"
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

constexpr std::array<std::string_view, 8> kOpenings = {
    "In che anno nacque l'autore",  "Qual è la capitale del paese", "Chi compose l'opera citata",
    "Dove si trova la città detta", "Quanti abitanti ha la città",  "Chi dipinse l'affresco di",
    "Qual è il fiume più lungo di", "In quale città è nato il re"};

constexpr std::array<std::string_view, 16> kLongerAnswers = {
    "Roma",   "Milano",  "Venezia", "Firenze", "Dante",    "Petrarca", "Manzoni",  "Leopardi",
    "Tevere", "Vesuvio", "Giotto",  "Rossini", "Sardegna", "Sicilia",  "Piemonte", "Toscana"};

enum class Shape { Short, Quoted };

// The text of question number `id`: a function of the id alone, so a repeat is made by asking
// for an earlier id again, without keeping earlier texts.
std::string questionText(std::uint64_t id, Shape shape) {
    SplitMix random{id * 2654435761u + 1};
    if (shape == Shape::Quoted) {
        std::string text(kOpenings[random.below(kOpenings.size())]);
        text += " nr. ";
        text += std::to_string(id);
        text += '?';
        return text;
    }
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
    Shape shape = Shape::Short;
    std::filesystem::path list;
    std::filesystem::path plain;
};

bool parseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string_view> positional;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if ((arg == "--config" || arg == "--records" || arg == "--shape") && k + 1 < argc) {
            const std::string_view value = argv[++k];
            if (arg == "--config") {
                options.config = value;
            } else if (arg == "--shape") {
                if (value != "short" && value != "quoted") {
                    return false;
                }
                options.shape = value == "quoted" ? Shape::Quoted : Shape::Short;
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
        std::cerr << "usage: make_big_list [--config FILE] [--records N] [--shape short|quoted] "
                     "LIST.dom PLAIN.txt\n";
        return 2;
    }
    auto key = lists::loadListCipherKey(options.config);
    if (!key) {
        std::cerr << "make_big_list: " << key.error().message << '\n';
        return 2;
    }

    SplitMix random{20240601};
    const bool quoted = options.shape == Shape::Quoted;
    const std::size_t repeatOneIn = quoted ? 3 : 20;
    std::string plain;
    plain.reserve(options.records * (quoted ? 88 : 72));
    std::size_t texts = 0; // questions so far with a text of their own; a repeat takes one of them
    for (std::size_t n = 0; n < options.records; ++n) {
        const bool repeat = texts > 0 && random.below(repeatOneIn) == 0;
        lists::QuestionEntry entry;
        entry.questionText = questionText(repeat ? random.below(texts) : texts++, options.shape);
        for (std::size_t k = 0; k < 4; ++k) {
            entry.answers[k] = quoted ? kLongerAnswers[random.below(kLongerAnswers.size())]
                                      : kAnswers[random.below(kAnswers.size())];
        }
        entry.correctAnswer = std::to_string(random.below(4) + 1);
        entry.level = std::to_string(n % 15 + 1);
        auto line = lists::recordLine(entry);
        if (!line) {
            std::cerr << "make_big_list: " << line.error().message << '\n';
            return 2;
        }
        plain += *line;
    }
    if (auto written = lists::writeFileAtomically(options.plain, plain); !written) {
        std::cerr << "make_big_list: " << written.error().message << '\n';
        return 2;
    }
    const std::size_t bytes = plain.size();
    if (auto stored = lists::storePlainBytesAsList(plain, options.list, *key); !stored) {
        std::cerr << "make_big_list: " << stored.error().message << '\n';
        return 2;
    }
    std::cout << "wrote " << options.records << " records (" << bytes << " bytes) to "
              << options.list.string() << " and " << options.plain.string() << '\n';
    return 0;
}
