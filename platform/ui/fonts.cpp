#include "platform/ui/fonts.h"

#include "platform/system/aside_thread.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <array>
#include <thread>
#include <utility>

namespace fonts {

namespace {

// Debian's fonts-wine package: metric-compatible with the fonts the layouts were measured for.
// Only the regular face: the package's bold face has strokes as thin as the regular one, so
// bold texts drawn with it look light and loosely set; without it, bold Tahoma is emboldened
// from the regular face, which reads as bold and is no wider than the layouts expect.
constexpr std::array kBundledFonts = {
    "/usr/share/wine/fonts/tahoma.ttf",
};

// Designed-for family -> what stands in for it, best first.
const std::array<std::pair<const char*, QStringList>, 6>& fallbackTable() {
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

// Joined by loadProgramFonts, or at the latest when the program ends.
std::jthread& configurationReading() {
    static std::jthread reading;
    return reading;
}

} // namespace

void readConfigurationAhead() {
    if (!configurationReading().joinable()) {
        // fontconfig's loading is thread-safe; Qt finds the configuration loaded and keeps it.
        configurationReading() = startAside([] { FcInit(); });
    }
}

bool loadProgramFonts() {
    static const bool tahoma = [] {
        if (configurationReading().joinable()) {
            configurationReading().join();
        }
        for (const char* path : kBundledFonts) {
            if (QFile::exists(QString::fromLatin1(path))) {
                QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            }
        }
        for (const auto& [family, standIns] : fallbackTable()) {
            QFont::insertSubstitutions(QString::fromLatin1(family), standIns);
        }
        return QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    }();
    return tahoma;
}

} // namespace fonts
