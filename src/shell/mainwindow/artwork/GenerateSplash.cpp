// Draws the picture of the splash window (600 x 400, a bitmap) and writes it as the resource
// file <folder>/ZASTAVKA. Its corner pixel's colour is the splash window's transparent colour,
// so the rounded corners of the card come out transparent.
//   tavn_shell_artwork <folder>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kTransparent(255, 0, 255);

// A school building: a pediment over four columns and a wide stair.
void drawSchool(QPainter& painter, const QRectF& area) {
  const QColor stone(250, 246, 232);
  const QColor shade(180, 170, 140);
  painter.setPen(QPen(shade, 2));
  painter.setBrush(stone);
  const double w = area.width();
  const double h = area.height();
  QPainterPath roof;
  roof.moveTo(area.left(), area.top() + h * 0.3);
  roof.lineTo(area.center().x(), area.top());
  roof.lineTo(area.right(), area.top() + h * 0.3);
  roof.closeSubpath();
  painter.drawPath(roof);
  painter.drawRect(QRectF(area.left() + w * 0.04, area.top() + h * 0.3, w * 0.92, h * 0.08));
  for (int i = 0; i < 4; ++i) {
    const double x = area.left() + w * (0.12 + 0.22 * i);
    painter.drawRect(QRectF(x, area.top() + h * 0.38, w * 0.1, h * 0.46));
  }
  painter.drawRect(QRectF(area.left(), area.top() + h * 0.84, w, h * 0.08));
  painter.drawRect(QRectF(area.left() - w * 0.05, area.top() + h * 0.92, w * 1.1, h * 0.08));
  painter.setBrush(QColor(255, 204, 0));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(area.center().x(), area.top() + h * 0.19), w * 0.05, w * 0.05);
}

QImage splash() {
  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(kTransparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  QPainterPath card;
  card.addRoundedRect(QRectF(0.5, 0.5, 599, 399), 18, 18);
  QLinearGradient sky(0, 0, 0, 400);
  sky.setColorAt(0, QColor(16, 58, 122));
  sky.setColorAt(0.8, QColor(64, 126, 196));
  sky.setColorAt(1, QColor(64, 126, 196));
  // The card's edge is drawn without smoothing: a blend with the transparent colour would
  // leave a pink seam around the window.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(card, sky);
  painter.setRenderHint(QPainter::Antialiasing);

  // The light band at the foot carries the version label of the window.
  painter.save();
  painter.setClipPath(card);
  painter.fillRect(QRectF(0, 330, 600, 70), QColor(244, 240, 226));
  painter.fillRect(QRectF(0, 326, 600, 4), QColor(255, 204, 0));
  painter.restore();

  drawSchool(painter, QRectF(40, 70, 200, 200));

  painter.setPen(Qt::white);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(64);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRectF(270, 90, 320, 80), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Тарвін"));
  QFont subtitle(QStringLiteral("DejaVu Sans"));
  subtitle.setPixelSize(17);
  painter.setFont(subtitle);
  painter.setPen(QColor(220, 232, 248));
  painter.drawText(QRectF(272, 175, 310, 110), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Автоматизована система управління загальноосвітнім "
                                  "навчальним закладом"));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(16, 58, 122), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(card);
  return image;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) return 2;
  QDir folder;
  if (!folder.mkpath(QString::fromLocal8Bit(argv[1]))) return 1;
  const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("ZASTAVKA"));
  return splash().save(file, "BMP") ? 0 : 1;
}
