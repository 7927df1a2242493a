#include "libSplash.h"

#include <QApplication>
#include <QBitmap>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QScreen>

#include "cPictures.h"
#include "uUtils.h"
#include "uVersionInfo.h"

namespace shell {

namespace {

QPointer<TfrmSplash> splash;

const QString kSplashPicture = QStringLiteral("ZASTAVKA");

void freeSplash() {
  if (!splash) return;
  splash->hide();
  delete splash.data();
  splash = nullptr;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(600, 400);

  imjrImage = new forms::TImageJPGRes(this);
  imjrImage->setObjectName(QStringLiteral("imjrImage"));
  imjrImage->setGeometry(rect());
  imjrImage->SetImageType(forms::ritBMP);
  imjrImage->SetResourseName(kSplashPicture);

  lblVersion = new QLabel(QStringLiteral("Версія"), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  QFont font = lblVersion->font();
  font.setBold(true);
  font.setPixelSize(13);
  lblVersion->setFont(font);
  lblVersion->setAttribute(Qt::WA_TranslucentBackground);
  lblVersion->move(128, 347);
  forms::TFileVersionInfo info;
  try {
    if (forms::GetExeVersionInfo(info))
      lblVersion->setText(
          info.FileVersion.isEmpty() ? QString() : QStringLiteral("Версія ") + info.FileVersion);
  } catch (const std::exception&) {
    lblVersion->clear();  // a version text that is not a version is not shown
  }
  lblVersion->adjustSize();

  tmSplash = new QTimer(this);
  tmSplash->setObjectName(QStringLiteral("tmSplash"));
  tmSplash->setSingleShot(true);
  tmSplash->setInterval(3000);
  tmSplash->start();

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

bool TfrmSplash::LoadPicture() {
  if (imjrImage->ResourseName().isEmpty() ||
      !QFile::exists(util::ResourcePath(QStringLiteral("BITMAP"), imjrImage->ResourseName())))
    return false;
  imjrImage->LoadImage();
  const QImage& picture = imjrImage->Picture();
  if (picture.isNull()) return false;
  const QColor corner = imjrImage->GetPixelColor(0, 0);
  const QImage shown = picture.scaled(size());
  // In the bitmap the corner colour's pixels are the set bits, which a region leaves out.
  const QRgb transparent = corner.isValid() ? corner.rgb() : qRgb(0, 0, 0);
  setMask(QBitmap::fromImage(shown.createMaskFromColor(transparent, Qt::MaskInColor)));
  return true;
}

TfrmSplash* Splash() { return splash; }

void ShowSplash() {
  freeSplash();
  try {
    splash = new TfrmSplash();
    if (!splash->LoadPicture()) {
      freeSplash();
      return;
    }
    splash->show();
    QCoreApplication::processEvents();
  } catch (const std::exception&) {
    freeSplash();
  }
}

void UpdateSplash() {
  if (splash) splash->repaint();
}

void WaitSplashClose() {
  if (!splash) return;
  while (splash && !splash->CanClose())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  freeSplash();
}

} // namespace shell
