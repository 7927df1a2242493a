// TfrmOrderPrnPreview: the print preview of an order's text: the text laid out on A4 pages, its
// own margins (those of "Параметри сторінки") inside the printer's 1 mm margins, one page at a
// time chosen with the scroll bar on the right ("Сторінка %d із %d" below); "Друкувати", which
// asks the print dialog (printer, pages, copies, collation) and prints the chosen pages under
// the title "Order"; and "Зберегти у PDF", which writes the same pages to a PDF file and needs
// no printer at all.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "fTemplatePBOkTavn.h"

class QPagedPaintDevice;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTextDocument;
class QTextEdit;

namespace orders {

// The printer an order is printed on: the one named (the setting PRINTER_NAME) when it is
// installed, else the first installed one; empty when none is installed.
QString ChooseOrderPrinter(const QString& named, const QStringList& installed);

class TfrmOrderPrnPreview : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderPrnPreview(QWidget* parent = nullptr);
  ~TfrmOrderPrnPreview() override;

  QPrintPreviewWidget* RVPrnPreview() const { return RVPrnPreview_; }
  QScrollBar* sbMain() const { return sbMain_; }
  QStatusBar* stbrMain() const { return stbrMain_; }
  QPushButton* btnSavePdf() const { return btnSavePdf_; }
  QPrinter* Printer() const { return printer_.get(); }

  // The text view previewed (the window does not own it).
  void SetView(QTextEdit* view);
  // Prints on the installed printer of this name (an empty name: Qt's default); the print
  // dialog may change it.
  void SetPrinterName(const QString& name);
  int PageCount() const;
  // Lays the text out anew on the printer's pages.
  void Prepare();
  // "Друкувати": the print dialog (a printer, or a file where none is installed), then the
  // chosen pages.
  void Print();
  // Prints the text to the printer as its settings say (all pages or a range; a selection
  // prints nothing).
  void PrintTo(QPrinter& printer);
  // "Зберегти у PDF": asks the file's name, then SavePdf.
  void SavePdfAsked();
  // The pages to a PDF file (written beside it and moved there whole); false, with the reason,
  // when it could not be written.
  bool SavePdf(const QString& fileName, QString* error);

  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The view's text laid out on the device's pages: the page's printable area, the text's own
  // margins inside it, all in the view's pixels, so that the text wraps as the pages show it.
  std::unique_ptr<QTextDocument> pageDocument(QPagedPaintDevice& device) const;
  void showPage(int page);

  QPrintPreviewWidget* RVPrnPreview_;
  QScrollBar* sbMain_;
  QStatusBar* stbrMain_;
  QPushButton* btnSavePdf_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  QTextEdit* view_ = nullptr;
  bool prepared_ = false;
};

// Previews (and prints, or saves as PDF) the view's text under the caption, on the printer
// named when it is installed; nothing without a view.
void OrderPrnPreviewExecute(QTextEdit* view, const QString& caption,
                            const QString& printerName = QString());

} // namespace orders
