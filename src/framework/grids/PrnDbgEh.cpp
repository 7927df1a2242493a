#include "PrnDbgEh.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "DBGridEh.h"
#include "Klarn.h"
#include "fTempl.h"
#include "uFormComponents.h"

namespace grids {

TPrintDBGridEh::TPrintDBGridEh(TDBGridComboEh* grid, QObject* parent)
    : QObject(parent),
      DBGridEh(grid),
      PageHeaderFont("MS Sans Serif", 8),
      PageFooterFont("MS Sans Serif", 8),
      PrintFont("Arial", 8) {}

std::unique_ptr<QTextDocument> TPrintDBGridEh::BuildDocument() const {
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(PrintFont);
  document->setDocumentMargin(0);
  TDBGridComboEh* grid = DBGridEh;
  if (!grid) return document;
  QTextCursor cursor(document.get());
  QString title = Title;
  // The window the grid belongs to, not the top-level one: inside the main window that would
  // be the program's title with the user and the server.
  if (title.isEmpty())
    if (const forms::TfrmAnyForm* form = forms::ParentForm(grid)) title = form->windowTitle();
  if (!title.isEmpty()) {
    QTextCharFormat heading;
    heading.setFont(PageHeaderFont);
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(title, heading);
    cursor.insertBlock();
  }
  const QList<int> columns = grid->VisibleColumns();
  if (columns.isEmpty()) return document;
  fetchWholeList();
  QList<int> rows;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    if (!grid->RowFilteredOut(row)) rows << row;
  const int footerRows = grid->FooterRowCount();
  QTextTableFormat format;
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setBorder(0.5);
  format.setCellSpacing(0);
  format.setCellPadding(2);
  format.setHeaderRowCount(1);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  QList<QTextLength> widths;
  int total = 0;
  for (int column : columns) total += qMax(1, grid->columnWidth(column));
  for (int column : columns)
    widths << QTextLength(QTextLength::PercentageLength,
                          100.0 * qMax(1, grid->columnWidth(column)) / total);
  format.setColumnWidthConstraints(widths);
  QTextTable* table =
      cursor.insertTable(int(rows.size()) + 1 + footerRows, int(columns.size()), format);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat plain;
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  const auto put = [&](int r, int c, const QString& text, const QTextCharFormat& chars,
                       bool alignRight) {
    QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
    if (alignRight) cell.setBlockFormat(right);
    cell.insertText(text, chars);
  };
  for (int c = 0; c < columns.size(); ++c) put(0, c, grid->ExportTitle(columns[c]), bold, false);
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      const int column = columns[c];
      QString text = grid->CellText(rows[r], column);
      if (grid->Column(column).checkBox)
        text = text == grid->Column(column).checkedKey ? QStringLiteral("✓") : QString();
      const QVariant alignment =
          grid->model()->data(grid->model()->index(rows[r], column), Qt::TextAlignmentRole);
      const bool alignRight =
          alignment.isValid() && alignment.value<Qt::Alignment>().testFlag(Qt::AlignRight);
      put(r + 1, c, text, plain, alignRight);
    }
  }
  for (int f = 0; f < footerRows; ++f) {
    const int r = int(rows.size()) + 1 + f;
    for (int c = 0; c < columns.size(); ++c) put(r, c, grid->FooterText(columns[c], f), bold, false);
  }
  return document;
}

int TPrintDBGridEh::Print(QPrinter& printer) const {
  printer.setPageMargins(PageMargins, QPageLayout::Millimeter);
  std::unique_ptr<QTextDocument> document = BuildDocument();
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  document->documentLayout()->setPaintDevice(&printer);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const QFontMetricsF footerMetrics(PageFooterFont, &printer);
  const qreal footerHeight = footerMetrics.height() * 1.5;
  const QSizeF body(page.width(), page.height() - footerHeight);
  document->setPageSize(body);
  const int pages = qMax(1, document->pageCount());
  for (int i = 0; i < pages; ++i) {
    if (i > 0) printer.newPage();
    painter.save();
    painter.translate(0, -i * body.height());
    document->drawContents(&painter, QRectF(QPointF(0, i * body.height()), body));
    painter.restore();
    painter.setFont(PageFooterFont);
    painter.drawText(QRectF(0, body.height(), body.width(), footerHeight),
                     Qt::AlignRight | Qt::AlignBottom,
                     QString("Сторінка %1 з %2").arg(i + 1).arg(pages));
  }
  painter.end();
  return pages;
}

void TPrintDBGridEh::fetchWholeList() const {
  // The rows not read yet belong to the list as much as those on the screen.
  if (ora::TOracleDataSet* ds = DBGridEh ? DBGridEh->DataSet() : nullptr; ds && ds->Active())
    ds->FetchAll();
}

void TPrintDBGridEh::Preview() {
  // Read here, so that a failure is told before the preview rather than inside it.
  fetchWholeList();
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintPreviewDialog dialog(&printer, DBGridEh ? DBGridEh->window() : nullptr);
  dialog.setWindowTitle("Попередній перегляд");
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { Print(*target); });
  klarn::runModal(dialog, [&dialog] { return forms::DescribeForm(dialog); });
}

} // namespace grids
