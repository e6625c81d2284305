#pragma once

#include <QString>

#include <string>

// The program folder: where the running program finds its pictures, sounds, animations and the
// default list. In the build tree that is the program's own folder; installed, the shared data
// folder (lists::InstallLayout says which).
QString programFolder();

// A folder of this user's own (mode 0700, not a link) for scratch files that need one, checked
// at every call: the runtime folder's, else the cache's, else a fresh one from mkdtemp; with
// none of them the program says so and ends.
QString privateScratchFolder();

// Loads Qt's Italian translations, so standard buttons read "Sì", "No", "Annulla" whatever the
// system language.
void installItalianTranslations();

// Reads the list cipher key from `keyFile`, or when that is empty from the brivo.ini of the
// program's layout (beside it in the build tree, the system configuration when installed). On
// failure shows the reason in a message box (with `title`) and returns an empty key: the program
// cannot go on.
std::string loadListCipherKeyOrExplain(const QString& title, const QString& keyFile = {});
