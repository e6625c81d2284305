#pragma once

#include <QString>

#include <map>
#include <memory>

class QSettings;

// Per-user settings addressed by application, section and key, every value text. Names
// compare without regard to letter case, values exactly; deleting what is absent is no error.
// A section may name a subsection with a backslash ("Score\Oggi").
//
// Kept as one INI file per application in `folder` (the user's configuration folder, or a
// temporary one in tests). QSettings keys are case-sensitive, so the store keeps the first
// spelling it meets of each name and maps every other spelling onto it. Every write is synced
// at once, or at the end of its batch: the game may end at any moment without saving.
class SettingsStore {
public:
    explicit SettingsStore(QString folder);
    virtual ~SettingsStore();

    // The folder the game's settings live in for this user.
    static QString userFolder();

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    virtual void write(const QString& application, const QString& section, const QString& key,
                       const QString& value);
    void deleteKey(const QString& application, const QString& section, const QString& key);
    void deleteSection(const QString& application, const QString& section);

    // The writes and deletions made while a batch lives reach the disk together, when the
    // outermost batch ends: a program killed in the middle of them leaves the file as it was.
    class Batch {
    public:
        explicit Batch(SettingsStore& store) : m_store(store) { ++m_store.m_batches; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& m_store;
    };

private:
    void sync(QSettings& settings);
    QSettings& file(const QString& application) const;
    QString group(QSettings& settings, const QString& section, bool create) const;
    QString keyName(QSettings& settings, const QString& key) const;

    QString m_folder;
    mutable std::map<QString, std::unique_ptr<QSettings>> m_files;
    int m_batches = 0;
};
