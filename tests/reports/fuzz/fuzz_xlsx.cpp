// The .xlsx reader under a fuzzer: any input is read or refused with a message, never a
// crash. An input is either a whole file ("Z" and the bytes of a zip) or the parts of a book
// ("P" and the XML of the workbook, its relations, its texts, its styles and its sheet,
// separated by "\n--part--\n"), which the target packs into a zip itself, so that mutations
// reach the XML readers instead of dying at the archive's checksums. What is read is also
// computed and shown.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cWorkbook.h"
#include "uXlsxRead.h"
#include "../XlsxPack.h"

namespace {

const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "fuzz_xlsx";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  QByteArray file;
  if (data[0] == 'P') {
    QList<QByteArray> parts;
    qsizetype from = 0;
    const QByteArray separator("\n--part--\n");
    for (;;) {
      const qsizetype at = input.indexOf(separator, from);
      parts.append(input.mid(from, at < 0 ? -1 : at - from));
      if (at < 0) break;
      from = at + separator.size();
    }
    QList<QPair<QByteArray, QByteArray>> named;
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i)
      named.append({kParts[i], parts[i]});
    file = reports::PackXlsxParts(named, true);
  } else {
    file = input;
  }
  reports::Workbook book;
  QString error;
  if (!reports::ReadXlsxData(file, book, &error)) {
    if (error.isEmpty()) {
      std::fprintf(stderr, "refused without a message\n");
      std::abort();
    }
    return 0;
  }
  // What was read is shown as the control shows it.
  for (int s = 0; s < book.sheetCount(); ++s)
    for (const reports::CellRef& ref : book.sheet(s).usedCells()) (void)book.displayText(s, ref.row, ref.col);
  return 0;
}
