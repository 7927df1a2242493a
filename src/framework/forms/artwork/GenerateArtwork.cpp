// Draws the framework's pictures (the about box's logo and picture, the wizard pages) and
// writes them as JPEG files, named as the resources they become: <folder>/<NAME>.
//   tavn_forms_artwork <folder>
#include <cmath>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// An open book: the product's emblem.
void drawBook(QPainter& painter, const QRectF& area, const QColor& cover) {
  const double w = area.width();
  const double h = area.height();
  const QPointF spineTop(area.center().x(), area.top() + h * 0.12);
  const QPointF spineBottom(area.center().x(), area.bottom());
  for (int side : {-1, 1}) {
    QPainterPath page;
    page.moveTo(spineBottom);
    page.cubicTo(spineBottom + QPointF(side * w * 0.2, -h * 0.12),
                 QPointF(area.center().x() + side * w * 0.35, area.bottom() - h * 0.05),
                 QPointF(area.center().x() + side * w * 0.5, area.bottom() - h * 0.02));
    page.lineTo(area.center().x() + side * w * 0.5, area.top());
    page.cubicTo(QPointF(area.center().x() + side * w * 0.35, area.top() - h * 0.02),
                 spineTop + QPointF(side * w * 0.2, -h * 0.1), spineTop);
    page.closeSubpath();
    painter.setPen(QPen(cover.darker(160), 2));
    painter.setBrush(QColor(252, 250, 240));
    painter.drawPath(page);
    painter.setPen(QPen(cover.lighter(130), 1.5));
    for (int line = 1; line <= 5; ++line) {
      const double y = area.top() + h * (0.15 + 0.13 * line);
      painter.drawLine(QPointF(area.center().x() + side * w * 0.08, y),
                       QPointF(area.center().x() + side * w * 0.42, y - h * 0.03));
    }
  }
  painter.setPen(QPen(cover.darker(160), 3));
  painter.drawLine(spineTop, spineBottom);
}

QImage background(int width, int height, const QColor& top, const QColor& bottom) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(image.rect(), gradient);
  return image;
}

QImage logo() {
  QImage image = background(150, 180, QColor(30, 80, 150), QColor(120, 170, 220));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawBook(painter, QRectF(20, 30, 110, 80), QColor(30, 80, 150));
  QFont font("DejaVu Sans", 16, QFont::Bold);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, 120, 150, 40), Qt::AlignCenter, "Тарвін");
  return image;
}

QImage aboutPicture() {
  QImage image = background(400, 240, QColor(240, 245, 252), QColor(170, 200, 235));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawBook(painter, QRectF(30, 60, 150, 110), QColor(30, 80, 150));
  painter.setFont(QFont("DejaVu Sans", 22, QFont::Bold));
  painter.setPen(QColor(20, 60, 120));
  painter.drawText(QRectF(190, 70, 200, 50), Qt::AlignLeft | Qt::AlignVCenter, "АС \"Тарвін\"");
  painter.setFont(QFont("DejaVu Sans", 10));
  painter.drawText(QRectF(190, 120, 200, 60), Qt::AlignLeft | Qt::TextWordWrap,
                   "Адміністрування загальноосвітніх навчальних закладів");
  return image;
}

// A wizard page: a tall panel of its own colour with shapes that climb like steps.
QImage wizardPicture(int width, int height, int variant) {
  const QColor hue = QColor::fromHsv((variant * 45 + 200) % 360, 150, 170);
  QImage image = background(width, height, hue.lighter(170), hue);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int step = 0; step < 4; ++step) {
    QColor colour = hue.lighter(120 + step * 15);
    colour.setAlpha(150);
    painter.setBrush(colour);
    const double size = width * (0.25 + 0.08 * step);
    painter.drawRoundedRect(QRectF(width * 0.1 + step * width * 0.12,
                                   height * (0.78 - 0.16 * step), size, size * 0.6), 6, 6);
  }
  drawBook(painter, QRectF(width * 0.2, height * 0.08, width * 0.6, width * 0.42),
           hue.darker(150));
  return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
  return image.save(folder.filePath(name), "JPEG", 90);
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) return 2;
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) return 1;
  bool ok = save(logo(), folder, "ABOUT_LOGO") && save(aboutPicture(), folder, "ABOUT");
  for (int i = 1; i <= 8; ++i) {
    ok = ok && save(wizardPicture(190, 380, i), folder, QString("WIZ_L%1").arg(i));
    ok = ok && save(wizardPicture(140, 280, i), folder, QString("WIZ_S%1").arg(i));
  }
  return ok ? 0 : 1;
}
