// Picture controls: the photo of a record kept in a blob field (TumDBImage) and pictures kept
// in the program's resources (TImageJPGRes). Pictures are read with QImage (JPEG, GIF, BMP).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>

#include "OracleDataSet.h"

namespace forms {

// A control that shows one picture, scaled to fit and keeping its proportions.
class TImage : public QLabel {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  void ClearPicture() { SetPicture(QImage()); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPicture();
  QImage picture_;
};

enum TPictuteType { ptJPEG = 1, ptGIF = 2, ptBMP = 4 };
Q_DECLARE_FLAGS(TPictuteTypes, TPictuteType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPictuteTypes)

// Decodes picture bytes of exactly this kind ("JPEG", "GIF", "BMP"); null when they are not.
QImage DecodePicture(const QByteArray& data, const char* format);

// Reads picture bytes as the first of the allowed kinds that reads them (JPEG, then GIF, then
// bitmap); a null image when none does.
QImage ReadPicture(const QByteArray& data, TPictuteTypes types = ptJPEG | ptGIF | ptBMP);

// The photo of a record: shows the picture held in a blob field of a dataset and follows the
// dataset (moving, reopening, editing). Bytes of no known kind show an empty picture, without
// a message.
class TumDBImage : public TImage {
  Q_OBJECT

 public:
  explicit TumDBImage(QWidget* parent = nullptr);

  ora::TOracleDataSet* DataSource() const { return dataSource_; }
  // Binds the control to a dataset (null unbinds it) and loads the picture.
  void SetDataSource(ora::TOracleDataSet* dataSource);
  QString DataField() const { return dataField_; }
  void SetDataField(const QString& fieldName);
  TPictuteTypes PictureTypes() const { return pictureTypes_; }
  // The empty set is ignored.
  void SetPictureTypes(TPictuteTypes types);
  // Reloads the picture from the field.
  void LoadPicture();

 private:
  QPointer<ora::TOracleDataSet> dataSource_;
  QString dataField_;
  TPictuteTypes pictureTypes_ = ptJPEG | ptGIF | ptBMP;
  QList<QMetaObject::Connection> connections_;
};

enum TResImageType { ritJPG, ritBMP, ritGIF };

// A picture kept in the program's resources: JPEG pictures under the kind "RCJPEG" by number
// or name, bitmaps under "BITMAP" and GIF pictures under "GIF" by name.
class TImageJPGRes : public TImage {
  Q_OBJECT

 public:
  explicit TImageJPGRes(QWidget* parent = nullptr);

  int ResourseID() const { return resourseID_; }
  void SetResourseID(int id);  // a non-zero number clears the name
  QString ResourseName() const { return resourseName_; }
  void SetResourseName(const QString& name);  // a name sets the number to 0
  TResImageType ImageType() const { return imageType_; }
  void SetImageType(TResImageType type) { imageType_ = type; }

  // Loads the picture from the resources; a failure is shown in a message and leaves the
  // picture as it was. Nothing to load (no number, no name) changes nothing.
  void LoadImage();
  // The colour of a pixel of a bitmap or GIF picture; invalid for a JPEG picture.
  QColor GetPixelColor(int x, int y) const;

 private:
  int resourseID_ = 0;
  QString resourseName_;
  TResImageType imageType_ = ritJPG;
};

// A JPEG picture of the resources, decoded at once so that a damaged picture fails while it
// is loaded, not later when it is painted.
class TJPEGImageRes {
 public:
  // Both raise an error for a missing or damaged resource.
  void LoadFromResourceID(int id);
  void LoadFromResourceName(const QString& name);
  void LoadFromStream(const QByteArray& data);
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

} // namespace forms
