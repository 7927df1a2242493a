// Without libFuzzer: writes the seeds of the fuzzer (--seeds DIR) or runs the fuzz target over
// them and over mutations of them, as a quick check in the test suite.
#include <zip.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "cWorkbook.h"
#include "uXlsxWrite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"};

// A book of ours with every feature the writer has.
QByteArray writtenBook() {
  using namespace reports;
  Workbook book;
  Worksheet& ws = book.addSheet(QStringLiteral("Форма"));
  ws.cellRef(1, 1).value = CellValue::fromText(QStringLiteral("Кількість учнів"));
  ws.cellRef(1, 1).style.bold = true;
  for (int r = 2; r <= 5; ++r) {
    Cell& c = ws.cellRef(r, 2);
    c.value = CellValue::fromNumber(r * 1.5);
    c.style.locked = false;
    c.style.numberFormat = QStringLiteral("0.00");
    c.style.filled = true;
    c.style.fillColor = qRgb(224, 255, 224);
    c.style.left = c.style.bottom = BorderStyle::Thin;
  }
  ws.cellRef(6, 2).formula = QStringLiteral("SUM(B2:B5)");
  ws.cellRef(6, 3).formula = QStringLiteral("IF(B6>5,ROUND(B6/3,1),\"мало\")");
  ws.cellRef(7, 1).value = CellValue::fromText(QStringLiteral("Разом"));
  ws.addMerge({7, 1, 7, 3});
  ws.setColumnWidth(2, 15);
  ws.setRowHidden(8, true);
  ws.setColumnHidden(4, true);
  ws.setProtected(true);
  book.addDefinedName({QStringLiteral("Pupils"), 0, {2, 1, 5, 3}});
  book.recalculate();
  QTemporaryDir dir;
  QString error;
  if (!WriteXlsxFile(book, dir.filePath("seed.xlsx"), &error)) return {};
  QFile f(dir.filePath("seed.xlsx"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The parts of a written book, as the target's "P" input.
QByteArray partsOf(const QByteArray& file) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!za) return {};
  QByteArray out("P");
  for (std::size_t i = 0; i < std::size(kParts); ++i) {
    if (i > 0) out += "\n--part--\n";
    zip_file_t* f = zip_fopen(za, kParts[i], 0);
    if (!f) continue;
    char buffer[8192];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) out.append(buffer, qsizetype(n));
    zip_fclose(f);
  }
  zip_discard(za);
  return out;
}

std::vector<QByteArray> Seeds() {
  std::vector<QByteArray> out;
  const QByteArray file = writtenBook();
  out.push_back("Z" + file);
  out.push_back(partsOf(file));
  // Written by hand: inline and shared texts, a formula chain, a cycle, errors, booleans, a
  // range over the sheet, rows without numbers, a merge and a name of another sheet.
  out.push_back(
      "P<workbook><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets><definedNames>"
      "<definedName name=\"Band\">A!$A$2:$C$2</definedName><definedName name=\"X\">B!$A$1</definedName>"
      "</definedNames></workbook>\n--part--\n"
      "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>\n--part--\n"
      "<sst><si><t>один</t></si><si><r><t>дв</t></r><r><t>а</t></r></si></sst>\n--part--\n"
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts><fonts><font/><font><b/>"
      "<sz val=\"14\"/></font></fonts><fills><fill/><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/>"
      "</patternFill></fill></fills><borders><border/><border><left style=\"thin\"/></border></borders><cellXfs>"
      "<xf/><xf numFmtId=\"164\" fontId=\"1\" fillId=\"1\" borderId=\"1\"><alignment horizontal=\"center\"/>"
      "<protection locked=\"0\"/></xf></cellXfs></styleSheet>\n--part--\n"
      "<worksheet><cols><col min=\"1\" max=\"3\" width=\"12\" customWidth=\"1\" hidden=\"1\"/></cols><sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\" s=\"1\"><v>1</v></c><c t=\"inlineStr\"><is><t>три</t></is></c></row>"
      "<row r=\"2\" ht=\"30\" customHeight=\"1\" hidden=\"1\"><c r=\"A2\"><v>1.5</v></c><c r=\"B2\"><f>A2*2</f></c>"
      "<c r=\"C2\"><f>B2+C3</f></c></row><row><c r=\"C3\"><f>C2-1</f></c><c r=\"D3\" t=\"b\"><v>1</v></c>"
      "<c r=\"E3\" t=\"e\"><v>#N/A</v></c><c r=\"F3\"><f>SUM(A1:XFD1048576)</f></c><c r=\"G3\"><f>A!A2/0</f></c></row>"
      "</sheetData><mergeCells><mergeCell ref=\"A5:C6\"/></mergeCells><sheetProtection sheet=\"1\"/></worksheet>");
  return out;
}

} // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  const std::vector<QByteArray> seeds = Seeds();
  for (const QByteArray& seed : seeds)
    if (seed.size() < 100) {
      std::fprintf(stderr, "a seed was not made\n");
      return 1;
    }
  if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
    QDir().mkpath(argv[2]);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      QFile f(QDir(argv[2]).filePath("seed" + QString::number(i)));
      if (!f.open(QIODevice::WriteOnly)) return 1;
      f.write(seeds[i]);
    }
    return 0;
  }
  std::mt19937 rng(2026);
  long runs = 0;
  // Bytes that make XML and addresses, so that mutations reach the readers' branches.
  const char specials[] = "<>/=\"' :!$0123456789ABCDEFrcvfts-.";
  for (const QByteArray& seed : seeds) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.constData()), std::size_t(seed.size()));
    for (int k = 0; k < 400; ++k, ++runs) {
      QByteArray m = seed;
      const int edits = 1 + int(rng() % 6);
      for (int e = 0; e < edits && m.size() > 1; ++e) {
        const qsizetype at = 1 + qsizetype(rng() % std::size_t(m.size() - 1));
        const char byte = rng() % 2 ? specials[rng() % (sizeof specials - 1)] : char(rng());
        switch (rng() % 4) {
          case 0: m[at] = byte; break;
          case 1: m.truncate(at); break;
          case 2: m.insert(at, byte); break;
          default: m.remove(at, qsizetype(rng() % 16)); break;
        }
      }
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(m.constData()), std::size_t(m.size()));
    }
  }
  std::printf("%ld inputs read\n", runs + long(seeds.size()));
  return 0;
}
