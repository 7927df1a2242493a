// TPrintDBGridEh: prints what a grid shows (its visible columns in their order, the rows of the
// whole list that the filter lets through, the footer) on pages with narrow margins, the title on the first page
// and "Сторінка n з m" at the foot of every page; Preview() shows the pages first.
#pragma once

#include <memory>

#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QString>

class QPrinter;
class QTextDocument;

namespace grids {

class TDBGridComboEh;

class TPrintDBGridEh : public QObject {
  Q_OBJECT

 public:
  explicit TPrintDBGridEh(TDBGridComboEh* grid = nullptr, QObject* parent = nullptr);

  QPointer<TDBGridComboEh> DBGridEh;
  QString Title;                             // empty: the caption of the grid's window
  QMarginsF PageMargins{2.0, 2.0, 2.0, 2.0}; // millimetres
  QFont PageHeaderFont;
  QFont PageFooterFont;
  QFont PrintFont;

  // The grid as it will be printed; a list read on demand is read to its end first.
  std::unique_ptr<QTextDocument> BuildDocument() const;
  // Prints on the printer (a PDF file is a printer too); the number of pages.
  int Print(QPrinter& printer) const;
  // Shows the print preview window ("Попередній перегляд"), from which the user prints.
  void Preview();

 private:
  void fetchWholeList() const;
};

} // namespace grids
