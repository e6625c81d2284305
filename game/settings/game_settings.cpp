/*
 * Moves the settings between the store and a Values, as text and without checking or converting
 * them.
 */
#include "game/settings/game_settings.h"

#include "platform/system/settings_store.h"

namespace gamesettings {

Values read(const SettingsStore& store, const QString& skinAnimationPath) {
    // The fourth member passes straight through, so a later save() of these values writes this
    // path over the stored skin.
    return {store.read(kApplication, kSection, kLastList, QString()),
            store.read(kApplication, kSection, kCurrency, QStringLiteral("euro")),
            store.read(kApplication, kSection, kSound, QStringLiteral("no")), skinAnimationPath};
}

void save(SettingsStore& store, const Values& values) {
    // Lives until the function returns, so its scope spans all four writes.
    const SettingsStore::Batch batch(store);
    store.write(kApplication, kSection, kLastList, values.lastListPath);
    store.write(kApplication, kSection, kCurrency, values.currencySetting);
    store.write(kApplication, kSection, kSound, values.soundSetting);
    store.write(kApplication, kSection, kSkin, values.skinAnimationPath);
}

void saveLastList(SettingsStore& store, const QString& lastListPath) {
    store.write(kApplication, kSection, kLastList, lastListPath);
}

} // namespace gamesettings
