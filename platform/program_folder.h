#pragma once

#include <QString>

#include <string>

// The folder holding the running program, where its assets lie beside it.
QString programFolder();

// Where a program's working copies and scratch files go: the program folder when it is
// writable, else the private scratch folder.
QString workingFolder();

// A folder of this user's own (mode 0700) for scratch files that need one.
QString privateScratchFolder();

// Loads Qt's Italian translations, so standard buttons read "Sì", "No", "Annulla" whatever the
// system language.
void installItalianTranslations();

// Reads the list cipher key from brivo.ini in the program folder. On failure shows the reason in
// a message box (with `title`) and returns an empty key: the program cannot go on.
std::string loadListCipherKeyOrExplain(const QString& title);
