/*
 * Deletes one fixed file name directly inside each given folder, never searching subfolders.
 */
#include "game/core/leftover_working_copies.h"

#include "lists/working_copy.h"

#include <QDir>
#include <QFile>

// The result of each removal is ignored, so an absent copy doesn't stop the later folders.
void removeLeftoverWorkingCopies(const QStringList& folders) {
    for (const QString& folder : folders) {
        QFile::remove(QDir(folder).filePath(QString::fromUtf8(lists::scratch::kGameWorkingCopy)));
    }
}
