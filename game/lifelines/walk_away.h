#pragma once

#include <QString>

namespace walkaway {

// The text after "Te ne vai con " for a player who walks away with `levelIndex` 1..14 answers
// right, in the currency in force; empty for any other value. Shown exactly as written.
QString message(int levelIndex, bool euro);

} // namespace walkaway
