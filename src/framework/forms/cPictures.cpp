#include "cPictures.h"

#include <stdexcept>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResizeEvent>

#include "Klarn.h"
#include "uUtils.h"

namespace forms {

// ---- TImage -----------------------------------------------------------------------------------

TImage::TImage(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setMinimumSize(1, 1);
}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  showPicture();
}

void TImage::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showPicture();
}

void TImage::showPicture() {
  if (picture_.isNull()) {
    clear();
    return;
  }
  QImage shown = picture_;
  if (shown.width() > width() || shown.height() > height()) {
    shown = shown.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  setPixmap(QPixmap::fromImage(shown));
}

// ---- reading pictures -------------------------------------------------------------------------

QImage DecodePicture(const QByteArray& data, const char* format) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Only the kind asked for: Qt would otherwise read any kind it recognises.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage ReadPicture(const QByteArray& data, TPictuteTypes types) {
  if (data.isEmpty()) return {};
  const std::pair<TPictuteType, const char*> kinds[] = {
      {ptJPEG, "JPEG"}, {ptGIF, "GIF"}, {ptBMP, "BMP"}};
  for (const auto& [type, format] : kinds) {
    if (!types.testFlag(type)) continue;
    const QImage image = DecodePicture(data, format);
    if (!image.isNull()) return image;
  }
  return {};
}

// ---- TumDBImage --------------------------------------------------------------------------------

TumDBImage::TumDBImage(QWidget* parent) : TImage(parent) {}

void TumDBImage::SetDataSource(ora::TOracleDataSet* dataSource) {
  for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
    disconnect(connection);
  }
  connections_.clear();
  dataSource_ = dataSource;
  if (dataSource) {
    auto reload = [this] { LoadPicture(); };
    connections_ << connect(dataSource, &ora::TOracleDataSet::DataSetReset, this, reload)
                 << connect(dataSource, &ora::TOracleDataSet::CurrentChanged, this, reload)
                 << connect(dataSource, &ora::TOracleDataSet::StateChanged, this, reload)
                 << connect(dataSource, &ora::TOracleDataSet::RecordChanged, this, reload)
                 << connect(dataSource, &ora::TOracleDataSet::FieldChanged, this,
                            [this](ora::TField* field) {
                              if (field->FieldName.compare(dataField_, Qt::CaseInsensitive) == 0) {
                                LoadPicture();
                              }
                            })
                 << connect(dataSource, &QObject::destroyed, this, [this] { ClearPicture(); });
  }
  LoadPicture();
}

void TumDBImage::SetDataField(const QString& fieldName) {
  dataField_ = fieldName;
  LoadPicture();
}

void TumDBImage::SetPictureTypes(TPictuteTypes types) {
  if (types == TPictuteTypes()) return;
  pictureTypes_ = types;
  LoadPicture();
}

void TumDBImage::LoadPicture() {
  const ora::TField* field = dataSource_ && dataSource_->Active() && !dataSource_->IsEmpty()
                                 ? dataSource_->FindField(dataField_)
                                 : nullptr;
  if (!field || field->DataType != ora::FieldType::Blob || field->IsNull()) {
    ClearPicture();
    return;
  }
  SetPicture(ReadPicture(field->Value().toByteArray(), pictureTypes_));
}

// ---- TImageJPGRes ------------------------------------------------------------------------------

TImageJPGRes::TImageJPGRes(QWidget* parent) : TImage(parent) {}

void TImageJPGRes::SetResourseID(int id) {
  resourseID_ = id;
  if (id != 0) resourseName_.clear();
}

void TImageJPGRes::SetResourseName(const QString& name) {
  resourseName_ = name;
  if (!name.isEmpty()) resourseID_ = 0;
}

void TImageJPGRes::LoadImage() {
  QString kind;
  QString name = resourseName_;
  switch (imageType_) {
    case ritJPG:
      kind = "RCJPEG";
      if (resourseID_ != 0) name = QString::number(resourseID_);
      break;
    case ritBMP:
      kind = "BITMAP";
      break;
    case ritGIF:
      kind = "GIF";
      break;
  }
  if (name.isEmpty()) return;
  QFile file(util::ResourcePath(kind, name));
  const char* format = imageType_ == ritJPG ? "JPEG" : imageType_ == ritBMP ? "BMP" : "GIF";
  const QImage image = file.open(QIODevice::ReadOnly) ? DecodePicture(file.readAll(), format)
                                                      : QImage();
  if (image.isNull()) {
    klarn::MessageDlg(
        "Не вдалося завантажити малюнок компонента TJPEGImageRes за вказаним ідентифікатором: " +
            name,
        klarn::mtError, {klarn::mbOK});
    return;
  }
  SetPicture(image);
}

QColor TImageJPGRes::GetPixelColor(int x, int y) const {
  if (imageType_ == ritJPG || !Picture().valid(x, y)) return QColor();
  return Picture().pixelColor(x, y);
}

// ---- TJPEGImageRes -----------------------------------------------------------------------------

void TJPEGImageRes::LoadFromResourceID(int id) { LoadFromResourceName(QString::number(id)); }

void TJPEGImageRes::LoadFromResourceName(const QString& name) {
  QFile file(util::ResourcePath("RCJPEG", name));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QString("Немає малюнка RCJPEG/%1").arg(name).toStdString());
  }
  LoadFromStream(file.readAll());
}

void TJPEGImageRes::LoadFromStream(const QByteArray& data) {
  const QImage image = DecodePicture(data, "JPEG");
  if (image.isNull()) {
    throw std::runtime_error("Пошкоджений малюнок JPEG");
  }
  image_ = image;
}

} // namespace forms
