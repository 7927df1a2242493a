// The printer check of the report engine: printing with no printer installed stops with
// "Не підключено принтер" instead of printing to nowhere; the preview keeps working.
#pragma once

#include <functional>

#include <QStringList>

class QWidget;

namespace reports {

class TRenderedReport;

// The names of the system's printers (CUPS through Qt); tests put a list of their own.
using TPrinterList = std::function<QStringList()>;
void SetPrinterList(TPrinterList list);  // null: the system's own again
QStringList AvailablePrinters();

// True when a printer is installed; otherwise shows "Не підключено принтер" (error, OK) and
// answers false.
bool CheckPrinter();

// The printer dialog, then the pages on the chosen printer (after the check above). False
// when nothing was printed.
bool PrintReport(const TRenderedReport& report, const QString& documentName, QWidget* parent);

} // namespace reports
