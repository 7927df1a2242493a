#include "fTeachingLoad.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>

#include "DBSchGrid.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SchStringGrid.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fAddIndivLesWizard.h"
#include "fAddLesSubstWizard.h"
#include "fAddLessonWizard.h"
#include "fFormThread.h"
#include "fSchCheckProtocol.h"
#include "fSchLoadPropWizard.h"
#include "fScheduleCell.h"
#include "fTeachingLoadGenerateWizard.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kDateFormat[] = "dd.MM.yyyy";
const char kDay[] = "(tavn.week_start(:day_date) + %1 - 1)";

// The latest state of a teacher up to a date (3: dismissed).
QString stateAt(const QString& employee, const QString& date) {
  return QString("(select h.employee_state_id from hist_emp_state h where h.employee_id = %1"
                 " and h.actual_from <= %2 order by h.actual_from desc limit 1)")
      .arg(employee, date);
}

// A lesson's cell string in the window's order S,W,SG,C,DC,E,SA,EM.
QString cellOf(const QString& wish, const QString& group, const QString& teacher) {
  return QString("concat(coalesce(l.lesson_id, ''), ',', %1, ',', %2, ',', l.cabinet_id, ',',"
                 " l.discipline_id, ',', %3, ',', l.subst_action_id, ',', '00000000')")
      .arg(wish, group, teacher);
}

// The study year of the base date (it begins on 1 July).
const char kYear[] = "pck_schedule.study_year_of(:day_date)";

} // namespace

// ---- the row controllers -----------------------------------------------------------------------

TTeacherController::TTeacherController(TfrmTeachingLoad* form)
    : TTeacherRowsController(form, false), load_(form) {
  auto observer = std::make_unique<TTeachSubstLoadObsrv>(form, "LOAD");
  form->SetSubstObserver(observer.get());
  substObserver_ = std::move(observer);
}

TTeacherController::~TTeacherController() {
  if (load_->SubstObserver() == substObserver_.get()) load_->SetSubstObserver(nullptr);
}

QString TTeacherController::GetDayQuery(int day, int week) {
  const QString date = QString::fromLatin1(kDay).arg(day);
  return QString(
             "select x.lesson_number_id as lessonweek, x.info, x.employee_id, x.in_year from ("
             " select 1 as in_year, spe.employee_id, spe.lesson_number_id, %1 as info"
             "  from v_scdl_pref_employee spe"
             "  left join lesson l on l.employee_id = spe.employee_id"
             "   and l.lesson_number_id = spe.lesson_number_id and l.lesson_date = %3"
             "  where spe.day_id = %4 and spe.week_schedule_id = %5"
             "   and coalesce(%6, 1) <> 3 %7"
             " union all"
             " select 0, l.employee_id, l.lesson_number_id, %2 from lesson l"
             "  where l.lesson_date = %3 and %8 = 3 %9) x")
      .arg(cellOf("spe.desired_status_id", "l.study_group_id", "spe.employee_id"),
           cellOf("0", "l.study_group_id", "l.employee_id"), date)
      .arg(day)
      .arg(week)
      .arg(stateAt("spe.employee_id", date),
           load_->OnlyDay() ? QStringLiteral("and spe.day_id = extract(isodow from :day_date::date)")
                     : QString(),
           stateAt("l.employee_id", date),
           load_->OnlyDay() ? QStringLiteral("and l.lesson_date = :day_date::date") : QString());
}

void TTeacherController::ShowWeekRegion(TSubRegionCell, const QString& cell, TDataRgnDraw& data) {
  if (ShowRowHead(cell, data)) return;
  form_->Parser()->SetCell(cell);
  data.Text = form_->GetPartDisplayText("SG");
}

void TTeacherController::ShowDayLesson(TSubRegionCell region, const QString& cell,
                                       TDataRgnDraw& data) {
  form_->Parser()->SetCell(cell);
  switch (region) {
    case srTop:
      data.Text = form_->GetPartDisplayText("DC");
      break;
    case srBottomLeft:
      data.Text = form_->GetPartDisplayText("C");
      break;
    case srBottomRight:
      data.Text = form_->GetPartDisplayText("SG");
      break;
    default:
      data.Text.clear();
  }
}

QString TTeacherController::GetQueryHead(const QString& main, int) {
  // Working in the week: a state 1 dated in it, or state 1 before its second day.
  return QString(
             "select week.*, case when exists (select from hist_emp_state h"
             "   where h.employee_id = week.main_filter and h.employee_state_id = 1"
             "     and h.actual_from >= tavn.week_start(:day_date)"
             "     and h.actual_from < tavn.week_start(:day_date) + 7)"
             "  or (select h.employee_state_id from hist_emp_state h"
             "       where h.employee_id = week.main_filter"
             "         and h.actual_from < tavn.week_start(:day_date) + 1"
             "       order by h.actual_from desc limit 1) = 1 then 1 else 2 end as is_work"
             " from (select %1 as main_filter,"
             " pck_schedule.get_les_teacher_load(%1, :day_date::date) as load, ")
      .arg(main);
}

QString TTeacherController::GetRowSourceText() {
  // The teachers at work before the chosen week, and those with lessons in it (or on the day);
  // the week is the chosen date's, never today's.
  return QString(
             " (select max(in_year) as in_year, employee_id from ("
             "  select 1 as in_year, e.employee_id from employee e"
             "   where e.employee_type_id in (1, 3)"
             "     and coalesce(%1, 1) <> 3"
             "  union all"
             "  select 0, l.employee_id from lesson l"
             "   where l.lesson_date >= tavn.week_start(:day_date)"
             "     and l.lesson_date < tavn.week_start(:day_date) + 7"
             "     and l.employee_id is not null %2) r group by employee_id) all_main, ")
      .arg(stateAt("e.employee_id", "tavn.week_start(:day_date) - 1"),
           load_->OnlyDay() ? QStringLiteral("and l.lesson_date = :day_date::date") : QString());
}

void TTeacherController::SetupRowFilters() {
  TTeacherRowsController::SetupRowFilters();
  load_->dbcbTeacherState->setEnabled(true);
  ora::TOracleDataSet* week = form_->odsAllWeek;
  const int state = load_->TeacherStateFilter();
  if (!week->Active() || state <= 0) return;
  week->SetFilter([state](const ora::TOracleDataSet::RecordView& record) {
    return record.Value("IS_WORK").toInt() == state;
  });
  week->SetFiltered(true);
}

TDepartmentController::TDepartmentController(TfrmTeachingLoad* form)
    : TClassRowsController(form), load_(form) {}

QString TDepartmentController::GetDayQuery(int day, int week) {
  const QString date = QString::fromLatin1(kDay).arg(day);
  return QString(
             "select x.lesson_number_id as lessonweek,"
             " case when x.n > 1 then pck_schedule.get_info_for_groups(:day_date::date,"
             "   x.lesson_number_id, x.department_id, %4) else x.info end as info,"
             " x.department_id, x.in_year from ("
             " select 1 as in_year, spd.lesson_number_id, c.study_group_id as department_id,"
             "  %1 as info, count(l.lesson_id) over (partition by c.study_group_id,"
             "  spd.lesson_number_id) as n"
             "  from v_scdl_preference_department spd"
             "  join department d on d.department_id = spd.department_id"
             "   and d.study_year_id = %6"
             "  join study_group c on c.department_id = d.department_id and c.is_department = 1"
             "  left join (select l.*, cg.study_group_id as class_group from lesson l"
             "    join study_group g on g.study_group_id = l.study_group_id"
             "    join study_group cg on cg.department_id = g.department_id"
             "     and cg.is_department = 1"
             "   where l.lesson_date = %3) l"
             "   on l.class_group = c.study_group_id and l.lesson_number_id = spd.lesson_number_id"
             "  where spd.day_id = %4 and spd.week_schedule_id = %5 %7"
             " union all"
             " select 0, l.lesson_number_id, cg.study_group_id, %2,"
             "  count(*) over (partition by cg.study_group_id, l.lesson_number_id)"
             "  from lesson l"
             "  join study_group g on g.study_group_id = l.study_group_id"
             "  join department d on d.department_id = g.department_id and d.study_year_id <> %6"
             "  join study_group cg on cg.department_id = g.department_id"
             "   and cg.is_department = 1"
             "  where l.lesson_date = %3 %8) x")
      .arg(cellOf("spd.desired_status_id", "coalesce(l.study_group_id, c.study_group_id)",
                  "l.employee_id"),
           cellOf("0", "l.study_group_id", "l.employee_id"), date)
      .arg(day)
      .arg(week)
      .arg(QString::fromLatin1(kYear),
           load_->OnlyDay() ? QStringLiteral("and spd.day_id = extract(isodow from :day_date::date)")
                     : QString(),
           load_->OnlyDay() ? QStringLiteral("and l.lesson_date = :day_date::date") : QString());
}

void TDepartmentController::ShowWeekRegion(TSubRegionCell, const QString& cell,
                                           TDataRgnDraw& data) {
  if (!ShowRowHead(cell, data)) data.Text = form_->GetMultiLessonText("E", cell);
}

void TDepartmentController::ShowDayLesson(TSubRegionCell region, const QString& cell,
                                          TDataRgnDraw& data) {
  switch (region) {
    case srTop:
      data.Text = form_->GetMultiLessonText("DC", cell);
      break;
    case srBottomLeft:
      data.Text = form_->GetMultiLessonText("C", cell);
      break;
    case srBottomRight:
      data.Text = form_->GetMultiLessonText("E", cell);
      break;
    default:
      data.Text.clear();
  }
}

QString TDepartmentController::GetQueryHead(const QString& main, int) {
  return QString("select week.*, d.parallel_id from (select %1 as main_filter,"
                 " pck_schedule.get_les_dep_load(%1, :day_date::date) as load, ")
      .arg(main);
}

void TDepartmentController::RefreshRowFooter() {
  if (form_->pcFooter->currentWidget() == form_->tsDiscipline)
    form_->sbtnFiltrAll->setEnabled(false);
  else if (form_->pcFooter->currentWidget() == form_->tsTeacher)
    form_->sbtnFiltrAll->setEnabled(true);
}

QString TDepartmentController::GetRowSourceText() {
  return ClassRowSource(QString::fromLatin1(kYear),
                        QString("select from lesson l"
                                " join study_group sgi on sgi.study_group_id = l.study_group_id"
                                " where sgi.department_id = sg.department_id"
                                " and l.lesson_date >= tavn.week_start(:day_date)"
                                " and l.lesson_date < tavn.week_start(:day_date) + 7 %1")
                            .arg(load_->OnlyDay()
                                     ? QStringLiteral("and l.lesson_date = :day_date::date")
                                     : QString()));
}

void TDepartmentController::SetupRowFilters() {
  TClassRowsController::SetupRowFilters();
  load_->dbcbTeacherState->setEnabled(false);
}

// ---- the substitution load ---------------------------------------------------------------------

TTeachSubstLoadObsrv::TTeachSubstLoadObsrv(TfrmTeachingLoad* form, const QString& loadField)
    : form_(form), loadField_(loadField) {
  if (!form)
    throw EUkrException(QStringLiteral("Невірна ініціалізація об\"єкта спостерігача!"));
}

void TTeachSubstLoadObsrv::Update(TSynchDataSch*, TParserSQLResult*) {}

void TTeachSubstLoadObsrv::change(const QString& teacher, int delta) {
  ora::TOracleDataSet* week = form_->odsAllWeek;
  ora::TField* field = week->FindField(loadField_);
  if (!field)
    throw EUkrException(
        QStringLiteral("Поле навантаження не знайдене! TTeachSubstLoadObsrv.GetFieldLoad"));
  if (teacher.isEmpty()) return;
  const bool filtered = week->Filtered();
  const auto bookmark = week->IsEmpty() ? 0 : week->GetBookmark();
  week->SetFiltered(false);
  const auto restore = qScopeGuard([&] {
    week->SetFiltered(filtered);
    if (bookmark && week->BookmarkValid(bookmark)) week->GotoBookmark(bookmark);
  });
  if (!week->Locate("MAIN_FILTER", {teacher})) return;
  const QString text = field->AsString();
  QString changed;
  if (text.contains('/'))
    changed = text.section('/', 0, 0) + "/" + QString::number(text.section('/', 1).toInt() + delta);
  else
    changed = text + "/" + QString::number(text.toInt() + delta);
  try {
    week->Edit();
    field->SetAsString(changed);
    week->Post();
  } catch (const std::exception&) {
    throw EUkrException(
        QStringLiteral("Не вдалося  змінити навантаження замін! TTeachSubstLoadObsrv.Update"));
  }
}

void TTeachSubstLoadObsrv::Notify(const TSubstNotice& notice) {
  if (busy_ || notice.OldSubstitute == notice.NewSubstitute || !form_->IsTeacherView()) return;
  busy_ = true;
  form_->SynchData().Posting = true;
  // The teachers' rows are visited: the user's active cell is put back afterwards.
  const QString row = form_->odsAllWeek->IsEmpty()
                          ? QString()
                          : form_->odsAllWeek->FieldByName("MAIN_FILTER")->AsString();
  const QString field = form_->ActiveFieldName();
  const auto done = qScopeGuard([this, row, field] {
    form_->SynchData().Posting = false;
    busy_ = false;
    form_->setActiveCell(row, field);
  });
  ora::TOracleDataSet::ControlsGuard quiet(form_->odsAllWeek);
  if (notice.OldSubstitute.isEmpty()) {
    change(notice.Teacher, -1);
    change(notice.NewSubstitute, 1);
  } else if (notice.NewSubstitute.isEmpty()) {
    change(notice.Teacher, 1);
    change(notice.OldSubstitute, -1);
  } else {
    change(notice.OldSubstitute, -1);
    change(notice.NewSubstitute, 1);
  }
}

// ---- the window --------------------------------------------------------------------------------

TfrmTeachingLoad::TfrmTeachingLoad(QWidget* parent) : TfrmTimetableParent(parent) {
  setObjectName("frmTeachingLoad");
  setWindowTitle("Навантаження");
  setToolTip("Навантаження");
  substParser_ = std::make_unique<TSubstParser>("S,C,DC,E,SG,SA,EM");
  substParser_->SubstSeparator = "|";
  substParser_->SetMessage("В класі %0 відбулася заміна: урок %1 проводить %2 в кабінеті %3 - %4",
                           {"SG", "DC", "E", "C", "SA"});

  auto* dateLabel = new QLabel("Дата", pnlTitle);
  dbdteDate = new QLineEdit(pnlTitle);
  dbdteDate->setObjectName("dbdteDate");
  dbdteDate->setInputMask("99.99.9999");
  dbdteDate->setMaximumWidth(100);
  dateLabel->setBuddy(dbdteDate);
  lblTeacherState = new QLabel("Стан вчителів", pnlTitle);
  dbcbTeacherState = new QComboBox(pnlTitle);
  dbcbTeacherState->setObjectName("dbcbTeacherState");
  dbcbTeacherState->addItem("Всі", 0);
  dbcbTeacherState->addItem("Працює", 1);
  dbcbTeacherState->addItem("Тимчасово не працює", 2);
  lblDayInfo = new QLabel(pnlTitle);
  lblDayInfo->setObjectName("lblDayInfo");
  lblDayInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The date first, before the parallel of the base.
  TitleLayout()->insertWidget(0, dateLabel);
  TitleLayout()->insertWidget(1, dbdteDate);
  TitleLayout()->addWidget(lblTeacherState);
  TitleLayout()->addWidget(dbcbTeacherState);
  TitleLayout()->addWidget(lblDayInfo, 1);

  bisShowOnlyDay = new forms::TTBSubmenuItem("bisShowOnlyDay", "День", -1, bicSchedule);
  bisShowOnlyDay->setToolTip("Показувати день");
  biOnlyDay = new forms::TTBItem("biOnlyDay", "День", -1, bisShowOnlyDay);
  biOnlyDay->setData(0);
  biAllWeek = new forms::TTBItem("biAllWeek", "Тиждень", -1, bisShowOnlyDay);
  biAllWeek->setData(1);
  bisShowOnlyDay->Add(biOnlyDay);
  bisShowOnlyDay->Add(biAllWeek);
  bisShowOnlyDay->setData(1);
  biGenerateLesson = new forms::TTBItem("biGenerateLesson", "Генерація уроків", -1, bicSchedule);
  biGenerateLesson->setShortcut(QKeySequence("Ctrl+G"));
  biAddSubst = new forms::TTBItem("biAddSubst", "Майстер призначення замін", -1, bicSchedule);
  biAddSubst->setToolTip("Призначити/редагувати заміни");
  biAddSubst->setShortcut(QKeySequence("Ctrl+M"));
  biAddIndLesson = new forms::TTBItem("biAddIndLesson",
                                      "Майстер призначення індивідуальних уроків", -1, bicSchedule);
  bisDeleteSubst = new forms::TTBSubmenuItem("bisDeleteSubst", "Видалити заміну",
                                             forms::kImageDelete, bicSchedule);
  biDelSubstTeacher = new forms::TTBItem("biDelSubstTeacher", "Видалити заміну вчителя", -1,
                                         bisDeleteSubst);
  biDelSubstDiscipline = new forms::TTBItem("biDelSubstDiscipline",
                                            "Видалити заміну дисципліни", -1, bisDeleteSubst);
  biDelSubstCabinet = new forms::TTBItem("biDelSubstCabinet", "Видалити заміну кабінету", -1,
                                         bisDeleteSubst);
  for (forms::TTBItem* item : {biDelSubstTeacher, biDelSubstDiscipline, biDelSubstCabinet})
    bisDeleteSubst->Add(item);
  bicSchedule->AddSeparator();
  for (QAction* item : {static_cast<QAction*>(bisShowOnlyDay),
                        static_cast<QAction*>(biGenerateLesson),
                        static_cast<QAction*>(biAddSubst), static_cast<QAction*>(biAddIndLesson),
                        static_cast<QAction*>(bisDeleteSubst)})
    bicSchedule->Add(item);
  for (QAction* item : {static_cast<QAction*>(biGenerateLesson),
                        static_cast<QAction*>(biAddSubst)}) {
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
  }
  bisHalfYear->setVisible(false);
  connect(biOnlyDay, &QAction::triggered, this, [this] { chooseDayOrWeek(biOnlyDay); });
  connect(biAllWeek, &QAction::triggered, this, [this] { chooseDayOrWeek(biAllWeek); });
  connect(biGenerateLesson, &QAction::triggered, this, [this] { biGenerateLessonClick(); });
  connect(biAddSubst, &QAction::triggered, this, [this] { biAddSubstClick(); });
  connect(biAddIndLesson, &QAction::triggered, this, [this] { biAddIndLessonClick(); });
  connect(bisDeleteSubst, &QAction::triggered, this, [this] { bisDeleteSubstClick(); });
  connect(bisDeleteSubst->menu(), &QMenu::aboutToShow, this, [this] { bisDeleteSubstPopup(); });
  connect(biDelSubstTeacher, &QAction::triggered, this, [this] { deleteSubstPart("E"); });
  connect(biDelSubstDiscipline, &QAction::triggered, this, [this] { deleteSubstPart("DC"); });
  connect(biDelSubstCabinet, &QAction::triggered, this, [this] { deleteSubstPart("C"); });
  connect(dbcbTeacherState, &QComboBox::activated, this, [this] {
    if (Controller()) Controller()->SetupRowFilters();
    FilterFooter();
    RefreshItemsState();
  });
  connect(pcTimetable, &QTabWidget::currentChanged, this, [this] { showDayInfo(); });

  odsAllWeek->DeclareVariable("DAY_DATE", ora::VarType::Date);
  odsAllWeekSubstitution = new ora::TOracleDataSetEx(this);
  odsAllWeekSubstitution->setObjectName("odsAllWeekSubstitution");
  odsAllWeekSubstitution->CachedUpdates = true;
  odsAllWeekSubstitution->SQL = QStringList{
      "select l.lesson_id,"
      " concat_ws(',', ls.lesson_substitution_id,"
      "  case when ls.cabinet_id is not null then concat(l.cabinet_id, '|', ls.cabinet_id)"
      "       else l.cabinet_id end,"
      "  case when ls.discipline_id is not null"
      "       then concat(l.discipline_id, '|', ls.discipline_id) else l.discipline_id::text end,"
      "  case when ls.employee_id is not null then concat(l.employee_id, '|', ls.employee_id)"
      "       else l.employee_id end,"
      "  coalesce(l.study_group_id, ''), coalesce(l.subst_action_id::text, ''), '00000000')"
      "  as info,"
      " ls.xmin::text as row_version"
      " from lesson l join lesson_substitution ls on ls.lesson_id = l.lesson_id"
      " where l.lesson_date >= tavn.week_start(:day_date)"
      " and l.lesson_date < tavn.week_start(:day_date) + 7 and l.subst_action_id = 1"};
  odsAllWeekSubstitution->DeclareVariable("DAY_DATE", ora::VarType::Date);
  odsAllWeekSubstitution->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action,
                                                 bool& applied, QString&) {
    substitutionApplyRecord(action, applied);
  };
  odsAllWeekSubstitution->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) {
    RefreshItemsState();
  };
  const auto query = [this](const char* name, const char* sql) {
    auto* q = new ora::TOracleQuery(nullptr, this);
    q->setObjectName(QString::fromLatin1(name));
    q->SQL = QStringList{QString::fromUtf8(sql)};
    return q;
  };
  oqryAddSubst = query("oqryAddSubst",
                       "begin pck_edit_schedule.add_substitution(i_lesson_id => :lesson_id,"
                       " i_cabinet_id => :cabinet_id, i_discipline_id => :discipline_id,"
                       " i_employee_id => :employee_id, o_row_version => :row_version); end;");
  oqryUpdateSubst = query(
      "oqryUpdateSubst",
      "begin pck_edit_schedule.update_substitution(i_lesson_id => :lesson_id,"
      " i_cabinet_id => :cabinet_id, i_discipline_id => :discipline_id,"
      " i_employee_id => :employee_id, i_row_version => :old_row_version,"
      " o_row_version => :row_version); end;");
  oqryDeleteSubst = query("oqryDeleteSubst",
                          "begin pck_edit_schedule.delete_substitution(i_lesson_id =>"
                          " :lesson_id, i_row_version => :old_row_version); end;");
  for (ora::TOracleQuery* q : {oqryAddSubst, oqryUpdateSubst, oqryDeleteSubst}) {
    q->DeclareVariable("LESSON_ID", ora::VarType::String);
    if (q != oqryDeleteSubst) {
      q->DeclareVariable("CABINET_ID", ora::VarType::String);
      q->DeclareVariable("DISCIPLINE_ID", ora::VarType::Integer);
      q->DeclareVariable("EMPLOYEE_ID", ora::VarType::String);
      q->DeclareVariable("ROW_VERSION", ora::VarType::String);
    }
    if (q != oqryAddSubst) q->DeclareVariable("OLD_ROW_VERSION", ora::VarType::String);
  }

  // The dated lessons' writes, each update and delete with the lesson's row version.
  oqryInsertAllWeek->SQL = QStringList{
      "begin pck_edit_schedule.lesson_insert(i_lesson_id => :lesson_id,"
      " i_study_group_id => :study_group_id, i_lesson_number_id => :lesson_number_id,"
      " i_base_date => :base_date, i_cabinet_id => :cabinet_id,"
      " i_discipline_id => :discipline_id, i_employee_id => :employee_id,"
      " i_day_id => :day_id, o_row_version => :row_version); end;"};
  oqryUpdateAllWeek->SQL = QStringList{
      "begin pck_edit_schedule.lesson_update(i_lesson_id => :lesson_id,"
      " i_study_group_id => :study_group_id, i_lesson_number_id => :lesson_number_id,"
      " i_base_date => :base_date, i_cabinet_id => :cabinet_id,"
      " i_discipline_id => :discipline_id, i_employee_id => :employee_id,"
      " i_day_id => :day_id, i_row_version => :old_row_version,"
      " o_row_version => :row_version); end;"};
  oqryDeleteAllWeek->SQL = QStringList{
      "begin pck_edit_schedule.lesson_delete(i_lesson_id => :lesson_id,"
      " i_row_version => :old_row_version); end;"};
  for (ora::TOracleQuery* q : {oqryInsertAllWeek, oqryUpdateAllWeek, oqryDeleteAllWeek}) {
    q->DeclareVariable("LESSON_ID", ora::VarType::String);
    if (q == oqryDeleteAllWeek) {
      q->DeclareVariable("OLD_ROW_VERSION", ora::VarType::String);
      continue;
    }
    q->DeclareVariable("BASE_DATE", ora::VarType::Date);
    q->DeclareVariable("DAY_ID", ora::VarType::Integer);
    q->DeclareVariable("LESSON_NUMBER_ID", ora::VarType::Integer);
    q->DeclareVariable("DISCIPLINE_ID", ora::VarType::Integer);
    q->DeclareVariable("ROW_VERSION", ora::VarType::String);
    if (q == oqryUpdateAllWeek) q->DeclareVariable("OLD_ROW_VERSION", ora::VarType::String);
  }
  oqryLessonVersions->SQL = QStringList{
      "select l.lesson_id as id, l.xmin::text as row_version from lesson l"
      " where l.lesson_date >= tavn.week_start(:day_date)"
      " and l.lesson_date < tavn.week_start(:day_date) + 7"};
  oqryLessonVersions->DeclareVariable("DAY_DATE", ora::VarType::Date);

  // The footers of the week: the teachers at work then, every discipline of each teacher (a
  // sub-discipline as its over-discipline), the classes of the date's study year.
  odsTeacher->SQL = QStringList{
      "select row_number() over (order by e.last_name, e.first_name, e.employee_id) as rownum,"
      " 0 as discipline_id, e.employee_id,"
      " concat(e.last_name, ' ', substr(e.first_name, 1, 1), '. ',"
      "        substr(e.middle_name, 1, 1), '.') as pib,"
      " case when exists (select from hist_emp_state h where h.employee_id = e.employee_id"
      "   and h.employee_state_id = 1 and h.actual_from >= tavn.week_start(:act_date)"
      "   and h.actual_from < tavn.week_start(:act_date) + 7)"
      "  or (select h.employee_state_id from hist_emp_state h where h.employee_id = e.employee_id"
      "       and h.actual_from < tavn.week_start(:act_date) + 1"
      "       order by h.actual_from desc limit 1) = 1 then 1 else 0 end as is_work"
      " from employee e where e.employee_type_id in (1, 3)"
      " and coalesce((select h.employee_state_id from hist_emp_state h"
      "   where h.employee_id = e.employee_id and h.actual_from < tavn.week_start(:act_date) + 7"
      "   order by h.actual_from desc limit 1), 1) <> 3"
      " order by e.last_name, e.first_name, e.employee_id"};
  odsTeacher->DeclareVariable("ACT_DATE", ora::VarType::Date);
  odsTeacher->SetFilter(
      [](const ora::TOracleDataSet::RecordView& r) { return r.Text("IS_WORK") == "1"; });
  odsDiscipline->SQL = QStringList{
      "select row_number() over (order by st.employee_id desc, d.discipline_name) as rownum,"
      " st.employee_id, d.discipline_id, d.discipline_name"
      " from (select distinct x.employee_id,"
      "        coalesce((select dl.over_discipline_id from dict_discipline_link dl"
      "                   where dl.sub_discipline_id = x.discipline_id limit 1),"
      "                 x.discipline_id) as discipline_id"
      "       from (select ed.employee_id, ed.discipline_id from emp_discipline ed"
      "             union select ee.employee_id, ee.discipline_id from emp_educ_discipline ee) x"
      "       union all"
      "       select '0', dd.discipline_id from dict_discipline dd where dd.is_used > 0) st"
      " join dict_discipline d on d.discipline_id = st.discipline_id"
      " where d.discipline_id > 0 order by st.employee_id desc, d.discipline_name"};
  odsClass->SQL = QStringList{QString(
      "select row_number() over (order by d.parallel_id, sg.study_group_name) as rownum,"
      " sg.study_group_id, sg.study_group_name, sg.pupil_count"
      " from study_group sg join department d on d.department_id = sg.department_id"
      " where sg.is_department = 1 and d.study_year_id = pck_schedule.study_year_of(:act_date)"
      " order by d.parallel_id, sg.study_group_name")};
  odsClass->DeclareVariable("ACT_DATE", ora::VarType::Date);
  oqryClass->SQL = QStringList{
      "select sg.study_group_id from department d"
      " join study_group sg on sg.department_id = d.department_id"
      " where sg.is_department = 1"
      " and (d.study_year_id = pck_schedule.study_year_of(:day_date)"
      "  or exists (select from lesson l"
      "              join study_group sgi on sgi.study_group_id = l.study_group_id"
      "             where sgi.department_id = d.department_id"
      "               and l.lesson_date >= tavn.week_start(:day_date)"
      "               and l.lesson_date < tavn.week_start(:day_date) + 7))"};
  oqryClass->DeleteVariables();
  oqryClass->DeclareVariable("DAY_DATE", ora::VarType::Date);
}

TfrmTeachingLoad::~TfrmTeachingLoad() {
  if (protocol_) delete protocol_.data();
}

void TfrmTeachingLoad::PrepareDayGrid(TDBSchGrid* grid) {
  grid->SetRowHeight(30);
  grid->SetCellRegion({1, 1, 1, 2});
}

void TfrmTeachingLoad::FormCreate() {
  const QDateTime now = dmMain && dmMain->ossnMain->Connected()
                            ? GetServerDateTime(dmMain->ossnMain)
                            : QDateTime::currentDateTime();
  dbdteDate->setText(now.date().toString(kDateFormat));
  baseDate_ = QDateTime(now.date(), QTime());
  TfrmTimetableParent::FormCreate();
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsAllWeekSubstitution)})
    ds->Session = dmMain ? dmMain->ossnMain : nullptr;
  for (ora::TOracleQuery* q : {oqryAddSubst, oqryUpdateSubst, oqryDeleteSubst})
    q->Session = dmMain ? dmMain->ossnMain : nullptr;
  parser_->SetPartCodes("S,W,SG,C,DC,E,SA,EM");
  parser_->SetMessage("Урок %2 класу %0 в кабінеті %1 проводить викладач %3 ",
                      {"SG", "C", "DC", "E"});
  substParser_->SetDictionaryCollection(GetDictVarCollection());
  dbcbTeacherState->setCurrentIndex(0);
  RefreshItemsState();
}

bool TfrmTeachingLoad::OnlyDay() const { return bisShowOnlyDay->data().toInt() == 0; }

int TfrmTeachingLoad::TeacherStateFilter() const {
  return dbcbTeacherState->currentIndex() < 0 ? 0 : dbcbTeacherState->currentData().toInt();
}

bool TfrmTeachingLoad::IsTeacherView() {
  return Controller() && dynamic_cast<TTeacherController*>(Controller()) != nullptr;
}

void TfrmTeachingLoad::chooseDayOrWeek(forms::TTBItem* item) {
  bisShowOnlyDay->setData(item->data());
  bisShowOnlyDay->setText(item->text());
  bisShowOnlyDay->setIcon(item->icon());
  ApplyColumnLayout();
}

QMap<QString, TTeachingController*> TfrmTeachingLoad::CreateControllers() {
  return {{"Teacher", new TTeacherController(this)},
          {"Department", new TDepartmentController(this)}};
}

void TfrmTeachingLoad::RestoreViewState() {
  TfrmTimetableParent::RestoreViewState();
  chooseDayOrWeek(ReadRegInteger("IS_ONLY_DAY", 1) == 0 ? biOnlyDay : biAllWeek);
}

void TfrmTeachingLoad::SaveViewState() {
  TfrmTimetableParent::SaveViewState();
  WriteRegInteger("IS_ONLY_DAY", bisShowOnlyDay->data().toInt());
}

void TfrmTeachingLoad::readWeekNumber() {
  if (WeeksCount() < 2 || !dmMain || !dmMain->ossnMain->Connected()) return;
  const int ws = OraQueryGetValue("select coalesce(max(dw.week_schedule_id), -1) as ws"
                                  " from dict_week dw"
                                  " where dw.begin_date = tavn.week_start(:lesson_day)",
                                  {"WS"}, dmMain->ossnMain, {baseDate_.date()}, {"lesson_day"})
                     .toInt();
  bisWeek->setVisible(ws > 0);
  if (ws > 0) {
    const QList<QAction*> items = bisWeek->SubItems();
    const int index = (ws + 1) % 2;
    if (index < items.size())
      if (auto* item = qobject_cast<forms::TTBItem*>(items[index])) ClickChoice(item);
  }
}

void TfrmTeachingLoad::ApplyColumnLayout() {
  TfrmTimetableParent::ApplyColumnLayout();
  readWeekNumber();
  const int day = DayOfWeek();
  for (int page = 0; page <= 6; ++page)
    pcTimetable->setTabVisible(page, page <= WorkDays());
  if (OnlyDay()) {
    for (int page = 0; page <= 6; ++page) pcTimetable->setTabVisible(page, page == day &&
                                                                              day <= WorkDays());
  } else {
    pcTimetable->setCurrentIndex(day <= WorkDays() ? day : 0);
  }
  RefreshItemsState();
}

void TfrmTeachingLoad::PrepareWeekQuery() {
  TfrmTimetableParent::PrepareWeekQuery();
  PrepareRowQuery();
  odsAllWeek->SetVariable("DAY_DATE", baseDate_.date());
  odsAllWeekSubstitution->Close();
  odsAllWeekSubstitution->SetVariable("DAY_DATE", baseDate_.date());
  oqryLessonVersions->SetVariable("DAY_DATE", baseDate_.date());
  IndividualLessons()->PrepareIndividualQuery();
}

void TfrmTeachingLoad::OpenWithWeek() {
  odsAllWeekSubstitution->Open();
  readDayCaptions();
}

void TfrmTeachingLoad::SetIndividualLessonVariables() {
  odsIndividualLesson->SetVariable("DAY_DATE", baseDate_.date());
}

void TfrmTeachingLoad::PrepareInsert(ora::TField* field) {
  TfrmTimetableParent::PrepareInsert(field);
  TParserSQLResult* parser = Parser();
  QString& saving = SavingCell();
  parser->SetCell(saving);
  QString key;
  const auto nullable = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
  if (IsIndividualLesson(saving)) {
    parser->SetCell(saving);
    key = parser->GetPart("C");
    oqryInsertAllWeek->SetVariable("CABINET_ID", QVariant());
    oqryInsertAllWeek->SetVariable("STUDY_GROUP_ID", QVariant());
    saving = parser->SetPart("C", saving, 0, QString());
  } else {
    key = tavn::GenerateRecordKey();
    if (oqryInsertAllWeek->VariableIndex("CABINET_ID") < 0)
      oqryInsertAllWeek->DeclareVariable("CABINET_ID", ora::VarType::String);
    if (oqryInsertAllWeek->VariableIndex("STUDY_GROUP_ID") < 0)
      oqryInsertAllWeek->DeclareVariable("STUDY_GROUP_ID", ora::VarType::String);
    oqryInsertAllWeek->SetVariable("CABINET_ID", nullable(parser->GetPart("C")));
    oqryInsertAllWeek->SetVariable("STUDY_GROUP_ID", nullable(parser->GetPart("SG")));
  }
  parser->SetCell(saving);
  const QString discipline = parser->GetPart("DC");
  oqryInsertAllWeek->SetVariable("DISCIPLINE_ID",
                                 discipline.isEmpty() ? QVariant() : QVariant(discipline.toInt()));
  oqryInsertAllWeek->SetVariable("EMPLOYEE_ID", nullable(parser->GetPart("E")));
  oqryInsertAllWeek->SetVariable("LESSON_ID", key);
  oqryInsertAllWeek->SetVariable("BASE_DATE", baseDate_.date());
  oqryInsertAllWeek->SetVariable("ROW_VERSION", QVariant());
  saving = parser->SetPart("S", saving, 0, key);
}

void TfrmTeachingLoad::PrepareUpdate(ora::TField* field) {
  TfrmTimetableParent::PrepareUpdate(field);
  TParserSQLResult* parser = Parser();
  parser->SetCell(SavingCell());
  const auto nullable = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
  const QString discipline = parser->GetPart("DC");
  oqryUpdateAllWeek->SetVariable("DISCIPLINE_ID",
                                 discipline.isEmpty() ? QVariant() : QVariant(discipline.toInt()));
  for (const auto& [variable, code] :
       {std::pair<const char*, const char*>{"CABINET_ID", "C"}, {"EMPLOYEE_ID", "E"},
        {"STUDY_GROUP_ID", "SG"}})
    oqryUpdateAllWeek->SetVariable(variable, nullable(parser->GetPart(code)));
  oqryUpdateAllWeek->SetVariable("DAY_ID", DayOfLessonField(field->FieldName));
  oqryUpdateAllWeek->SetVariable("BASE_DATE", baseDate_.date());
  oqryUpdateAllWeek->SetVariable("LESSON_ID", parser->GetPart("S"));
}

void TfrmTeachingLoad::PrepareDelete(ora::TField* field) {
  TfrmTimetableParent::PrepareDelete(field);
  Parser()->SetCell(SavingCell());
  oqryDeleteAllWeek->SetVariable("LESSON_ID", Parser()->GetPart("S"));
}

void TfrmTeachingLoad::PostPendingEdits() {
  if (odsAllWeekSubstitution->Active() &&
      odsAllWeekSubstitution->state() != ora::TOracleDataSet::dsBrowse)
    odsAllWeekSubstitution->Post();
  TfrmTimetableParent::PostPendingEdits();
}

void TfrmTeachingLoad::ApplyIndividualLessonUpdates(bool& ok) {
  TfrmTimetableParent::ApplyIndividualLessonUpdates(ok);
  if (ok && odsAllWeekSubstitution->Active())
    ok = ApplyUpdatesWithMessage({odsAllWeekSubstitution}, false, false) && ok;
}

void TfrmTeachingLoad::CommitCachedUpdates() {
  TfrmTimetableParent::CommitCachedUpdates();
  if (odsAllWeekSubstitution->Active()) odsAllWeekSubstitution->CommitCachedUpdates();
  // A substitution changed its lesson's row as well: the versions are read anew.
  ReadLessonVersions();
}

void TfrmTeachingLoad::substitutionApplyRecord(QChar action, bool& applied) {
  ora::TOracleDataSet* subst = odsAllWeekSubstitution;
  applied = false;
  ora::TOracleQuery* query = action == 'D' ? oqryDeleteSubst
                             : action == 'I' ? oqryAddSubst
                             : action == 'U' ? oqryUpdateSubst
                                             : nullptr;
  if (!query) return;
  const QString lesson = action == 'D' ? subst->FieldByName("LESSON_ID")->OldValue().toString()
                                       : subst->FieldByName("LESSON_ID")->AsString();
  query->SetVariable("LESSON_ID", lesson);
  if (action != 'D') {
    substParser_->SetCell(subst->FieldByName("INFO")->AsString());
    const QString cabinet = substParser_->GetNewPart("C");
    const QString discipline = substParser_->GetNewPart("DC");
    const QString teacher = substParser_->GetNewPart("E");
    query->SetVariable("CABINET_ID", cabinet.isEmpty() ? QVariant() : QVariant(cabinet));
    query->SetVariable("DISCIPLINE_ID",
                       discipline.isEmpty() ? QVariant() : QVariant(discipline.toInt()));
    query->SetVariable("EMPLOYEE_ID", teacher.isEmpty() ? QVariant() : QVariant(teacher));
    query->SetVariable("ROW_VERSION", QVariant());
  }
  if (action != 'I')
    query->SetVariable("OLD_ROW_VERSION", subst->FieldByName("ROW_VERSION")->OldValue());
  query->Execute();
  if (action != 'D') subst->FieldByName("ROW_VERSION")->SetValue(query->GetVariable("ROW_VERSION"));
  applied = true;
}

bool TfrmTeachingLoad::CheckSavedSchedule() {
  return OraQueryGetValue("select pck_schedule.checkpostteachingload(i_date => :i_date) as res"
                          " from dual",
                          {"RES"}, dmMain->ossnMain, {baseDate_.date()}, {"i_date"})
             .toInt() != 0;
}

QString TfrmTeachingLoad::SavedScheduleClash() {
  return OraQueryGetValue("select pck_schedule.lesson_week_collision(:i_date) as msg from dual",
                          {"MSG"}, dmMain->ossnMain, {baseDate_.date()}, {"i_date"})
      .toString();
}

QString TfrmTeachingLoad::BusyPart(const QString& lesson, const QString& code) {
  // A substituted lesson takes its substitute teacher's and cabinet's time, not the planned.
  TParserSQLResult* parser = Parser();
  parser->SetCell(lesson);
  const QString planned = parser->GetPart(code);
  if ((code == QLatin1String("E") || code == QLatin1String("C")) &&
      parser->GetPart("SA") == QLatin1String("1")) {
    substParser_->SetCell(substitutionOf(parser->GetPart("S")));
    const QString substitute = substParser_->GetNewPart(code);
    if (!substitute.isEmpty()) return substitute;
  }
  return planned;
}

bool TfrmTeachingLoad::IsShowConfirmSaveDlg() {
  return TfrmTimetableParent::IsShowConfirmSaveDlg() ||
         (odsAllWeekSubstitution->Active() && odsAllWeekSubstitution->IsModified());
}

bool TfrmTeachingLoad::CloseQueryNo() {
  if (odsAllWeekSubstitution->Active()) {
    odsAllWeekSubstitution->CancelUpdates();
    odsAllWeekSubstitution->SetModified(false);
  }
  return TfrmTimetableParent::CloseQueryNo();
}

forms::IDebugScheduleLoad* TfrmTeachingLoad::CreateCheckProtocol() {
  if (!protocol_) {
    auto* protocol = forms::CreateForm<TfrmLesCheckProtocol>(this);
    protocol->setWindowIcon(windowIcon());
    protocol_ = protocol;
  }
  static_cast<TfrmLesCheckProtocol*>(protocol_.data())->SetCheckDate(baseDate_.date());
  return static_cast<TfrmLesCheckProtocol*>(protocol_.data());
}

void TfrmTeachingLoad::UpdateCaption() {
  TfrmTimetableParent::UpdateCaption();
  SetSubCaption(dbdteDate->text());
}

QString TfrmTeachingLoad::GetCellColorKey(const QString& cell) {
  Parser()->SetCell(cell);
  if (!cell.contains(QStringLiteral("\\;;")) && Parser()->GetPart("SA") == QLatin1String("1"))
    return AdjustColorKey(QStringLiteral("4"));
  return TfrmTimetableParent::GetCellColorKey(cell);
}

QString TfrmTeachingLoad::substitutionOf(const QString& lessonKey) const {
  if (lessonKey.isEmpty() || !odsAllWeekSubstitution->Active()) return QString();
  return odsAllWeekSubstitution->Lookup("LESSON_ID", {lessonKey}, "INFO").toString();
}

QString TfrmTeachingLoad::GetLessonInfoText(const QString& cell) {
  TParserSQLResult* parser = Parser();
  parser->SetCell(cell);
  const quint8 kind = GetChangeKind(cell);
  if (parser->GetPart("S").isEmpty() && kind != 0) return QStringLiteral(" ");
  if (IsCellFree(cell) && kind != 0) return stInformation->text();
  parser->SetCell(cell);
  if (parser->GetPart("SA") == QLatin1String("1")) {
    substParser_->SetCell(substitutionOf(parser->GetPart("S")));
    return substParser_->GetMessage();
  }
  if (IsIndividualLesson(cell)) {
    QString text;
    IndividualLessons()->GetIndividualInfoText(cell, parser->GetPart("S"), text);
    return text;
  }
  parser->SetCell(cell);
  return parser->GetMessage();
}

QString TfrmTeachingLoad::GetPartDisplayText(const QString& code) {
  TParserSQLResult* parser = Parser();
  const QString key = parser->GetPart("S");
  if (parser->GetPart("SA") == QLatin1String("1") && !key.isEmpty()) {
    substParser_->SetCell(substitutionOf(key));
    return substParser_->GetSubstPartText(code);
  }
  QString text;
  IndividualLessons()->GetIndividualPartText(code, text);
  return text;
}

bool TfrmTeachingLoad::CanEditCell(bool showMessages) {
  Parser()->SetCell(ActiveCell());
  if (Parser()->GetPart("SA") == QLatin1String("1")) {
    if (showMessages)
      klarn::MessageDlg("Неможливо редагувати урок, якщо йому призначено заміну!",
                        klarn::mtError, {klarn::mbOK});
    TfrmTimetableParent::CanEditCell(false);
    return false;
  }
  return TfrmTimetableParent::CanEditCell(showMessages);
}

bool TfrmTeachingLoad::CanPickCell() {
  if (!TfrmTimetableParent::CanPickCell()) return false;
  Parser()->SetCell(ActiveCell());
  return Parser()->GetPart("SA") != QLatin1String("1");
}

void TfrmTeachingLoad::DropLesson(QString& source, const QString& target, bool& allowed) {
  Parser()->SetCell(source);
  if (Parser()->GetPart("SA") == QLatin1String("1")) {
    allowed = false;
    klarn::MessageDlg("Урок з заміною неможливо перемістити!", klarn::mtError, {klarn::mbOK});
    if (TDBSchGrid* grid = ActiveGrid()) grid->viewport()->update();
    return;
  }
  TfrmTimetableParent::DropLesson(source, target, allowed);
}

void TfrmTeachingLoad::RefreshFooterData() {
  TfrmTimetableParent::RefreshFooterData();
  odsTeacher->SetVariable("ACT_DATE", baseDate_.date());
  odsTeacher->SetFiltered(true);
  ReopenFooterList(tsTeacher);
  odsClass->SetVariable("ACT_DATE", baseDate_.date());
  ReopenFooterList(tsClass);
}

void TfrmTeachingLoad::PrepareClassQuery() {
  TfrmTimetableParent::PrepareClassQuery();
  oqryClass->SetVariable("DAY_DATE", baseDate_.date());
}

void TfrmTeachingLoad::PassWizardContext(TfrmAddLessonWizard* wizard) {
  wizard->SetBaseDate(baseDate_);
}

void TfrmTeachingLoad::PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) {
  PupilLessonSetBaseDate(wizard, baseDate_);
}

void TfrmTeachingLoad::SetApplySchProperties(TSchParentProp4Wizard* value) {
  TfrmTimetableParent::SetApplySchProperties(value);
  if (auto* prop = dynamic_cast<TTeachLoad4Wizard*>(value)) {
    if (prop->DayOrWeek == 0 || prop->DayOrWeek == 1)
      chooseDayOrWeek(prop->DayOrWeek == 0 ? biOnlyDay : biAllWeek);
    if (prop->Date.isValid()) dbdteDate->setText(prop->Date.date().toString(kDateFormat));
  }
}

void TfrmTeachingLoad::SetCurrentSchProp(TSchParentProp4Wizard* value) {
  TfrmTimetableParent::SetCurrentSchProp(value);
  if (auto* prop = dynamic_cast<TTeachLoad4Wizard*>(value)) {
    prop->DayOrWeek = bisShowOnlyDay->data().toInt();
    const QDate date = QDate::fromString(dbdteDate->text(), kDateFormat);
    prop->Date = date.isValid() ? QDateTime(date, QTime()) : QDateTime();
  }
}

void TfrmTeachingLoad::CallPropertyWizard() {
  TTeachLoad4Wizard prop;
  RunDisplayWizard(&prop, [&prop] { return CallSchPropertyWizard(&prop); });
}

void TfrmTeachingLoad::readDayCaptions() {
  dayInfo_.clear();
  const QDate monday = baseDate_.date().addDays(1 - baseDate_.date().dayOfWeek());
  int mode = 6;
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      mode = preference->GetIntParamByNam("JOB_MODE_ID");
    } catch (const std::exception&) {
      mode = 6;
    }
  }
  std::unique_ptr<ora::TOracleQuery> days;
  if (dmMain && dmMain->ossnMain->Connected())
    days = OraQueryOpen("select dc.calendar_date, case when dc.work_date is not null then"
                        " ' Відпрацьовано ' || to_char(dc.work_date, 'DD.MM.YYYY') else '' end"
                        " as info from dict_calendar dc"
                        " where dc.calendar_date between :i_date and :i_date + 5"
                        " and dc.job_mode_id = :i_job_mode order by dc.calendar_date",
                        {"i_date", "i_job_mode"}, dmMain->ossnMain, {monday, mode});
  QMap<QDate, QString> info;
  if (days)
    for (; !days->Eof(); days->Next())
      info.insert(days->Field("CALENDAR_DATE").toDate(), days->Field("INFO").toString());
  for (int day = 1; day <= 6; ++day) {
    const QDate date = monday.addDays(day - 1);
    pcTimetable->setTabText(day, DayName(day) + " " + date.toString(kDateFormat));
    dayInfo_ << info.value(date);
  }
  showDayInfo();
}

void TfrmTeachingLoad::showDayInfo() {
  const int page = pcTimetable->currentIndex();
  lblDayInfo->setText(page >= 1 && page <= dayInfo_.size() && pcTimetable->isTabVisible(page)
                          ? dayInfo_.value(page - 1)
                          : QString());
}

bool TfrmTeachingLoad::biChooseClick() {
  const QDate date = QDate::fromString(dbdteDate->text(), kDateFormat);
  if (!date.isValid()) {
    dbdteDate->setText(QDate::currentDate().toString(kDateFormat));
    klarn::MessageDlg("Введена дата не є коректною і буде змінена на поточну дату",
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  baseDate_ = QDateTime(date, QTime());
  if (!TfrmTimetableParent::biChooseClick()) return false;
  LoadWeek("Зачекайте, завантажується навантаження");
  ApplyColumnLayout();
  bool anyPage = false;
  for (int page = 0; page <= 6; ++page) anyPage = anyPage || pcTimetable->isTabVisible(page);
  if (!anyPage) {
    klarn::MessageDlg("Обраний день є вихідним", klarn::mtWarning, {klarn::mbOK});
    RefreshItemsState();
  }
  return true;
}

void TfrmTeachingLoad::RefreshItemsState() {
  TfrmTimetableParent::RefreshItemsState();
  if (!biAddSubst) return;
  bisWeek->setEnabled(false);
  bool page = false;
  for (int p = 0; p <= 6; ++p) page = page || pcTimetable->isTabVisible(p);
  const bool open = odsAllWeek->Active();
  const bool rows = open && !odsAllWeek->IsEmpty();
  if (!page) {
    if (CellWindow() && CellWindow()->isVisible()) ShowCellWindow(false);
  }
  biAlignColWidth->setEnabled(page && biAlignColWidth->isEnabled());
  bisDelete->setEnabled(page && bisDelete->isEnabled());
  biShowCell->setEnabled(page && biShowCell->isEnabled());
  const bool writable = ReadOnlyReason().isEmpty();
  biGenerateLesson->setEnabled((page || !open) && writable);
  biShowFooter->setEnabled(page);
  biAddSubst->setEnabled(page && open && writable);
  bisDeleteSubst->setEnabled(page && rows && writable);
  biScheduleCheck->setVisible(page && rows);
  biAddIndLesson->setEnabled(page && rows && IsTeacherView() && writable);
  if (odsAllWeekSubstitution && odsAllWeekSubstitution->IsModified()) biSave->setEnabled(true);
}

// ---- substitutions -----------------------------------------------------------------------------

void TfrmTeachingLoad::notifySubst(const QString& oldString, const QString& newString,
                                   const QString& teacher) {
  if (!substObserver_) return;
  TSubstNotice notice;
  substParser_->SetCell(oldString);
  notice.OldSubstitute = oldString.isEmpty() ? QString() : substParser_->GetNewPart("E");
  substParser_->SetCell(newString);
  notice.NewSubstitute = newString.isEmpty() ? QString() : substParser_->GetNewPart("E");
  notice.Teacher = teacher;
  substObserver_->Notify(notice);
}

void TfrmTeachingLoad::biAddSubstClick() {
  if (!biAddSubst->isEnabled() || !odsAllWeek->Active() || odsAllWeek->IsEmpty() ||
      !MayChange())
    return;
  const QString cell = ActiveCell();
  if (IsMultiLessonCell(true, cell)) return;
  TParserSQLResult* parser = Parser();
  parser->SetCell(cell);
  if (parser->GetPart("S").isEmpty()) {
    klarn::MessageDlg("Неможливо призначити заміну не збереженому уроку! Збережіть зміни!",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  if (IsIndividualLesson(cell)) {
    klarn::MessageDlg("Неможливо призначити заміну індивідуальному уроку!", klarn::mtError,
                      {klarn::mbOK});
    return;
  }
  // A substitution keeps the planned teacher, discipline and cabinet beside the new ones: the
  // user is told which the lesson lacks.
  QStringList missing;
  for (const auto& [code, word] :
       {std::pair<const char*, const char*>{"DC", "дисципліну"}, {"E", "вчителя"},
        {"SG", "клас"}, {"C", "кабінет"}}) {
    parser->SetCell(cell);
    if (!HasAllParts(*parser, {QString::fromLatin1(code)})) missing << QString::fromUtf8(word);
  }
  if (!missing.isEmpty()) {
    klarn::MessageDlg("Неможливо призначити заміну уроку, якому не вказано " +
                          missing.join(", ") + ". Вкажіть їх, збережіть урок і призначте "
                          "заміну ще раз.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  if (!IsCellActual(true, cell)) return;
  parser->SetCell(cell);
  const QString key = parser->GetPart("S");
  const bool existing = parser->GetPart("SA") == QLatin1String("1");
  QString substitution;
  if (existing) {
    substitution = substitutionOf(key);
    if (substitution.isEmpty()) throw EUkrException(QStringLiteral("Інформація по заміні відсутня!"));
  } else {
    substitution = QString("%1,%2,%3,%4,%5,%6,00000000")
                       .arg(QString(), parser->GetPart("C"), parser->GetPart("DC"),
                            parser->GetPart("E"), parser->GetPart("SG"), parser->GetPart("SA"));
  }
  const QString field = ActiveFieldName();
  std::unique_ptr<TfrmAddLesSubstWizard> wizard(forms::CreateForm<TfrmAddLesSubstWizard>(this));
  wizard->SetBaseDate(QDateTime(baseDate_.date().addDays(1 - baseDate_.date().dayOfWeek() +
                                                         DayOfLessonField(field) - 1),
                                QTime()));
  wizard->SetParser(substParser_.get());
  wizard->SetFilterField(odsAllWeek->FieldByName(field));
  wizard->SetResult(substitution);
  wizard->SetDay(DayOfLessonField(field));
  wizard->SetLessonNumber(LessonOfLessonField(field));
  wizard->SetMainID(odsAllWeek->FieldByName("MAIN_FILTER")->AsString());
  const int answer = wizard->ShowModal();
  const int day = wizard->GetDay();
  const int number = wizard->GetLessonNumber();
  const QString result = wizard->GetResult();
  const QString row = wizard->GetMainID();
  wizard->SetParser(nullptr);
  wizard.reset();
  if (answer != klarn::mrOk) return;
  applySubstResult(day, number, result, row);
}

void TfrmTeachingLoad::applySubstResult(int day, int lessonNumber, const QString& result,
                                        const QString& row) {
  pcTimetable->setCurrentIndex(day);
  if (!odsAllWeek->Locate("MAIN_FILTER", {row})) return;
  ora::TField* field =
      odsAllWeek->FindField(QString("les%1%2").arg(DayCode(day)).arg(lessonNumber));
  if (!field) return;
  TParserSQLResult* parser = Parser();
  const QString cell = field->AsString();
  parser->SetCell(cell);
  const QString key = parser->GetPart("S");
  const QString teacher = parser->GetPart("E");
  const bool had = parser->GetPart("SA") == QLatin1String("1");
  const bool substitutes = !substParser_->IsEmptyExcept(result, {"S", "SG", "SA", "EM"});
  const QString before = had ? substitutionOf(key) : QString();
  SynchData().Posting = true;
  const auto done = qScopeGuard([this] { SynchData().Posting = false; });
  if (substitutes) {
    QString written = substParser_->SetPart("SA", result, 0, QStringLiteral("1"));
    if (had) {
      notifySubst(before, written, teacher);
      odsAllWeekSubstitution->Locate("LESSON_ID", {key});
      odsAllWeekSubstitution->Edit();
    } else {
      odsAllWeek->Edit();
      field->SetAsString(parser->SetPart("SA", cell, 0, QStringLiteral("1")));
      odsAllWeek->Post();
      odsAllWeekSubstitution->Append();
      odsAllWeekSubstitution->FieldByName("LESSON_ID")->SetValue(key);
      notifySubst(QString(), written, teacher);
    }
    odsAllWeekSubstitution->FieldByName("INFO")->SetValue(written);
    odsAllWeekSubstitution->Post();
  } else if (had) {
    odsAllWeek->Edit();
    field->SetAsString(parser->SetPart("SA", cell, 0, QStringLiteral("0")));
    odsAllWeek->Post();
    notifySubst(before, QString(), teacher);
    if (odsAllWeekSubstitution->Locate("LESSON_ID", {key})) odsAllWeekSubstitution->Delete();
  }
  // The lesson's cell stays the active one.
  setActiveCell(row, field->FieldName);
  ShowCellInfo(ActiveCell());
  if (TDBSchGrid* grid = ActiveGrid()) grid->viewport()->update();
  RefreshItemsState();
}

void TfrmTeachingLoad::removeSubstitution(bool saveAtOnce) {
  TParserSQLResult* parser = Parser();
  QString cell = ActiveCell();
  parser->SetCell(cell);
  const QString key = parser->GetPart("S");
  const QString teacher = parser->GetPart("E");
  const QString before = substitutionOf(key);
  cell = parser->SetPart("SA", cell, 0, QStringLiteral("0"));
  if (TDBSchGrid* grid = ActiveGrid()) grid->SetActiveCellData(cell);
  notifySubst(before, QString(), teacher);
  if (odsAllWeekSubstitution->Locate("LESSON_ID", {key})) odsAllWeekSubstitution->Delete();
  ShowCellInfo(ActiveCell());
  RefreshItemsState();
  if (saveAtOnce) biSave->trigger();
}

void TfrmTeachingLoad::bisDeleteSubstClick() {
  if (!odsAllWeek->Active() || odsAllWeek->IsEmpty() || !MayChange()) return;
  TParserSQLResult* parser = Parser();
  const QString cell = ActiveCell();
  parser->SetCell(cell);
  if (parser->GetPart("SA") != QLatin1String("1") || !odsAllWeekSubstitution->Active() ||
      odsAllWeekSubstitution->IsEmpty())
    return;
  if (ShowDeleteWarning() && klarn::ConfirmDeleteDlg("заміну") != klarn::mrYes) return;
  parser->SetCell(cell);
  const bool stillLesson = !IsCellFree(cell);
  if (stillLesson && !confirmSaveAtOnce()) return;
  removeSubstitution(stillLesson);
}

void TfrmTeachingLoad::setActiveCell(const QString& row, const QString& fieldName) {
  if (row.isEmpty() || !odsAllWeek->Active()) return;
  if (odsAllWeek->FieldByName("MAIN_FILTER")->AsString() != row &&
      !odsAllWeek->Locate("MAIN_FILTER", {row}))
    return;
  TDBSchGrid* grid = ActiveGrid();
  if (!grid) return;
  for (int column = 0; column < grid->ColumnCount(); ++column)
    if (grid->Column(column).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) {
      grid->setCurrentIndex(grid->model()->index(odsAllWeek->CurrentIndex(), column));
      return;
    }
}

bool TfrmTeachingLoad::confirmSaveAtOnce() {
  return klarn::MessageDlg("Видалення даної заміни викличе негайне збереження всіх внесених "
                           "змін.\r\nПродовжити?",
                           klarn::mtConfirmation, {klarn::mbOK, klarn::mbCancel}) == klarn::mrOk;
}

void TfrmTeachingLoad::bisDeleteSubstPopup() {
  TParserSQLResult* parser = Parser();
  const QString cell = ActiveCell();
  parser->SetCell(cell);
  const QString substitution = substitutionOf(parser->GetPart("S"));
  const bool current = IsCellActual(false, cell);
  substParser_->SetCell(substitution);
  biDelSubstTeacher->setEnabled(!substitution.isEmpty() && current &&
                                !substParser_->GetNewPart("E").isEmpty());
  biDelSubstDiscipline->setEnabled(!substitution.isEmpty() && current &&
                                   !substParser_->GetNewPart("DC").isEmpty());
  biDelSubstCabinet->setEnabled(!substitution.isEmpty() && current &&
                                !substParser_->GetNewPart("C").isEmpty());
}

void TfrmTeachingLoad::deleteSubstPart(const QString& code) {
  if (!MayChange()) return;
  TParserSQLResult* parser = Parser();
  const QString cell = ActiveCell();
  parser->SetCell(cell);
  const QString key = parser->GetPart("S");
  const QString teacher = parser->GetPart("E");
  const QString before = substitutionOf(key);
  if (before.isEmpty()) return;
  const QString word = code == QLatin1String("E")    ? QStringLiteral("заміну вчителя")
                       : code == QLatin1String("DC") ? QStringLiteral("заміну дисципліни")
                                                     : QStringLiteral("заміну кабінету");
  if (code == QLatin1String("E")) {
    if (klarn::ConfirmDeleteDlg(word) != klarn::mrYes) return;
  } else if (ShowDeleteWarning() && klarn::ConfirmDeleteDlg(word) != klarn::mrYes) {
    return;
  }
  QString after;
  substParser_->SetNewPart(code, QString(), after, before);
  if (substParser_->IsEmptyExcept(after, {"S", "SG", "SA", "EM"})) {
    parser->SetCell(cell);
    const bool stillLesson = !IsCellFree(cell);
    if (stillLesson && !confirmSaveAtOnce()) return;
    removeSubstitution(stillLesson);
    return;
  }
  odsAllWeekSubstitution->Locate("LESSON_ID", {key});
  odsAllWeekSubstitution->Edit();
  odsAllWeekSubstitution->FieldByName("INFO")->SetValue(after);
  odsAllWeekSubstitution->Post();
  if (code == QLatin1String("E")) notifySubst(before, QString(), teacher);
  ShowCellInfo(ActiveCell());
  if (TDBSchGrid* grid = ActiveGrid()) grid->viewport()->update();
  RefreshItemsState();
}

void TfrmTeachingLoad::biAddIndLessonClick() {
  if (!biAddIndLesson->isEnabled() || !MayChange()) return;
  CheckImpossibleWish(true, ActiveCell());
  IndividualLessons()->EditIndividualLesson();
}

void TfrmTeachingLoad::biGenerateLessonClick() {
  if (!MayChange()) return;
  TeachingLoadGenerateWizardExecute(biGenerateLesson);
}

// ---- the openers -------------------------------------------------------------------------------

TfrmTeachingLoad* TeachingLoadExecute(const QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) return nullptr;
  auto* form = forms::CreateForm<TfrmTeachingLoad>();
  forms::LoadItemIcon(form, item);
  // The first show reads the week of the server's date, as "Обрати" does.
  form->OpenAsChild();
  return form;
}

TfrmTeachingLoad* TeachingLoadWizardExecute(const QAction* item) {
  TTeachLoad4Wizard prop;
  if (!CallSchPropertyWizard(&prop)) return nullptr;
  if (!dmMain || !dmMain->ossnMain->Connected()) return nullptr;
  auto* form = forms::CreateForm<TfrmTeachingLoad>();
  forms::LoadItemIcon(form, item);
  form->OpenAsChild(&prop);
  return form;
}

} // namespace timetable
