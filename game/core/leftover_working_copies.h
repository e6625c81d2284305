#pragma once

#include <QStringList>

// Earlier versions deciphered the list into a plain working copy, "78978.tmp", in the game's
// working folder while they drew, and one killed meanwhile left the whole list readable there.
// Start-up deletes such a copy in each of `folders`.
void removeLeftoverWorkingCopies(const QStringList& folders);
