// The report engine: a layout (cReportLayout) printed over its pipelines into pages, the pages
// painted on any device (the preview, a PDF, PNG pictures, a printer).
#pragma once

#include <vector>

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include "cReportLayout.h"
#include "uReportFunctions.h"

class QPainter;
class QPagedPaintDevice;

namespace reports {

// The records a report prints: one data set of the report, by its pipeline name.
class TReportPipeline {
 public:
  virtual ~TReportPipeline() = default;
  virtual QString Name() const = 0;
  // To the first record; false when there is none.
  virtual bool First() = 0;
  // To the next record; false past the last (the current record stays the last).
  virtual bool Next() = 0;
  // Back to the record before; false at the first.
  virtual bool Prior() = 0;
  // A field of the current record (null when there is none, or no such field).
  virtual QVariant Value(const QString& field) const = 0;
  virtual int RecordCount() = 0;
  // A detail pipeline reads its records anew for its master's current record.
  virtual void OpenForMaster() {}
};

// The pipelines of a report by name (any letter case).
class TReportData {
 public:
  void Add(TReportPipeline* pipeline);
  TReportPipeline* Find(const QString& name) const;
  // The pipeline, or the layout error "… немає джерела даних …".
  TReportPipeline* Get(const QString& name) const;

 private:
  QHash<QString, TReportPipeline*> pipelines_;
};

// One thing drawn on a page, in points from the page's top left corner.
struct TPageItem {
  enum Kind : quint8 { Text, Variable, Line, Border, Image };
  Kind kind = Text;
  quint8 borders = 0;  // Border: 1 left, 2 top, 4 right, 8 bottom
  qint16 angle = 0;
  int font = 0;        // index into the report's fonts
  int flags = 0;       // Qt alignment and word-wrap flags
  TReportVariableKind variable = TReportVariableKind::PageNumber;
  QRectF rect;
  QString text;
  QColor color;
  double lineWidth = 0.5;
  QImage image;
};

struct TReportPage {
  std::vector<TPageItem> items;
};

// A report printed into pages.
class TRenderedReport {
 public:
  double pageWidth = 595, pageHeight = 842;
  std::vector<TReportPage> pages;
  std::vector<QFont> fonts;
  QDateTime printedAt;
  QString title;  // for the document's name

  int PageCount() const { return int(pages.size()); }
  // What an item shows on a page (a variable's text on that page).
  QString ItemText(int page, const TPageItem& item) const;
  // Paints a page whole onto the painter's device; points are scaled by the device's
  // resolution, so the same page paints on a screen image, a PDF and a printer.
  void PaintPage(QPainter& painter, int page) const;
  // The next item at or after (page, item) whose text holds the text (any letter case);
  // false when there is none up to the end.
  bool Find(const QString& text, int* page, int* item) const;

  // The pages to a PDF file (made beside the target, moved there when complete). False and a
  // message when it cannot be written.
  bool ExportPdf(const QString& fileName, QString* error) const;
  // Each page to a PNG picture at 150 dots an inch: the file itself for one page, else
  // name-1.png, name-2.png …; the files written.
  bool ExportPng(const QString& fileName, QStringList* written, QString* error) const;
  // The pages on a printer (or any paged device) from page `from` to `to` (from 1).
  void PaintPages(QPagedPaintDevice* device, int from = 1, int to = 0) const;
};

class TReportRenderer {
 public:
  TReportRenderer(TReportLayout& layout, const TReportData& data);
  // Prints the layout. Throws TReportLayoutError for a pipeline or function the layout names
  // and the data does not have.
  TRenderedReport Render();

 private:
  // A cross table's columns, made when the report begins.
  struct CrossTabState {
    const TReportCrossTab* crossTab;
    TReportBand* detailBand;
    TCrossTabColumns columns;  // sorted by id
  };

  void newPage();
  void placePageBands();
  // Prints one instance of a band at the current height (a new page when it does not fit);
  // then its sub-reports.
  void printBand(TReportBand* band);
  double measureBand(TReportBand* band, std::vector<QString>& texts, std::vector<double>& heights);
  QString objectText(const TReportObject& o);
  int fontIndex(const TReportObject& o);
  void addObject(TReportPage& page, const TReportObject& o, const QString& text, double x, double y,
                 double height);
  void prepareCrossTabs();
  void fillCrossTabs(TReportBand* band);
  QString formatValue(const QVariant& value, const QString& format) const;

  TReportLayout& layout_;
  const TReportData& data_;
  TRenderedReport out_;
  QHash<QString, int> fontIndexes_;
  double y_ = 0, bottom_ = 0;
  bool bodyOnPage_ = false;  // a band other than the page's own is on the current page
  std::vector<CrossTabState> crossTabs_;
};

} // namespace reports
