/*
 * Adds the bundled font files that exist to Qt's application fonts, then gives Qt a substitution
 * list for each designed-for family, all inside one static initializer whose result later calls
 * return.
 */
#include "platform/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <utility>

namespace fonts {

namespace {

// Debian's fonts-wine package: metric-compatible with the fonts the layouts were measured for.
constexpr std::array kBundledFonts = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

// Designed-for family -> what stands in for it, best first.
const std::array<std::pair<const char*, QStringList>, 6>& fallbackTable() {
    // Built on first use and kept until exit, so the returned reference stays valid.
    static const std::array<std::pair<const char*, QStringList>, 6> table = {{
        {"Tahoma", {QStringLiteral("DejaVu Sans")}},
        {"Verdana", {QStringLiteral("DejaVu Sans")}},
        {"MS Sans Serif", {QStringLiteral("DejaVu Sans")}},
        {"Arial", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {"Times New Roman", {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
        {"Courier New", {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
    }};
    return table;
}

} // namespace

bool loadProgramFonts() {
    static const bool tahoma = [] {
        for (const char* path : kBundledFonts) {
            if (QFile::exists(QString::fromLatin1(path))) {
                QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            }
        }
        // Registered even when Tahoma was just loaded: Qt turns to a substitute only where the
        // family itself is missing.
        for (const auto& [family, standIns] : fallbackTable()) {
            QFont::insertSubstitutions(QString::fromLatin1(family), standIns);
        }
        // Substitutes do not count here: with only DejaVu Sans standing in this is false, while a
        // Tahoma installed system-wide makes it true.
        return QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    }();
    return tahoma;
}

} // namespace fonts
