// The .xlsx reader under a fuzzer: any input is read or refused with a message, never a
// crash. An input is either a whole file ("Z" and the bytes of a zip) or the parts of a book
// ("P" and the XML of the workbook, its relations, its texts, its styles and its sheet,
// separated by "\n--part--\n"), which the target packs into a zip itself, so that mutations
// reach the XML readers instead of dying at the archive's checksums. What is read is also
// computed and shown.
#include <zip.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cWorkbook.h"
#include "uXlsxRead.h"

namespace {

const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"};

// The parts packed into a zip without compression.
QByteArray pack(const QList<QByteArray>& parts) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!src) return {};
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (!za) {
    zip_source_free(src);
    zip_source_free(src);
    return {};
  }
  for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i) {
    zip_source_t* s = zip_source_buffer(za, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
    const zip_int64_t index = s ? zip_file_add(za, kParts[i], s, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (s) zip_source_free(s);
      continue;
    }
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  QByteArray out;
  if (zip_close(za) == 0 && zip_source_open(src) == 0) {
    char buffer[8192];
    zip_int64_t n = 0;
    while ((n = zip_source_read(src, buffer, sizeof buffer)) > 0) out.append(buffer, qsizetype(n));
    zip_source_close(src);
  } else {
    zip_discard(za);
  }
  zip_source_free(src);
  return out;
}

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
    file = pack(parts);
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
