#include "platform/system/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

SettingsStore::SettingsStore(QString folder) : m_folder(std::move(folder)) {}

SettingsStore::~SettingsStore() = default;

SettingsStore::Batch::~Batch() {
    if (--m_store.m_batches == 0) {
        for (const auto& [name, settings] : m_store.m_files) {
            settings->sync();
        }
    }
}

void SettingsStore::sync(QSettings& settings) {
    // The file is written whole through a temporary file renamed over it, so each sync
    // replaces one complete file by another.
    if (m_batches == 0) {
        settings.sync();
    }
}

QString SettingsStore::userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brivo");
}

namespace {

// A file edited by hand may spell a section or key in more than one way ("[score]" beside
// "[Score]"). They name one entry: every spelling is folded onto the first one met, level by
// level, and where both spellings hold a value, the first one's is kept.
void foldSpellings(QSettings& settings) {
    std::map<QString, QString> spellings; // a path in lower case -> the spelling kept for it
    bool folded = false;
    for (const QString& key : settings.allKeys()) {
        QString lowered;
        QString kept;
        for (const QString& part : key.split(QLatin1Char('/'))) {
            lowered += QLatin1Char('/') + part.toLower();
            const QString spelled = kept.isEmpty() ? part : kept + QLatin1Char('/') + part;
            kept = spellings.try_emplace(lowered, spelled).first->second;
        }
        if (kept != key) {
            if (!settings.contains(kept)) {
                settings.setValue(kept, settings.value(key));
            }
            settings.remove(key);
            folded = true;
        }
    }
    if (folded) {
        settings.sync();
    }
}

} // namespace

QSettings& SettingsStore::file(const QString& application) const {
    const QString name = application.toLower();
    auto& slot = m_files[name];
    if (!slot) {
        QDir().mkpath(m_folder);
        slot = std::make_unique<QSettings>(QDir(m_folder).filePath(name + QStringLiteral(".ini")),
                                           QSettings::IniFormat);
        foldSpellings(*slot);
    }
    return *slot;
}

// Finds the stored spelling of a section, one level at a time; `create` keeps the given
// spelling for levels that do not exist yet. Returns an empty text for an absent section when
// not creating.
QString SettingsStore::group(QSettings& settings, const QString& section, bool create) const {
    QStringList path;
    settings.beginGroup(QString());
    for (const QString& part : section.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        QString found;
        for (const QString& existing : settings.childGroups()) {
            if (existing.compare(part, Qt::CaseInsensitive) == 0) {
                found = existing;
                break;
            }
        }
        if (found.isEmpty()) {
            if (!create) {
                for (qsizetype k = 0; k <= path.size(); ++k) {
                    settings.endGroup();
                }
                return {};
            }
            found = part;
        }
        path << found;
        settings.beginGroup(found);
    }
    for (qsizetype k = 0; k <= path.size(); ++k) {
        settings.endGroup();
    }
    return path.join(QLatin1Char('/'));
}

QString SettingsStore::keyName(QSettings& settings, const QString& key) const {
    for (const QString& existing : settings.childKeys()) {
        if (existing.compare(key, Qt::CaseInsensitive) == 0) {
            return existing;
        }
    }
    return key;
}

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultValue) const {
    QSettings& settings = file(application);
    const QString path = group(settings, section, false);
    if (path.isEmpty()) {
        return defaultValue;
    }
    settings.beginGroup(path);
    const QString name = keyName(settings, key);
    const QVariant value = settings.value(name);
    settings.endGroup();
    if (!value.isValid()) {
        return defaultValue;
    }
    // A hand-edited value with an unquoted comma reads back as a list: keep it as text.
    if (value.userType() == QMetaType::QStringList) {
        return value.toStringList().join(QStringLiteral(", "));
    }
    return value.toString();
}

void SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& value) {
    QSettings& settings = file(application);
    settings.beginGroup(group(settings, section, true));
    settings.setValue(keyName(settings, key), value);
    settings.endGroup();
    sync(settings);
}

void SettingsStore::deleteKey(const QString& application, const QString& section,
                              const QString& key) {
    QSettings& settings = file(application);
    const QString path = group(settings, section, false);
    if (path.isEmpty()) {
        return;
    }
    settings.beginGroup(path);
    settings.remove(keyName(settings, key));
    settings.endGroup();
    sync(settings);
}

void SettingsStore::deleteSection(const QString& application, const QString& section) {
    QSettings& settings = file(application);
    const QString path = group(settings, section, false);
    if (path.isEmpty()) {
        return;
    }
    settings.remove(path);
    sync(settings);
}
