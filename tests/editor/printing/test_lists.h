#pragma once

#include "lists/record.h"

#include <QString>

#include <array>
#include <string>

// Question lists for the printing tests, made with the list library's own writer.
namespace testlists {

// The build's default ListCipherKey.
inline const std::string kKey = "QuizGateKey93MRT8bn";

inline lists::QuestionRecord record(const QString& question,
                                    const std::array<QString, 4>& answers) {
    lists::QuestionRecord made;
    made.items[lists::QuestionText] = lists::Item::ofText(question.toStdString());
    for (std::size_t k = 0; k < answers.size(); ++k) {
        made.items[lists::Answer1 + k] = lists::Item::ofText(answers[k].toStdString());
    }
    made.items[lists::CorrectAnswer] = lists::Item::ofNumber(1);
    made.items[lists::Level] = lists::Item::ofNumber(1);
    return made;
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
        (void)lists::appendRecord(plain, record(question(n), answers));
    }
    return plain;
}

} // namespace testlists
