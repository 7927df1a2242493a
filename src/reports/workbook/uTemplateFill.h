// Filling an Excel report template (docs/workbooks.md has the syntax for template authors):
//
//  - "<#variable>" in a cell's text is replaced by the variable's value;
//  - "<#dataset.FIELD>" by the field of the dataset's record: in a band, of the record the
//    band's copy stands for; elsewhere, of the first record (empty without records);
//  - a band is the rows of a defined name that is also a dataset's name: it is repeated once
//    per record (rows below move down, a SUM over the band grows with it, formulas inside the
//    band refer to their own copy's row); without records it stays once, its fields empty;
//  - a cell that is one tag and nothing else takes a number as a number, so sums count it.
//
// Names of datasets, fields and variables are compared without regard to letter case. A tag
// that names nothing in the data is an error, and the book is then left as it was.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "cWorkbook.h"

namespace reports {

struct TemplateTable {
  QStringList fields;
  QList<QVariantList> rows;  // values in the order of fields
};

struct TemplateData {
  QVariantHash variables;               // keys in any case
  QHash<QString, TemplateTable> tables;  // keys in any case
};

bool FillTemplate(Workbook& book, const TemplateData& data, QString* error);

// A band formula moved by offset rows: references to rows first..last (without "$" before
// the row) move with it; everything else stays.
QString OffsetBandFormula(const QString& formula, bool onSheet, const QString& sheetName, int first,
                          int last, int offset);

} // namespace reports
