#include "PictureFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace tavn::test {

QByteArray gifPicture() {
  return QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAP///yH5BAAAAAAALAAAAAABAAEAAAICRAEAOw==");
}

QImage noisyImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(20261213);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
  }
  return image;
}

QImage plainImage(int width, int height, const QColor& colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QByteArray encodedPicture(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

QString writeFixtureFile(const QTemporaryDir& folder, const QString& name,
                         const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return file.fileName();
}

} // namespace tavn::test
