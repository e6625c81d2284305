#pragma once

#include <QString>

class SettingsStore;

// The four settings the game keeps between runs, in the store's application "Brivo1.0",
// section "Brivo". Values are kept as stored, even outside their domain: "Euro" counts as lire
// and "SI" as silence, and both are written back unchanged.
namespace gamesettings {

inline const QString kApplication = QStringLiteral("Brivo1.0");
inline const QString kSection = QStringLiteral("Brivo");
inline const QString kLastList = QStringLiteral("Ultima_lista_aperta");
inline const QString kCurrency = QStringLiteral("Valuta");
inline const QString kSound = QStringLiteral("Sound");
inline const QString kSkin = QStringLiteral("Skin");

struct Values {
    QString lastListPath;
    QString currencySetting;
    QString soundSetting;
    QString skinAnimationPath;
};

// Reads the stored values with their defaults (empty, "euro", "no"); the stored skin is never
// consulted, `skinAnimationPath` is the studio animation beside the program.
Values read(const SettingsStore& store, const QString& skinAnimationPath);

// Writes all four keys, in the order the game has always written them.
void save(SettingsStore& store, const Values& values);

// Writes the list alone, as choosing another list does.
void saveLastList(SettingsStore& store, const QString& lastListPath);

inline bool euroShown(const QString& currencySetting) {
    return currencySetting == u"euro";
}
inline bool soundOffChecked(const QString& soundSetting) {
    return soundSetting == u"no";
}
inline bool soundPlays(const QString& soundSetting) {
    return soundSetting == u"si";
}

} // namespace gamesettings
