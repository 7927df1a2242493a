#include "cPictures.h"

#include <stdexcept>

#include <QBuffer>
#include <QFile>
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

QImage ReadPicture(const QByteArray& data, TPictuteTypes types) {
  QImage image;
  if (data.isEmpty()) return image;
  if (types.testFlag(ptJPEG) && image.loadFromData(data, "JPEG")) return image;
  if (types.testFlag(ptGIF) && image.loadFromData(data, "GIF")) return image;
  if (types.testFlag(ptBMP) && image.loadFromData(data, "BMP")) return image;
  return QImage();
}

// ---- TImageJPGRes -------------------------------------------------------------------------------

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
  QImage image;
  QFile file(util::ResourcePath(kind, name));
  const char* format = imageType_ == ritJPG ? "JPEG" : imageType_ == ritBMP ? "BMP" : "GIF";
  if (!file.open(QIODevice::ReadOnly) || !image.loadFromData(file.readAll(), format)) {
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

// ---- TJPEGImageRes ------------------------------------------------------------------------------

void TJPEGImageRes::LoadFromResourceID(int id) { LoadFromResourceName(QString::number(id)); }

void TJPEGImageRes::LoadFromResourceName(const QString& name) {
  QFile file(util::ResourcePath("RCJPEG", name));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QString("Немає малюнка RCJPEG/%1").arg(name).toStdString());
  }
  LoadFromStream(file.readAll());
}

void TJPEGImageRes::LoadFromStream(const QByteArray& data) {
  QImage image;
  if (!image.loadFromData(data, "JPEG")) {
    throw std::runtime_error("Пошкоджений малюнок JPEG");
  }
  image_ = image;
}

} // namespace forms
