#include "platform/system/program_folder.h"

#include "lists/cipher_key.h"
#include "lists/install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

// Whether `name` is a folder of this user's own, not a link.
bool isOwnFolder(const QByteArray& name) {
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Whether `path` is a folder of this user's own, not a link, in a folder of this user's own:
// only there may plain leftovers be looked for and removed, since another user could swap a
// folder of theirs, or a link, for something the cleaning must not touch.
bool isOwnPrivateFolder(const QString& path) {
    return isOwnFolder(QFile::encodeName(path)) &&
           isOwnFolder(QFile::encodeName(QFileInfo(path).path()));
}

} // namespace

QString programFolder() {
    return fromPath(lists::InstallLayout::ofThisProgram().assets);
}

QStringList leftoverScratchFolders() {
    // Asked without XDG_RUNTIME_DIR (su, ssh), Qt warns and makes a folder in /tmp of its own.
    const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                                ? QString()
                                : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = QString::number(::geteuid());
    }
    QStringList candidates;
    if (!runtime.isEmpty()) {
        candidates << QDir(runtime).filePath(QStringLiteral("brivo-") + user);
    }
    candidates << QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                      .filePath(QStringLiteral("brivo/scratch"));
    QStringList folders;
    for (const QString& folder : candidates) {
        if (isOwnPrivateFolder(folder)) {
            folders << folder;
        }
    }
    return folders;
}

void installItalianTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_it"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

std::string loadListCipherKeyOrExplain(const QString& title, const QString& keyFile) {
    const std::filesystem::path ini =
        keyFile.isEmpty() ? lists::InstallLayout::ofThisProgram().keyFile
                          : std::filesystem::path(QFile::encodeName(keyFile).constData());
    auto key = lists::loadListCipherKey(ini);
    if (!key) {
        // Wholly Italian: the library's English sentence is the tool's, not the author's.
        const QString file = fromPath(ini);
        std::error_code ec;
        QString why;
        if (ini.empty()) {
            why = QStringLiteral("Impossibile trovare la cartella del programma (/proc non è "
                                 "disponibile): indicare il file della chiave con --config FILE.");
        } else if (key.error().kind == lists::ErrorKind::TooLarge) {
            why = QStringLiteral("Il file %1 è troppo grande per essere il file della chiave.")
                      .arg(file);
        } else if (key.error().kind == lists::ErrorKind::NoKey) {
            why = QStringLiteral("Il file %1 non contiene la chiave: serve una riga "
                                 "ListCipherKey=CHIAVE, con la chiave con cui sono state "
                                 "cifrate le liste.")
                      .arg(file);
        } else if (key.error().kind == lists::ErrorKind::Unencodable) {
            why = QStringLiteral("La chiave nel file %1 contiene un carattere che una lista non "
                                 "può contenere.")
                      .arg(file);
        } else if (!std::filesystem::exists(std::filesystem::symlink_status(ini, ec))) {
            why = QStringLiteral("Il file %1 non esiste. Crearlo con la riga "
                                 "ListCipherKey=CHIAVE, dove CHIAVE è la chiave con cui sono "
                                 "state cifrate le liste, oppure indicarne un altro con "
                                 "--config FILE.")
                      .arg(file);
        } else {
            why =
                QStringLiteral("Il file %1 non si può leggere: controllare i permessi.").arg(file);
        }
        QMessageBox::critical(nullptr, title,
                              QStringLiteral("Impossibile leggere la chiave delle liste "
                                             "(ListCipherKey in brivo.ini).\n\n") +
                                  why);
        return {};
    }
    return std::move(key).value();
}
