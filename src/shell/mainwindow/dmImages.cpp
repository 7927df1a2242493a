#include "dmImages.h"

#include <QPainter>
#include <QPainterPath>

#include "uToolbar.h"

shell::TdmImages* dmImages = nullptr;

namespace shell {

namespace {

// Every picture is drawn on a 16-unit grid and scaled to the list's size.
void drawPicture(QPainter& p, int index) {
  const QColor blue(40, 90, 170);
  const QColor green(40, 150, 60);
  const QColor red(200, 50, 40);
  const QColor grey(110, 110, 120);
  const QColor gold(220, 170, 50);
  auto plug = [&](const QColor& colour, bool broken) {
    p.setPen(QPen(colour.darker(140), 1.2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(4, 5, 7, 6), 1.5, 1.5);
    p.drawLine(QPointF(11, 8), QPointF(15, 8));
    p.drawLine(QPointF(1, 6.5), QPointF(4, 6.5));
    p.drawLine(QPointF(1, 9.5), QPointF(4, 9.5));
    if (broken) {
      p.setPen(QPen(red, 1.6));
      p.drawLine(QPointF(10, 2), QPointF(15, 14));
    }
  };
  auto window = [&](const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 2.5), colour);
  };
  switch (index) {
    case imgConnect: plug(green, false); break;
    case imgDisconnect: plug(grey, true); break;
    case imgExit:
      p.setPen(QPen(grey.darker(130), 1.2));
      p.setBrush(QColor(200, 160, 110));
      p.drawRect(QRectF(3, 1.5, 8, 13));
      p.setPen(QPen(red, 1.8));
      p.drawLine(QPointF(8, 8), QPointF(15, 8));
      p.drawLine(QPointF(12.5, 5.5), QPointF(15, 8));
      p.drawLine(QPointF(12.5, 10.5), QPointF(15, 8));
      break;
    case imgHelp:
    case imgAbout: {
      p.setPen(Qt::NoPen);
      p.setBrush(index == imgHelp ? blue : green);
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.setPen(QPen(Qt::white, 1.6));
      QFont font = p.font();
      font.setPixelSize(11);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter,
                 index == imgHelp ? QStringLiteral("?") : QStringLiteral("i"));
      break;
    }
    case imgCascade:
      window(QRectF(1, 1, 9, 8), blue);
      window(QRectF(6, 7, 9, 8), blue);
      break;
    case imgTile:
      window(QRectF(1, 1, 14, 6.5), blue);
      window(QRectF(1, 8.5, 14, 6.5), blue);
      break;
    case imgPreferences: {
      p.setPen(Qt::NoPen);
      p.setBrush(grey);
      QPainterPath gear;
      gear.addEllipse(QPointF(8, 8), 5, 5);
      p.drawPath(gear);
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(45.0 * i);
        p.drawRect(QRectF(-1.3, -7.5, 2.6, 3));
        p.restore();
      }
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 8), 2, 2);
      break;
    }
    case imgUsersAccess:
    case imgPassword: {
      p.setPen(QPen(gold.darker(150), 1));
      p.setBrush(gold);
      p.drawEllipse(QRectF(1, 4, 7, 7));
      p.drawRect(QRectF(7, 6.5, 8, 2));
      p.drawRect(QRectF(12, 8, 1.8, 3));
      if (index == imgUsersAccess) {
        p.setBrush(blue);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(9.5, 0.5, 4, 4));
        p.drawRoundedRect(QRectF(8.5, 11, 6, 4.5), 2, 2);
      }
      break;
    }
    case imgTip:
      p.setPen(QPen(gold.darker(160), 1));
      p.setBrush(QColor(255, 230, 120));
      p.drawEllipse(QRectF(3.5, 1, 9, 9));
      p.setBrush(grey);
      p.drawRect(QRectF(6, 10.5, 4, 3.5));
      break;
    case imgHistory:
      p.setPen(QPen(blue, 1.4));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.drawLine(QPointF(8, 8), QPointF(8, 4));
      p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
      break;
    case imgConnParameters:
      plug(blue, false);
      p.setPen(QPen(grey, 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(9, 9, 6, 6));
      break;
    case imgMessages:
      p.setPen(QPen(blue.darker(130), 1));
      p.setBrush(QColor(230, 240, 255));
      p.drawRect(QRectF(1, 3, 14, 10));
      p.drawLine(QPointF(1, 3), QPointF(8, 9));
      p.drawLine(QPointF(15, 3), QPointF(8, 9));
      break;
    default: {
      struct Tile {
        int index;
        const char* letter;
        QColor colour;
      };
      static const Tile tiles[] = {
          {imgPupil, "У", QColor(40, 90, 170)},      {imgEmployee, "С", QColor(40, 150, 60)},
          {imgStudyPlan, "П", QColor(130, 70, 160)}, {imgTestResult, "5", QColor(200, 50, 40)},
          {imgAttestation, "А", QColor(220, 140, 30)}, {imgSchedule, "Р", QColor(30, 140, 150)},
          {imgTeachingLoad, "Н", QColor(90, 110, 40)}, {imgMicroregion, "М", QColor(150, 90, 50)},
          {imgOrders, "§", QColor(110, 110, 120)},   {imgSz, "З", QColor(60, 60, 140)},
          {imgStatistics, "Σ", QColor(30, 110, 90)}, {imgCheck, "✓", QColor(170, 40, 90)},
          {imgPassport, "Ш", QColor(50, 120, 200)}};
      for (const Tile& tile : tiles) {
        if (tile.index != index) continue;
        p.setPen(QPen(tile.colour.darker(140), 1));
        p.setBrush(tile.colour);
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QString::fromUtf8(tile.letter));
      }
      break;
    }
  }
}

QPixmap picture(int index, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 16.0, size / 16.0);
  drawPicture(painter, index);
  return pixmap;
}

} // namespace

TdmImages::TdmImages(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("dmImages"));
  ilMain = new forms::TImageList(QStringLiteral("ilMain"), 16, 16, this);
  ilMain24 = new forms::TImageList(QStringLiteral("ilMain24"), 24, 24, this);
  ilReportButtons = new forms::TImageList(QStringLiteral("ilReportButtons"), 16, 16, this);
  ilReportButtons24 = new forms::TImageList(QStringLiteral("ilReportButtons24"), 24, 24, this);
  for (int i = 0; i < imgMainImageCount; ++i) {
    ilMain->Add(picture(i, 16));
    ilMain24->Add(picture(i, 24));
  }
  if (!dmImages) dmImages = this;
}

TdmImages::~TdmImages() {
  if (dmImages == this) dmImages = nullptr;
}

} // namespace shell
