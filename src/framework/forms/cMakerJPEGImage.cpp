#include "cMakerJPEGImage.h"

#include <cmath>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cPictures.h"

namespace forms {

namespace {

constexpr int convertedQuality = 90;
constexpr qint64 largestFileKb = 10240;
constexpr int maxRounds = 100;

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return bytes;
}

QImage TCorrecterRatioImage::Correct(const QImage& image, bool* cut) {
  if (cut) *cut = false;
  const int w = image.width();
  const int h = image.height();
  const double byHeight = h / 5.0;
  const double byWidth = w / 4.0;
  QRect kept = image.rect();
  if (byWidth - byHeight > 1.0) {
    // Too wide: equal strips off the left and the right.
    const int strip = int(std::lround((5.0 * w - 4.0 * h) / 10.0));
    kept = QRect(strip, 0, w - 2 * strip, h);
  } else if (byHeight - byWidth > 1.0) {
    // Too tall: a strip off the bottom.
    const int strip = int(std::lround((4.0 * h - 5.0 * w) / 4.0));
    kept = QRect(0, 0, w, h - strip);
  }
  if (kept == image.rect() || kept.width() <= 0 || kept.height() <= 0) return image;
  if (cut) *cut = true;
  return image.copy(kept);
}

bool TMakerJPEGImage::LoadFromFile(const QString& fileName, bool askBeforeConverting) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    klarn::MessageDlg(QString("Не вдалося прочитати файл \"%1\".").arg(fileName), klarn::mtError,
                      {klarn::mbOK});
    return false;
  }
  const QByteArray bytes = file.readAll();
  bool isJpeg = true;
  QImage image = DecodePicture(bytes, "JPEG");
  if (image.isNull()) {
    isJpeg = false;
    image = DecodePicture(bytes, "BMP");
  }
  if (image.isNull()) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QString kind = QString::fromLatin1(reader.format()).toUpper();
    image = reader.read();
    if (image.isNull()) {
      klarn::MessageDlg(QString("Файл \"%1\" не є малюнком (JPEG, GIF чи BMP).")
                            .arg(QFileInfo(fileName).fileName()),
                        klarn::mtError, {klarn::mbOK});
      return false;
    }
    if (!askBeforeConverting ||
        klarn::MessageDlg(QString("Конвертація зображення з формату Jpeg у формат %1 може "
                                  "призвести\rдо втрати якості зображення. Продовжити?")
                              .arg(kind),
                          klarn::mtConfirmation, {klarn::mbOK, klarn::mbCancel}) != klarn::mrOk) {
      return false;
    }
  }
  bool cut = false;
  image_ = TCorrecterRatioImage::Correct(image, &cut);
  if (cut) {
    data_ = EncodeJpeg(image_, TCorrecterRatioImage::Quality);
  } else {
    data_ = isJpeg ? bytes : EncodeJpeg(image_, convertedQuality);
  }
  return !data_.isEmpty();
}

int TMakerJPEGImage::SizeTest() const {
  const double tolerance = limit_ * 0.05;
  if (data_.size() < limit_ - tolerance) return -1;
  if (data_.size() > limit_ + tolerance) return 1;
  return 0;
}

bool TMakerJPEGImage::Recompress() {
  if (data_.isEmpty() || image_.isNull()) return false;
  if (SizeTest() <= 0) return true;
  const double highest = limit_ * 1.05;
  const double lowest = limit_ * 0.95;
  // The scale of the picture is searched between one known to fit and one known too large;
  // the first guess follows the ratio of the sizes.
  double fits = 0.0;
  double tooLarge = 1.0;
  double scale = std::sqrt(double(limit_) / data_.size());
  QByteArray best;
  for (int round = 0; round < maxRounds && tooLarge - fits > 0.001; ++round) {
    const int w = qMax(1, int(std::lround(image_.width() * scale)));
    const int h = qMax(1, int(std::lround(image_.height() * scale)));
    const QByteArray bytes = EncodeJpeg(
        image_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), convertedQuality);
    if (bytes.size() <= highest) {
      if (bytes.size() > best.size()) best = bytes;
      if (bytes.size() >= lowest) break;
      fits = scale;
    } else {
      tooLarge = scale;
    }
    scale = (fits + tooLarge) / 2;
  }
  if (best.isEmpty()) return false;
  data_ = best;
  image_ = DecodePicture(best, "JPEG");
  return true;
}

bool LoadImageToBlobField(const QString& fileName, ora::TField* field, int limitKb,
                          bool askBeforeConverting) {
  ora::TOracleDataSet* dataSet = field ? field->DataSet() : nullptr;
  if (!dataSet) return false;
  if (!dataSet->Active()) dataSet->Open();
  const bool editing =
      dataSet->state() == ora::TOracleDataSet::dsEdit ||
      dataSet->state() == ora::TOracleDataSet::dsInsert;
  if (dataSet->IsEmpty() || !editing || fileName.isEmpty() || !QFileInfo::exists(fileName)) {
    return false;
  }
  if (QFileInfo(fileName).size() > largestFileKb * 1024) {
    klarn::MessageDlg(QString("Розмір файлу більший за допустимий розмір (%1 kB) файлу для "
                              "обробки.\r\nФайл не буде оброблений")
                          .arg(largestFileKb),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  TMakerJPEGImage maker(qint64(limitKb) * 1024);
  if (!maker.LoadFromFile(fileName, askBeforeConverting)) return false;
  if (maker.SizeTest() > 0) {
    if (klarn::MessageDlg(
            QString("Розмір файлу більший за допустимий розмір (%1 kB).\r\nВиправити?")
                .arg(limitKb),
            klarn::mtConfirmation, {klarn::mbOK, klarn::mbCancel}) != klarn::mrOk) {
      return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool fitted = maker.Recompress();
    QApplication::restoreOverrideCursor();
    if (!fitted) return false;
  }
  field->SetValue(maker.Data());
  return true;
}

} // namespace forms
