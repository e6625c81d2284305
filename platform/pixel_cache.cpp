#include "platform/pixel_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pixelcache {

namespace {

QString folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/brivo/pictures");
}

QString pathOf(const QString& key) {
    return QDir(folder()).filePath(key + QStringLiteral(".argb"));
}

// FNV-1a over the pixels, 64 bits at a time in four independent lanes: cheap beside reading
// them, and a file that is all zeros, or cut short and padded, does not match.
quint64 checksum(const QImage& image) {
    quint64 lanes[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL,
                        0x2325cbf29ce48422ULL};
    const auto words = static_cast<std::size_t>(image.sizeInBytes()) / sizeof(quint64);
    const uchar* bytes = image.constBits();
    std::size_t i = 0;
    for (; i + 4 <= words; i += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            quint64 word;
            std::memcpy(&word, bytes + (i + lane) * sizeof word, sizeof word);
            lanes[lane] = (lanes[lane] ^ word) * 0x100000001b3ULL;
        }
    }
    quint64 sum = lanes[0] ^ (lanes[1] << 1) ^ (lanes[2] << 2) ^ (lanes[3] << 3);
    // The last few pixels, a byte at a time.
    for (std::size_t b = i * sizeof(quint64); b < static_cast<std::size_t>(image.sizeInBytes());
         ++b) {
        sum = (sum ^ bytes[b]) * 0x100000001b3ULL;
    }
    return sum;
}

} // namespace

QString key(const QString& file, QSize pixels, const QString& variant) {
    const QFileInfo info(file);
    // To the nanosecond: a file rewritten within the same millisecond is still a new file.
    std::error_code error;
    const auto stamp =
        std::filesystem::last_write_time(QFile::encodeName(file).toStdString(), error);
    QString name = info.completeBaseName();
    if (!variant.isEmpty()) {
        name += u'-' + variant;
    }
    return QStringLiteral("%1-%2x%3-%4-%5")
        .arg(name)
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(info.size())
        .arg(error ? 0
                   : static_cast<qint64>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::file_clock::to_sys(stamp).time_since_epoch())
                             .count()));
}

bool holds(const QString& key) {
    return QFileInfo::exists(pathOf(key));
}

QImage read(const QString& key, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QFile in(pathOf(key));
    const auto bytes = static_cast<qint64>(image.sizeInBytes());
    quint64 kept = 0;
    if (image.isNull() || !in.open(QIODevice::ReadOnly) ||
        in.size() != bytes + qint64(sizeof kept) ||
        in.read(reinterpret_cast<char*>(image.bits()), bytes) != bytes ||
        in.read(reinterpret_cast<char*>(&kept), sizeof kept) != qint64(sizeof kept) ||
        kept != checksum(image)) {
        return {};
    }
    return image;
}

void write(const QString& key, const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto bytes = static_cast<qint64>(pixels.sizeInBytes());
    const quint64 sum = checksum(pixels);
    QDir().mkpath(folder());
    // Written aside and renamed into place, so that no reader ever sees half a picture, but
    // never flushed to the disk: the flushes cost a new user's first start more than drawing
    // the pictures did. What a crash leaves of a file fails its checksum and is drawn again.
    const QString target = pathOf(key);
    // A name of this writer's own: pictures are also drawn, and kept, on several threads.
    static std::atomic<int> writes = 0;
    QFile out(target +
              QStringLiteral(".%1-%2").arg(QCoreApplication::applicationPid()).arg(++writes));
    if (!out.open(QIODevice::WriteOnly)) {
        return;
    }
    const bool written =
        out.write(reinterpret_cast<const char*>(pixels.constBits()), bytes) == bytes &&
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum) == qint64(sizeof sum) &&
        out.flush();
    out.close();
    std::error_code error;
    if (written) {
        std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
    }
    if (!written || error) {
        out.remove();
    }
}

} // namespace pixelcache
