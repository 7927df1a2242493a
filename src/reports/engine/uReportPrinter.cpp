#include "uReportPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "Klarn.h"
#include "cReportRenderer.h"

namespace reports {

namespace {

TPrinterList& printerList() {
  static TPrinterList list;
  return list;
}

} // namespace

void SetPrinterList(TPrinterList list) { printerList() = std::move(list); }

QStringList AvailablePrinters() {
  if (printerList()) return printerList()();
  return QPrinterInfo::availablePrinterNames();
}

bool CheckPrinter() {
  if (!AvailablePrinters().isEmpty()) return true;
  klarn::MessageDlg(QStringLiteral("Не підключено принтер"), klarn::mtError, {klarn::mbOK}, 0);
  return false;
}

bool PrintReport(const TRenderedReport& report, const QString& documentName, QWidget* parent) {
  if (!CheckPrinter()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(documentName);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(
      QPageSize(QSizeF(report.pageWidth, report.pageHeight), QPageSize::Point, QString(), QPageSize::FuzzyMatch),
      report.pageWidth > report.pageHeight ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, report.PageCount());
  dialog.setWindowTitle(QStringLiteral("Друк звіту"));
  if (dialog.exec() != QDialog::Accepted) return false;
  int from = printer.fromPage(), to = printer.toPage();
  if (from == 0) from = 1;
  report.PaintPages(&printer, from, to);
  return true;
}

} // namespace reports
