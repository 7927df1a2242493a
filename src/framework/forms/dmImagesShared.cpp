#include "dmImagesShared.h"

#include <cmath>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

#include "uToolbar.h"

namespace forms {

namespace {

// The simple shapes the pictures are drawn from.
enum class Glyph {
  Document, Folder, Save, Refresh, Gear, Tree, TreeHidden, Expand, Eye, Unused, Check, Cross,
  Minus, Plus, Person, Book, Magnifier, Printer, Arrow, Table, Card, Clock, Star, Key,
  // Drawn only where a picture names it (not among the shapes of the other indices).
  Copy, Pencil
};

struct Picture {
  Glyph glyph;
  QColor colour;
};

// Pictures whose meaning other windows rely on; every other index gets a shape and colour of
// its own from the order of the shapes and a turn of the colour wheel.
Picture mainPicture(int index) {
  switch (index) {
    // Adding, editing, copying, saving and deleting each have a picture of their own: a list's
    // "Видалити" must not look like an editor's "Зберегти".
    case kImageAdd:
    case kImageInsert: return {Glyph::Plus, QColor(40, 150, 60)};
    case kImageEdit: return {Glyph::Pencil, QColor(200, 150, 40)};
    case kImageCopy: return {Glyph::Copy, QColor(40, 90, 170)};
    case kImageSave: return {Glyph::Save, QColor(40, 90, 170)};
    case kImageDelete: return {Glyph::Cross, QColor(200, 40, 40)};
    case 4: return {Glyph::Refresh, QColor(40, 140, 60)};
    case 9: return {Glyph::Tree, QColor(60, 120, 60)};
    case 10: return {Glyph::TreeHidden, QColor(120, 120, 120)};
    case 18: return {Glyph::Gear, QColor(90, 90, 110)};
    // The accounts' items: adding, editing and deleting a user or a group.
    case 19: return {Glyph::Plus, QColor(40, 150, 60)};
    case 20: return {Glyph::Pencil, QColor(200, 150, 40)};
    case 21: return {Glyph::Cross, QColor(200, 40, 40)};
    case 52: return {Glyph::Refresh, QColor(40, 110, 170)};
    case 66: return {Glyph::Expand, QColor(60, 120, 60)};
    case 71: return {Glyph::Eye, QColor(60, 60, 140)};
    case 92: return {Glyph::Unused, QColor(160, 60, 40)};
    default: break;
  }
  const int glyphs = int(Glyph::Key) + 1;
  return {Glyph(index % glyphs), QColor::fromHsv((index * 47) % 360, 170, 170)};
}

Picture studentPicture(int index) {
  switch (index) {
    case 31: return {Glyph::Folder, QColor(220, 170, 60)};
    case 44: return {Glyph::Card, QColor(40, 90, 170)};
    case 72: return {Glyph::Cross, QColor(200, 40, 40)};
    case 73: return {Glyph::Check, QColor(40, 150, 60)};
    case 125: return {Glyph::Person, QColor(40, 90, 170)};
    case 127: return {Glyph::Minus, QColor(130, 130, 130)};
    default: break;
  }
  return mainPicture(index + 79);
}

Picture privilegePicture(int index) {
  static const Picture pictures[] = {{Glyph::Check, QColor(40, 150, 60)},
                                     {Glyph::Cross, QColor(200, 40, 40)},
                                     {Glyph::Minus, QColor(130, 130, 130)},
                                     {Glyph::Person, QColor(40, 90, 170)},
                                     {Glyph::Key, QColor(200, 150, 40)}};
  return pictures[index];
}

void drawGlyph(QPainter& p, const Picture& picture, double s) {
  const QColor c = picture.colour;
  p.setPen(QPen(c.darker(150), s / 16.0));
  p.setBrush(c.lighter(150));
  const auto r = [s](double x, double y, double w, double h) {
    return QRectF(x * s / 16, y * s / 16, w * s / 16, h * s / 16);
  };
  const auto pt = [s](double x, double y) { return QPointF(x * s / 16, y * s / 16); };
  switch (picture.glyph) {
    case Glyph::Document:
      p.setBrush(Qt::white);
      p.drawRect(r(3, 1, 10, 14));
      for (int i = 0; i < 3; ++i) p.drawLine(pt(5, 5 + 3 * i), pt(11, 5 + 3 * i));
      break;
    case Glyph::Copy:
      p.setBrush(Qt::white);
      p.drawRect(r(1, 1, 9, 11));
      p.drawRect(r(6, 4, 9, 11));
      for (int i = 0; i < 3; ++i) p.drawLine(pt(8, 7 + 2.5 * i), pt(13, 7 + 2.5 * i));
      break;
    case Glyph::Pencil:
      p.drawPolygon(QPolygonF({pt(11, 1), pt(15, 5), pt(5, 15), pt(1, 15), pt(1, 11)}));
      p.drawLine(pt(9, 3), pt(13, 7));
      break;
    case Glyph::Folder:
      p.drawRect(r(1, 4, 14, 10));
      p.drawRect(r(1, 2, 6, 2));
      break;
    case Glyph::Save:
      p.drawRect(r(2, 2, 12, 12));
      p.setBrush(Qt::white);
      p.drawRect(r(4, 2, 8, 5));
      p.drawRect(r(5, 10, 6, 4));
      break;
    case Glyph::Refresh:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(c, s / 8));
      p.drawArc(r(3, 3, 10, 10), 30 * 16, 280 * 16);
      p.setBrush(c);
      p.drawPolygon(QPolygonF({pt(12, 1), pt(15, 6), pt(10, 6)}));
      break;
    case Glyph::Gear:
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(pt(8, 8));
        p.rotate(45 * i);
        p.drawRect(QRectF(-s / 16, -7 * s / 16, 2 * s / 16, 3 * s / 16));
        p.restore();
      }
      p.drawEllipse(r(3, 3, 10, 10));
      p.setBrush(Qt::white);
      p.drawEllipse(r(6, 6, 4, 4));
      break;
    case Glyph::Tree:
    case Glyph::TreeHidden:
      p.drawLine(pt(4, 3), pt(4, 13));
      p.drawLine(pt(4, 8), pt(9, 8));
      p.drawLine(pt(4, 13), pt(9, 13));
      p.drawRect(r(2, 1, 4, 3));
      p.drawRect(r(9, 6, 5, 4));
      p.drawRect(r(9, 11, 5, 4));
      if (picture.glyph == Glyph::TreeHidden) {
        p.setPen(QPen(QColor(200, 40, 40), s / 8));
        p.drawLine(pt(1, 15), pt(15, 1));
      }
      break;
    case Glyph::Expand:
      p.drawRect(r(2, 2, 12, 12));
      p.drawLine(pt(5, 8), pt(11, 8));
      p.drawLine(pt(8, 5), pt(8, 11));
      break;
    case Glyph::Eye:
      p.drawEllipse(r(1, 4, 14, 8));
      p.setBrush(c.darker(150));
      p.drawEllipse(r(6, 6, 4, 4));
      break;
    case Glyph::Unused:
      p.setBrush(Qt::white);
      p.drawRect(r(3, 1, 10, 14));
      p.setPen(QPen(c, s / 8));
      p.drawLine(pt(3, 15), pt(13, 1));
      break;
    case Glyph::Check:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(c, s / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({pt(3, 8), pt(7, 12), pt(13, 4)}));
      break;
    case Glyph::Cross:
      p.drawEllipse(r(1, 1, 14, 14));
      p.setPen(QPen(Qt::white, s / 8));
      p.drawLine(pt(5, 5), pt(11, 11));
      p.drawLine(pt(11, 5), pt(5, 11));
      break;
    case Glyph::Minus:
      p.drawRoundedRect(r(2, 6, 12, 4), s / 16, s / 16);
      break;
    case Glyph::Plus:
      p.drawRect(r(6, 2, 4, 12));
      p.drawRect(r(2, 6, 12, 4));
      break;
    case Glyph::Person:
      p.drawEllipse(r(5, 1, 6, 6));
      p.drawChord(r(2, 8, 12, 14), 0, 180 * 16);
      break;
    case Glyph::Book:
      p.drawRect(r(2, 2, 12, 12));
      p.drawLine(pt(8, 2), pt(8, 14));
      break;
    case Glyph::Magnifier:
      p.setBrush(Qt::white);
      p.drawEllipse(r(2, 2, 8, 8));
      p.setPen(QPen(c.darker(150), s / 6));
      p.drawLine(pt(9, 9), pt(14, 14));
      break;
    case Glyph::Printer:
      p.drawRect(r(1, 6, 14, 6));
      p.setBrush(Qt::white);
      p.drawRect(r(4, 2, 8, 4));
      p.drawRect(r(4, 10, 8, 5));
      break;
    case Glyph::Arrow:
      p.drawPolygon(QPolygonF({pt(2, 6), pt(9, 6), pt(9, 2), pt(15, 8), pt(9, 14), pt(9, 10),
                               pt(2, 10)}));
      break;
    case Glyph::Table:
      p.setBrush(Qt::white);
      p.drawRect(r(1, 2, 14, 12));
      p.drawLine(pt(1, 6), pt(15, 6));
      p.drawLine(pt(1, 10), pt(15, 10));
      p.drawLine(pt(6, 2), pt(6, 14));
      break;
    case Glyph::Card:
      p.drawRect(r(1, 3, 14, 10));
      p.setBrush(Qt::white);
      p.drawEllipse(r(3, 5, 4, 5));
      p.drawLine(pt(9, 6), pt(13, 6));
      p.drawLine(pt(9, 9), pt(13, 9));
      break;
    case Glyph::Clock:
      p.setBrush(Qt::white);
      p.drawEllipse(r(1, 1, 14, 14));
      p.drawLine(pt(8, 8), pt(8, 4));
      p.drawLine(pt(8, 8), pt(11, 9));
      break;
    case Glyph::Star: {
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 ? 3.0 : 7.0) * s / 16;
        const double angle = M_PI / 5 * i - M_PI / 2;
        star << QPointF(s / 2 + radius * std::cos(angle), s / 2 + radius * std::sin(angle));
      }
      p.drawPolygon(star);
      break;
    }
    case Glyph::Key:
      p.drawEllipse(r(1, 5, 6, 6));
      p.drawRect(r(7, 7, 8, 2));
      p.drawRect(r(12, 9, 2, 3));
      break;
  }
}

QPixmap drawPicture(const Picture& picture, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  drawGlyph(painter, picture, size);
  return pixmap;
}

template <typename PictureOf>
void fillPair(TImageList* small, TImageList* large, int count, PictureOf pictureOf) {
  for (int i = 0; i < count; ++i) {
    const Picture picture = pictureOf(i);
    small->Add(drawPicture(picture, 16));
    if (large) large->Add(drawPicture(picture, 24));
  }
}

} // namespace

TdmImagesShared::TdmImagesShared(QObject* owner) : QObject(owner) {
  setObjectName("dmImagesShared");
  ilMain = new TImageList("ilMain", 16, 16, this);
  ilMain24 = new TImageList("ilMain24", 24, 24, this);
  ilStudent = new TImageList("ilStudent", 16, 16, this);
  ilStudent24 = new TImageList("ilStudent24", 24, 24, this);
  ilPrivilegeButtons = new TImageList("ilPrivilegeButtons", 16, 16, this);
  ilReportButtons = new TImageList("ilReportButtons", 16, 16, this);
  ilReportButtons24 = new TImageList("ilReportButtons24", 24, 24, this);
  fillPair(ilMain, ilMain24, 79, mainPicture);
  fillPair(ilStudent, ilStudent24, 128, studentPicture);
  fillPair(ilPrivilegeButtons, nullptr, 5, privilegePicture);
}

QIcon ProgramEmblem() {
  // An open book in the blue of the about box, at the sizes a window system asks for.
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64})
    icon.addPixmap(drawPicture({Glyph::Book, QColor(30, 80, 150)}, size));
  return icon;
}

TdmImagesShared& dmImagesShared() {
  static QPointer<TdmImagesShared> instance;
  if (!instance) instance = new TdmImagesShared(qApp);
  return *instance;
}

} // namespace forms
