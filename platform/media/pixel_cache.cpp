#include "platform/media/pixel_cache.h"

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

// FNV-1a over the bytes, 64 bits at a time in four independent lanes: cheap beside reading
// them, and a file that is all zeros, or cut short and padded, does not match. `ones` gets the
// bits set in every 64-bit word, a last 32-bit pixel counting as both halves of one.
quint64 checksum(const uchar* bytes, qint64 size, quint64* ones = nullptr) {
    quint64 lanes[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL,
                        0x2325cbf29ce48422ULL};
    quint64 common = ~quint64(0);
    const auto words = static_cast<std::size_t>(size) / sizeof(quint64);
    const auto word = [bytes](std::size_t i) {
        quint64 value;
        std::memcpy(&value, bytes + i * sizeof value, sizeof value);
        return value;
    };
    std::size_t i = 0;
    for (; i + 4 <= words; i += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const quint64 value = word(i + lane);
            lanes[lane] = (lanes[lane] ^ value) * 0x100000001b3ULL;
            common &= value;
        }
    }
    for (; i < words; ++i) {
        lanes[0] = (lanes[0] ^ word(i)) * 0x100000001b3ULL;
        common &= word(i);
    }
    quint64 sum = lanes[0] ^ (lanes[1] << 1) ^ (lanes[2] << 2) ^ (lanes[3] << 3);
    const std::size_t tail = static_cast<std::size_t>(size) - words * sizeof(quint64);
    for (std::size_t b = words * sizeof(quint64); b < static_cast<std::size_t>(size); ++b) {
        sum = (sum ^ bytes[b]) * 0x100000001b3ULL;
    }
    if (tail == sizeof(quint32)) {
        quint32 pixel;
        std::memcpy(&pixel, bytes + words * sizeof(quint64), sizeof pixel);
        common &= (quint64(pixel) << 32) | pixel;
    } else if (tail != 0) {
        common = 0;
    }
    if (ones) {
        *ones = common;
    }
    return sum;
}

// Reads exactly `size` bytes kept under `key` into `data`: a file of another size, or one
// whose checksum does not match, is as good as none.
bool readKept(const QString& key, uchar* data, qint64 size, quint64* ones = nullptr) {
    QFile in(pathOf(key));
    quint64 kept = 0;
    return in.open(QIODevice::ReadOnly) && in.size() == size + qint64(sizeof kept) &&
           in.read(reinterpret_cast<char*>(data), size) == size &&
           in.read(reinterpret_cast<char*>(&kept), sizeof kept) == qint64(sizeof kept) &&
           kept == checksum(data, size, ones);
}

void writeKept(const QString& key, const uchar* data, qint64 size) {
    const quint64 sum = checksum(data, size);
    QDir().mkpath(folder());
    // Written aside and renamed into place, so that no reader ever sees half a file, but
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
        out.write(reinterpret_cast<const char*>(data), size) == size &&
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
    quint64 ones = 0;
    if (image.isNull() || !readKept(key, image.bits(), image.sizeInBytes(), &ones)) {
        return {};
    }
    // A picture opaque all over (the board's background) is said to be so: a pixmap made from
    // it is then neither searched for transparent pixels nor converted.
    constexpr quint64 kOpaque = 0xff000000ff000000ULL;
    if ((ones & kOpaque) == kOpaque) {
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return image;
}

void write(const QString& key, const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    writeKept(key, pixels.constBits(), pixels.sizeInBytes());
}

QByteArray readBytes(const QString& key, qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    if (!readKept(key, reinterpret_cast<uchar*>(bytes.data()), size)) {
        return {};
    }
    return bytes;
}

void writeBytes(const QString& key, const QByteArray& bytes) {
    writeKept(key, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

} // namespace pixelcache
