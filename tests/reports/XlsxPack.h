// Parts of a book packed into an .xlsx archive in memory, for the tests, the fuzz target and
// the benchmarks that give the reader books written by hand (libzip, as the reader).
#pragma once

#include <zip.h>

#include <QByteArray>
#include <QList>
#include <QPair>

namespace reports {

// (name in the archive, contents); deflated unless `store`. An empty array when libzip fails.
inline QByteArray PackXlsxParts(const QList<QPair<QByteArray, QByteArray>>& parts, bool store = false) {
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
  for (const auto& [name, data] : parts) {
    zip_source_t* s = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
    const zip_int64_t index = s ? zip_file_add(za, name.constData(), s, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (s) zip_source_free(s);
      continue;
    }
    zip_set_file_compression(za, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 1);
  }
  QByteArray out;
  if (zip_close(za) == 0 && zip_source_open(src) == 0) {
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_source_read(src, buffer, sizeof buffer)) > 0) out.append(buffer, qsizetype(n));
    zip_source_close(src);
  } else {
    zip_discard(za);
  }
  zip_source_free(src);
  return out;
}

// A book of sheets written by hand: every sheet's XML is given whole ("<worksheet>…").
inline QByteArray PackXlsxSheets(const QList<QByteArray>& sheets) {
  QByteArray workbook = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  QByteArray rels = "<Relationships>";
  QList<QPair<QByteArray, QByteArray>> parts;
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    workbook += "<sheet name=\"Аркуш" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    parts.append({"xl/worksheets/sheet" + n + ".xml", sheets[i]});
  }
  workbook += "</sheets></workbook>";
  rels += "</Relationships>";
  parts.prepend({"xl/_rels/workbook.xml.rels", rels});
  parts.prepend({"xl/workbook.xml", workbook});
  return PackXlsxParts(parts);
}

} // namespace reports
