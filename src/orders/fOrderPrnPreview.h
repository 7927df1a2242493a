// TfrmOrderPrnPreview: the print preview of an order's text: the text laid out on A4 pages
// with 1 mm printer margins and the text's own margins, one page at a time chosen with the
// scroll bar on the right ("Сторінка %d із %d" below), and "Друкувати", which asks the print
// dialog (pages, copies, collation) and prints the chosen pages under the title "Order".
#pragma once

#include <memory>

#include "fTemplatePBOkTavn.h"

class QPrinter;
class QPrintPreviewWidget;
class QScrollBar;
class QStatusBar;
class QTextDocument;
class QTextEdit;

namespace orders {

class TfrmOrderPrnPreview : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderPrnPreview(QWidget* parent = nullptr);
  ~TfrmOrderPrnPreview() override;

  QPrintPreviewWidget* RVPrnPreview() const { return RVPrnPreview_; }
  QScrollBar* sbMain() const { return sbMain_; }
  QStatusBar* stbrMain() const { return stbrMain_; }
  QPrinter* Printer() const { return printer_.get(); }

  // The text view previewed (the window does not own it).
  void SetView(QTextEdit* view);
  int PageCount() const;
  // Lays the text out anew on the printer's pages.
  void Prepare();
  // "Друкувати": the print dialog, then the chosen pages.
  void Print();
  // Prints the text to the printer as its settings say (all pages or a range; a selection
  // prints nothing).
  void PrintTo(QPrinter& printer);

  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The view's text with its margins, as the printer lays it out.
  std::unique_ptr<QTextDocument> pageDocument() const;
  void showPage(int page);

  QPrintPreviewWidget* RVPrnPreview_;
  QScrollBar* sbMain_;
  QStatusBar* stbrMain_;
  std::unique_ptr<QPrinter> printer_;
  QTextEdit* view_ = nullptr;
  bool prepared_ = false;
};

// Previews (and prints) the view's text under the caption; nothing without a view.
void OrderPrnPreviewExecute(QTextEdit* view, const QString& caption);

} // namespace orders
