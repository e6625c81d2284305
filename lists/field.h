#pragma once

#include <cstddef>
#include <string_view>

namespace lists {

// The seven fields of a question record, in file order.
enum Field : std::size_t {
    QuestionText,
    Answer1,
    Answer2,
    Answer3,
    Answer4,
    CorrectAnswer,
    Level,
};
inline constexpr std::size_t kFieldCount = 7;

// The field's name in the list tool's English messages ("the question", "answer 2").
std::string_view fieldName(Field field);

} // namespace lists
