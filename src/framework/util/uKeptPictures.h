// Pictures kept and copied in place of drawing again: the grid's cells, check boxes and titles,
// and the scroll bars of the views whose bars are drawn again at every change of their rows.
#pragma once

#include <functional>
#include <memory>

#include <QAbstractScrollArea>
#include <QCache>
#include <QColor>
#include <QImage>
#include <QPainter>

class QAbstractScrollArea;
class QStyle;

namespace util {

// Gives the view's two scroll bars a style of the application's kind that keeps the picture
// of a bar and copies it while the bar stays as it was; they look as they did. Keeps the bars'
// own style when the application's kind cannot be made again.
void UseKeptScrollBars(QAbstractScrollArea* area);

// The style itself (one for the program), or null when the application's style cannot be made
// again by its name.
QStyle* KeptScrollBarStyle();

// The image a painter draws into, of a format a kept picture is copied into as it is, with no
// transformation but a move by whole pixels, full opacity and plain blending; null otherwise.
const QImage* RasterTarget(const QPainter* painter);

// Draws a kept picture at a place, making it when the cache has none: an image of the format,
// filled with the colour under it and drawn once, which costs its size in kilobytes; one larger
// than the whole cache is drawn and not kept. A picture just made that `keep` refuses is neither
// drawn nor kept, and the answer is false: the caller draws in place.
template <class Key>
bool DrawKeptPicture(QCache<Key, QImage>& pictures, Key key, QPainter* painter, const QPoint& at,
                     const QSize& size, QImage::Format format, const QColor& under,
                     const std::function<void(QPainter*)>& draw,
                     bool (*keep)(const QImage&) = nullptr) {
  if (const QImage* kept = pictures.object(key)) {
    painter->drawImage(at, *kept);
    return true;
  }
  const qreal ratio = painter->device()->devicePixelRatio();
  auto made = std::make_unique<QImage>(size * ratio, format);
  made->setDevicePixelRatio(ratio);
  made->fill(under);
  {
    QPainter drawing(made.get());
    drawing.setRenderHints(painter->renderHints());
    draw(&drawing);
  }
  if (keep && !keep(*made)) return false;
  painter->drawImage(at, *made);
  const qsizetype cost = qMax<qsizetype>(1, made->sizeInBytes() / 1024);
  if (cost <= pictures.maxCost()) pictures.insert(std::move(key), made.release(), cost);
  return true;
}

}  // namespace util
