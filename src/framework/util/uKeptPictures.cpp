#include "uKeptPictures.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCache>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace util {

namespace {

// A list's view lays its scroll bars out again at every change of its rows, and Qt then paints
// them afresh even where nothing changed. Drawing a bar is costly out of proportion: Qt's
// raster engine hands a batch of more than 95 spans to its thread pool and waits for it, and
// the style's lines along a bar are one span per pixel, so each repaint of a bar a few hundred
// pixels long woke the pool's threads for a handful of pixels at a time (half a millisecond for
// a list's vertical bar, more for its horizontal one, mostly wake-ups). The picture of a bar
// depends only on what the key below holds; it is kept and copied while they stay.
struct TBarKey {
  QSize size;
  int orientation = 0;
  int minimum = 0;
  int maximum = 0;
  int position = 0;
  int page = 0;
  int single = 0;
  int flags = 0; // upside down, direction
  int state = 0;
  int subControls = 0;
  int active = 0;
  qint64 palette = 0;
  int format = 0;
  qreal ratio = 1;
  bool operator==(const TBarKey& o) const {
    return size == o.size && orientation == o.orientation && minimum == o.minimum &&
           maximum == o.maximum && position == o.position && page == o.page &&
           single == o.single && flags == o.flags && state == o.state &&
           subControls == o.subControls && active == o.active && palette == o.palette &&
           format == o.format && ratio == o.ratio;
  }
};

size_t qHash(const TBarKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.size.width(), key.size.height(), key.orientation, key.minimum,
                    key.maximum, key.position, key.page, key.state, key.active, key.palette);
}

// Costs in kilobytes: a few hundred bars of the windows open at once.
QCache<TBarKey, QImage>& barPictures() {
  static QCache<TBarKey, QImage> pictures(8 * 1024);
  return pictures;
}

bool opaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) != 255) return false;
  }
  return true;
}

class TKeptScrollBarStyle : public QProxyStyle {
 public:
  explicit TKeptScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const QImage* target = control == CC_ScrollBar && bar ? RasterTarget(painter) : nullptr;
    if (!target || bar->rect.isEmpty()) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    TBarKey key{bar->rect.size(),
                int(bar->orientation),
                bar->minimum,
                bar->maximum,
                bar->sliderPosition,
                bar->pageStep,
                bar->singleStep,
                int(bar->upsideDown) | int(bar->direction) << 1,
                int(bar->state),
                int(bar->subControls),
                int(bar->activeSubControls),
                bar->palette.cacheKey(),
                int(target->format()),
                ratio};
    // Drawn on nothing: a bar that covers all of its place is the same picture wherever it
    // stands; one that lets what is under it show through is drawn in place, every time.
    const bool kept = DrawKeptPicture(
        barPictures(), std::move(key), painter, bar->rect.topLeft(), bar->rect.size(),
        QImage::Format_ARGB32_Premultiplied, Qt::transparent,
        [&](QPainter* drawing) {
          drawing->setFont(painter->font());
          drawing->setPen(painter->pen());
          drawing->setBrush(painter->brush());
          drawing->setLayoutDirection(painter->layoutDirection());
          drawing->translate(-bar->rect.topLeft());
          QProxyStyle::drawComplexControl(control, option, drawing, widget);
        },
        &opaque);
    if (!kept) QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
};

} // namespace

const QImage* RasterTarget(const QPainter* painter) {
  const QPaintEngine* engine = painter->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || painter->opacity() != 1.0 ||
      painter->compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  const QTransform& transform = painter->deviceTransform();
  if (transform.type() > QTransform::TxTranslate || transform.dx() != qRound(transform.dx()) ||
      transform.dy() != qRound(transform.dy()))
    return nullptr;
  const QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(device);
  const QImage::Format format = image->format();
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
             ? image
             : nullptr;
}

QStyle* KeptScrollBarStyle() {
  // One for the program, over a style of the application's kind (a proxy owns its base).
  static QStyle* const style = []() -> QStyle* {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    return base ? new TKeptScrollBarStyle(base) : nullptr;
  }();
  return style;
}

void UseKeptScrollBars(QAbstractScrollArea* area) {
  QStyle* style = KeptScrollBarStyle();
  if (!area || !style) return;
  area->verticalScrollBar()->setStyle(style);
  area->horizontalScrollBar()->setStyle(style);
}

} // namespace util
