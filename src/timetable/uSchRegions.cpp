#include "uSchRegions.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace timetable {

QColor TColorList::GetColor(int index) const {
  if (index < 0 || index >= colors_.size())
    return QApplication::palette().color(QPalette::Base);
  return colors_.at(index);
}

// ---- region calculators -----------------------------------------------------------------------

void TCalculateRect::DrawEdges(QPainter&) const {}

bool TCalculateRect::CalcRect(const QRect& cell, QRect& region) {
  calc(cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height());
  region = QRect(Left, Top, Right - Left, Bottom - Top);
  return true;
}

void TCalculateRect::DrawDivider(QPainter& canvas) const {
  canvas.save();
  canvas.setPen(QPen(QApplication::palette().color(QPalette::Disabled, QPalette::Text), 0,
                     Qt::DotLine));
  DrawEdges(canvas);
  canvas.restore();
}

void TCalculateRect::line(QPainter& canvas, int x1, int y1, int x2, int y2) const {
  canvas.drawLine(x1, y1, x2, y2);
}

void TOneRect::calc(int l, int t, int r, int b) {
  Left = l, Top = t, Right = r, Bottom = b;
}

void TTopRect::calc(int l, int t, int r, int b) {
  const int hh = (b - t) / 2;
  Left = l, Top = t, Right = r, Bottom = b - hh;
}
void TTopRect::DrawEdges(QPainter& canvas) const { line(canvas, Left, Bottom, Right, Bottom); }

void TBottomRect::calc(int l, int t, int r, int b) {
  const int hh = (b - t) / 2;
  Left = l, Top = t + hh, Right = r, Bottom = b;
}
void TBottomRect::DrawEdges(QPainter& canvas) const { line(canvas, Left, Top, Right, Top); }

void TTopLeftRect::calc(int l, int t, int r, int b) {
  const int hw = (r - l) / 2, hh = (b - t) / 2;
  Left = l, Top = t, Right = l + hw, Bottom = t + hh;
}
void TTopLeftRect::DrawEdges(QPainter& canvas) const {
  line(canvas, Right, Top, Right, Bottom);
  line(canvas, Right, Bottom, Left, Bottom);
}

void TTopRightRect::calc(int l, int t, int r, int b) {
  const int hw = (r - l) / 2, hh = (b - t) / 2;
  Left = l + hw, Top = t, Right = r, Bottom = t + hh;
}
void TTopRightRect::DrawEdges(QPainter& canvas) const {
  line(canvas, Left, Top, Left, Bottom);
  line(canvas, Left, Bottom, Right, Bottom);
}

void TBottomLeftRect::calc(int l, int t, int r, int b) {
  const int hw = (r - l) / 2, hh = (b - t) / 2;
  Left = l, Top = t + hh, Right = l + hw, Bottom = b;
}
void TBottomLeftRect::DrawEdges(QPainter& canvas) const {
  line(canvas, Left, Top, Right, Top);
  line(canvas, Right, Top, Right, Bottom);
}

void TBottomRightRect::calc(int l, int t, int r, int b) {
  const int hw = (r - l) / 2, hh = (b - t) / 2;
  Left = l + hw, Top = t + hh, Right = r, Bottom = b;
}
void TBottomRightRect::DrawEdges(QPainter& canvas) const {
  line(canvas, Left, Bottom, Left, Top);
  line(canvas, Left, Top, Right, Top);
}

// ---- regions ------------------------------------------------------------------------------------

TCellOutput::TCellOutput(std::unique_ptr<TCalculateRect> calculator)
    : calculator_(std::move(calculator)) {}

void TCellOutput::BuildRegions(const TCellRegion& region, List& list) {
  list.clear();
  auto add = [&list](std::unique_ptr<TCalculateRect> calculator) {
    list.push_back(std::make_unique<TCellOutput>(std::move(calculator)));
  };
  if (region.Split == 0) {
    add(std::make_unique<TOneRect>());
  } else if (region.SplitHalves == 0 || (region.TopParts < 2 && region.BottomParts < 2)) {
    add(std::make_unique<TTopRect>());
    add(std::make_unique<TBottomRect>());
  } else {
    if (region.TopParts < 2) {
      add(std::make_unique<TTopRect>());
    } else {
      add(std::make_unique<TTopLeftRect>());
      add(std::make_unique<TTopRightRect>());
    }
    if (region.BottomParts < 2) {
      add(std::make_unique<TBottomRect>());
    } else {
      add(std::make_unique<TBottomLeftRect>());
      add(std::make_unique<TBottomRightRect>());
    }
  }
  if (list.empty()) add(std::make_unique<TOneRect>());
}

void TCellOutput::Paint(QPainter& canvas, const QRect& cell, TDataRgnDraw& data, bool active,
                        bool whole) {
  if (whole)
    rect_ = cell;
  else
    calculator_->CalcRect(cell, rect_);
  const QColor background = canvas.brush().style() == Qt::NoBrush
                                ? QApplication::palette().color(QPalette::Base)
                                : canvas.brush().color();
  canvas.save();
  if (data.Options & rdPicture) {
    if (!data.Picture.isNull()) {
      if (data.Picture.height() > rect_.height() || data.Picture.width() > rect_.width()) {
        canvas.drawImage(rect_, data.Picture);
      } else {
        canvas.fillRect(rect_, data.Color);
        // The colour of the picture's lower left pixel is its transparent colour.
        QImage picture = data.Picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb transparent = picture.pixel(0, picture.height() - 1);
        for (int y = 0; y < picture.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
          for (int x = 0; x < picture.width(); ++x)
            if (line[x] == transparent) line[x] = 0;
        }
        canvas.drawImage(rect_.left() + (rect_.width() - picture.width()) / 2,
                         rect_.top() + (rect_.height() - picture.height()) / 2, picture);
      }
    } else if (data.UserObject) {
      data.UserObject->Draw(canvas, rect_);
    }
  } else if (!(data.Options & rdOwnColor)) {
    canvas.fillRect(rect_, background);
    if (!data.Text.isEmpty()) {
      const QRect textRect = rect_.adjusted(1, 1, 0, 0);
      const QString shown =
          canvas.fontMetrics().elidedText(data.Text, Qt::ElideRight, textRect.width());
      canvas.setPen(QApplication::palette().color(QPalette::Text));
      const int flags = int(data.Alignment | Qt::AlignBottom) | int(Qt::TextSingleLine);
      canvas.drawText(textRect, flags, shown);
    }
  }
  canvas.restore();
  if (!whole) calculator_->DrawDivider(canvas);
  canvas.save();
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(QPen(QColor(Qt::gray), 0, Qt::SolidLine));
  canvas.drawRect(QRect(cell.left(), cell.top(), cell.width() - 1, cell.height() - 1));
  if (active && !whole) {
    canvas.setPen(QPen(QColor(Qt::red), 0, Qt::DotLine));
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    canvas.drawRect(QRect(inner.left(), inner.top(), inner.width() - 1, inner.height() - 1));
  }
  canvas.restore();
}

} // namespace timetable
