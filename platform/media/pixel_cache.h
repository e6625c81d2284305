#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures and animation frames drawn from the program's files, kept as bare premultiplied
// pixels in the user's cache folder, so that later runs read them instead of drawing them (a
// PNG cost more to decode than some pictures cost to draw). A file that cannot be read or
// written only costs the time of drawing afresh.
namespace pixelcache {

// The name under which what was drawn from `file` at `pixels` is kept; `variant` tells apart
// several drawings of one file at one size. The file's size and time stamp are part of the
// name, so a changed file is drawn afresh.
QString key(const QString& file, QSize pixels, const QString& variant = {});

// Whether pixels are kept under `key`: a look at the folder, nothing read.
bool holds(const QString& key);

// The pixels kept under `key`, exactly `pixels` in size; a null image when there are none.
QImage read(const QString& key, QSize pixels);

// Keeps `image` under `key`, replacing what was kept there.
void write(const QString& key, const QImage& image);

// The same for a few bytes of what was found drawing (an animation's size and timing): exactly
// `size` bytes, or none.
QByteArray readBytes(const QString& key, qsizetype size);
void writeBytes(const QString& key, const QByteArray& bytes);

} // namespace pixelcache
