// TfrmReportPreview: the preview of a printed report, a child window of the main window: the
// pages one under another at the width of the window (or whole, or at their own size), the
// search of a text in them, printing (after the printer check), and the pages to a PDF file
// or to PNG pictures.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

#include "cReportRenderer.h"
#include "fTempl.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace reports {

// The pages of a report painted one under another.
class TReportPagesView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum Zoom { PageWidth, WholePage, ActualSize };

  explicit TReportPagesView(QWidget* parent = nullptr);
  void SetReport(const TRenderedReport* report);
  void SetZoom(Zoom zoom);
  Zoom ZoomMode() const { return zoom_; }
  // Device pixels per point at the current zoom.
  double Scale() const;
  // The page whose top is nearest above the middle of the view.
  int CurrentPage() const;
  void ShowPage(int page);
  // Marks an item of a page (the search's match) and brings it into view; -1 clears.
  void Mark(int page, int item);
  int MarkedPage() const { return markedPage_; }
  int MarkedItem() const { return markedItem_; }

 signals:
  void CurrentPageChanged(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QRect pageRect(int page) const;  // in content coordinates
  void updateGeometry();
  const QImage& pageImage(int page);

  const TRenderedReport* report_ = nullptr;
  Zoom zoom_ = PageWidth;
  QHash<int, QImage> cache_;
  int markedPage_ = -1, markedItem_ = -1;
  int lastPage_ = -1;
};

class TfrmReportPreview : public forms::TfrmAnyForm {
  Q_OBJECT

 public:
  explicit TfrmReportPreview(QWidget* parent = nullptr);
  ~TfrmReportPreview() override;

  // The report shown; the caption is the window's and the document's name.
  void SetReport(TRenderedReport report, const QString& caption);
  const TRenderedReport& Report() const { return report_; }
  TReportPagesView* PagesView() const { return view_; }
  QLineEdit* edSearch() const { return edSearch_; }
  QComboBox* cbZoom() const { return cbZoom_; }
  QLabel* lblPage() const { return lblPage_; }
  forms::TTBItemContainer* bicContainer() const { return bicContainer_; }
  forms::TTBItem* biPrint() const { return biPrint_; }
  forms::TTBItem* biPdf() const { return biPdf_; }
  forms::TTBItem* biPng() const { return biPng_; }
  forms::TTBItem* biFind() const { return biFind_; }

  // The next occurrence of the search field's text after the one marked; "Текст «…» не
  // знайдено." at the end.
  bool FindNext();
  void Print();
  // Ask for a file and write it; a failure is shown.
  void ExportPdf();
  void ExportPng();

  void FormCreate() override;
  void ActivateNotify() override;

 signals:
  // The window is closing (the reporter that showed it may now be freed).
  void PreviewClosed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void updatePageLabel(int page);
  QString suggestedFileName(const QString& extension) const;

  TRenderedReport report_;
  TReportPagesView* view_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* toolbar_;
  forms::TTBItem *biPrint_, *biPdf_, *biPng_, *biFirst_, *biPrior_, *biNext_, *biLast_, *biFind_;
  QLineEdit* edSearch_;
  QComboBox* cbZoom_;
  QLabel* lblPage_;
  bool closedSignalled_ = false;
};

} // namespace reports
