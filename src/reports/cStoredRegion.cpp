#include "cStoredRegion.h"

#include "OracleDataSet.h"
#include "cExceptions.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAssert = QStringLiteral("Порушено внутрішню умову програми");

#define F1_CHECK(condition, text) TAVN_DEVELOPER_CHECK(condition, text)

// The engine marks a dataset made from a blank parameter SQL with tag 0 (nothing to drill
// into); every other with -1.
int tagOf(const ora::TOracleDataSet* ds) { return ds->property("tag").toInt(); }

// Whether the parameter's SQL counts the cell of this index: a parameter that counts only
// some of its cells lists them (property "counted"); the others the school types.
bool countsCell(const ora::TOracleDataSet* ds, const QString& index) {
  if (tagOf(ds) == 0) return false;
  const QStringList counted = ds->property("counted").toStringList();
  return counted.isEmpty() || counted.contains(index, Qt::CaseInsensitive);
}

bool isZero(const QString& text) {
  double n = 0;
  return readNumber(text, &n) && n == 0;
}

} // namespace

QRgb CellKindColor(int kind) {
  switch (kind) {
    case kCellDrillable: return qRgb(224, 255, 224);
    case kCellNoSql: return qRgb(255, 255, 192);
    case kCellLocked: return qRgb(227, 227, 227);
    case kCellDifference: return qRgb(255, 0, 0);
    default: return qRgb(255, 255, 255);
  }
}

// ---- TStoredRegion ----

TStoredRegion::TStoredRegion(const QString& text, int course, const CellRef& cell, const QString& prefix)
    : FCourse(course), Start(cell), Current(cell), Prefix(prefix) {
  const qsizetype underscore = text.indexOf(u'_');
  const qsizetype dot = text.indexOf(u'.', underscore + 1);
  F1_CHECK(underscore > 0, QStringLiteral("У тексті '%1' немає обов'язкового роздільника '_'").arg(text) + kCrLf);
  F1_CHECK(dot > underscore, QStringLiteral("У тексті '%1' немає обов'язкового роздільника '.'").arg(text) + kCrLf);
  Book = text.left(underscore);
  DataSetName = prefix + text.mid(underscore + 1, dot - underscore - 1);
  Field = text.mid(dot + 1);
  if (course == 3) End = cell;
  Reset();
}

void TStoredRegion::SetEnd(const CellRef& end) {
  End = end;
  Reset();
}

void TStoredRegion::checkCourse() const {
  F1_CHECK(FCourse >= 1 && FCourse <= 3, QStringLiteral("Таке значення FCourse не обробляється") + kCrLf);
}

void TStoredRegion::Reset() {
  checkCourse();
  Current = Start;
  // A one-cell range is walked as a point: its one cell once.
  EndLatch = FCourse == 3 || (EndSet() && Start == End);
}

void TStoredRegion::Step() {
  checkCourse();
  if (FCourse == 1 && Current.row < End.row) ++Current.row;
  else if (FCourse == 2 && Current.col < End.col) ++Current.col;
}

bool TStoredRegion::AtEnd() {
  checkCourse();
  F1_CHECK(Start.isValid() && Current.isValid() && EndSet(), kAssert);
  const bool previous = EndLatch;
  if ((FCourse == 1 && Current.row >= End.row) || (FCourse == 2 && Current.col >= End.col) || FCourse == 3)
    EndLatch = true;
  return previous;
}

QString TStoredRegion::ParameterName() const {
  return DataSetName.startsWith(u'_') ? DataSetName.mid(1) : DataSetName;
}

void TStoredRegion::writeSingle(IDataOutInput* device, int kind, const QString& value) {
  Reset();
  device->WriteCell(Book, Current, kind, value);
  Step();
  F1_CHECK(AtEnd(), QStringLiteral("Діапазон типу ТОЧКА має мати кінець") + kCrLf);
}

void TStoredRegion::LockCells(IDataOutInput*, bool) {}

void TStoredRegion::CopyTo(TStoredRegion* region) const {
  F1_CHECK(region, kAssert);
  region->Book = Book;
  region->FCourse = FCourse;
  region->DataSetName = DataSetName;
  region->Field = Field;
  region->Start = Start;
  region->Current = Current;
  region->End = End;
  region->EndLatch = EndLatch;
  region->Prefix = Prefix;
}

void TStoredRegion::Output(IDataOutInput* device) {
  ora::TOracleDataSet* ds = device->GetDataSet(DataSetName, Field);
  F1_CHECK(ds, kAssert);
  ora::TField* field = ds->FindField(Field);
  F1_CHECK(field, kAssert);
  ds->First();
  const bool empty = ds->IsEmpty();
  Reset();
  for (;;) {
    device->WriteCell(Book, Current, kCellLocked, empty ? QString() : field->AsString());
    Step();
    if (!empty) ds->Next();
    if (AtEnd() || (!empty && ds->Eof())) break;
  }
}

QString TStoredRegion::ReadValue(IDataOutInput* device) {
  ora::TOracleDataSet* ds = device->GetDataSet(DataSetName, Field);
  F1_CHECK(ds && ds->Active(), kAssert);
  return GetValue(ds);
}

QString TStoredRegion::GetValue(ora::TOracleDataSet* dataSet) {
  ora::TField* field = dataSet->FindField(Field);
  F1_CHECK(field, kAssert);
  return dataSet->IsEmpty() ? QString() : field->AsString();
}

void TStoredRegion::Save(IDataOutInput* device) {
  Reset();
  const QString value = device->ReadCell(Book, Current);
  const QString parameter = ParameterName();
  IAdditionalDataWriter* writer = &Additional;
  F1_CHECK(writer, kAssert);
  writer->SetData(Book, parameter, Current, Field);
  device->SaveValue(parameter, Field, &Additional, value);
}

// ---- TStoredRegionEx: the values stored for the report item ----

void TStoredRegionEx::LockCells(IDataOutInput* device, bool lock) {
  Reset();
  if (lock) {
    device->LockCell(Book, Current);
    device->WriteCell(Book, Current, kCellLocked, QString());
  } else {
    device->UnlockCell(Book, Current);
  }
  Step();
  F1_CHECK(AtEnd(), QStringLiteral("Діапазон типу ТОЧКА має мати кінець") + kCrLf);
}

namespace {

// The stored values of one parameter, reopened for it.
ora::TOracleDataSet* storedValues(IDataOutInput* device, const QString& parameter) {
  ora::TOracleDataSet* ds = device->GetDataSet(kStoredValuesDataSet, QStringLiteral("value"));
  F1_CHECK(ds, kAssert);
  ds->Close();
  F1_CHECK(ds->VariableIndex(QStringLiteral("param_name")) >= 0, kAssert);
  ds->SetVariable(QStringLiteral("param_name"), parameter);
  ds->Open();
  return ds;
}

} // namespace

void TStoredRegionEx::Output(IDataOutInput* device) {
  ora::TOracleDataSet* ds = storedValues(device, ParameterName());
  ora::TField* value = ds->FindField(QStringLiteral("value"));
  F1_CHECK(value, kAssert);
  if (ds->IsEmpty()) {
    writeSingle(device, kCellPlain, QString());
    return;
  }
  F1_CHECK(ds->FindField(QStringLiteral("index_name")), QStringLiteral("Поля index_name немає") + kCrLf);
  if (!ds->Locate(QStringLiteral("index_name"), {Field}, ora::TOracleDataSet::CaseInsensitive)) {
    // A cell of the parameter that nothing was stored for (a save of an older form, a value
    // lost on the way) opens empty. With the tolerance of the language sections it is a line
    // without its language: empty and locked.
    if (Tolerance != 0) {
      LockCells(device, true);
      writeSingle(device, kCellLocked, QString());
    } else {
      writeSingle(device, kCellPlain, QString());
    }
    return;
  }
  writeSingle(device, kCellPlain, value->AsString());
}

QString TStoredRegionEx::ReadValue(IDataOutInput* device) {
  return GetValue(storedValues(device, ParameterName()));
}

QString TStoredRegionEx::GetValue(ora::TOracleDataSet* ds) {
  if (ds->IsEmpty()) return {};
  F1_CHECK(ds->FindField(QStringLiteral("index_name")), QStringLiteral("Поля index_name немає") + kCrLf);
  // A cell nothing was stored for reads empty.
  if (!ds->Locate(QStringLiteral("index_name"), {Field}, ora::TOracleDataSet::CaseInsensitive)) return {};
  ora::TField* value = ds->FindField(QStringLiteral("value"));
  F1_CHECK(value, kAssert);
  return value->AsString();
}

// ---- TStoredRegionStatEx: the school's data through the parameter's SQL ----

namespace {

ora::TOracleDataSet* parameterData(IDataOutInput* device, const QString& name) {
  ora::TOracleDataSet* ds = device->GetDataSet(name, QStringLiteral("value"));
  F1_CHECK(ds, kAssert);
  if (!ds->Active()) ds->Open();
  F1_CHECK(ds->FindField(QStringLiteral("value")), kAssert);
  return ds;
}

} // namespace

QString TStoredRegionStatEx::GetValue(ora::TOracleDataSet* ds) {
  if (ds->IsEmpty()) return {};
  if (ds->VariableCount() > 0) {
    F1_CHECK(ds->FindField(QStringLiteral("index_name")), QStringLiteral("Поля index_name немає") + kCrLf);
    if (!ds->Locate(QStringLiteral("index_name"), {Field}, ora::TOracleDataSet::CaseInsensitive)) return {};
  } else {
    ds->First();
  }
  return ds->FindField(QStringLiteral("value"))->AsString();
}

void TStoredRegionStatEx::Output(IDataOutInput* device) {
  ora::TOracleDataSet* ds = parameterData(device, DataSetName);
  const int kind = countsCell(ds, Field) ? kCellDrillable : kCellNoSql;
  QString value = GetValue(ds);
  // A count of nothing shows as a blank cell.
  if (isZero(value)) value.clear();
  writeSingle(device, kind, value);
}

QString TStoredRegionStatEx::ReadValue(IDataOutInput* device) {
  return GetValue(parameterData(device, DataSetName));
}

void TStoredRegionStatEx::MarkDrillable(IDataOutInput* device) {
  ora::TOracleDataSet* ds = device->GetDataSet(DataSetName, QStringLiteral("value"));
  F1_CHECK(ds, kAssert);
  const int kind = countsCell(ds, Field) ? kCellDrillable : kCellNoSql;
  Drillable = kind == kCellDrillable;
  Reset();
  const QString text = device->ReadCell(Book, Current);
  writeSingle(device, kind, text);
}

} // namespace reports
