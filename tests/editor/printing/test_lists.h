#pragma once

#include "lists/windows1252.h"

#include <QString>

#include <array>
#include <string>

// Question lists for the printing tests. The lines are laid out as the editor writes them, but
// made by hand, so that a test can hold answers longer than the editor takes.
namespace testlists {

// The build's default ListCipherKey.
inline const std::string kKey = "QuizGateKey93MRT8bn";

// Appends one record (right answer 1, level 1 unless given); false when a text is not
// Windows-1252.
inline bool appendRecord(std::string& plain, const QString& question,
                         const std::array<QString, 4>& answers, int right = 1, int level = 1) {
    std::string line;
    for (const QString& text : {question, answers[0], answers[1], answers[2], answers[3]}) {
        const auto bytes = lists::utf8ToWindows1252(text.toStdString());
        if (!bytes) {
            return false;
        }
        line += '"' + *bytes + "\",";
    }
    plain += line + std::to_string(right) + "," + std::to_string(level) + "\r\n";
    return true;
}

inline QString question(int n) {
    return QStringLiteral("Quale città italiana è la numero %1 della lista?").arg(n);
}

// The plain text of a list of `count` questions: question n has the answers "Risposta n.1"
// to "Risposta n.4".
inline std::string plainList(int count) {
    std::string plain;
    for (int n = 1; n <= count; ++n) {
        std::array<QString, 4> answers;
        for (std::size_t k = 0; k < answers.size(); ++k) {
            answers[k] = QStringLiteral("Risposta %1.%2").arg(n).arg(k + 1);
        }
        (void)appendRecord(plain, question(n), answers);
    }
    return plain;
}

} // namespace testlists
