#include "platform/program_folder.h"

#include "lists/cipher_key.h"
#include "lists/install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

// Makes `path` a folder that only this user may enter. Refuses a link or a folder of another
// user, who could read what is put there: an existing name is checked, never followed.
bool makePrivateFolder(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return false;
    }
    return (st.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

} // namespace

QString programFolder() {
    return fromPath(lists::InstallLayout::ofThisProgram().assets);
}

QString privateScratchFolder() {
    // Asked without XDG_RUNTIME_DIR (su, ssh), Qt warns and makes a folder in /tmp of its own.
    const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                                ? QString()
                                : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = QString::number(::geteuid());
    }
    if (!runtime.isEmpty()) {
        const QString folder = QDir(runtime).filePath(QStringLiteral("brivo-") + user);
        if (makePrivateFolder(folder)) {
            return folder;
        }
    }
    // Without a runtime folder of the user's own, or with that name taken by another user: a
    // folder in the user's own cache, never one in a folder that every user may write to.
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
            .filePath(QStringLiteral("brivo/scratch"));
    makePrivateFolder(folder);
    return folder;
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
        QMessageBox::critical(nullptr, title,
                              QStringLiteral("Impossibile leggere la chiave delle liste "
                                             "(ListCipherKey in brivo.ini):\n") +
                                  QString::fromStdString(key.error().message));
        return {};
    }
    return std::move(key).value();
}
