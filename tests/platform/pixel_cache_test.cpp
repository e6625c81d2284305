/*
 * Checks that pictures kept on disk are given back exactly or not at all. A key is made from a
 * source file, a size and an optional extra word; write stores an image under it, holds tells
 * whether it is there, and read returns a null image when it cannot give the pixels back. Each
 * test works in its own temporary cache folder, chosen through XDG_CACHE_HOME, which must be set
 * before the cache is used. The last test is about something else: the icon that the program's
 * style supplies for a menu bar that is too narrow.
 */
#include "platform/media/pixel_cache.h"
#include "platform/ui/program_style.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What later starts read instead of drawing: only ever the very pixels that were kept.
class PixelCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    QString picture; // a file the kept pixels were drawn from

    // Opaque, or with one pixel half transparent.
    static QImage gradient(QSize size, bool seeThrough = false) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Neighbouring pixels differ along both axes, so a shifted row or swapped sides
                // would show. The remainders keep each channel within 0 to 255.
                image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, 90, 255));
            }
        }
        if (seeThrough) {
            // The format is premultiplied, so no colour channel may exceed the alpha: 60 is within
            // 128.
            image.setPixel(size.width() - 1, size.height() - 1, qRgba(60, 60, 60, 128));
        }
        return image;
    }

    // The one file the cache holds.
    static QString keptFile() {
        const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/brivo/pictures"));
        const QStringList files = folder.entryList(QDir::Files);
        // Gives an empty name when the folder holds no file or more than one, so a test that uses
        // this must have written just one picture.
        return files.size() == 1 ? folder.filePath(files.first()) : QString();
    }

private Q_SLOTS:
    void init() {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        // The folder is only named, not made, so each test starts with an empty cache and writing
        // has to create what it needs.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home->filePath(QStringLiteral("cache"))));
        picture = home->filePath(QStringLiteral("art.svg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg/>");
    }

    void cleanup() {
        qunsetenv("XDG_CACHE_HOME");
        home.reset();
    }

    void keptPixelsReadBackExactly() {
        const QSize size(37, 11); // rows of an odd number of pixels
        const QString key = pixelcache::key(picture, size);
        QVERIFY(pixelcache::read(key, size).isNull());
        QVERIFY(!pixelcache::holds(key));

        pixelcache::write(key, gradient(size));
        QVERIFY(pixelcache::holds(key));
        const QImage opaque = pixelcache::read(key, size);
        // The picture comes back in a format without alpha, so it is converted to the gradient's
        // own format before the two are compared.
        QCOMPARE(opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied), gradient(size));
        QVERIFY(!opaque.hasAlphaChannel()); // drawn as the opaque picture it is
        const QSize other(11, 37);
        // 11 by 37 has as many pixels as 37 by 11, yet it must not be answered with the picture
        // kept for the other shape.
        QVERIFY(pixelcache::read(pixelcache::key(picture, other), other).isNull());
        // One pixel that lets the board show through is enough to keep the picture translucent.
        pixelcache::write(pixelcache::key(picture, other), gradient(other, true));
        const QImage translucent = pixelcache::read(pixelcache::key(picture, other), other);
        QVERIFY(translucent.hasAlphaChannel());
        QCOMPARE(translucent, gradient(other, true));
    }

    void aChangedFileIsKeptUnderAnotherName() {
        const QSize size(4, 4);
        const QString before = pixelcache::key(picture, size);
        QVERIFY(pixelcache::key(picture, size, QStringLiteral("frame0")) != before);
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg></svg>");
        // Closing puts the new text on disk before the key is made again. It is also longer, 11
        // bytes against 6, so the change does not show in the file's time alone.
        file.close();
        QVERIFY(pixelcache::key(picture, size) != before);
    }

    void whatACrashCouldLeaveIsNotShown_data() {
        QTest::addColumn<int>("offset"); // where the kept file is spoilt, from its end
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("a pixel changed") << 200 << QByteArray("\x01", 1);
        QTest::newRow("the checksum changed") << 3 << QByteArray("\x01", 1);
        QTest::newRow("cut short") << 100 << QByteArray();
        QTest::newRow("all zeros") << 0 << QByteArray();
    }

    void whatACrashCouldLeaveIsNotShown() {
        QFETCH(int, offset);
        QFETCH(QByteArray, replacement);
        const QSize size(16, 16);
        const QString key = pixelcache::key(picture, size);
        pixelcache::write(key, gradient(size));
        QFile kept(keptFile());
        QVERIFY(kept.open(QIODevice::ReadWrite));
        QByteArray bytes = kept.readAll();
        // An offset of 0 blanks the whole file but keeps its length, an empty replacement cuts
        // that many bytes off the end, and otherwise one byte is changed. The exclusive or with 1
        // flips its lowest bit, so the byte is sure to differ: 0x5a becomes 0x5b.
        if (offset == 0) {
            bytes.fill('\0');
        } else if (replacement.isEmpty()) {
            bytes.chop(offset);
        } else {
            bytes[bytes.size() - offset] = char(bytes[bytes.size() - offset] ^ replacement[0]);
        }
        // Emptied first, since writing fewer bytes over the old ones would leave the old end in
        // place and undo the cut.
        QVERIFY(kept.resize(0));
        QCOMPARE(kept.write(bytes), bytes.size());
        kept.close();
        QVERIFY(pixelcache::read(key, size).isNull());
    }

    void theMenuBarArrowIsFusionsOwnWhenItIsDrawn() {
        ProgramStyle style;
        const QIcon deferred = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const QIcon fusions =
            style.baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        // The icon must count as present before anything has been drawn from it. Its pixels and
        // its list of sizes are then compared with those of the base style.
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.pixmap(16, 16).toImage(), fusions.pixmap(16, 16).toImage());
        QCOMPARE(deferred.availableSizes(), fusions.availableSizes());
    }
};

// Called by the shared main function, which sees the test only as a QObject.
std::unique_ptr<QObject> makePixelCacheTest() {
    return std::make_unique<PixelCacheTest>();
}

#include "pixel_cache_test.moc"
