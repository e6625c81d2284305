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

namespace {

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

} // namespace

QString programFolder() {
    return fromPath(lists::InstallLayout::ofThisProgram().assets);
}

QString workingFolder() {
    const auto layout = lists::InstallLayout::ofThisProgram();
    const QFileInfo folder(fromPath(layout.assets));
    // An installed folder belongs to the package, even when the user may write to it.
    return !layout.installed && folder.isWritable() ? folder.absoluteFilePath()
                                                    : privateScratchFolder();
}

QString privateScratchFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    const QString folder =
        QDir(base).filePath(QStringLiteral("brivo-") + qEnvironmentVariable("USER"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
