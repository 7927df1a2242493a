#include "cReportRenderer.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "uReportFunctions.h"

namespace reports {

namespace {

// Texts are measured at ten times the resolution of the points they are placed in.
constexpr int kMeasureDpi = 720;
constexpr int kMaxPages = 100000;

const QImage& measureDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
    return image;
  }();
  return device;
}

[[noreturn]] void fail(const QString& message) { throw TReportLayoutError{message}; }

QString variableText(TReportVariableKind kind, int page, int pages, const QDateTime& at) {
  switch (kind) {
    case TReportVariableKind::PageNumber: return QString::number(page);
    case TReportVariableKind::PageCount: return QString::number(pages);
    case TReportVariableKind::PageNofM: return QStringLiteral("Сторінка %1 з %2").arg(page).arg(pages);
    case TReportVariableKind::Date: return at.date().toString(QStringLiteral("dd.MM.yyyy"));
    case TReportVariableKind::Time: return at.time().toString(QStringLiteral("HH:mm"));
    case TReportVariableKind::DateTime: return at.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  }
  return {};
}

int textFlags(const TReportObject& o) {
  return int(o.alignment) | (o.wordWrap ? int(Qt::TextWordWrap) : 0);
}

} // namespace

// ---- data --------------------------------------------------------------------------------------

void TReportData::Add(TReportPipeline* pipeline) { pipelines_.insert(pipeline->Name().toUpper(), pipeline); }

TReportPipeline* TReportData::Find(const QString& name) const { return pipelines_.value(name.toUpper()); }

TReportPipeline* TReportData::Get(const QString& name) const {
  TReportPipeline* p = Find(name);
  if (!p) fail(QStringLiteral("У звіті немає джерела даних «%1», яке називає макет.").arg(name));
  return p;
}

// ---- the rendered report -----------------------------------------------------------------------

QString TRenderedReport::ItemText(int page, const TPageItem& item) const {
  return item.kind == TPageItem::Variable ? variableText(item.variable, page + 1, PageCount(), printedAt)
                                          : item.text;
}

void TRenderedReport::PaintPage(QPainter& painter, int page) const {
  if (page < 0 || page >= PageCount()) return;
  QPaintDevice* device = painter.device();
  const double sx = device->logicalDpiX() / 72.0, sy = device->logicalDpiY() / 72.0;
  auto map = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
  int currentFont = -1;
  for (const TPageItem& item : pages[std::size_t(page)].items) {
    switch (item.kind) {
      case TPageItem::Text:
      case TPageItem::Variable: {
        if (item.font != currentFont) {
          painter.setFont(QFont(fonts[std::size_t(item.font)], device));
          currentFont = item.font;
        }
        painter.setPen(item.color);
        const QString text = ItemText(page, item);
        const QRectF r = map(item.rect);
        if (item.angle == 90) {
          painter.save();
          painter.translate(r.left(), r.bottom());
          painter.rotate(-90);
          painter.drawText(QRectF(0, 0, r.height(), r.width()), item.flags, text);
          painter.restore();
        } else {
          painter.drawText(r, item.flags, text);
        }
        break;
      }
      case TPageItem::Line: {
        painter.setPen(QPen(item.color, std::max(item.lineWidth * sx, 1.0)));
        const QRectF r = map(item.rect);
        painter.drawLine(r.topLeft(), r.width() >= r.height() ? QPointF(r.right(), r.top()) : QPointF(r.left(), r.bottom()));
        break;
      }
      case TPageItem::Border: {
        painter.setPen(QPen(item.color, std::max(item.lineWidth * sx, 1.0)));
        const QRectF r = map(item.rect);
        if (item.borders & 1) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.borders & 2) painter.drawLine(r.topLeft(), r.topRight());
        if (item.borders & 4) painter.drawLine(r.topRight(), r.bottomRight());
        if (item.borders & 8) painter.drawLine(r.bottomLeft(), r.bottomRight());
        break;
      }
      case TPageItem::Image:
        painter.drawImage(map(item.rect), item.image);
        break;
    }
  }
}

bool TRenderedReport::Find(const QString& text, int* page, int* item) const {
  if (text.isEmpty()) return false;
  for (int p = std::max(*page, 0); p < PageCount(); ++p) {
    const auto& items = pages[std::size_t(p)].items;
    for (int i = p == *page ? std::max(*item, 0) : 0; i < int(items.size()); ++i) {
      const TPageItem& it = items[std::size_t(i)];
      if ((it.kind == TPageItem::Text || it.kind == TPageItem::Variable) &&
          ItemText(p, it).contains(text, Qt::CaseInsensitive)) {
        *page = p;
        *item = i;
        return true;
      }
    }
  }
  return false;
}

void TRenderedReport::PaintPages(QPagedPaintDevice* device, int from, int to) const {
  if (to <= 0 || to > PageCount()) to = PageCount();
  from = std::max(from, 1);
  QPainter painter(device);
  for (int p = from; p <= to; ++p) {
    if (p > from) device->newPage();
    PaintPage(painter, p - 1);
  }
}

bool TRenderedReport::ExportPdf(const QString& fileName, QString* error) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("Не вдалося записати файл «%1»: %2").arg(fileName, file.errorString());
    return false;
  }
  {
    QPdfWriter pdf(&file);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("АС \"Тарвін\""));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    PaintPages(&pdf);
  }
  if (!file.commit()) {
    if (error) *error = QStringLiteral("Не вдалося записати файл «%1»: %2").arg(fileName, file.errorString());
    return false;
  }
  return true;
}

bool TRenderedReport::ExportPng(const QString& fileName, QStringList* written, QString* error) const {
  constexpr int dpi = 150;
  const QFileInfo info(fileName);
  const QString base = info.path() + u'/' + info.completeBaseName();
  for (int p = 0; p < PageCount(); ++p) {
    QImage image(int(std::ceil(pageWidth * dpi / 72)), int(std::ceil(pageHeight * dpi / 72)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      PaintPage(painter, p);
    }
    const QString name = PageCount() == 1 ? fileName : QStringLiteral("%1-%2.png").arg(base).arg(p + 1);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
      if (error) *error = QStringLiteral("Не вдалося записати файл «%1»: %2").arg(name, file.errorString());
      return false;
    }
    if (written) written->append(name);
  }
  return true;
}

// ---- rendering ---------------------------------------------------------------------------------

TReportRenderer::TReportRenderer(TReportLayout& layout, const TReportData& data)
    : layout_(layout), data_(data) {}

int TReportRenderer::fontIndex(const TReportObject& o) {
  const QString name = o.fontName.isEmpty() ? layout_.fontName : o.fontName;
  const double size = o.fontSize > 0 ? o.fontSize : layout_.fontSize;
  const QString key = QStringLiteral("%1|%2|%3%4%5").arg(name).arg(size).arg(o.bold).arg(o.italic).arg(o.underline);
  const auto it = fontIndexes_.constFind(key);
  if (it != fontIndexes_.cend()) return *it;
  QFont font(name);
  font.setPointSizeF(size);
  font.setBold(o.bold);
  font.setItalic(o.italic);
  font.setUnderline(o.underline);
  out_.fonts.push_back(font);
  const int index = int(out_.fonts.size()) - 1;
  fontIndexes_.insert(key, index);
  return index;
}

QString TReportRenderer::formatValue(const QVariant& value, const QString& format) const {
  if (value.isNull() || !value.isValid()) return {};
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    case QMetaType::QDateTime:
      return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm") : format);
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (format.startsWith(u"0.")) return QString::number(d, 'f', int(format.size() - 2));
      if (format == u"0") return QString::number(std::round(d), 'f', 0);
      return QString::number(d, 'g', 15);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
      if (format.startsWith(u"0.")) return QString::number(value.toDouble(), 'f', int(format.size() - 2));
      return value.toString();
    default:
      return value.toString();
  }
}

QString TReportRenderer::objectText(const TReportObject& o) {
  switch (o.kind) {
    case TReportObjectKind::Label:
    case TReportObjectKind::Memo:
      return o.text;
    case TReportObjectKind::Field:
      return formatValue(data_.Get(o.pipeline)->Value(o.field), o.format);
    case TReportObjectKind::RecCount: {
      const auto* f = dynamic_cast<const TRecCount*>(FindReportFunction(QStringLiteral("RecCount")));
      if (!f) fail(QStringLiteral("Функцію звітів RecCount не зареєстровано."));
      return QString::number(f->Execute(data_.Get(o.pipeline)));
    }
    default:
      return {};
  }
}

double TReportRenderer::measureBand(TReportBand* band, std::vector<QString>& texts, std::vector<double>& heights) {
  texts.resize(band->objects.size());
  heights.resize(band->objects.size());
  double height = band->height;
  for (std::size_t i = 0; i < band->objects.size(); ++i) {
    const TReportObject& o = band->objects[i];
    texts[i] = objectText(o);
    heights[i] = o.height;
    if (o.stretch && !texts[i].isEmpty() && o.angle == 0) {
      const QFontMetricsF metrics(out_.fonts[std::size_t(fontIndex(o))], const_cast<QImage*>(&measureDevice()));
      const double scale = kMeasureDpi / 72.0;
      const QRectF needed = metrics.boundingRect(QRectF(0, 0, o.width * scale, 1e6), textFlags(o), texts[i]);
      heights[i] = std::max(o.height, needed.height() / scale + 1);
      height = std::max(height, o.top + heights[i]);
    }
  }
  return height;
}

void TReportRenderer::addObject(TReportPage& page, const TReportObject& o, const QString& text, double x,
                                double y, double height) {
  const QRectF rect(x + o.left, y + o.top, o.width, height);
  switch (o.kind) {
    case TReportObjectKind::Line: {
      TPageItem item;
      item.kind = TPageItem::Line;
      item.rect = rect;
      item.color = o.color;
      item.lineWidth = o.lineWidth;
      page.items.push_back(std::move(item));
      return;
    }
    case TReportObjectKind::Image: {
      QImage image = o.image;
      if (!o.field.isEmpty() && !o.pipeline.isEmpty())
        image = QImage::fromData(data_.Get(o.pipeline)->Value(o.field).toByteArray());
      if (image.isNull()) return;
      TPageItem item;
      item.kind = TPageItem::Image;
      item.rect = rect;
      item.image = image;
      page.items.push_back(std::move(item));
      return;
    }
    default:
      break;
  }
  if (!o.border.isEmpty()) {
    TPageItem b;
    b.kind = TPageItem::Border;
    b.rect = rect;
    b.color = o.color;
    b.lineWidth = o.lineWidth;
    b.borders = quint8((o.border.contains(u'l') ? 1 : 0) | (o.border.contains(u't') ? 2 : 0) |
                       (o.border.contains(u'r') ? 4 : 0) | (o.border.contains(u'b') ? 8 : 0));
    page.items.push_back(std::move(b));
  }
  if (o.kind != TReportObjectKind::Variable && text.isEmpty()) return;
  TPageItem item;
  item.kind = o.kind == TReportObjectKind::Variable ? TPageItem::Variable : TPageItem::Text;
  item.variable = o.variable;
  item.rect = rect.adjusted(o.border.isEmpty() ? 0 : 1, 0, o.border.isEmpty() ? 0 : -1, 0);
  item.text = text;
  item.font = fontIndex(o);
  item.flags = textFlags(o);
  item.angle = qint16(o.angle);
  item.color = o.color;
  page.items.push_back(std::move(item));
}

void TReportRenderer::placePageBands() {
  TReportPage& page = out_.pages.back();
  y_ = layout_.marginTop;
  bottom_ = layout_.pageHeight - layout_.marginBottom;
  if (TReportBand* footer = layout_.pageFooter.get()) {
    std::vector<QString> texts;
    std::vector<double> heights;
    const double h = measureBand(footer, texts, heights);
    bottom_ -= h;
    for (std::size_t i = 0; i < footer->objects.size(); ++i)
      addObject(page, footer->objects[i], texts[i], layout_.marginLeft, bottom_, heights[i]);
  }
  if (TReportBand* header = layout_.pageHeader.get()) {
    std::vector<QString> texts;
    std::vector<double> heights;
    const double h = measureBand(header, texts, heights);
    for (std::size_t i = 0; i < header->objects.size(); ++i)
      addObject(page, header->objects[i], texts[i], layout_.marginLeft, y_, heights[i]);
    y_ += h;
  }
}

void TReportRenderer::newPage() {
  if (int(out_.pages.size()) >= kMaxPages)
    fail(QStringLiteral("Звіт має понад %1 сторінок; його не надруковано.").arg(kMaxPages));
  out_.pages.emplace_back();
  placePageBands();
  bodyOnPage_ = false;
}

void TReportRenderer::fillCrossTabs(TReportBand* band) {
  for (CrossTabState& c : crossTabs_) {
    if (c.detailBand != band) continue;
    for (const auto& [id, index] : std::as_const(c.columns)) band->objects[std::size_t(index)].text = QStringLiteral("-");
    if (c.crossTab->valuePipeline.isEmpty()) continue;
    TReportPipeline* values = data_.Get(c.crossTab->valuePipeline);
    values->OpenForMaster();
    for (bool more = values->First(); more; more = values->Next()) {
      const QString id = values->Value(c.crossTab->valueIdField).toString();
      const auto it = std::lower_bound(c.columns.cbegin(), c.columns.cend(), id,
                                       [](const auto& column, const QString& key) { return column.first < key; });
      if (it != c.columns.cend() && it->first == id)
        band->objects[std::size_t(it->second)].text = formatValue(values->Value(c.crossTab->valueField), {});
    }
  }
}

void TReportRenderer::printBand(TReportBand* band) {
  if (!band) return;
  fillCrossTabs(band);
  std::vector<QString> texts;
  std::vector<double> heights;
  const double height = measureBand(band, texts, heights);
  // A band that does not fit begins a new page; one taller than a page is cut at its foot.
  if (y_ + height > bottom_ && bodyOnPage_) newPage();
  bodyOnPage_ = true;
  TReportPage& page = out_.pages.back();
  const double top = y_;
  for (std::size_t i = 0; i < band->objects.size(); ++i)
    addObject(page, band->objects[i], texts[i], layout_.marginLeft, top, heights[i]);
  y_ = std::max(top + height, y_);
  for (TReportSubreport& s : band->subreports) {
    y_ = std::max(y_, top + s.top);
    TReportPipeline* pipeline = data_.Get(s.pipeline);
    pipeline->OpenForMaster();
    printBand(s.title.get());
    for (bool more = pipeline->First(); more; more = pipeline->Next()) printBand(s.detail.get());
    printBand(s.summary.get());
  }
}

void TReportRenderer::prepareCrossTabs() {
  const auto* create = dynamic_cast<const TCreateTitleForCrossTab*>(
      FindReportFunction(QStringLiteral("CreateTitleForCrossTab")));
  if (!layout_.crossTabs.empty() && !create)
    fail(QStringLiteral("Функцію звітів CreateTitleForCrossTab не зареєстровано."));
  for (const TReportCrossTab& crossTab : layout_.crossTabs) {
    CrossTabState state{&crossTab, layout_.band(crossTab.detailBand), {}};
    create->Execute(data_.Get(crossTab.titlePipeline), layout_.band(crossTab.titleBand), state.detailBand, crossTab.idField,
                    crossTab.nameField, crossTab.top, crossTab.left, crossTab.width, crossTab.titleHeight, &state.columns);
    crossTabs_.push_back(std::move(state));
  }
}

TRenderedReport TReportRenderer::Render() {
  out_ = TRenderedReport{};
  out_.pageWidth = layout_.pageWidth;
  out_.pageHeight = layout_.pageHeight;
  out_.printedAt = QDateTime::currentDateTime();
  fontIndexes_.clear();
  crossTabs_.clear();
  prepareCrossTabs();
  newPage();
  printBand(layout_.title.get());
  if (TReportBand* detail = layout_.detail.get()) {
    TReportPipeline* main = data_.Get(detail->pipeline);
    const std::size_t groups = layout_.groups.size();
    auto groupValues = [&] {
      std::vector<QVariant> values(groups);
      for (std::size_t g = 0; g < groups; ++g)
        values[g] = data_.Get(layout_.groups[g].pipeline)->Value(layout_.groups[g].field);
      return values;
    };
    // The outermost group whose value differs; every group inside it breaks with it.
    auto firstBroken = [&](const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
      for (std::size_t g = 0; g < groups; ++g)
        if (a[g] != b[g]) return g;
      return groups;
    };
    auto footers = [&](std::size_t from) {
      for (std::size_t g = groups; g-- > from;) printBand(layout_.groups[g].footer.get());
    };
    bool more = main->First();
    std::size_t broken = 0;  // the first record opens every group
    while (more) {
      for (std::size_t g = broken; g < groups; ++g) printBand(layout_.groups[g].header.get());
      printBand(detail);
      const std::vector<QVariant> current = groupValues();
      more = main->Next();
      if (!more) {
        footers(0);  // past the last record the pipeline stays on it
        break;
      }
      broken = firstBroken(current, groupValues());
      if (broken < groups) {
        // A group's footer shows the last record of its group.
        main->Prior();
        footers(broken);
        main->Next();
      }
    }
  }
  printBand(layout_.summary.get());
  return std::move(out_);
}

} // namespace reports
