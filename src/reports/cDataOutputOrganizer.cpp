#include "cDataOutputOrganizer.h"

#include <cmath>

#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cF1Book.h"
#include "fSLC.h"
#include "uRecordKey.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAssert = QStringLiteral("Порушено внутрішню умову програми");

#define F1_CHECK(condition, text) TAVN_DEVELOPER_CHECK(condition, text)

forms::TSLContainer* containerOf(QObject* form, const QString& name) {
  for (QObject* child : form->children())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return qobject_cast<forms::TSLContainer*>(child);
  return nullptr;
}

QObject* componentOf(QObject* form, const QString& name) {
  for (QObject* child : form->children())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

double numberOrZero(const QString& text) {
  double n = 0;
  return readNumber(text, &n) ? n : 0;
}

} // namespace

// ---- TcDataPrinter ----

TcDataPrinter::TcDataPrinter(QObject* form, IReportDataInfo* info) : form_(form), info_(info) {
  F1_CHECK(form && info, kAssert);
  saver_ = qobject_cast<ora::TOracleQuery*>(componentOf(form, info->SaverQueryName()));
  F1_CHECK(saver_, kAssert);
}

QString TcDataPrinter::GetValuesSQL() {
  // The item id is bound (:item_id), never written into the text.
  return QStringList{"select zrv.value, zi.index_name ",
                     "  from znz_report_value zrv,",
                     "       znz_parameter zp,",
                     "       znz_index zi",
                     " where zp.parameter_id = zrv.parameter_id",
                     "   and zp.parameter_name = :param_name ",
                     "   and zi.index_id = zrv.index_id",
                     "   and zrv.item_id = :item_id"}
      .join(kCrLf);
}

ora::TOracleDataSet* TcDataPrinter::GetDataSet(const QString& name, const QString& field) {
  auto* ds = qobject_cast<ora::TOracleDataSet*>(componentOf(form_, name));
  F1_CHECK(ds, kAssert);
  F1_CHECK(!field.isEmpty(), kAssert);
  return ds;
}

TF1Book* TcDataPrinter::bookOf(const QString& name, const CellRef& cell) const {
  auto* book = qobject_cast<TF1Book*>(componentOf(form_, name));
  if (!book) book = form_->findChild<TF1Book*>(name);
  F1_CHECK(book && cell.isValid(), kAssert);
  return book;
}

void TcDataPrinter::WriteCell(const QString& bookName, const CellRef& cell, int kind, const QString& value) {
  // The user's selection stays where it is: the cell is written in place.
  TF1Book* book = bookOf(bookName, cell);
  if (kind != kCellPlain) book->SetCellFill(cell.row, cell.col, CellKindColor(kind));
  if (kind == kCellNoSql || kind == kCellDifference) return;
  double n = 0;
  if (value.isEmpty()) book->SetCellValue(cell.row, cell.col, CellValue{});
  else if (readNumber(value, &n)) book->SetCellValue(cell.row, cell.col, CellValue::fromNumber(n));
  else book->SetCellValue(cell.row, cell.col, CellValue::fromText(value));
}

void TcDataPrinter::LockCell(const QString& bookName, const CellRef& cell) {
  TF1Book* book = bookOf(bookName, cell);
  book->SetCellLocked(cell.row, cell.col, true);
  // A lock holds only on a protected sheet.
  book->SetProtected(true);
}

void TcDataPrinter::UnlockCell(const QString& bookName, const CellRef& cell) {
  TF1Book* book = bookOf(bookName, cell);
  book->SetCellLocked(cell.row, cell.col, false);
}

QString TcDataPrinter::ReadCell(const QString& bookName, const CellRef& cell) {
  TF1Book* book = bookOf(bookName, cell);
  const CellValue value = book->CellValueAt(cell.row, cell.col);
  // A number is stored as written with a full stop, whatever the user's decimal separator.
  QString text = value.kind == CellValue::Number ? QString::number(value.number, 'g', 15)
                                                 : book->CellText(cell.row, cell.col);
  if (text.isEmpty() || book->NumberFormat(cell.row, cell.col) != u"0") return text;
  bool whole = false;
  const qlonglong n = text.toLongLong(&whole);
  if (whole && n >= 0) return text;
  double d = 0;
  if (!readNumber(text, &d)) return text;
  return QString::number(qlonglong(std::round(d)));
}

void TcDataPrinter::SaveValue(const QString& parameter, const QString& index, IAdditionalData*,
                              const QString& value) {
  F1_CHECK(!parameter.isEmpty() && !index.isEmpty(), kAssert);
  saver_->SetVariable("i_report_value_id", tavn::GenerateRecordKey());
  saver_->SetVariable("i_parameter_nm", parameter);
  saver_->SetVariable("i_index_name", index);
  saver_->SetVariable("i_value", value);
  saver_->SetVariable("I_ITEM_ID", info_->ItemId());
  saver_->Execute();
}

// ---- TcDataOutputOrganizer ----

TcDataOutputOrganizer::TcDataOutputOrganizer(QObject* form, int placeOutput, const QString& itemId,
                                             IDataOutInput* device, ora::TOracleSession* session)
    : form_(form), session_(session), device_(device), itemId_(itemId), placeOutput_(placeOutput) {
  F1_CHECK(form && session && device && !itemId.trimmed().isEmpty(), kAssert);
  hasQueries_ = containerOf(form, "slcSQL") != nullptr;
  parameterReader_ = std::make_unique<ora::TOracleDataSet>();
  parameterReader_->Session = session;
  parameterReader_->ReadOnly = true;
  prepare();
}

TcDataOutputOrganizer::~TcDataOutputOrganizer() = default;

ora::TOracleDataSet* TcDataOutputOrganizer::dataSet(const QString& name, const QStringList& sql) {
  const QString component = QStringLiteral("_") + name;
  ora::TOracleDataSet* ds = nullptr;
  if (QObject* existing = componentOf(form_, component)) {
    ds = qobject_cast<ora::TOracleDataSet*>(existing);
    F1_CHECK(ds, kAssert);
  } else {
    ds = new ora::TOracleDataSet(form_);
    ds->setObjectName(component);
    ds->Session = session_;
    ds->ReadOnly = true;
    ds->SQL = sql;
  }
  if (!dataSets_.contains(name.toLower())) {
    dataSets_.insert(name.toLower(), ds);
    dataSetOrder_.append(name);
  }
  return ds;
}

void TcDataOutputOrganizer::prepare() {
  containers_.clear();
  auto registerContainer = [&](const QString& name, int kind) {
    QObject* c = componentOf(form_, name);
    if (!c) return false;
    F1_CHECK(qobject_cast<forms::TSLContainer*>(c), kAssert);
    const QString entry = QStringLiteral("%1=%2").arg(name).arg(kind);
    if (!containers_.contains(entry)) containers_.append(entry);
    return true;
  };
  if (hasQueries_) {
    F1_CHECK(registerContainer("slcPlace", 1) && registerContainer("slcSQL", 1), kAssert);
    forms::TSLContainer* sql = containerOf(form_, "slcSQL");
    for (int i = 0; i < sql->Count(); ++i) dataSet(sql->Get(i)->objectName(), sql->Get(i)->Strings);
  }
  F1_CHECK(registerContainer("slcParams", 2), kAssert);
  forms::TSLContainer* params = containerOf(form_, "slcParams");
  parameterReader_->SQL = QStringList{"select zp.sql,", "  zp.is_text,", "  zp.counted_indexes,",
                                      "  pck_znz.is_param_string_not_subst(zp.parameter_id) as IS_STRING_NOT_SUBST",
                                      "  from znz_parameter zp", " where zp.parameter_name = lower(:parameter_name)"};
  if (parameterReader_->VariableIndex("parameter_name") < 0)
    parameterReader_->DeclareVariable("parameter_name", ora::VarType::String);
  for (int i = 0; i < params->Count(); ++i) {
    forms::TSLCItem* item = params->Get(i);
    const QString parameter = TextAfter(item->objectName(), "_");
    parameterReader_->Close();
    parameterReader_->SetVariable("parameter_name", parameter);
    parameterReader_->Open();
    F1_CHECK(!parameterReader_->IsEmpty(),
             QStringLiteral("Параметра '%1' у звітах немає").arg(parameter) + kCrLf);
    const QString text = parameterReader_->FieldByName("sql")->AsString();
    const bool isText = parameterReader_->FieldByName("is_text")->AsString() == u"1";
    // The cells the SQL counts, when it counts only some (the rest the school types).
    QStringList counted;
    for (const QString& index : parameterReader_->FieldByName("counted_indexes")->AsString().split(u','))
      if (!index.trimmed().isEmpty()) counted << index.trimmed();
    int indexesLine = -1;
    for (int k = 0; k < item->Strings.size(); ++k)
      if (item->Strings[k].section(u'=', 0, 0).trimmed().compare(u"Indexes", Qt::CaseInsensitive) == 0)
        indexesLine = k;
    F1_CHECK(indexesLine >= 0, kAssert);
    const QStringList entries = SplitListLine(item->Strings[indexesLine]);
    bool hasIndexes = true;
    for (const QString& e : entries)
      if (e.compare(u"NOINDEX", Qt::CaseInsensitive) == 0) hasIndexes = false;
    const QString indexList = entries.join(u',');
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const bool blank = text.trimmed().isEmpty();
    // A subquery in FROM takes a name in PostgreSQL: the wrapped SQL calls it "prm".
    QStringList sql;
    if (blank) {
      sql << QStringLiteral("select 1 as value") + (hasIndexes ? QStringLiteral(", '1' as INDEX_NAME") : QString()) +
                 QStringLiteral(" where 1 = 0 ");
    } else if (isText) {
      sql << QStringLiteral("select entity_value as value, entity_instance_id ") +
                 (hasIndexes ? QStringLiteral(",  INDEX_NAME") : QString()) + QStringLiteral(" from (");
      sql << lines << QStringLiteral(") prm ");
    } else {
      sql << QStringLiteral("select count(*) as value") + (hasIndexes ? QStringLiteral(",  INDEX_NAME") : QString()) +
                 QStringLiteral(" from (");
      sql << lines << QStringLiteral(") prm ");
      if (hasIndexes) sql << QStringLiteral(" group by INDEX_NAME");
    }
    ora::TOracleDataSet* ds = dataSet(parameter, sql);
    ds->setProperty("tag", blank ? 0 : -1);
    ds->setProperty("counted", counted);
    // The index list is always a bound text: the parameter's SQL reads it as
    // "= any(string_to_array(:INDEX_NAME, ','))", whatever IS_STRING_NOT_SUBST says.
    if (hasIndexes && !blank) {
      if (ds->VariableIndex("INDEX_NAME") < 0) ds->DeclareVariable("INDEX_NAME", ora::VarType::String);
      ds->SetVariable("INDEX_NAME", indexList);
    }
  }
  parameterReader_->Close();
  ora::TOracleDataSet* stored = dataSet(kStoredValuesDataSet.mid(1), device_->GetValuesSQL().split(kCrLf));
  if (stored->VariableIndex("item_id") < 0) stored->DeclareVariable("item_id", ora::VarType::String);
  if (stored->VariableIndex("param_name") < 0) stored->DeclareVariable("param_name", ora::VarType::String);
  stored->SetVariable("item_id", itemId_);
}

TcDiapazonObjectListBuilder* TcDataOutputOrganizer::placeBuilder() {
  if (!placeBuilder_) placeBuilder_ = std::make_unique<TcDiapazonObjectListBuilder>();
  return placeBuilder_.get();
}

void TcDataOutputOrganizer::Parse() {
  if (!paramBuilder_) paramBuilder_ = std::make_unique<TcDiapazonObjectListBuilder>(TcDiapazonObjectListBuilder::Stored);
  paramBuilder_->Tolerance = Tolerance;
  if (parsed_) return;
  if (hasQueries_) {
    TcExcelReportParser parser;
    parser.AddReceiver(placeBuilder());
    parser.ParseContainer(containerOf(form_, "slcPlace"), 1);
  }
  TcExcelReportParser parser;
  paramBuilder_->Prefix.clear();
  parser.AddReceiver(paramBuilder_.get());
  parser.SetLineKeys("Indexes", "Place");
  parser.ParseContainer(containerOf(form_, "slcParams"), 2);
  F1_CHECK(paramBuilder_->HasRoot(), kAssert);
  statBuilder_ = std::make_unique<TcDiapazonObjectListBuilder>();
  for (TStoredRegion* region : paramBuilder_->CurrentRoot()) {
    auto* stat = new TStoredRegionStatEx();
    region->CopyTo(stat);
    stat->DataSetName = QStringLiteral("_") + region->ParameterName();
    statBuilder_->AppendRegion(stat);
  }
  statBuilder_->CopyIndexFrom(*paramBuilder_);
  parsed_ = true;
}

void TcDataOutputOrganizer::reopenWithoutVariables() {
  F1_CHECK(session_->Connected(), kAssert);
  for (const QString& name : std::as_const(dataSetOrder_)) {
    ora::TOracleDataSet* ds = dataSets_.value(name.toLower());
    if (ds->VariableCount() > 0) continue;
    ds->Close();
    ds->Open();
  }
}

void TcDataOutputOrganizer::outputPlaces() {
  if (!hasQueries_ || placeOutput_ != 0) return;
  F1_CHECK(placeBuilder_, kAssert);
  reopenWithoutVariables();
  for (TStoredRegion* region : placeBuilder_->AllRegions()) region->Output(device_);
}

void TcDataOutputOrganizer::LoadStoredValues() {
  Parse();
  for (TStoredRegion* region : paramBuilder_->AllRegions()) {
    region->Tolerance = Tolerance;
    region->Output(device_);
  }
  outputPlaces();
}

void TcDataOutputOrganizer::MarkDrillable() {
  Parse();
  for (TStoredRegion* region : statBuilder_->AllRegions()) region->MarkDrillable(device_);
}

void TcDataOutputOrganizer::RefreshDataSets() {
  Parse();
  reopenWithoutVariables();
  for (const QString& name : std::as_const(dataSetOrder_)) {
    ora::TOracleDataSet* ds = dataSets_.value(name.toLower());
    if (ds->VariableCount() == 0) continue;
    if (ds->GetVariable(ds->VariableName(ds->VariableCount() - 1)).toString().isEmpty()) continue;
    ds->Close();
    ds->Open();
  }
}

void TcDataOutputOrganizer::LoadFromSchool() {
  RefreshDataSets();
  for (TStoredRegion* region : statBuilder_->AllRegions()) region->Output(device_);
  outputPlaces();
}

void TcDataOutputOrganizer::SaveValues() {
  Parse();
  try {
    for (TStoredRegion* region : statBuilder_->AllRegions()) region->Save(device_);
  } catch (...) {
    // Half a save is never left for a later commit to keep.
    session_->Rollback();
    throw;
  }
}

bool TcDataOutputOrganizer::FindCell(const QString& book, int row, int col, QString& parameter, QString& index) {
  Parse();
  return paramBuilder_->FindCell(book, row, col, parameter, index);
}

void TcDataOutputOrganizer::Compare(QStringList* result) {
  F1_CHECK(statBuilder_, QStringLiteral("Не задано другий об'єкт порівняння типу TcDataOutputOrganizer") + kCrLf);
  F1_CHECK(result, QStringLiteral("Не задано контейнер для результатів порівняння") + kCrLf);
  result->clear();
  QStringList copy = statBuilder_->IndexKeys();
  for (const QString& key : paramBuilder_->IndexKeys()) {
    const qsizetype at = copy.indexOf(key);
    if (at < 0) {
      result->append(key);
      continue;
    }
    TStoredRegion* stored = paramBuilder_->RegionOfKey(key);
    TStoredRegion* live = statBuilder_->RegionOfKey(key);
    copy[at] = QStringLiteral("&&") + copy[at];
    if (!live || !live->IsDrillable()) continue;
    const double a = numberOrZero(stored->ReadValue(device_));
    const double b = numberOrZero(live->ReadValue(device_));
    if (a != b) result->append(key);
  }
  for (const QString& key : std::as_const(copy))
    if (!key.startsWith(QLatin1StringView("&&"))) result->append(key);
}

void TcDataOutputOrganizer::MarkDifferences() {
  Parse();
  Compare(&differences_);
  RefreshDataSets();
  for (const QString& key : std::as_const(differences_)) {
    QString book;
    int row = 0, col = 0;
    ParseAddressString(key, book, row, col);
    device_->WriteCell(book, {row, col}, kCellDifference, QString());
  }
}

bool TcDataOutputOrganizer::lockingQuery(const QString& query) {
  F1_CHECK(dataSets_.contains(query.toLower()), kAssert);
  auto* ds = qobject_cast<ora::TOracleDataSet*>(componentOf(form_, QStringLiteral("_") + query));
  F1_CHECK(ds, kAssert);
  if (ds->VariableCount() == 0 && !ds->Active()) ds->Open();
  return !ds->Active() || ds->IsEmpty();
}

void TcDataOutputOrganizer::ExecuteCommand(const QString& name, const QString& line) {
  if (name.compare(u"LockCellsCommand", Qt::CaseInsensitive) != 0) return;
  Parse();
  QString book, query, parameter;
  ParseCommandLine(line, book, query, parameter);
  bool lock = lockingQuery(query);
  // A cell tied to several queries is open only when each of them gives a row, whatever the
  // order of the lines (a language's code cell: its line's language and the installation).
  if (!lock) {
    forms::TSLContainer* commands = containerOf(form_, "slcCommand");
    forms::TSLCItem* item = commands ? commands->FindItem(name) : nullptr;
    for (const QString& other : item ? item->Strings : QStringList()) {
      if (other.trimmed().isEmpty() || other == line) continue;
      QString otherBook, otherQuery, otherParameter;
      ParseCommandLine(other, otherBook, otherQuery, otherParameter);
      if (otherBook.compare(book, Qt::CaseInsensitive) == 0 &&
          otherParameter.compare(parameter, Qt::CaseInsensitive) == 0 && lockingQuery(otherQuery)) {
        lock = true;
        break;
      }
    }
  }
  for (TStoredRegion* region : paramBuilder_->AllRegions())
    if (region->Book.compare(book, Qt::CaseInsensitive) == 0 &&
        region->ParameterName().compare(parameter, Qt::CaseInsensitive) == 0)
      region->LockCells(device_, lock);
}

} // namespace reports
