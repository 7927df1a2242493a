// Pictures the picture tests make: Qt writes JPEG and BMP but no GIF, so a GIF is kept here.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QTemporaryDir;

namespace tavn::test {

// A one-pixel red GIF picture.
QByteArray gifPicture();
// A picture that compresses badly, so that its JPEG is large (the same for the same size).
QImage noisyImage(int width, int height);
// A picture of one colour.
QImage plainImage(int width, int height, const QColor& colour = Qt::darkGreen);
// The bytes of the picture in a format Qt writes ("JPEG", "BMP").
QByteArray encodedPicture(const QImage& image, const char* format, int quality = 95);
// Writes a file into the folder and returns its path.
QString writeFixtureFile(const QTemporaryDir& folder, const QString& name,
                         const QByteArray& bytes);

} // namespace tavn::test
