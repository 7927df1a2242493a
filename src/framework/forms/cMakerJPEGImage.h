// Pictures stored in the database (the photo of a pupil or an employee, the school's logo):
// a picture file becomes a JPEG of portrait proportion (4 : 5) and of bounded size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ora {
class TField;
} // namespace ora

namespace forms {

// Cuts a picture to the proportion 4 : 5 (width : height): a too wide picture loses equal
// strips at the left and the right, a too tall one a strip at the bottom; a picture within
// one unit of the proportion is left as it is.
class TCorrecterRatioImage {
 public:
  // The corrected picture; `cut` tells whether anything was cut.
  static QImage Correct(const QImage& image, bool* cut = nullptr);
  // JPEG quality of a cut picture.
  static constexpr int Quality = 50;
};

class TMakerJPEGImage {
 public:
  explicit TMakerJPEGImage(qint64 limitBytes) : limit_(limitBytes) {}

  // Reads a picture file: a JPEG as it is, a bitmap converted to JPEG, any other picture Qt
  // reads (GIF) converted only when `askBeforeConverting` is set and the user agrees. The
  // picture is then cut to portrait proportion. A file that is no picture is refused with a
  // message. False when nothing was read.
  bool LoadFromFile(const QString& fileName, bool askBeforeConverting);

  // The JPEG bytes against the limit, with a tolerance of 5 % of it: -1 below, 0 within,
  // 1 above.
  int SizeTest() const;
  // Makes the picture smaller until its JPEG is not above the limit plus 5 %: the largest
  // such size found in at most 100 rounds. False (and the bytes as they were) when none fits.
  bool Recompress();

  const QByteArray& Data() const { return data_; }
  const QImage& Image() const { return image_; }
  qint64 Limit() const { return limit_; }

 private:
  qint64 limit_;
  QByteArray data_;
  QImage image_;
};

// Stores a picture file into a blob field of a record being edited or inserted, as a JPEG of
// portrait proportion within the limit (kB): a larger one is made smaller when the user agrees.
// Files above 10240 kB are refused with a message, and so is a file that is no picture; the
// field keeps its value whenever nothing is stored. True when the picture was stored.
bool LoadImageToBlobField(const QString& fileName, ora::TField* field, int limitKb,
                          bool askBeforeConverting);

// A JPEG of the picture in the given quality.
QByteArray EncodeJpeg(const QImage& image, int quality);

} // namespace forms
