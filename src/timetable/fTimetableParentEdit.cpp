// The timetable editors' editing: the guards of the active cell, values assigned from the
// footer lists with their busy checks, deleting parts of a lesson, drag and drop, the lesson
// and group-deletion wizards with the cell picker, the load column kept in step, the
// information line and saving.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "DBSchGrid.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "SchStringGrid.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "fAddLessonWizard.h"
#include "fDeleteGroupWizard.h"
#include "fScheduleCell.h"
#include "fTimetableParent.h"
#include "libDOA.h"
#include "uInterfaceShared.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"
#include "uViewIndividualLessons.h"

namespace timetable {

namespace {

const char kMultiLesson[] =
    "Неможливо редагувати комірку з декількома уроками!Для редагування уроку перейдіть в "
    "режим вчителів.";
const char kNotActual[] = "Неможливо редагувати неактуальні записи!";
const char kWish[] = "Призначення уроку суперечить побажанням!";
const char kIndividual[] = "Для редагування індивідуальних занять скористуйтеся майстром!";
const char kSubgroup[] =
    "Уроки з підгруп не дозволено редагувати, їх можливо лише переназначити за допомогою "
    "майстрів!";
const char kNoWizard[] = "Звернення до неіснуючого візарду";

void error(const char* text) {
  klarn::MessageDlg(QString::fromUtf8(text), klarn::mtError, {klarn::mbOK});
}

} // namespace

// ---- the load observer -------------------------------------------------------------------------

TTeachClassLoadObsrv::TTeachClassLoadObsrv(TfrmTimetableParent* form, const QString& loadField)
    : form_(form), loadField_(loadField) {
  TAVN_DEVELOPER_CHECK(form, "not Assigned(AForm). TTeachClassLoadObsrv.Create");
  TAVN_DEVELOPER_CHECK(!loadField.trimmed().isEmpty(),
                       "Trim(ALoadFieldNm) = ''. TTeachClassLoadObsrv.Create");
}

void TTeachClassLoadObsrv::ChangeMainField(const QString& parts) {
  TAVN_DEVELOPER_CHECK(!parts.isEmpty(), "ACheckPart = ''. TTeachClassLoadObsrv.ChangeMainField");
  watched_ = parts.split(',', Qt::SkipEmptyParts);
}

bool TTeachClassLoadObsrv::IsCounted(const QString& cell) {
  TParserSQLResult* parser = form_->Parser();
  if (!parser || cell.isEmpty()) return false;
  parser->SetCell(cell);
  if (parser->GetPart("SA") == QLatin1String("2")) return true;
  if (watched_.isEmpty()) return false;
  for (const QString& code : watched_)
    if (parser->GetPartText(code).isEmpty()) return false;
  return true;
}

int TTeachClassLoadObsrv::LoadDelta(const TSynchDataSch& data) {
  const bool before = IsCounted(data.OldCell);
  const bool after = IsCounted(data.Cell);
  if (!before && !after) return 0;
  if (after && !before) return 1;
  if (before && !after) return -1;
  TParserSQLResult* parser = form_->Parser();
  const QString key = form_->Controller() ? form_->Controller()->GetRowKeyCode() : QString();
  parser->SetCell(data.OldCell);
  const QString was = parser->GetPart(key);
  parser->SetCell(data.Cell);
  return parser->GetPart(key) != was ? 1 : 0;
}

void TTeachClassLoadObsrv::Modify(int delta) {
  ora::TOracleDataSet* week = form_->odsAllWeek;
  ora::TField* field = week->FindField(loadField_);
  if (!field) throw EUkrException(QStringLiteral(
      "Поле навантаження не знайдене! TTeachClassLoadObsrv.Modify"));
  const QString text = field->AsString();
  QString changed;
  if (text.contains('/')) {
    changed = QString::number(text.section('/', 0, 0).toInt() + delta) + "/" +
              QString::number(text.section('/', 1).toInt() + delta);
  } else {
    changed = QString::number(text.toInt() + delta);
  }
  week->Edit();
  field->SetAsString(changed);
  week->Post();
}

void TTeachClassLoadObsrv::Update(TSynchDataSch* data, TParserSQLResult*) {
  if (busy_ || !data || data->OldCell == data->Cell || !data->Posting) return;
  if (!form_->odsAllWeek->Active() || form_->LoadSuppressed()) return;
  busy_ = true;
  try {
    if (const int delta = LoadDelta(*data)) Modify(delta);
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
}

void TfrmTimetableParent::prepareLoadObserver() {
  if (!loadObserver_) loadObserver_ = std::make_unique<TTeachClassLoadObsrv>(this, "LOAD");
  loadObserver_->ChangeMainField("DC," + GetCellBaseCode());
  loadObservers_.Attach(loadObserver_.get());
}

// ---- the active cell ---------------------------------------------------------------------------

QString TfrmTimetableParent::ActiveCell() const {
  QString cell;
  if (TDBSchGrid* grid = ActiveGrid()) grid->GetActiveCellData(cell);
  return cell;
}

QString TfrmTimetableParent::ActiveFieldName() const {
  QString name;
  if (TDBSchGrid* grid = ActiveGrid()) grid->GetActiveFieldName(name);
  return name;
}

void TfrmTimetableParent::wireGrid(TDBSchGrid* grid, bool week) {
  grid->OnParseDataCell = [this](const QString& cell, QString& key) {
    key = GetCellColorKey(cell);
  };
  grid->OnRegionDisplayData = [this, grid, week](TSubRegionCell region, const QString& cell,
                                                 TDataRgnDraw& data) {
    if (!controller_ || !parser_) return;
    QString shown = cell;
    if (!week && lessonWizard_ && picker_ && picker_->isVisible() && data.DataCol > 1 &&
        odsAllWeek->Active() && !odsAllWeek->IsEmpty()) {
      // The wizard's lessons of this run show where they are going.
      const QString field = grid->Column(data.DataCol).fieldName;
      QString planned;
      if (lessonWizard_->LookupPlannedLesson(
              DayOfLessonField(field), LessonOfLessonField(field),
              odsAllWeek->FieldByName("MAIN_FILTER")->AsString(), planned))
        shown = planned;
    }
    parser_->SetCell(shown);
    if (week)
      controller_->ShowWeekRegion(region, shown, data);
    else
      controller_->ShowDayRegion(region, shown, data);
  };
  grid->OnEqualActiveCell = [this](const QString& cell, const QString& active, bool& equal) {
    if (!controller_ || !parser_) return;
    parser_->SetCell(cell);
    equal = controller_->CompareWithActive(cell, active);
  };
  grid->OnChangeActiveCell = [this](const QString& cell) { activeCellChanged(cell); };
  grid->OnCanDropToCell = [this, grid](QString& source, const QString& target, bool& can) {
    canDrop(grid, source, target, can);
  };
  grid->OnSetCellEmpty = [this](QString& cell) { setCellEmpty(cell); };
  grid->OnDblClick = [this](grids::TDBGridComboEh*) { gridDoubleClick(); };
  grid->installEventFilter(this);
}

void TfrmTimetableParent::activeCellChanged(const QString& cell) {
  if (odsAllWeek->Active() && !odsAllWeek->IsEmpty() && cellWindow_ && cellWindow_->isVisible())
    tmrActiveCell->start();
  if (picker_ && picker_->isVisible()) UpdatePicker(CanPickCell());
  ShowCellInfo(cell);
}

void TfrmTimetableParent::timetablePageChanged() {
  if (odsAllWeek->Active()) ShowCellInfo(ActiveCell());
}

void TfrmTimetableParent::activeCellTimer() {
  // The cell's observers may read (the load of a lesson): not while the session is in a
  // long call; the timer comes back once it is over.
  if (SessionInCall()) {
    tmrActiveCell->start();
    return;
  }
  tmrActiveCell->stop();
  synchData_.OldCell = synchData_.Cell = ActiveCell();
  TDBSchGrid* grid = ActiveGrid();
  synchData_.Column = grid ? grid->currentIndex().column() : -1;
  cellObservers_.NotifyAll(&synchData_, parser_.get());
  if (cellWindow_ && grid) {
    const int column = grid->currentIndex().column();
    cellWindow_->setWindowTitle(pcTimetable->tabText(pcTimetable->currentIndex()) + ": " +
                                (column >= 0 ? grid->ColumnTitleText(column) : QString()) +
                                " урок");
  }
}

QString TfrmTimetableParent::GetLessonInfoText(const QString&) { return QString(); }

void TfrmTimetableParent::ShowCellInfo(const QString& cell) {
  if (!cell.contains(',')) {
    stInformation->setText(" ");
    return;
  }
  QStringList texts;
  for (const QString& lesson : TParserSQLResult::SplitLessons(cell))
    texts << GetLessonInfoText(lesson);
  stInformation->setText(texts.join("  \\\\  "));
}

QString TfrmTimetableParent::GetPartDisplayText(const QString&) { return QStringLiteral(" "); }

QString TfrmTimetableParent::GetMultiLessonText(const QString& code, const QString& cell) {
  QStringList texts;
  for (const QString& lesson : TParserSQLResult::SplitLessons(cell)) {
    parser_->SetCell(lesson);
    texts << GetPartDisplayText(code);
  }
  parser_->SetCell(cell);
  return texts.join(" \\\\ ");
}

QString TfrmTimetableParent::GetCellColorKey(const QString& cell) {
  QString key;
  if (cell.contains(kMultiLessonMark)) {
    key = QStringLiteral("7");
  } else if (parser_) {
    parser_->SetCell(cell);
    key = parser_->GetPart("SA") == QLatin1String("2") ? QStringLiteral("6")
                                                       : parser_->GetPartText("W");
  }
  return AdjustColorKey(key);
}

QString TfrmTimetableParent::GetIndividualLessonText(const QString& code) {
  QString text;
  if (individualLessons_) individualLessons_->GetIndividualPartText(code, text);
  return text;
}

bool TfrmTimetableParent::IsIndividualLesson(const QString& cell) {
  if (!IsIndividualLessonsOpen() || !parser_) return false;
  parser_->SetCell(cell);
  return parser_->GetPart("SA") == QLatin1String("2");
}

bool TfrmTimetableParent::IsIndividualLessonsOpen() { return odsIndividualLesson->Active(); }

QString TfrmTimetableParent::GetEmployeeText(const QString& id) {
  return parser_ ? parser_->GetDictionaryText("EMPLOYEE_PIB", id) : QString();
}

QString TfrmTimetableParent::GetGroupText(const QString& id) {
  return parser_ ? parser_->GetDictionaryText("STUDY_GROUP", id) : QString();
}

QString TfrmTimetableParent::GetCellBaseCode() {
  return controller_ ? controller_->GetBaseCode() : QString();
}

quint8 TfrmTimetableParent::GetChangeKind(const QString& cell) {
  return controller_ ? controller_->GetCellChange(cell) : kCellNothing;
}

bool TfrmTimetableParent::IsCellFree(const QString& cell) {
  return controller_ && controller_->IsFreeCell(cell);
}

QString TfrmTimetableParent::SelectSubDiscipline() {
  QString chosen;
  if (!SubDisciplineSelectExecute(QString::number(GetOverDisciplineId()), chosen))
    return QString();
  return chosen.left(12);
}

void TfrmTimetableParent::ApplySubDiscipline(QString&) {}

std::unique_ptr<IViewIndividualLessons> TfrmTimetableParent::CreateIndividualLessonsView() {
  return CreateViewIndividualLessons(this);
}

// ---- guards ------------------------------------------------------------------------------------

bool TfrmTimetableParent::IsMultiLessonCell(bool showMessage, const QString& cell) {
  if (!cell.contains(kMultiLessonMark)) return false;
  if (showMessage) error(kMultiLesson);
  return true;
}

bool TfrmTimetableParent::IsCellActual(bool showMessage, const QString& cell) {
  parser_->SetCell(cell);
  const QString w = parser_->GetPart("W");
  const bool actual = !w.isEmpty() && w != QLatin1String("0");
  if (!actual && showMessage) error(kNotActual);
  return actual;
}

void TfrmTimetableParent::CheckImpossibleWish(bool showMessage, const QString& cell) {
  if (!showMessage) return;
  parser_->SetCell(cell);
  if (parser_->GetPart("W") == QLatin1String("3") && IsCellFree(cell)) error(kWish);
}

bool TfrmTimetableParent::IsSubgroupLesson(bool showMessage, const QString& cell) {
  parser_->SetCell(cell);
  const QString group = parser_->GetPart("SG");
  bool locked = !group.isEmpty() && !classIds_.contains(group);
  if (!locked && lessonWizard_ && odsAllWeek->Active() && !odsAllWeek->IsEmpty()) {
    const QString field = ActiveFieldName();
    QString planned;
    locked = lessonWizard_->LookupPlannedLesson(
        DayOfLessonField(field), LessonOfLessonField(field),
        odsAllWeek->FieldByName("MAIN_FILTER")->AsString(), planned);
  }
  parser_->SetCell(cell);
  if (locked && showMessage) error(kSubgroup);
  return locked;
}

bool TfrmTimetableParent::CanEditCell(bool showMessages) {
  const QString cell = ActiveCell();
  if (IsMultiLessonCell(showMessages, cell)) return false;
  const bool notActual = !IsCellActual(showMessages, cell);
  CheckImpossibleWish(showMessages, cell);
  const bool individual = IsIndividualLesson(cell);
  if (individual && showMessages) error(kIndividual);
  const bool locked = IsSubgroupLesson(showMessages, cell);
  parser_->SetCell(cell);
  return !individual && !locked && !notActual;
}

// ---- assigning from the footer -----------------------------------------------------------------

bool TfrmTimetableParent::IsValueFreeInColumn(const QString& code, const QString& value) {
  ora::TField* field = odsAllWeek->FindField(ActiveFieldName());
  contradictions_->Prepare(field, parser_.get());
  return contradictions_->IsValueFree(code, field, !(picker_ && picker_->isVisible()), value);
}

void TfrmTimetableParent::writeActiveCell(const QString& cell) {
  TDBSchGrid* grid = ActiveGrid();
  if (!grid) return;
  postedField_ = ActiveFieldName();
  grid->SetActiveCellData(cell);
  postedField_.clear();
}

void TfrmTimetableParent::AssignFromFooter(const QString& id, const QString& code,
                                           bool busyCheck, const QString& format,
                                           ora::TField* idField) {
  if (!idField || !idField->DataSet() || !ActiveGrid() ||
      !LocateFooterRow(idField->DataSet(), id))
    return;
  const QString value = idField->AsString();
  QString cell = ActiveCell();
  if ((code == QLatin1String("E") || code == QLatin1String("SG")) && controller_) {
    const QString tried = parser_->SetPart(code, cell, 0, value);
    if (controller_->ContradictsWishes(tried))
      klarn::MessageDlg(QString::fromUtf8(kWish), klarn::mtWarning, {klarn::mbOK});
  }
  if (busyCheck && !IsValueFreeInColumn(code, value)) {
    QString text;
    parser_->FormatCellForDisplay(TParserSQLResult::GetDictionaryName(code), value, text, -1);
    klarn::MessageDlg(format.arg(text), klarn::mtInformation, {klarn::mbOK});
    return;
  }
  parser_->SetCell(cell);
  if (code == QLatin1String("DC")) {
    cell = parser_->SetPart("SD", cell, 0, QString());
    if (GetOverDisciplineId() >= 1) ApplySubDiscipline(cell);
  }
  cell = parser_->SetPart(code, cell, 0, value);
  writeActiveCell(cell);
  cellObservers_.NotifyAll(&synchData_, parser_.get());
}

void TfrmTimetableParent::footerChosen(TSchStringGrid* list) {
  QString id;
  list->GetActiveData(id);
  if (IsFooterIdEmpty(id) || !odsAllWeek->Active() || odsAllWeek->IsEmpty() || !MayChange())
    return;
  if (list == ssgTeacher) {
    AssignFromFooter(id, "E", true, "Вчитель %1 вже проводить урок в іншому класі.",
                     odsTeacher->FindField("EMPLOYEE_ID"));
  } else if (list == ssgDiscipline) {
    if (CanEditCell(true))
      AssignFromFooter(id, "DC", false, QString(), odsDiscipline->FindField("DISCIPLINE_ID"));
  } else if (list == ssgCabinet) {
    AssignFromFooter(id, "C", true, "Кабінет %1 вже зайнятий для проведення уроку.",
                     odsCabinet->FindField("CABINET_ID"));
  } else if (list == ssgClass) {
    if (CanEditCell(true))
      AssignFromFooter(id, "SG", true, "У класу %1 вже є розклад для даного уроку.",
                       odsClass->FindField("STUDY_GROUP_ID"));
  } else if (list == ssgLoad) {
    LoadItemChosen(id);
  }
}

// ---- deleting ----------------------------------------------------------------------------------

QString TfrmTimetableParent::ClearLessonParts(const QString& cell) {
  parser_->SetCell(cell);
  QString result = cell;
  for (const QString& code : {QStringLiteral("DC"), QStringLiteral("SD"), QStringLiteral("C"),
                              GetCellBaseCode()})
    if (!code.isEmpty()) result = parser_->SetPart(code, result, 0, QString());
  return result;
}

bool TfrmTimetableParent::confirmDelete(const QString& word) {
  return !deleteWarning_ || klarn::ConfirmDeleteDlg(word) == klarn::mrYes;
}

void TfrmTimetableParent::bisDeleteClick() {
  if (!odsAllWeek->Active() || odsAllWeek->IsEmpty() || !MayChange()) return;
  const QString cell = ActiveCell();
  if (IsMultiLessonCell(true, cell)) return;
  if (IsIndividualLesson(cell)) {
    if (individualLessons_) individualLessons_->DeleteIndividualLesson();
    return;
  }
  parser_->SetCell(cell);
  if (IsSubgroupLesson(false, cell)) {
    if (controller_) controller_->StartDeleteGroupWizard();
    return;
  }
  if (IsCellActual(false, cell) && !CanEditCell(true)) return;
  if (!confirmDelete("урок")) return;
  writeActiveCell(ClearLessonParts(cell));
}

void TfrmTimetableParent::deletePart(const QStringList& codes, const QString& word) {
  if (!odsAllWeek->Active() || odsAllWeek->IsEmpty() || !MayChange() || !CanEditCell(true))
    return;
  if (!confirmDelete(word)) return;
  QString cell = ActiveCell();
  for (const QString& code : codes) cell = parser_->SetPart(code, cell, 0, QString());
  writeActiveCell(cell);
}

void TfrmTimetableParent::biDelDiscClick() { deletePart({"DC", "SD"}, "дисципліну з цього уроку"); }

void TfrmTimetableParent::biBaseFldClick() {
  const QString code = GetCellBaseCode();
  deletePart({code}, code == QLatin1String("E") ? QStringLiteral("вчителя")
                                                : QStringLiteral("клас"));
}

void TfrmTimetableParent::biDelCabinetClick() { deletePart({"C"}, "кабінет"); }

void TfrmTimetableParent::bisDeletePopup() {
  const QString code = GetCellBaseCode();
  parser_->SetCell(ActiveCell());
  biBaseFld->setText(code == QLatin1String("E") ? QStringLiteral("Видалити вчителя")
                                                : QStringLiteral("Видалити клас"));
  biBaseFld->setEnabled(!code.isEmpty() && HasAllParts(*parser_, {code}));
  biDelDisc->setEnabled(HasAllParts(*parser_, {"DC"}));
  biDelCabinet->setEnabled(HasAllParts(*parser_, {"C"}));
}

// ---- drag and drop -----------------------------------------------------------------------------

void TfrmTimetableParent::canDrop(TDBSchGrid* grid, QString& source, const QString& target,
                                  bool& can) {
  can = controller_ && !controller_->IsFreeCell(source) && controller_->IsFreeCell(target);
  if (!IsCellActual(false, source) || !IsCellActual(false, target)) {
    can = false;
    grid->viewport()->update();
    return;
  }
  if (!can) return;
  if (!MayChange()) {
    can = false;
    grid->viewport()->update();
    return;
  }
  // A group's lesson in a class's row would become the class's: groups' lessons are moved by
  // the wizards.
  parser_->SetCell(source);
  const QString group = parser_->GetPart("SG");
  if (controller_->GetRowKeyCode() == QLatin1String("SG") && !group.isEmpty() &&
      !classIds_.contains(group)) {
    can = false;
    error(kSubgroup);
    grid->viewport()->update();
    return;
  }
  // A teacher, cabinet, class or group taken at the target's time refuses the drop, as the
  // lists and the wizard refuse them.
  QString moved = source;
  if (odsAllWeek->FindField("MAIN_FILTER"))
    moved = parser_->SetPart(controller_->GetRowKeyCode(), source, 0,
                             odsAllWeek->FieldByName("MAIN_FILTER")->AsString());
  const QString clash = DropClash(moved, grid->Drag().SourceRecord(), grid->Drag().FieldName());
  if (!clash.isEmpty()) {
    can = false;
    klarn::MessageDlg(clash, klarn::mtInformation, {klarn::mbOK});
    grid->viewport()->update();
    return;
  }
  DropLesson(source, target, can);
}

QString TfrmTimetableParent::BusyPart(const QString& lesson, const QString& code) {
  parser_->SetCell(lesson);
  return parser_->GetPart(code);
}

const TfrmTimetableParent::TGroupInfo* TfrmTimetableParent::GroupInfo(const QString& id) {
  if (!groupsRead_ && dmMain && dmMain->ossnMain->Connected()) {
    groupsRead_ = true;
    groups_.clear();
    std::unique_ptr<ora::TOracleQuery> rows = OraQueryOpen(
        "select g.study_group_id, g.department_id, g.is_department, g.divide_id,"
        " g.study_group_name from study_group g",
        {}, dmMain->ossnMain, {});
    for (; !rows->Eof(); rows->Next())
      groups_.insert(rows->Field("STUDY_GROUP_ID").toString(),
                     TGroupInfo{rows->Field("DEPARTMENT_ID").toString(),
                                rows->Field("IS_DEPARTMENT").toInt() == 1,
                                rows->Field("DIVIDE_ID").toString(),
                                rows->Field("STUDY_GROUP_NAME").toString()});
  }
  const auto it = groups_.constFind(id);
  return it == groups_.constEnd() ? nullptr : &*it;
}

bool TfrmTimetableParent::GroupsClash(const QString& first, const QString& second) {
  if (first.isEmpty() || second.isEmpty()) return false;
  if (first == second) return true;
  const TGroupInfo* a = GroupInfo(first);
  const TGroupInfo* b = GroupInfo(second);
  if (!a || !b || a->Department.isEmpty() || a->Department != b->Department) return false;
  // A class's own lesson beside one of its groups', or groups of two divisions of it.
  return a->WholeClass || b->WholeClass || a->Divide != b->Divide;
}

QString TfrmTimetableParent::DropClash(const QString& lesson, std::optional<quint64> sourceRecord,
                                       const QString& sourceField) {
  ora::TField* field = odsAllWeek->Active() ? odsAllWeek->FindField(ActiveFieldName()) : nullptr;
  if (!field || !controller_) return QString();
  const QString teacher = BusyPart(lesson, "E");
  const QString cabinet = BusyPart(lesson, "C");
  const QString group = BusyPart(lesson, "SG");
  const bool sameField = sourceField.compare(field->FieldName, Qt::CaseInsensitive) == 0;
  const auto text = [this](const QString& code, const QString& id) {
    QString shown;
    parser_->FormatCellForDisplay(TParserSQLResult::GetDictionaryName(code), id, shown, -1);
    return shown.isEmpty() ? id : shown;
  };
  // Every row, those of another parallel the window hides as well.
  for (int i = 0; i < odsAllWeek->AllRecordsCount(); ++i) {
    if (sameField && sourceRecord && odsAllWeek->AllBookmarkAt(i) == *sourceRecord) continue;
    const QString cell = odsAllWeek->AllRecordValue(i, field->Index()).toString();
    for (const QString& other : TParserSQLResult::SplitLessons(cell)) {
      if (!other.contains(',') || controller_->IsFreeCell(other)) continue;
      if (!teacher.isEmpty() && BusyPart(other, "E") == teacher)
        return QString("Вчитель %1 вже проводить урок в іншому класі.").arg(text("E", teacher));
      if (!cabinet.isEmpty() && cabinet != QLatin1String("0") && BusyPart(other, "C") == cabinet)
        return QString("Кабінет %1 вже зайнятий для проведення уроку.").arg(text("C", cabinet));
      if (GroupsClash(group, BusyPart(other, "SG"))) {
        // The class is named by its whole-class group.
        QString name = text("SG", group);
        if (const TGroupInfo* info = GroupInfo(group))
          for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
            if (it->WholeClass && it->Department == info->Department) name = it->Name;
        return QString("У класу %1 вже є розклад для даного уроку.").arg(name);
      }
    }
  }
  return QString();
}

void TfrmTimetableParent::DropLesson(QString& source, const QString& target, bool& allowed) {
  if (IsIndividualLesson(source)) {
    if (individualLessons_) individualLessons_->MoveIndividualLesson(source, target, allowed);
    return;
  }
  const QString key = EmptiedLessonKey(source, target);
  parser_->SetCell(target);
  const QString wish = parser_->GetPart("W");
  source = parser_->SetPart("W", source, 0, wish);
  if (odsAllWeek->FindField("MAIN_FILTER") && controller_)
    source = parser_->SetPart(controller_->GetRowKeyCode(), source, 0,
                              odsAllWeek->FieldByName("MAIN_FILTER")->AsString());
  source = parser_->SetPart("S", source, 0, key);
}

QString TfrmTimetableParent::EmptiedLessonKey(const QString& source, const QString& target) {
  // The target still holds the key of the lesson it was read with, emptied since (moved away
  // or deleted): the lesson dropped there takes that lesson's place and key, so that a lesson
  // dragged away and back is the lesson it was, not a delete and an insert of one time. An
  // individual lesson only takes an individual lesson's place, and another only another's.
  parser_->SetCell(target);
  const QString key = parser_->GetPart("S");
  ora::TField* field = odsAllWeek->Active() ? odsAllWeek->FindField(ActiveFieldName()) : nullptr;
  if (key.isEmpty() || !field) return QString();
  parser_->SetCell(field->OldValue().toString());
  if (parser_->GetPart("S") != key) return QString();
  const bool wasIndividual = parser_->GetPart("SA") == QLatin1String("2");
  parser_->SetCell(source);
  const bool individual = parser_->GetPart("SA") == QLatin1String("2");
  return individual == wasIndividual ? key : QString();
}

void TfrmTimetableParent::setCellEmpty(QString& cell) {
  cell = ClearLessonParts(cell);
  cell = parser_->SetPart("SA", cell, 0, QString());
}

// ---- wizards -----------------------------------------------------------------------------------

void TfrmTimetableParent::gridDoubleClick() {
  if (picker_ && picker_->isVisible()) {
    if (!lessonWizard_ && !deleteWizard_) return;
    if (CanPickCell()) {
      UpdatePicker(true);
      picker_->sbSelect->click();
    } else {
      error("Дану комірку вибрати неможливо!");
    }
    return;
  }
  if (odsAllWeek->Active() && !odsAllWeek->IsEmpty() && MayChange() && CanEditCell(true) &&
      controller_)
    controller_->StartLessonWizard();
}

void TfrmTimetableParent::choosePageOfDay(int day) {
  if (pcTimetable->currentIndex() != 0 && day >= 1 && day <= 6 && pcTimetable->isTabVisible(day))
    pcTimetable->setCurrentIndex(day);
}

int TfrmTimetableParent::LessonColumnIndex(int lessonNumber) const {
  TDBSchGrid* grid = ActiveGrid();
  if (!grid) return -1;
  const QString number = QString::number(lessonNumber);
  for (int c = 0; c < grid->ColumnCount(); ++c) {
    const QString field = grid->Column(c).fieldName;
    if (c >= 2 && LessonOfLessonField(field) == lessonNumber && field.contains(number)) return c;
  }
  return -1;
}

void TfrmTimetableParent::CallLessonWizard(const QString& rowKeyCode) {
  if (lessonWizard_) {
    // Back from a cell pick.
    if (picker_ && picker_->Day() > 0 && picker_->Lesson() > 0) {
      choosePageOfDay(picker_->Day());
      const QString field = lessonFieldAt(picker_->Day(), picker_->Lesson());
      if (ora::TField* f = odsAllWeek->FindField(field)) lessonWizard_->SetFilterField(f);
    }
    QString cell;
    if (picker_ && picker_->Day() > 0 && picker_->Lesson() > 0 && odsAllWeek->Active()) {
      const QString field = lessonFieldAt(picker_->Day(), picker_->Lesson());
      if (odsAllWeek->Locate("MAIN_FILTER", {picker_->BaseID()}))
        if (ora::TField* f = odsAllWeek->FindField(field)) cell = f->AsString();
    }
    if (!cell.isEmpty()) lessonWizard_->SetResult(cell);
    lessonWizard_->SetDay(picker_ ? picker_->Day() : 0);
    lessonWizard_->SetLessonNumber(picker_ ? picker_->Lesson() : 0);
    lessonWizard_->SetMainID(picker_ ? picker_->BaseID() : QString());
  } else {
    TfrmAddLessonWizard* wizard = rowKeyCode == QLatin1String("E")
                                      ? static_cast<TfrmAddLessonWizard*>(
                                            forms::CreateForm<TfrmAddLesTeacherWizard>())
                                      : forms::CreateForm<TfrmAddLesGroupWizard>();
    lessonWizard_ = wizard;
    BeforeLessonWizard(wizard);
    PassWizardContext(wizard);
    wizard->SetParser(parser_.get());
    const QString field = ActiveFieldName();
    if (ora::TField* f = odsAllWeek->FindField(field)) wizard->SetFilterField(f);
    wizard->SetResult(ActiveCell());
    wizard->SetDay(DayOfLessonField(field));
    wizard->SetLessonNumber(LessonOfLessonField(field));
    wizard->WeekNumber = WeekTag() + 1;
    wizard->SetMainID(odsAllWeek->FieldByName("MAIN_FILTER")->AsString());
  }
  TfrmAddLessonWizard* wizard = lessonWizard_;
  const int result = wizard->ShowModal();
  if (result == klarn::mrOk) {
    if (wizard->LessonCount() == 0) {
      SetWizardValuesToDataSet(wizard->GetDay(), wizard->GetLessonNumber(), wizard->GetResult(),
                               wizard->GetMainID());
    } else {
      for (int i = 0; i < wizard->LessonCount(); ++i) {
        const TLessonResult* list = wizard->GetLessonList(i);
        loadSuppressed_ = rowKeyCode == QLatin1String("SG") && i < wizard->LessonCount() - 1;
        SetWizardValuesToDataSet(list->Value("DAY").toInt(), list->Value("LesNum").toInt(),
                                 list->Value("Res"), list->Value("MainID"));
      }
      loadSuppressed_ = false;
    }
  } else if (wizard->PickRequested()) {
    biGetCellClick();
    return;
  }
  wizard->SetParser(nullptr);
  lessonWizard_ = nullptr;
  delete wizard;
}

QString TfrmTimetableParent::lessonFieldAt(int day, int lesson) const {
  return QStringLiteral("les") + DayCode(day) + QString::number(lesson);
}

void TfrmTimetableParent::SetWizardValuesToDataSet(int day, int lessonNumber,
                                                   const QString& cell, const QString& mainId) {
  choosePageOfDay(day);
  if (!odsAllWeek->Locate("MAIN_FILTER", {mainId})) return;
  TDBSchGrid* grid = ActiveGrid();
  if (grid == dbgWeekSchedule) grid = GridOfPage(day);
  TAVN_DEVELOPER_CHECK(grid, "TfrmTimetableParent.SetWizardValuesToDataSet: not Assigned(vDBSchGrid)");
  const QString field = lessonFieldAt(day, lessonNumber);
  ora::TField* target = odsAllWeek->FindField(field);
  if (!target) return;
  postedField_ = field;
  odsAllWeek->Edit();
  target->SetAsString(cell);
  odsAllWeek->Post();
  postedField_.clear();
}

void TfrmTimetableParent::CallDeleteGroupWizard(const QString& rowKeyCode) {
  if (deleteWizard_) {
    if (picker_) choosePageOfDay(picker_->Day());
    deleteWizard_->SetRowDay(picker_ ? picker_->Day() : 0);
    deleteWizard_->SetRowLessonNumber(picker_ ? picker_->Lesson() : 0);
    deleteWizard_->SetRowMainID(picker_ ? picker_->BaseID() : QString());
  } else {
    auto* wizard = forms::CreateForm<TfrmDeleteGroupWizard>();
    deleteWizard_ = wizard;
    wizard->SetBaseField(rowKeyCode);
    wizard->SetParser(parser_.get());
    wizard->SetCell(ActiveCell());
    const QString field = ActiveFieldName();
    wizard->SetRowDay(DayOfLessonField(field));
    wizard->SetRowLessonNumber(LessonOfLessonField(field));
    wizard->SetRowMainID(odsAllWeek->FieldByName("MAIN_FILTER")->AsString());
  }
  TfrmDeleteGroupWizard* wizard = deleteWizard_;
  const int result = wizard->ShowModal();
  if (result == klarn::mrOk) {
    ora::TOracleDataSet* rows = wizard->odsGroups;
    for (int i = 0; i < rows->RecordCountRead(); ++i) {
      rows->SetCurrentIndex(i);
      ClearLessonAt(wizard->GetRowDay(), wizard->GetRowLessonNumber(), wizard->GetRowMainID());
    }
    if (odsAllWeek->state() != ora::TOracleDataSet::dsBrowse) odsAllWeek->Post();
  } else if (wizard->PickRequested()) {
    biGetCellClick();
    return;
  }
  wizard->SetParser(nullptr);
  deleteWizard_ = nullptr;
  delete wizard;
}

void TfrmTimetableParent::ClearLessonAt(int day, int lessonNumber, const QString& mainId) {
  choosePageOfDay(day);
  if (!odsAllWeek->Locate("MAIN_FILTER", {mainId})) return;
  ora::TField* field = odsAllWeek->FindField(lessonFieldAt(day, lessonNumber));
  if (!field) return;
  postedField_ = field->FieldName;
  odsAllWeek->Edit();
  field->SetAsString(ClearLessonParts(field->AsString()));
  odsAllWeek->Post();
  postedField_.clear();
}

QString TfrmTimetableParent::AdjustColorKey(const QString& key) {
  if (!deleteWizard_ || !picker_ || !picker_->isVisible() || !parser_) return key;
  if (parser_->GetPart("DC") == deleteWizard_->GetCellDiscipline() &&
      parser_->GetPart("SG") == deleteWizard_->GetRowGroupID())
    return QStringLiteral("5");
  return key;
}

bool TfrmTimetableParent::CanPickCell() {
  if (!picker_ || !picker_->isVisible()) return false;
  if (!lessonWizard_ && !deleteWizard_) return false;
  const QString cell = ActiveCell();
  parser_->SetCell(cell);
  if (deleteWizard_) return AdjustColorKey(QString()) == QLatin1String("5");
  if (!odsAllWeek->Active() || odsAllWeek->IsEmpty()) return false;
  const QString row = odsAllWeek->FieldByName("MAIN_FILTER")->AsString();
  if (GetCellBaseCode() == QLatin1String("E") && lessonWizard_->GetDepartmentID() != row)
    return false;
  const QString field = ActiveFieldName();
  QString planned;
  if (!IsCellFree(cell) || lessonWizard_->LookupPlannedLesson(DayOfLessonField(field),
                                                              LessonOfLessonField(field), row,
                                                              planned))
    return false;
  // Every group given a lesson in this run, and the class itself, must be free at that time.
  const QStringList groups = lessonWizard_->GetSelectedGroups();
  ora::TOracleDataSet::ControlsGuard guard(odsAllWeek);
  const auto bookmark = odsAllWeek->GetBookmark();
  bool free = true;
  const QString base = GetCellBaseCode() == QLatin1String("E") ? QStringLiteral("SG")
                                                               : GetCellBaseCode();
  for (const QString& group : groups)
    if (free && !group.isEmpty()) free = IsValueFreeInColumn(base, group);
  if (free && !groups.isEmpty() && dmMain) {
    const QVariant whole = OraQueryGetValue(
        "select sg.study_group_id from study_group sg, (select sg2.department_id from "
        "study_group sg2 where sg2.study_group_id = :idgroup) sg_2 where sg.department_id = "
        "sg_2.department_id and sg.is_department = 1 ",
        {"STUDY_GROUP_ID"}, dmMain->ossnMain, {groups.last()}, {"idgroup"});
    if (!whole.toString().isEmpty()) free = IsValueFreeInColumn(base, whole.toString());
  }
  if (odsAllWeek->BookmarkValid(bookmark)) odsAllWeek->GotoBookmark(bookmark);
  return free;
}

// ---- the picker and the cell window --------------------------------------------------------------

void TfrmTimetableParent::ApplyInterfaceForGetCell(bool on) {
  for (QAction* item : bicSchedule->Items()) item->setEnabled(!on);
  pnlTitle->setVisible(!on);
  pnlFooterAll->setVisible(!on && footerShown_);
  if (!on) RefreshItemsState();
}

void TfrmTimetableParent::UpdatePicker(bool enableSelect) {
  if (!picker_) return;
  const QString field = ActiveFieldName();
  picker_->SetDay(qMax(0, DayOfLessonField(field)));
  picker_->SetLesson(qMax(0, LessonOfLessonField(field)));
  picker_->SetBaseID(odsAllWeek->Active() && !odsAllWeek->IsEmpty()
                         ? odsAllWeek->FieldByName("MAIN_FILTER")->AsString()
                         : QString());
  picker_->sbSelect->setEnabled(enableSelect);
  if (controller_) controller_->ShowPickerBase(picker_);
}

void TfrmTimetableParent::biGetCellClick() {
  if (!picker_) {
    picker_ = forms::CreateForm<TfrmGetCell>();
    picker_->SetTimetableWindow(this);
  }
  if (picker_->isVisible()) {
    hidePicker();
    return;
  }
  UpdatePicker(CanPickCell());
  picker_->show();
  ApplyInterfaceForGetCell(true);
  UpdatePicker(CanPickCell());
}

void TfrmTimetableParent::hidePicker() {
  if (!picker_ || !picker_->Shown) return;
  picker_->hide();
  picker_->Shown = false;
  ApplyInterfaceForGetCell(false);
}

void TfrmTimetableParent::pickerClosed() {
  hidePicker();
  if (lessonWizard_ && controller_)
    controller_->StartLessonWizard();
  else if (deleteWizard_ && controller_)
    controller_->StartDeleteGroupWizard();
}

void TfrmTimetableParent::ShowCellWindow(bool show) {
  if (show) {
    if (!cellWindow_) {
      cellWindow_ = forms::CreateForm<TfrmScheduleCell>(
          static_cast<IOutDrawCell*>(dbgDays[0]),
          static_cast<IOutCellDataRgn*>(ActiveGrid() ? ActiveGrid() : dbgDays[0]));
    }
    cellObservers_.Attach(cellWindow_->Observer());
    cellWindow_->show();
    biShowCell->SetImageIndex(44);
    biShowCell->setText("Сховати комірку");
    tmrActiveCell->start();
  } else if (cellWindow_) {
    cellObservers_.Detach(cellWindow_->Observer());
    cellWindow_->hide();
    biShowCell->setText("Показати комірку");
  }
  biShowCell->setToolTip(biShowCell->text());
  biShowCell->setChecked(show);
}

// ---- the week data set's events ----------------------------------------------------------------

QString TfrmTimetableParent::DroppedLesson() const {
  for (TDBSchGrid* grid : AllGrids())
    if (grid && grid->Drag().Started()) return grid->Drag().CellString();
  return QString();
}

QString TfrmTimetableParent::editedField() const {
  // A drop empties the cell the lesson came from: the edit is that cell's, wherever the active
  // cell stands.
  for (TDBSchGrid* grid : AllGrids())
    if (grid && grid->Drag().EmptyingSource()) return grid->Drag().FieldName();
  return postedField_.isEmpty() ? ActiveFieldName() : postedField_;
}

void TfrmTimetableParent::odsAllWeekBeforeEdit() {
  if (synchData_.Posting) return;
  synchData_.OldCell = ActiveCell();
  if (ora::TField* f = odsAllWeek->FindField(editedField())) synchData_.OldCell = f->AsString();
  synchData_.PostedCell.clear();
}

void TfrmTimetableParent::odsAllWeekBeforePost() {
  if (synchData_.Posting) return;
  // A lesson put back as it was read (dragged away and back, a part given and given back)
  // takes the cell it was read with: there is nothing of it to save.
  const QList<ora::TField*> fields = odsAllWeek->Fields();
  for (int i = 2; i < fields.size(); ++i) {
    ora::TField* field = fields[i];
    if (field->Kind != ora::FieldKind::Data) continue;
    const QString cell = field->AsString();
    const QString read = field->OldValue().toString();
    if (cell != read && IsLessonAsRead(cell, read)) field->SetAsString(read);
  }
}

bool TfrmTimetableParent::IsLessonAsRead(const QString& cell, const QString& read) {
  if (!parser_ || !controller_ || !read.contains(',') || cell.contains(kMultiLessonMark) ||
      read.contains(kMultiLessonMark))
    return false;
  const QStringList now = TParserSQLResult::SplitCell(cell);
  const QStringList was = TParserSQLResult::SplitCell(read);
  const QStringList& codes = parser_->PartCodes();
  const int keyAt = int(codes.indexOf(QStringLiteral("S")));
  // No lesson then and none now: nothing to write either way.
  if (keyAt >= 0 && now.value(keyAt).isEmpty() && was.value(keyAt).isEmpty() &&
      controller_->IsFreeCell(cell) && controller_->IsFreeCell(read))
    return true;
  for (int i = 0; i < codes.size(); ++i)
    if (codes[i] != QLatin1String("EM") && now.value(i) != was.value(i)) return false;
  return true;
}

bool TfrmTimetableParent::HasChangesToSave() {
  return odsAllWeek->HasChangesToWrite({QStringLiteral("LOAD")}) ||
         (odsIndividualLesson->Active() && odsIndividualLesson->HasChangesToWrite());
}

void TfrmTimetableParent::odsAllWeekAfterPost() {
  if (synchData_.Posting) return;
  const QString field = editedField();
  if (ora::TField* f = odsAllWeek->FindField(field)) {
    synchData_.Cell = synchData_.PostedCell = f->AsString();
  }
  synchData_.Posting = true;
  try {
    loadObservers_.NotifyAll(&synchData_, parser_.get());
    cellObservers_.NotifyAll(&synchData_, parser_.get());
  } catch (...) {
    synchData_.Posting = false;
    throw;
  }
  synchData_.Posting = false;
}

void TfrmTimetableParent::odsAllWeekAfterScroll() {
  if (!lessonWizard_ || !lessonWizard_->isVisible()) tmrBottomGrids->start();
}

// ---- saving ------------------------------------------------------------------------------------

void TfrmTimetableParent::SetVariablesToQueryFromString(const QStringList& names,
                                                        ora::TOracleQuery* query,
                                                        const QStringList& codes) {
  if (names.size() != codes.size())
    throw EUkrException(QStringLiteral(
        "Помилка в функції SetVariablesToQueryFromString: кількість змінних не відповідає "
        "кількості частин!"));
  for (int i = 0; i < names.size(); ++i) {
    QString name = names[i];
    if (name.startsWith(':')) name.remove(0, 1);
    if (query->VariableIndex(name) < 0) query->DeclareVariable(name, ora::VarType::String);
    query->SetVariable(name, parser_->GetPart(codes[i]));
  }
}

void TfrmTimetableParent::bindLessonOfField(ora::TOracleQuery* query, ora::TField* field,
                                            bool withDay) {
  if (query->VariableIndex("LESSON_NUMBER_ID") < 0)
    query->DeclareVariable("LESSON_NUMBER_ID", ora::VarType::Integer);
  query->SetVariable("LESSON_NUMBER_ID", LessonOfLessonField(field->FieldName));
  if (!withDay) return;
  if (query->VariableIndex("DAY_ID") < 0) query->DeclareVariable("DAY_ID", ora::VarType::Integer);
  query->SetVariable("DAY_ID", DayOfLessonField(field->FieldName));
}

void TfrmTimetableParent::PrepareInsert(ora::TField* field) {
  SetVariablesToQueryFromString({":DISCIPLINE_ID", ":EMPLOYEE_ID"}, oqryInsertAllWeek,
                                {"DC", "E"});
  bindLessonOfField(oqryInsertAllWeek, field, true);
}

void TfrmTimetableParent::PrepareUpdate(ora::TField* field) {
  SetVariablesToQueryFromString({":CABINET_ID", ":DISCIPLINE_ID", ":EMPLOYEE_ID",
                                 ":STUDY_GROUP_ID"},
                                oqryUpdateAllWeek, {"C", "DC", "E", "SG"});
  bindLessonOfField(oqryUpdateAllWeek, field, false);
}

void TfrmTimetableParent::odsAllWeekApplyRecord(QChar action, bool& applied) {
  applied = true;
  if (action != 'U') return;
  const QList<ora::TField*> fields = odsAllWeek->Fields();
  for (int i = 2; i < fields.size(); ++i) {
    ora::TField* field = fields[i];
    const QString cell = field->AsString();
    parser_->SetCell(cell);
    savingCell_ = cell;
    const quint8 kind = GetChangeKind(cell);
    if (kind > kCellDelete) continue;
    parser_->SetCell(cell);
    ora::TOracleQuery* query = kind == kCellInsert   ? oqryInsertAllWeek
                               : kind == kCellUpdate ? oqryUpdateAllWeek
                                                     : oqryDeleteAllWeek;
    const QString key = parser_->GetPart("S");
    if (kind == kCellInsert) PrepareInsert(field);
    if (kind == kCellUpdate) PrepareUpdate(field);
    if (kind == kCellDelete) PrepareDelete(field);
    if (kind != kCellInsert && query->VariableIndex("OLD_ROW_VERSION") >= 0)
      query->SetVariable("OLD_ROW_VERSION", LessonVersion(key));
    if (query->VariableIndex("ROW_VERSION") >= 0) query->SetVariable("ROW_VERSION", QVariant());
    query->Execute();
    // What the cell becomes once the save is committed: its key (a new lesson's), no key (a
    // deleted lesson), and no change bits. Kept aside until then, so that a save refused or
    // rolled back leaves the cells as they were.
    QString saved = savingCell_;
    if (kind == kCellDelete) {
      savedVersions_.insert(key, QString());
      saved = parser_->SetPart("S", saved, 0, QString());
    } else if (query->VariableIndex("ROW_VERSION") >= 0) {
      parser_->SetCell(saved);
      savedVersions_.insert(parser_->GetPart("S"), query->GetVariable("ROW_VERSION").toString());
    }
    saved = parser_->SetPart("EM", saved, 0, QStringLiteral("0"));
    savedCells_ << TSavedCell{odsAllWeek->FieldByName("MAIN_FILTER")->AsString(),
                              field->FieldName, saved};
  }
}

void TfrmTimetableParent::ReadLessonVersions() {
  lessonVersions_.clear();
  if (oqryLessonVersions->SQL.join(QString()).trimmed().isEmpty()) return;
  oqryLessonVersions->Execute();
  for (; !oqryLessonVersions->Eof(); oqryLessonVersions->Next())
    lessonVersions_.insert(oqryLessonVersions->Field("ID").toString(),
                           oqryLessonVersions->Field("ROW_VERSION").toString());
}

void TfrmTimetableParent::SaveChanges(bool& ok) {
  savedCells_.clear();
  savedVersions_.clear();
  if (odsAllWeek->state() != ora::TOracleDataSet::dsBrowse) odsAllWeek->Post();
  PostPendingEdits();
  oqSchModeCheck->SetVariable("MODE", 1);
  oqSchModeCheck->Execute();
  // The pupils of individual lessons first: a lesson moved keeps its pupil's row, which takes
  // the lesson's new key before the old lesson goes (the server checks the keys at the commit).
  QList<ora::TOracleDataSet*> changes;
  if (IsIndividualLessonsOpen()) changes << odsIndividualLesson;
  changes << odsAllWeek;
  ok = ApplyUpdatesWithMessage(changes, false, false) && ok;
  if (ok && dmMain->ossnMain->InTransaction()) {
    oqSchModeCheck->SetVariable("MODE", 0);
    oqSchModeCheck->Execute();
  }
  if (individualLessons_) {
    individualLessons_->SaveIndividualLessons(ok);
    return;
  }
  CommitCheckedSave(ok);
}

void TfrmTimetableParent::CommitCheckedSave(bool& ok) {
  const bool checked = ok && CheckSavedSchedule();
  if (!checked) {
    // The clash is read before the rollback: the lessons that make it are this session's.
    QString clash;
    if (ok) {
      try {
        clash = SavedScheduleClash();
      } catch (const ora::EOracleError& e) {
        if (ora::IsConnectionLostCode(e.ErrorCode())) throw;
      }
    }
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
    if (ok) ShowCheckRefused(clash);
    ok = false;
    return;
  }
  try {
    dmMain->ossnMain->Commit();
  } catch (const ora::EOracleError& e) {
    // A check the server defers to the commit refused it: nothing was kept, and the window's
    // changes stay to be mended.
    if (ora::IsConnectionLostCode(e.ErrorCode())) throw;
    ShowSaveError(e);
    ok = false;
    return;
  }
  CommitCachedUpdates();
}

void TfrmTimetableParent::ShowCheckRefused(const QString& clash) {
  // The server's check found two lessons at one time: the save was rolled back, and the
  // user is told where rather than left with changes that silently stay unsaved.
  const QString where = clash.isEmpty()
                            ? QStringLiteral("у ньому два уроки в один час у вчителя, класу, "
                                             "групи або кабінету")
                            : clash;
  klarn::MessageDlg("Розклад не збережено: " + where +
                        ". Виправте розклад і збережіть його ще раз.",
                    klarn::mtError, {klarn::mbOK});
}

void TfrmTimetableParent::CommitCachedUpdates() {
  odsAllWeek->CommitCachedUpdates();
  // The cells take what the save made of them (keys, no change bits) as read values.
  synchData_.Posting = true;
  {
    ora::TOracleDataSet::ControlsGuard guard(odsAllWeek);
    const bool filtered = odsAllWeek->Filtered();
    const auto bookmark = odsAllWeek->IsEmpty() ? 0 : odsAllWeek->GetBookmark();
    odsAllWeek->SetFiltered(false);
    for (const TSavedCell& saved : std::as_const(savedCells_)) {
      if (!odsAllWeek->Locate("MAIN_FILTER", {saved.Row})) continue;
      odsAllWeek->Edit();
      odsAllWeek->FieldByName(saved.Field)->SetAsString(saved.Cell);
      odsAllWeek->Post();
    }
    odsAllWeek->CommitCachedUpdates();
    odsAllWeek->SetFiltered(filtered);
    if (bookmark && odsAllWeek->BookmarkValid(bookmark)) odsAllWeek->GotoBookmark(bookmark);
  }
  synchData_.Posting = false;
  savedCells_.clear();
  for (auto it = savedVersions_.cbegin(); it != savedVersions_.cend(); ++it) {
    if (it.value().isEmpty())
      lessonVersions_.remove(it.key());
    else
      lessonVersions_.insert(it.key(), it.value());
  }
  savedVersions_.clear();
  odsAllWeek->SetModified(false);
  if (odsIndividualLesson->Active()) odsIndividualLesson->CommitCachedUpdates();
}

void TfrmTimetableParent::ApplyIndividualLessonUpdates(bool& ok) {
  if (!odsIndividualLesson->Active()) return;
  ok = ApplyUpdatesWithMessage({odsIndividualLesson}, false, false) && ok;
}

void TfrmTimetableParent::PostPendingEdits() {
  if (odsIndividualLesson->Active() && odsIndividualLesson->state() != ora::TOracleDataSet::dsBrowse)
    odsIndividualLesson->Post();
}

void TfrmTimetableParent::biSaveClick() {
  if (!odsAllWeek->Active()) return;
  const auto bookmark = odsAllWeek->IsEmpty() ? 0 : odsAllWeek->GetBookmark();
  bool ok = true;
  {
    ora::TOracleDataSet::ControlsGuard guard(odsAllWeek);
    SaveChanges(ok);
  }
  if (bookmark && odsAllWeek->BookmarkValid(bookmark)) odsAllWeek->GotoBookmark(bookmark);
  RefreshItemsState();
}

bool TfrmTimetableParent::CloseQueryYes() {
  bool ok = true;
  SaveChanges(ok);
  return ok && TfrmTemplateEditorTavn::CloseQueryYes();
}

void TfrmTimetableParent::biScheduleCheckClick() {
  forms::IDebugScheduleLoad* protocol = CreateCheckProtocol();
  if (!protocol) return;
  checkProtocol_ = protocol;
  protocol->RunCheck();
  protocol->ShowProtocol();
}

} // namespace timetable
