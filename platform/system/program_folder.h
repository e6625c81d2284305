#pragma once

#include <QString>
#include <QStringList>

#include <string>

// The program folder: where the running program finds its pictures, sounds, animations and the
// default list. In the build tree that is the program's own folder; installed, the shared data
// folder (lists::InstallLayout says which).
QString programFolder();

// The folders where earlier versions of the programs kept plain scratch copies of lists (the
// runtime folder's `brivo-USER`, the cache's `brivo/scratch`), those that exist and are this
// user's own, not links, so that a copy a killed run left there can be removed. Nothing makes
// them any more: lists are deciphered in memory only.
QStringList leftoverScratchFolders();

// Loads Qt's Italian translations, so standard buttons read "Sì", "No", "Annulla" whatever the
// system language.
void installItalianTranslations();

// Reads the list cipher key from `keyFile`, or when that is empty from the brivo.ini of the
// program's layout (beside it in the build tree, the system configuration when installed). On
// failure shows the reason in a message box (with `title`) and returns an empty key: the program
// cannot go on.
std::string loadListCipherKeyOrExplain(const QString& title, const QString& keyFile = {});
