#include "cReportLayout.h"

#include <QBuffer>
#include <QDomDocument>

namespace reports {

namespace {

// Bounds of what a layout may ask, so that a damaged or hostile one cannot make the engine
// allocate or loop without end.
constexpr double kMaxPageSide = 14400;  // 200 inches
constexpr int kMaxObjects = 20000;

[[noreturn]] void fail(const QString& message) { throw TReportLayoutError{message}; }

double number(const QDomElement& e, const char* name, double fallback, double min, double max) {
  const QString text = e.attribute(QString::fromLatin1(name));
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !(v >= min && v <= max))
    fail(QStringLiteral("Макет звіту пошкоджено: значення «%1» атрибута %2 елемента <%3> "
                        "неприпустиме.")
             .arg(text.left(40), QString::fromLatin1(name), e.tagName()));
  return v;
}

bool flag(const QDomElement& e, const char* name) {
  const QString v = e.attribute(QString::fromLatin1(name));
  return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

Qt::Alignment alignmentOf(const QString& h, const QString& v) {
  Qt::Alignment a = h == u"center" ? Qt::AlignHCenter : h == u"right" ? Qt::AlignRight : Qt::AlignLeft;
  a |= v == u"top" ? Qt::AlignTop : v == u"bottom" ? Qt::AlignBottom : Qt::AlignVCenter;
  return a;
}

const std::pair<const char*, TReportVariableKind> kVariables[] = {
    {"pageNumber", TReportVariableKind::PageNumber}, {"pageCount", TReportVariableKind::PageCount},
    {"pageNofM", TReportVariableKind::PageNofM},     {"date", TReportVariableKind::Date},
    {"time", TReportVariableKind::Time},             {"dateTime", TReportVariableKind::DateTime}};

const std::pair<const char*, TReportObjectKind> kKinds[] = {
    {"label", TReportObjectKind::Label}, {"memo", TReportObjectKind::Memo},
    {"field", TReportObjectKind::Field}, {"variable", TReportObjectKind::Variable},
    {"line", TReportObjectKind::Line},   {"image", TReportObjectKind::Image},
    {"recCount", TReportObjectKind::RecCount}};

class Reader {
 public:
  explicit Reader(TReportLayout& layout) : layout_(layout) {}

  std::unique_ptr<TReportBand> band(const QDomElement& e, bool detail) {
    auto b = std::make_unique<TReportBand>();
    b->height = number(e, "height", 0, 0, kMaxPageSide);
    b->pipeline = e.attribute(QStringLiteral("pipeline"));
    if (detail && b->pipeline.isEmpty())
      fail(QStringLiteral("Макет звіту пошкоджено: смузі даних <%1> не вказано джерело даних.")
               .arg(e.tagName()));
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
      if (c.tagName() == u"subreport") {
        if (!detail)
          fail(QStringLiteral("Макет звіту пошкоджено: вкладений звіт стоїть поза смугою даних."));
        b->subreports.push_back(subreport(c));
      } else {
        b->objects.push_back(object(c));
      }
    }
    return b;
  }

 private:
  TReportSubreport subreport(const QDomElement& e) {
    TReportSubreport s;
    s.pipeline = e.attribute(QStringLiteral("pipeline"));
    s.top = number(e, "top", 0, 0, kMaxPageSide);
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
      if (c.tagName() == u"title") s.title = band(c, false);
      else if (c.tagName() == u"detail") s.detail = band(c, true);
      else if (c.tagName() == u"summary") s.summary = band(c, false);
      else fail(QStringLiteral("Макет звіту пошкоджено: невідома смуга <%1>.").arg(c.tagName()));
    }
    if (!s.detail || s.pipeline.isEmpty())
      fail(QStringLiteral("Макет звіту пошкоджено: вкладеному звіту бракує смуги даних або джерела."));
    if (s.detail->pipeline != s.pipeline)
      fail(QStringLiteral("Макет звіту пошкоджено: смуга даних вкладеного звіту має інше джерело."));
    return s;
  }

  TReportObject object(const QDomElement& e) {
    if (++objects_ > kMaxObjects) fail(QStringLiteral("Макет звіту пошкоджено: забагато об'єктів."));
    TReportObject o;
    bool known = false;
    for (const auto& [name, kind] : kKinds)
      if (e.tagName() == QLatin1StringView(name)) { o.kind = kind; known = true; }
    if (!known) fail(QStringLiteral("Макет звіту пошкоджено: невідомий об'єкт <%1>.").arg(e.tagName()));
    o.name = e.attribute(QStringLiteral("name"));
    o.left = number(e, "left", 0, -kMaxPageSide, kMaxPageSide);
    o.top = number(e, "top", 0, -kMaxPageSide, kMaxPageSide);
    o.width = number(e, "width", 0, 0, kMaxPageSide);
    o.height = number(e, "height", 0, 0, kMaxPageSide);
    o.pipeline = e.attribute(QStringLiteral("pipeline"));
    o.field = e.attribute(QStringLiteral("field"));
    o.format = e.attribute(QStringLiteral("format"));
    o.fontName = e.attribute(QStringLiteral("font"));
    o.fontSize = number(e, "size", 0, 0, 400);
    o.bold = flag(e, "bold");
    o.italic = flag(e, "italic");
    o.underline = flag(e, "underline");
    if (e.hasAttribute(QStringLiteral("color"))) {
      o.color = QColor::fromString(e.attribute(QStringLiteral("color")));
      if (!o.color.isValid()) o.color = Qt::black;
    }
    o.alignment = alignmentOf(e.attribute(QStringLiteral("align")), e.attribute(QStringLiteral("valign")));
    o.angle = int(number(e, "angle", 0, 0, 360));
    if (o.angle != 0 && o.angle != 90)
      fail(QStringLiteral("Макет звіту пошкоджено: текст пишеться лише прямо або догори (кут 0 чи 90)."));
    o.wordWrap = flag(e, "wordWrap") || o.kind == TReportObjectKind::Memo;
    o.stretch = flag(e, "stretch");
    o.border = e.attribute(QStringLiteral("border"));
    o.lineWidth = number(e, "lineWidth", 0.5, 0, 72);
    switch (o.kind) {
      case TReportObjectKind::Label:
      case TReportObjectKind::Memo:
        o.text = e.text();
        break;
      case TReportObjectKind::Field:
      case TReportObjectKind::RecCount:
        if (o.pipeline.isEmpty() || (o.kind == TReportObjectKind::Field && o.field.isEmpty()))
          fail(QStringLiteral("Макет звіту пошкоджено: об'єкту <%1> не вказано джерело даних чи поле.")
                   .arg(e.tagName()));
        break;
      case TReportObjectKind::Variable: {
        bool found = false;
        for (const auto& [name, kind] : kVariables)
          if (e.attribute(QStringLiteral("kind")) == QLatin1StringView(name)) { o.variable = kind; found = true; }
        if (!found)
          fail(QStringLiteral("Макет звіту пошкоджено: невідома системна змінна «%1».")
                   .arg(e.attribute(QStringLiteral("kind"))));
        break;
      }
      case TReportObjectKind::Image:
        if (o.field.isEmpty()) {
          const QByteArray data = QByteArray::fromBase64(e.text().trimmed().toLatin1());
          if (!data.isEmpty() && !o.image.loadFromData(data))
            fail(QStringLiteral("Макет звіту пошкоджено: малюнок «%1» не читається.").arg(o.name));
        }
        break;
      case TReportObjectKind::Line:
        break;
    }
    return o;
  }

  TReportLayout& layout_;
  int objects_ = 0;
};

void writeBand(QDomDocument& doc, QDomElement& parent, const char* tag, const TReportBand* b);

void writeObject(QDomDocument& doc, QDomElement& parent, const TReportObject& o) {
  QString tag;
  for (const auto& [name, kind] : kKinds)
    if (kind == o.kind) tag = QString::fromLatin1(name);
  QDomElement e = doc.createElement(tag);
  auto set = [&](const char* name, const QString& value) {
    if (!value.isEmpty()) e.setAttribute(QString::fromLatin1(name), value);
  };
  auto setNumber = [&](const char* name, double value, double fallback) {
    if (value != fallback) e.setAttribute(QString::fromLatin1(name), QString::number(value, 'g', 10));
  };
  set("name", o.name);
  setNumber("left", o.left, 0);
  setNumber("top", o.top, 0);
  setNumber("width", o.width, 0);
  setNumber("height", o.height, 0);
  set("pipeline", o.pipeline);
  set("field", o.field);
  set("format", o.format);
  set("font", o.fontName);
  setNumber("size", o.fontSize, 0);
  if (o.bold) e.setAttribute(QStringLiteral("bold"), 1);
  if (o.italic) e.setAttribute(QStringLiteral("italic"), 1);
  if (o.underline) e.setAttribute(QStringLiteral("underline"), 1);
  if (o.color != QColor(Qt::black)) e.setAttribute(QStringLiteral("color"), o.color.name());
  if (o.alignment & Qt::AlignHCenter) e.setAttribute(QStringLiteral("align"), QStringLiteral("center"));
  else if (o.alignment & Qt::AlignRight) e.setAttribute(QStringLiteral("align"), QStringLiteral("right"));
  if (o.alignment & Qt::AlignTop) e.setAttribute(QStringLiteral("valign"), QStringLiteral("top"));
  else if (o.alignment & Qt::AlignBottom) e.setAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
  setNumber("angle", o.angle, 0);
  if (o.wordWrap && o.kind != TReportObjectKind::Memo) e.setAttribute(QStringLiteral("wordWrap"), 1);
  if (o.stretch) e.setAttribute(QStringLiteral("stretch"), 1);
  set("border", o.border);
  setNumber("lineWidth", o.lineWidth, 0.5);
  if (o.kind == TReportObjectKind::Variable)
    for (const auto& [name, kind] : kVariables)
      if (kind == o.variable) e.setAttribute(QStringLiteral("kind"), QString::fromLatin1(name));
  if (o.kind == TReportObjectKind::Label || o.kind == TReportObjectKind::Memo)
    e.appendChild(doc.createTextNode(o.text));
  if (o.kind == TReportObjectKind::Image && !o.image.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    o.image.save(&buffer, "PNG");
    e.appendChild(doc.createTextNode(QString::fromLatin1(png.toBase64())));
  }
  parent.appendChild(e);
}

void writeBand(QDomDocument& doc, QDomElement& parent, const char* tag, const TReportBand* b) {
  if (!b) return;
  QDomElement e = doc.createElement(QString::fromLatin1(tag));
  e.setAttribute(QStringLiteral("height"), QString::number(b->height, 'g', 10));
  if (!b->pipeline.isEmpty()) e.setAttribute(QStringLiteral("pipeline"), b->pipeline);
  for (const TReportObject& o : b->objects) writeObject(doc, e, o);
  for (const TReportSubreport& s : b->subreports) {
    QDomElement se = doc.createElement(QStringLiteral("subreport"));
    se.setAttribute(QStringLiteral("pipeline"), s.pipeline);
    if (s.top != 0) se.setAttribute(QStringLiteral("top"), QString::number(s.top, 'g', 10));
    writeBand(doc, se, "title", s.title.get());
    writeBand(doc, se, "detail", s.detail.get());
    writeBand(doc, se, "summary", s.summary.get());
    e.appendChild(se);
  }
  parent.appendChild(e);
}

void collectBands(TReportBand* b, std::vector<TReportBand*>& out) {
  if (!b) return;
  out.push_back(b);
  for (TReportSubreport& s : b->subreports) {
    collectBands(s.title.get(), out);
    collectBands(s.detail.get(), out);
    collectBands(s.summary.get(), out);
  }
}

} // namespace

QString UnsupportedLayoutMessage() {
  return QStringLiteral("Макет звіту має формат, який не підтримується");
}

TReportLayout::TReportLayout() = default;
TReportLayout::~TReportLayout() = default;
TReportLayout::TReportLayout(TReportLayout&&) noexcept = default;
TReportLayout& TReportLayout::operator=(TReportLayout&&) noexcept = default;

TReportBand* TReportLayout::band(const QString& name) {
  if (name == u"title") return title.get();
  if (name == u"pageHeader") return pageHeader.get();
  if (name == u"detail") return detail.get();
  if (name == u"summary") return summary.get();
  if (name == u"pageFooter") return pageFooter.get();
  return nullptr;
}

std::vector<TReportBand*> TReportLayout::allBands() {
  std::vector<TReportBand*> out;
  for (TReportBand* b : {title.get(), pageHeader.get(), detail.get(), summary.get(), pageFooter.get()})
    collectBands(b, out);
  for (TReportGroup& g : groups) {
    collectBands(g.header.get(), out);
    collectBands(g.footer.get(), out);
  }
  return out;
}

TReportLayout TReportLayout::FromXml(const QByteArray& xml) {
  QDomDocument doc;
  // A stored layout of another engine (a binary or text template of it) is not XML of ours.
  if (!doc.setContent(xml) || doc.documentElement().tagName() != u"report")
    fail(UnsupportedLayoutMessage());
  const QDomElement root = doc.documentElement();
  bool ok = false;
  const int version = root.attribute(QStringLiteral("version")).toInt(&ok);
  if (!ok || version < 1 || version > kVersion) fail(UnsupportedLayoutMessage());
  TReportLayout layout;
  layout.pageWidth = number(root, "pageWidth", layout.pageWidth, 36, kMaxPageSide);
  layout.pageHeight = number(root, "pageHeight", layout.pageHeight, 36, kMaxPageSide);
  layout.marginLeft = number(root, "marginLeft", layout.marginLeft, 0, layout.pageWidth / 3);
  layout.marginRight = number(root, "marginRight", layout.marginRight, 0, layout.pageWidth / 3);
  layout.marginTop = number(root, "marginTop", layout.marginTop, 0, layout.pageHeight / 3);
  layout.marginBottom = number(root, "marginBottom", layout.marginBottom, 0, layout.pageHeight / 3);
  if (root.hasAttribute(QStringLiteral("font"))) layout.fontName = root.attribute(QStringLiteral("font"));
  layout.fontSize = number(root, "size", layout.fontSize, 1, 400);
  Reader reader(layout);
  for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    const QString tag = e.tagName();
    auto setOnce = [&](std::unique_ptr<TReportBand>& slot, bool detail) {
      if (slot) fail(QStringLiteral("Макет звіту пошкоджено: смуга <%1> двічі.").arg(tag));
      slot = reader.band(e, detail);
    };
    if (tag == u"title") setOnce(layout.title, false);
    else if (tag == u"pageHeader") setOnce(layout.pageHeader, false);
    else if (tag == u"detail") setOnce(layout.detail, true);
    else if (tag == u"summary") setOnce(layout.summary, false);
    else if (tag == u"pageFooter") setOnce(layout.pageFooter, false);
    else if (tag == u"group") {
      TReportGroup g;
      g.pipeline = e.attribute(QStringLiteral("pipeline"));
      g.field = e.attribute(QStringLiteral("field"));
      if (g.pipeline.isEmpty() || g.field.isEmpty())
        fail(QStringLiteral("Макет звіту пошкоджено: групі не вказано джерело даних чи поле."));
      const QDomElement h = e.firstChildElement(QStringLiteral("header"));
      const QDomElement f = e.firstChildElement(QStringLiteral("footer"));
      if (!h.isNull()) g.header = reader.band(h, false);
      if (!f.isNull()) g.footer = reader.band(f, false);
      layout.groups.push_back(std::move(g));
    } else if (tag == u"crossTab") {
      TReportCrossTab c;
      c.titlePipeline = e.attribute(QStringLiteral("titlePipeline"));
      c.titleBand = e.attribute(QStringLiteral("titleBand"), QStringLiteral("pageHeader"));
      c.detailBand = e.attribute(QStringLiteral("detailBand"), QStringLiteral("detail"));
      c.idField = e.attribute(QStringLiteral("idField"));
      c.nameField = e.attribute(QStringLiteral("nameField"));
      c.top = number(e, "top", 0, 0, kMaxPageSide);
      c.left = number(e, "left", 0, 0, kMaxPageSide);
      c.width = number(e, "width", 20, 1, kMaxPageSide);
      c.titleHeight = number(e, "titleHeight", 0, 0, kMaxPageSide);
      c.valuePipeline = e.attribute(QStringLiteral("valuePipeline"));
      c.valueIdField = e.attribute(QStringLiteral("valueIdField"), c.idField);
      c.valueField = e.attribute(QStringLiteral("valueField"));
      if (c.titlePipeline.isEmpty() || c.idField.isEmpty() || c.nameField.isEmpty())
        fail(QStringLiteral("Макет звіту пошкоджено: перехресній таблиці бракує джерела заголовків чи полів."));
      layout.crossTabs.push_back(c);
    } else {
      fail(QStringLiteral("Макет звіту пошкоджено: невідома смуга <%1>.").arg(tag));
    }
  }
  for (const TReportCrossTab& c : layout.crossTabs)
    if (!layout.band(c.titleBand) || !layout.band(c.detailBand))
      fail(QStringLiteral("Макет звіту пошкоджено: перехресна таблиця посилається на смугу, якої немає."));
  return layout;
}

QByteArray TReportLayout::ToXml() const {
  QDomDocument doc;
  doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                  QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  QDomElement root = doc.createElement(QStringLiteral("report"));
  root.setAttribute(QStringLiteral("version"), kVersion);
  root.setAttribute(QStringLiteral("pageWidth"), QString::number(pageWidth, 'g', 10));
  root.setAttribute(QStringLiteral("pageHeight"), QString::number(pageHeight, 'g', 10));
  root.setAttribute(QStringLiteral("marginLeft"), QString::number(marginLeft, 'g', 10));
  root.setAttribute(QStringLiteral("marginTop"), QString::number(marginTop, 'g', 10));
  root.setAttribute(QStringLiteral("marginRight"), QString::number(marginRight, 'g', 10));
  root.setAttribute(QStringLiteral("marginBottom"), QString::number(marginBottom, 'g', 10));
  root.setAttribute(QStringLiteral("font"), fontName);
  root.setAttribute(QStringLiteral("size"), QString::number(fontSize, 'g', 10));
  doc.appendChild(root);
  writeBand(doc, root, "title", title.get());
  writeBand(doc, root, "pageHeader", pageHeader.get());
  for (const TReportGroup& g : groups) {
    QDomElement e = doc.createElement(QStringLiteral("group"));
    e.setAttribute(QStringLiteral("pipeline"), g.pipeline);
    e.setAttribute(QStringLiteral("field"), g.field);
    writeBand(doc, e, "header", g.header.get());
    writeBand(doc, e, "footer", g.footer.get());
    root.appendChild(e);
  }
  writeBand(doc, root, "detail", detail.get());
  writeBand(doc, root, "summary", summary.get());
  writeBand(doc, root, "pageFooter", pageFooter.get());
  for (const TReportCrossTab& c : crossTabs) {
    QDomElement e = doc.createElement(QStringLiteral("crossTab"));
    e.setAttribute(QStringLiteral("titlePipeline"), c.titlePipeline);
    e.setAttribute(QStringLiteral("titleBand"), c.titleBand);
    e.setAttribute(QStringLiteral("detailBand"), c.detailBand);
    e.setAttribute(QStringLiteral("idField"), c.idField);
    e.setAttribute(QStringLiteral("nameField"), c.nameField);
    e.setAttribute(QStringLiteral("top"), QString::number(c.top, 'g', 10));
    e.setAttribute(QStringLiteral("left"), QString::number(c.left, 'g', 10));
    e.setAttribute(QStringLiteral("width"), QString::number(c.width, 'g', 10));
    if (c.titleHeight != 0) e.setAttribute(QStringLiteral("titleHeight"), QString::number(c.titleHeight, 'g', 10));
    if (!c.valuePipeline.isEmpty()) {
      e.setAttribute(QStringLiteral("valuePipeline"), c.valuePipeline);
      e.setAttribute(QStringLiteral("valueIdField"), c.valueIdField);
      e.setAttribute(QStringLiteral("valueField"), c.valueField);
    }
    root.appendChild(e);
  }
  return doc.toByteArray(1);
}

} // namespace reports
