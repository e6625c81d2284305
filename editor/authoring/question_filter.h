#pragma once

#include "lists/question_list.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace editor {

// The records that hold `text` in their question or in an answer, compared blind to case and
// accents ("perche" finds "Perché"), and whose level is `level` (0: any), in file order; nothing
// when neither filters. The list is searched on every core: a keystroke on a million questions
// is answered while the author types.
std::optional<std::vector<std::uint32_t>> filterRecords(const lists::QuestionList& list,
                                                        const QString& text, int level);

} // namespace editor
