// The printed layout of a report stored in the database (rm_dfm.dfm): a versioned XML text of
// bands and their printable objects, read into this model and written back from it.
//
//   <report version="1" pageWidth="595" pageHeight="842" marginLeft="28" … >
//     <title height="40">…objects…</title>
//     <pageHeader height="20">…</pageHeader>
//     <group pipeline="Plan" field="CLASS"><header height="16">…</header><footer …>…</footer></group>
//     <detail pipeline="Plan" height="14">
//       …objects…
//       <subreport pipeline="Hours" top="14"><title …/><detail pipeline="Hours" …/><summary …/></subreport>
//     </detail>
//     <summary height="20">…</summary>
//     <pageFooter height="20">…</pageFooter>
//     <crossTab titlePipeline="Parallels" titleBand="pageHeader" detailBand="detail" …/>
//   </report>
//
// Units are points (1/72 inch) from the band's top left corner. Objects: label (a text, whose
// "%name" references the report's variables replace), memo (lines of text, wrapped), field (a
// pipeline's field of the current record), variable (page number, page count, "Сторінка N з
// M", date, time), line, image (a picture kept in the layout or in a field) and recCount (the
// record count of a pipeline, the layouts' RecCount). A text object may stretch: its band then
// grows to hold it.
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace reports {

// A layout that is not ours, or a damaged one.
struct TReportLayoutError {
  QString message;
};

enum class TReportObjectKind { Label, Memo, Field, Variable, Line, Image, RecCount };

// What a variable object prints.
enum class TReportVariableKind { PageNumber, PageCount, PageNofM, Date, Time, DateTime };

struct TReportObject {
  TReportObjectKind kind = TReportObjectKind::Label;
  QString name;
  double left = 0, top = 0, width = 0, height = 0;
  QString text;            // label and memo (memo lines joined by "\n")
  QString pipeline;        // field, recCount, image from a field
  QString field;           // field, image from a field
  QString format;          // field: "0.00", "dd.MM.yyyy" …
  TReportVariableKind variable = TReportVariableKind::PageNumber;
  QString fontName;        // empty: the layout's font
  double fontSize = 0;     // 0: the layout's size
  bool bold = false, italic = false, underline = false;
  QColor color = Qt::black;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  int angle = 0;           // 0 or 90 (text written upwards)
  bool wordWrap = false;
  bool stretch = false;    // the object grows to its text, and its band with it
  QString border;          // any of "l", "t", "r", "b"
  double lineWidth = 0.5;  // a line's and a border's width
  QImage image;            // a picture kept in the layout (PNG in base64 in the XML)
};

struct TReportBand;

// A report inside a detail band: printed after its band, for each record of the master, over
// its own pipeline re-read for that record (master–detail).
struct TReportSubreport {
  QString pipeline;
  double top = 0;  // where it starts below its band's top (the band's height when 0)
  std::unique_ptr<TReportBand> title, detail, summary;
};

struct TReportBand {
  double height = 0;
  QString pipeline;  // a detail band's pipeline
  std::vector<TReportObject> objects;
  std::vector<TReportSubreport> subreports;
};

// A group of the main detail: its header before the first record of each value of the field,
// its footer after the last.
struct TReportGroup {
  QString pipeline;
  QString field;
  std::unique_ptr<TReportBand> header, footer;
};

// The cross table's title object: labels of the title pipeline's records written upwards in a
// band, one detail label per record below them, filled from a pipeline of values for each
// detail record (CreateTitleForCrossTab).
struct TReportCrossTab {
  QString titlePipeline, titleBand, detailBand, idField, nameField;
  double top = 0, left = 0, width = 0;
  double titleHeight = 0;  // the height of the upward labels (the title band's height when 0)
  QString valuePipeline, valueIdField, valueField;
};

class TReportLayout {
 public:
  static constexpr int kVersion = 1;

  TReportLayout();
  ~TReportLayout();
  TReportLayout(TReportLayout&&) noexcept;
  TReportLayout& operator=(TReportLayout&&) noexcept;

  // Reads a stored layout; throws TReportLayoutError ("Макет звіту має формат, який не
  // підтримується" for anything that is not our XML, or what is wrong with ours).
  static TReportLayout FromXml(const QByteArray& xml);
  QByteArray ToXml() const;

  double pageWidth = 595, pageHeight = 842;  // A4 in points
  double marginLeft = 28, marginTop = 28, marginRight = 28, marginBottom = 28;
  QString fontName = QStringLiteral("DejaVu Sans");
  double fontSize = 9;

  std::unique_ptr<TReportBand> title, pageHeader, detail, summary, pageFooter;
  std::vector<TReportGroup> groups;  // outermost first
  std::vector<TReportCrossTab> crossTabs;

  // The band of a name ("title", "pageHeader", "detail", "summary", "pageFooter"), or null.
  TReportBand* band(const QString& name);
  // Calls f for every printable object of the layout, sub-reports' included.
  template <typename F>
  void forEachObject(F f) {
    for (TReportBand* b : allBands())
      for (TReportObject& o : b->objects) f(o);
  }
  std::vector<TReportBand*> allBands();
};

// The layout's own message for what is not ours.
QString UnsupportedLayoutMessage();

} // namespace reports
