// The timetable editors' base: its controls, data sets, settings, choices, layout of the grids
// and life cycle. The footer lists are in fTimetableParentFooter.cpp, the editing operations
// in fTimetableParentEdit.cpp.
#include "fTimetableParent.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBSchGrid.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SchStringGrid.h"
#include "cPreference.h"
#include "cStrings.h"
#include "cExceptions.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fAddLessonWizard.h"
#include "fDeleteGroupWizard.h"
#include "fFormThread.h"
#include "fScheduleCell.h"
#include "fTempl.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uDB.h"
#include "uForms.h"
#include "uInterfaceShared.h"
#include "uRealizeMainFormInterfaces.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"
#include "uUMShared.h"

namespace timetable {

namespace {

const char* const kDayPages[] = {"tsMonday",   "tsTuesday", "tsWednesday",
                                 "tsThursday", "tsFriday",  "tsSaturday"};
const char* const kDayGrids[] = {"dbgMonday",   "dbgTuesday", "dbgWednesday",
                                 "dbgThursday", "dbgFriday",  "dbgSaturday"};
// The cell colours of the keys "1" to "7".
const char* const kColorSettings[] = {"CL_SCDL_PREFER_DESIRABLE", "CL_SCDL_PREFER_UNDESIRABLE",
                                      "CL_SCDL_PREFER_IMPOSSIBLE", "CL_SCDL_SUBST",
                                      "CL_SCDL_DEL_GROUP", "CL_SCDL_IND_LESSON",
                                      "CL_SCDL_LOT_OF_LESSON"};
constexpr int kLessonsPerDay = 14;
constexpr int kFrozen = 2;
constexpr int kTitleHeight = 25;
constexpr int kInfoHeight = 31;

QString lessonField(int day, int lesson) { return QStringLiteral("les") + DayCode(day) +
                                                  QString::number(lesson); }

} // namespace

TfrmScheduleCell* TfrmTimetableParent::CellWindow() const { return cellWindow_; }
TfrmGetCell* TfrmTimetableParent::Picker() const { return picker_; }
TfrmAddLessonWizard* TfrmTimetableParent::LessonWizard() const { return lessonWizard_; }
TfrmDeleteGroupWizard* TfrmTimetableParent::DeleteWizard() const { return deleteWizard_; }

// ---- the row controller --------------------------------------------------------------------

QString TTeachingController::GetRowKeyCode() const {
  const QString base = GetBaseCode();
  if (base == QLatin1String("SG")) return QStringLiteral("E");
  if (base == QLatin1String("E")) return QStringLiteral("SG");
  return QString();
}

bool TTeachingController::ContradictsWishes(const QString&) { return false; }

// ---- the rows of both windows -------------------------------------------------------------

bool TLessonRowsController::ContradictsWishes(const QString& cell) {
  TParserSQLResult* parser = form_->Parser();
  parser->SetCell(cell);
  if (parser->GetPart("SG").isEmpty()) return false;
  const bool teachers = GetBaseCode() == QLatin1String("SG");
  const QString field = form_->ActiveFieldName();
  ora::TOracleQuery* query = form_->oqCheckPrefWant;
  query->SetVariable("ID_ESSENCE", parser->GetPart(teachers ? "SG" : "E"));
  // The day and the lesson number each in its own parameter.
  query->SetVariable("ID_LESSON_NUMBER", LessonOfLessonField(field));
  query->SetVariable("ID_DAY", DayOfLessonField(field));
  query->SetVariable("ID_WEEK", form_->Week());
  query->SetVariable("MODE_WORK", teachers ? 0 : 1);
  query->SetVariable("IS_GROUP_ID", teachers ? 1 : 0);
  query->Execute();
  parser->SetCell(cell);
  return query->GetVariable("RES").toInt() == 3;
}

QString TLessonRowsController::BuildRowQuery(int week) {
  QString sql;
  const TfrmTimetableParent::TShift shift = form_->CurrentShift();
  form_->Generator()->BuildWeekSQL(GetBaseCode() == QLatin1String("SG") ? "employee_id"
                                                                        : "department_id",
                                   shift.LessonCount, sql, week, shift.FirstLesson);
  return sql;
}

QString TLessonRowsController::GetLessonTemplate() {
  return QStringLiteral(" max(case when lessonweek = %d then info end) %s ");
}

void TLessonRowsController::ShowDayRegion(TSubRegionCell region, const QString& cell,
                                          TDataRgnDraw& data) {
  if (data.DataCol <= 1)
    ShowWeekRegion(region, cell, data);
  else
    ShowDayLesson(region, cell, data);
}

bool TLessonRowsController::ShowRowHead(const QString& cell, TDataRgnDraw& data) {
  if (data.DataCol == 0) {
    data.Text = GetBaseCode() == QLatin1String("SG") ? form_->GetEmployeeText(cell)
                                                     : form_->GetGroupText(cell);
    data.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return true;
  }
  if (data.DataCol == 1) {
    data.Text = cell;
    return true;
  }
  return false;
}

bool TLessonRowsController::SamePart(const QString& code, const QString& cell,
                                     const QString& other) {
  TParserSQLResult* parser = form_->Parser();
  parser->SetCell(cell);
  const QString mine = parser->GetPart(code);
  parser->SetCell(other);
  return !mine.isEmpty() && mine == parser->GetPart(code);
}

bool TTeacherRowsController::CompareWithActive(const QString& cell, const QString& active) {
  return SamePart("SG", cell, active);
}

void TTeacherRowsController::StartLessonWizard() { form_->CallLessonWizard("E"); }
void TTeacherRowsController::StartDeleteGroupWizard() { form_->CallDeleteGroupWizard("E"); }

quint8 TTeacherRowsController::GetCellChange(const QString& cell) {
  return form_->Parser()->AnalyzeCell(cell, {"E", "S", "W", "SA", "EM"});
}

bool TTeacherRowsController::IsFreeCell(const QString& cell) {
  return form_->Parser()->IsEmptyExcept(cell, {"S", "W", "EM", "SA", "E"});
}

void TTeacherRowsController::ShowPickerBase(TfrmGetCell* picker) {
  picker->lblBase->setText(QStringLiteral("Співробітник"));
  picker->dbeBase->setText(form_->GetEmployeeText(picker->BaseID()));
}

void TTeacherRowsController::ShowFooterPages() {
  QTabWidget* footer = form_->pcFooter;
  footer->setTabVisible(footer->indexOf(form_->tsTeacher), false);
  footer->setTabVisible(footer->indexOf(form_->tsTeachingLoad), loadFooter_);
  footer->setTabVisible(footer->indexOf(form_->tsClass), true);
}

void TTeacherRowsController::SetupRowFilters() {
  form_->dbcbParallel->setEnabled(false);
  ora::TOracleDataSet* week = form_->odsAllWeek;
  if (week->Active() && week->Filtered()) week->SetFiltered(false);
}

bool TClassRowsController::CompareWithActive(const QString& cell, const QString& active) {
  return SamePart("E", cell, active);
}

void TClassRowsController::StartLessonWizard() { form_->CallLessonWizard("SG"); }
void TClassRowsController::StartDeleteGroupWizard() { form_->CallDeleteGroupWizard("SG"); }

quint8 TClassRowsController::GetCellChange(const QString& cell) {
  return form_->Parser()->AnalyzeCell(cell, {"SG", "S", "W", "SA", "EM"});
}

bool TClassRowsController::IsFreeCell(const QString& cell) {
  return form_->Parser()->IsEmptyExcept(cell, {"S", "W", "EM", "SA", "SG"});
}

void TClassRowsController::ShowPickerBase(TfrmGetCell* picker) {
  picker->lblBase->setText(QStringLiteral("Навчальний клас"));
  picker->dbeBase->setText(form_->GetGroupText(picker->BaseID()));
}

void TClassRowsController::ShowFooterPages() {
  QTabWidget* footer = form_->pcFooter;
  footer->setTabVisible(footer->indexOf(form_->tsTeacher), true);
  footer->setTabVisible(footer->indexOf(form_->tsTeachingLoad), false);
  footer->setTabVisible(footer->indexOf(form_->tsClass), false);
}

QString TClassRowsController::ClassRowSource(const QString& year, const QString& lessons) {
  return QString(" (select 1 as in_year, sg.study_group_id as department_id from department d"
                 "   join study_group sg on sg.department_id = d.department_id"
                 "  where d.study_year_id = %1 and sg.is_department = 1"
                 "  union all"
                 "  select 0, sg.study_group_id from department d"
                 "   join study_group sg on sg.department_id = d.department_id"
                 "  where d.study_year_id <> %1 and sg.is_department = 1"
                 "    and exists (%2)) all_main, ")
      .arg(year, lessons);
}

void TClassRowsController::SetupRowFilters() {
  form_->dbcbParallel->setEnabled(true);
  ora::TOracleDataSet* week = form_->odsAllWeek;
  if (!week->Active()) return;
  const int parallel = form_->ParallelFilter();
  week->SetFiltered(false);
  if (parallel < 0) return;
  week->SetFilter([parallel](const ora::TOracleDataSet::RecordView& record) {
    return record.Value("PARALLEL_ID").toInt() == parallel;
  });
  week->SetFiltered(true);
}

// ---- construction ------------------------------------------------------------------------------

TfrmTimetableParent::TfrmTimetableParent(QWidget* parent) : TfrmTemplateEditorTavn(parent) {
  setObjectName("frmTimetableParent");
  setWindowTitle("Parent");
  resize(750, 550);
  setMinimumSize(750, 550);
  buildDataSets();
  buildControls();
  buildFooter();
  buildToolbar();
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

TfrmTimetableParent::~TfrmTimetableParent() {
  cellObservers_ = TObserverList();
  loadObservers_ = TObserverList();
  delete picker_.data();
  delete cellWindow_.data();
  qDeleteAll(controllers_);
  controllers_.clear();
  controller_ = nullptr;
}

TDBSchGrid* TfrmTimetableParent::makeGrid(QWidget* page, const QString& name, bool week) {
  auto* grid = new TDBSchGrid(page);
  grid->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid);
  QList<ora::GridColumn> columns;
  columns << grids::TColumn("MAIN_FILTER").Title("Викладач").Width(120)
          << grids::TColumn("LOAD").Title("Навантаження").Width(80);
  if (week) {
    for (int day = 1; day <= 6; ++day)
      for (int lesson = 1; lesson <= kLessonsPerDay; ++lesson)
        columns << grids::TColumn(lessonField(day, lesson))
                       .Title(DayName(day) + "|" +
                              QString::number(lesson))
                       .Width(20);
  } else {
    const int day = int(std::find(std::begin(kDayGrids), std::end(kDayGrids), name) -
                        std::begin(kDayGrids)) + 1;
    for (int lesson = 1; lesson <= kLessonsPerDay; ++lesson)
      columns << grids::TColumn(lessonField(day, lesson)).Title(QString::number(lesson)).Width(55);
  }
  grid->SetColumns(columns);
  grid->SetFrozenCols(kFrozen);
  grid->SetUseMultiTitle(week);
  grid->SetMultiSelect(false);
  grid->ActiveCellColor = palette().color(QPalette::Disabled, QPalette::Text);
  grid->CheckEqualActiveCell = false;
  if (week) {
    QFont small = grid->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    grid->setFont(small);
  } else {
    grid->SetRowHeight(20);
  }
  return grid;
}

void TfrmTimetableParent::buildControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlTitle = new QWidget(ClientArea());
  pnlTitle->setObjectName("pnlTitle");
  pnlTitle->setFixedHeight(kTitleHeight);
  titleLayout_ = new QHBoxLayout(pnlTitle);
  titleLayout_->setContentsMargins(4, 1, 4, 1);
  lblParallel = new QLabel("Паралель", pnlTitle);
  dbcbParallel = new QComboBox(pnlTitle);
  dbcbParallel->setObjectName("dbcbParallel");
  dbcbParallel->setMinimumWidth(90);
  lblParallel->setBuddy(dbcbParallel);
  titleLayout_->addWidget(lblParallel);
  titleLayout_->addWidget(dbcbParallel);
  connect(dbcbParallel, &QComboBox::activated, this, [this] {
    if (controller_) controller_->SetupRowFilters();
    FilterFooter();
    RefreshItemsState();
  });
  layout->addWidget(pnlTitle);
  // Why the window only shows the timetable, when it does (hidden otherwise).
  lblReadOnly = new QLabel(ClientArea());
  lblReadOnly->setObjectName("lblReadOnly");
  lblReadOnly->setWordWrap(true);
  lblReadOnly->setContentsMargins(6, 2, 6, 2);
  lblReadOnly->setAutoFillBackground(true);
  {
    QPalette palette = lblReadOnly->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x20, 0x00));
    lblReadOnly->setPalette(palette);
  }
  lblReadOnly->hide();
  layout->addWidget(lblReadOnly);

  splInfo = new QSplitter(Qt::Vertical, ClientArea());
  splInfo->setObjectName("splInfo");
  splInfo->setHandleWidth(4);
  splInfo->setChildrenCollapsible(false);
  layout->addWidget(splInfo, 1);

  pcTimetable = new QTabWidget(splInfo);
  pcTimetable->setObjectName("pcTimetable");
  pcTimetable->setDocumentMode(true);
  tsWeek = new QWidget(pcTimetable);
  tsWeek->setObjectName("tsWeek");
  pcTimetable->addTab(tsWeek, "Тиждень");
  dbgWeekSchedule = makeGrid(tsWeek, "dbgWeekSchedule", true);
  dbgWeekSchedule->SetDataSet(odsAllWeek);
  for (int day = 0; day < 6; ++day) {
    tsDays[day] = new QWidget(pcTimetable);
    tsDays[day]->setObjectName(QString::fromLatin1(kDayPages[day]));
    pcTimetable->addTab(tsDays[day], DayName(day + 1));
  }
  dbgDays.Create = [this](int day) {
    return makeGrid(tsDays[day], QString::fromLatin1(kDayGrids[day]), false);
  };
  dbgDays.Prepare = [this](int day, TDBSchGrid* grid) { prepareDayGrid(day, grid); };
  splInfo->addWidget(pcTimetable);

  pnlAllFooterInfo = new QWidget(splInfo);
  pnlAllFooterInfo->setObjectName("pnlAllFooterInfo");
  auto* footerLayout = new QVBoxLayout(pnlAllFooterInfo);
  footerLayout->setContentsMargins(0, 0, 0, 0);
  footerLayout->setSpacing(0);
  splHorizontal = new QSplitter(Qt::Vertical, pnlAllFooterInfo);
  splHorizontal->setObjectName("splHorizontal");
  splHorizontal->setHandleWidth(3);
  splHorizontal->setChildrenCollapsible(false);
  footerLayout->addWidget(splHorizontal);
  pnlInfo = new QWidget(splHorizontal);
  pnlInfo->setObjectName("pnlInfo");
  pnlInfo->setMinimumHeight(kInfoHeight);
  auto* infoLayout = new QVBoxLayout(pnlInfo);
  infoLayout->setContentsMargins(2, 2, 2, 2);
  stInformation = new QLabel(" ", pnlInfo);
  stInformation->setObjectName("stInformation");
  stInformation->setAutoFillBackground(true);
  QPalette white = stInformation->palette();
  white.setColor(QPalette::Window, Qt::white);
  stInformation->setPalette(white);
  stInformation->setWordWrap(true);
  stInformation->setTextInteractionFlags(Qt::TextSelectableByMouse);
  infoLayout->addWidget(stInformation);
  splHorizontal->addWidget(pnlInfo);
  pnlFooterAll = new QWidget(splHorizontal);
  pnlFooterAll->setObjectName("pnlFooterAll");
  splHorizontal->addWidget(pnlFooterAll);
  splHorizontal->setStretchFactor(1, 1);
  splInfo->addWidget(pnlAllFooterInfo);
  splInfo->setStretchFactor(0, 1);
  splInfo->setSizes({350, 153});

  tmrBottomGrids = new QTimer(this);
  tmrBottomGrids->setObjectName("tmrBottomGrids");
  tmrBottomGrids->setInterval(500);
  tmrBottomGrids->setSingleShot(true);
  connect(tmrBottomGrids, &QTimer::timeout, this, [this] { FilterFooter(); });
  tmrActiveCell = new QTimer(this);
  tmrActiveCell->setObjectName("tmrActiveCell");
  tmrActiveCell->setInterval(200);
  tmrActiveCell->setSingleShot(true);
  connect(tmrActiveCell, &QTimer::timeout, this, [this] { activeCellTimer(); });

  // A day's page shown for the first time makes its grid (ActiveGrid).
  connect(pcTimetable, &QTabWidget::currentChanged, this, [this] {
    ActiveGrid();
    timetablePageChanged();
  });
  // A click on a lesson column's title of the week shows that day.
  connect(dbgWeekSchedule->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) {
            if (column < kFrozen) return;
            const int page = (column - kFrozen) / kLessonsPerDay + 1;
            if (pcTimetable->isTabVisible(page)) pcTimetable->setCurrentIndex(page);
          });
}

void TfrmTimetableParent::buildDataSets() {
  const auto dataSet = [this](const char* name, const QString& sql) {
    auto* ds = new ora::TOracleDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->ReadOnly = true;
    ds->SQL = QStringList{sql};
    return ds;
  };
  const auto query = [this](const char* name, const QString& sql) {
    auto* q = new ora::TOracleQuery(nullptr, this);
    q->setObjectName(QString::fromLatin1(name));
    q->SQL = QStringList{sql};
    return q;
  };
  odsAllWeek = new ora::TOracleDataSetEx(this);
  odsAllWeek->setObjectName("odsAllWeek");
  odsAllWeek->CachedUpdates = true;
  odsAllWeek->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  oqryInsertAllWeek = query("oqryInsertAllWeek", QString());
  oqryUpdateAllWeek = query("oqryUpdateAllWeek", QString());
  oqryDeleteAllWeek = query("oqryDeleteAllWeek", QString());
  oqryLessonVersions = query("oqryLessonVersions", QString());
  // Every teacher's disciplines, and every discipline in use under the teacher "0".
  odsDiscipline = dataSet(
      "odsDiscipline",
      "select row_number() over (order by st.employee_id desc, d.discipline_name) as rownum,"
      " st.employee_id, d.discipline_id, d.discipline_name"
      " from (select ed.employee_id, ed.discipline_id from emp_discipline ed"
      "       union all"
      "       select '0' as employee_id, dd.discipline_id from dict_discipline dd"
      "        where dd.is_used > 0) st"
      " join dict_discipline d on d.discipline_id = st.discipline_id"
      " where d.discipline_id > 0"
      " order by st.employee_id desc, d.discipline_name");
  odsTeacher = dataSet(
      "odsTeacher",
      "select row_number() over (order by e.last_name, e.first_name, e.employee_id) as rownum,"
      " 0 as discipline_id, e.employee_id,"
      " concat(e.last_name, ' ', substr(e.first_name, 1, 1), '. ',"
      "        substr(e.middle_name, 1, 1), '.') as pib"
      " from employee e where e.employee_type_id in (1, 3)"
      " order by e.last_name, e.first_name, e.employee_id");
  odsCabinet = dataSet(
      "odsCabinet",
      "select row_number() over (order by c.cabinet_order, c.cabinet_name) as rownum,"
      " c.cabinet_id, c.cabinet_name, c.building_floor_id, df.floor_number, df.floor_id,"
      " db.building_id, db.building_name"
      " from cabinet c"
      " join dict_building_floor dbf on dbf.building_floor_id = c.building_floor_id"
      " join dict_floor df on df.floor_id = dbf.floor_id"
      " join dict_building db on db.building_id = dbf.building_id"
      " where c.is_used = 1 and c.cabinet_id <> '0'"
      " order by c.cabinet_order, c.cabinet_name");
  // The load of each teacher's disciplines in the classes of the version's study year: for
  // every discipline of a class's plan, the lessons of the version (a divided class counting
  // its busiest group of each division) a week, against the plan's hours of the half-year.
  odsPress = dataSet(
      "odsPress",
      "with disc as ("
      "  select ed.employee_id, ed.discipline_id from emp_discipline ed"
      "  union"
      "  select ed.employee_id, dl.over_discipline_id from emp_discipline ed"
      "    join dict_discipline_link dl on dl.sub_discipline_id = ed.discipline_id),"
      " counted as ("
      "  select c.study_group_id, s.discipline_id, sg.divide_id, sg.study_group_id as grp,"
      "         count(*) as n"
      "    from schedule s"
      "    join study_group sg on sg.study_group_id = s.study_group_id"
      "    join study_group c on c.department_id = sg.department_id and c.is_department = 1"
      "   where s.schedules_catalog_id = :psch"
      "   group by c.study_group_id, s.discipline_id, sg.divide_id, sg.study_group_id,"
      "            sg.is_department),"
      " fact as ("
      "  select study_group_id, discipline_id, sum(n) as n from ("
      "    select study_group_id, discipline_id, divide_id, max(n) as n from counted"
      "     where divide_id is not null"
      "     group by study_group_id, discipline_id, divide_id"
      "    union all"
      "    select study_group_id, discipline_id, null, n from counted"
      "     where divide_id is null) x"
      "   group by study_group_id, discipline_id)"
      " select row_number() over (order by disc.employee_id, d.parallel_id,"
      "          d.department_name, dd.discipline_name) as rownum,"
      " disc.employee_id, disc.discipline_id, c.study_group_id, d.department_id,"
      " d.department_name,"
      // The weeks' count read once for the query (an uncorrelated subquery), not per row.
      " round(coalesce(f.n, 0) / (select greatest(coalesce(nullif(pck_setting.get_settings("
      "   'SCHEDULE_WEEK_QUANTITY'), '')::numeric, 1), 1)), 1) as sm,"
      " case when :phalfyear = 1"
      "      then coalesce(spd.hour_half_year1, 0) + coalesce(spd.extra_hour_half_year1, 0)"
      "      else coalesce(spd.hour_half_year2, 0) + coalesce(spd.extra_hour_half_year2, 0)"
      " end as norm"
      " from department d"
      " join schedules_catalog sc on sc.schedules_catalog_id = :psch"
      "  and sc.study_year_id = d.study_year_id"
      " join study_group c on c.department_id = d.department_id and c.is_department = 1"
      " join study_plan_discipline spd on spd.study_plan_id = d.study_plan_id"
      " join disc on disc.discipline_id = spd.discipline_id"
      " join dict_discipline dd on dd.discipline_id = disc.discipline_id"
      " left join fact f on f.study_group_id = c.study_group_id"
      "  and f.discipline_id = disc.discipline_id"
      " order by 1");
  odsPress->DeclareVariable("PSCH", ora::VarType::String);
  odsPress->DeclareVariable("PHALFYEAR", ora::VarType::Integer);
  odsGroup = dataSet(
      "odsGroup",
      "select row_number() over (order by sg.study_group_name, sg.study_group_id) as rownum,"
      " sg.study_group_id, sg.study_group_name, sg.pupil_count, sg.divide_id, sg.department_id"
      " from study_group sg"
      " where sg.department_id = pck_schedule.Get_Department_By_Group_id(:study_group_id)"
      " and sg.is_department < 1"
      " order by sg.study_group_name, sg.study_group_id");
  odsGroup->DeclareVariable("STUDY_GROUP_ID", ora::VarType::String);
  odsClass = dataSet(
      "odsClass",
      "select row_number() over (order by sg.study_group_name, sg.study_group_id) as rownum,"
      " sg.study_group_id, sg.study_group_name, sg.pupil_count"
      " from study_group sg where sg.is_department = 1"
      " order by sg.study_group_name, sg.study_group_id");
  odsCorpusFloor = dataSet(
      "odsCorpusFloor",
      "select dbf.building_id as master_id, db.building_name as master_name,"
      " dbf.floor_id as detail_id, df.floor_name as detail_name"
      " from dict_building_floor dbf"
      " join dict_building db on db.building_id = dbf.building_id"
      " join dict_floor df on df.floor_id = dbf.floor_id"
      " where db.school_id = df.school_id and df.school_id = :idschool"
      " and db.is_used = df.is_used and df.is_used = 1"
      " order by db.building_name, df.floor_number, df.floor_name");
  odsCorpusFloor->DeclareVariable("IDSCHOOL", ora::VarType::Integer);
  odsCheckScheduleSaved = query(
      "odsCheckScheduleSaved",
      "begin :res := pck_schedule.CheckPostSchedule(i_week_schedule_id => :week_schedule_id,"
      " i_schedules_catalog_id => :schedules_catalog_id); end;");
  odsCheckScheduleSaved->DeclareVariable("RES", ora::VarType::Integer);
  odsCheckScheduleSaved->DeclareVariable("WEEK_SCHEDULE_ID", ora::VarType::Integer);
  odsCheckScheduleSaved->DeclareVariable("SCHEDULES_CATALOG_ID", ora::VarType::String);
  // The server's collision checks are postponed to the check at the commit, never left out.
  oqSchModeCheck = query("oqSchModeCheck",
                         "begin pck_edit_schedule.set_not_check_schedule_local(i_mode => :mode);"
                         " end;");
  oqSchModeCheck->DeclareVariable("MODE", ora::VarType::Integer);
  odsIndividualLesson = new ora::TOracleDataSetEx(this);
  odsIndividualLesson->setObjectName("odsIndividualLesson");
  odsIndividualLesson->CachedUpdates = true;
  odsIndividualLesson->SQL = QStringList{
      "select il.individual_lesson_id, il.lesson_id, il.pupil_id,"
      " concat(p.last_name, ' ', substr(p.first_name, 1, 1), '.',"
      "        substr(p.middle_name, 1, 1), '.') as pupil_pib, 1 as is_load,"
      " il.xmin::text as row_version"
      " from lesson l"
      " join individual_lesson il on il.lesson_id = l.lesson_id"
      " join pupil p on p.pupil_id = il.pupil_id"
      " where l.lesson_date >= tavn.week_start(:day_date)"
      " and l.lesson_date < tavn.week_start(:day_date) + 7"
      " and l.subst_action_id = 2"};
  odsIndividualLesson->DeclareVariable("DAY_DATE", ora::VarType::Date);
  odsIndividualLesson->SQLInsert =
      "begin pck_edit_schedule.add_individual_lesson(i_individual_lesson_id =>"
      " :individual_lesson_id, i_pupil_id => :pupil_id, i_lesson_id => :lesson_id,"
      " i_is_load => :is_load, o_row_version => :row_version); end;";
  odsIndividualLesson->SQLUpdate =
      "begin pck_edit_schedule.update_individual_lesson(i_individual_lesson_id =>"
      " :individual_lesson_id, i_pupil_id => :pupil_id, i_lesson_id => :lesson_id,"
      " i_is_load => :is_load, i_row_version => :old_row_version,"
      " o_row_version => :row_version); end;";
  odsIndividualLesson->SQLDelete =
      "begin pck_edit_schedule.delete_individual_lesson(i_individual_lesson_id =>"
      " :old_individual_lesson_id, i_is_load => :is_load,"
      " i_row_version => :old_row_version); end;";
  odsIndividualLesson->OnNewRecord = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("INDIVIDUAL_LESSON_ID")->IsNull())
      ds->FieldByName("INDIVIDUAL_LESSON_ID")->SetValue(tavn::GenerateRecordKey());
  };
  oqryClass = query("oqryClass",
                    "select sg.study_group_id from department d"
                    " join study_group sg on sg.department_id = d.department_id"
                    " where sg.is_department = 1");
  oqCheckPrefWant = query(
      "oqCheckPrefWant",
      "begin :res := pck_schedule.Get_Not_Want_Work(i_id_essence => :id_essence,"
      " i_id_lesson_number => :id_lesson_number, i_id_day => :id_day,"
      " i_id_week => :id_week, i_mode_work => :mode_work,"
      " i_is_group_id => :is_group_id); end;");
  oqCheckPrefWant->DeclareVariable("RES", ora::VarType::Integer);
  oqCheckPrefWant->DeclareVariable("ID_ESSENCE", ora::VarType::String);
  for (const char* name :
       {"ID_LESSON_NUMBER", "ID_DAY", "ID_WEEK", "MODE_WORK", "IS_GROUP_ID"})
    oqCheckPrefWant->DeclareVariable(QString::fromLatin1(name), ora::VarType::Integer);
}

forms::TTBItem* TfrmTimetableParent::choiceItem(forms::TTBSubmenuItem* submenu, const char* name,
                                                const QString& caption, int tag) {
  auto* item = new forms::TTBItem(QString::fromLatin1(name), caption, -1, submenu);
  item->setData(tag);
  submenu->Add(item);
  connect(item, &QAction::triggered, this, [this, item] { ClickChoice(item); });
  return item;
}

void TfrmTimetableParent::buildToolbar() {
  bicSchedule = new forms::TTBItemContainer("bicSchedule", this);
  bicSchedule->SetImages(forms::dmImagesShared().ilMain);
  biSave = new forms::TTBItem("biSave", "Зберегти зміни", forms::kImageSave, bicSchedule);
  biSave->setShortcut(QKeySequence("Ctrl+S"));
  biSave->setEnabled(false);
  biChoose = new forms::TTBItem("biChoose", "Обрати", 4, bicSchedule);
  biChoose->setShortcut(QKeySequence("Ctrl+Q"));
  bisMainField = new forms::TTBSubmenuItem("bisMainField", "Базове поле", 9, bicSchedule);
  biTeacher = choiceItem(bisMainField, "biTeacher", "Вчителі", 0);
  biDepartment = choiceItem(bisMainField, "biDepartment", "Навчальні класи", 1);
  bisWeek = new forms::TTBSubmenuItem("bisWeek", "Тиждень", 10, bicSchedule);
  biFirstWeek = choiceItem(bisWeek, "biFirstWeek", "Непарний", 0);
  biSecondWeek = choiceItem(bisWeek, "biSecondWeek", "Парний", 1);
  bisSession = new forms::TTBSubmenuItem("bisSession", "Зміна", 66, bicSchedule);
  biFirstSession = choiceItem(bisSession, "biFirstSession", "Перша зміна", -1);
  biSecondSession = choiceItem(bisSession, "biSecondSession", "Друга зміна", -1);
  biAllSession = choiceItem(bisSession, "biAllSession", "Перша+друга зміна", -1);
  for (forms::TTBItem* item : {biFirstSession, biSecondSession, biAllSession})
    item->setVisible(false);
  bisHalfYear = new forms::TTBSubmenuItem("bisHalfYear", "Півріччя", 18, bicSchedule);
  biFirstHalf = choiceItem(bisHalfYear, "biFirstHalf", "Перше півріччя", 0);
  biSecondHalf = choiceItem(bisHalfYear, "biSecondHalf", "Друге півріччя", 1);
  for (forms::TTBSubmenuItem* submenu : {bisMainField, bisWeek, bisSession, bisHalfYear}) {
    submenu->setData(0);
    connect(submenu, &QAction::triggered, this, [this, submenu] { ClickNextChoice(submenu); });
  }
  bisSession->setData(-1);

  biShowFooter = new forms::TTBItem("biShowFooter", "Сховати нижні гріди", 71, bicSchedule);
  biShowFooter->setShortcut(QKeySequence("Ctrl+D"));
  biShowFooter->setCheckable(true);
  biShowFooter->setChecked(true);
  biShowCell = new forms::TTBItem("biShowCell", "Показати комірку", 44, bicSchedule);
  biShowCell->setShortcut(QKeySequence("Ctrl+K"));
  biShowCell->setCheckable(true);
  biShowCell->setEnabled(false);
  bisDelete = new forms::TTBSubmenuItem("bisDelete", "Видалити урок", forms::kImageDelete,
                                        bicSchedule);
  bisDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  bisDelete->setEnabled(false);
  biDelDisc = new forms::TTBItem("biDelDisc", "Видалити дисципліну", -1, bisDelete);
  biBaseFld = new forms::TTBItem("biBaseFld", "Видалити базове поле", -1, bisDelete);
  biDelCabinet = new forms::TTBItem("biDelCabinet", "Видалити кабінет", -1, bisDelete);
  for (forms::TTBItem* item : {biDelDisc, biBaseFld, biDelCabinet}) bisDelete->Add(item);
  biAlignColWidth = new forms::TTBItem("biAlignColWidth", "Колонки однієї ширини", 66,
                                       bicSchedule);
  biAlignColWidth->setShortcut(QKeySequence("Ctrl+L"));
  biScheduleCheck = new forms::TTBItem("biScheduleCheck", "Перевірка розкладу уроків", 73,
                                       bicSchedule);
  biScheduleCheck->setShortcut(QKeySequence("Ctrl+B"));
  biScheduleCheck->setEnabled(false);
  biCallPropertyWizard = new forms::TTBItem(
      "biCallPropertyWizard", "Виклик майстра налаштування відображення ", 18, bicSchedule);
  biCallPropertyWizard->setEnabled(false);

  for (QAction* item : {static_cast<QAction*>(biSave), static_cast<QAction*>(biChoose),
                        static_cast<QAction*>(bisMainField), static_cast<QAction*>(bisWeek),
                        static_cast<QAction*>(bisSession), static_cast<QAction*>(bisHalfYear)})
    bicSchedule->Add(item);
  bicSchedule->AddSeparator();
  for (QAction* item : {static_cast<QAction*>(biShowFooter), static_cast<QAction*>(biShowCell),
                        static_cast<QAction*>(bisDelete), static_cast<QAction*>(biAlignColWidth),
                        static_cast<QAction*>(biScheduleCheck),
                        static_cast<QAction*>(biCallPropertyWizard)})
    bicSchedule->Add(item);
  for (QAction* item : bicSchedule->Items()) {
    if (item->shortcut().isEmpty()) continue;
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
  }
  tbtSchedule = new forms::TTBToolbar("tbtSchedule", this);
  tbtSchedule->SetImages(forms::dmImagesShared().ilMain);
  tbtSchedule->ShowItems(bicSchedule);
  FormLayout()->insertWidget(0, tbtSchedule);

  connect(biSave, &QAction::triggered, this, [this] { biSaveClick(); });
  connect(biChoose, &QAction::triggered, this, [this] { biChooseClick(); });
  connect(biShowFooter, &QAction::triggered, this, [this] { ShowFooter(!footerShown_); });
  connect(biShowCell, &QAction::triggered, this,
          [this] { ShowCellWindow(!(cellWindow_ && cellWindow_->isVisible())); });
  connect(bisDelete, &QAction::triggered, this, [this] { bisDeleteClick(); });
  connect(bisDelete->menu(), &QMenu::aboutToShow, this, [this] { bisDeletePopup(); });
  connect(biDelDisc, &QAction::triggered, this, [this] { biDelDiscClick(); });
  connect(biBaseFld, &QAction::triggered, this, [this] { biBaseFldClick(); });
  connect(biDelCabinet, &QAction::triggered, this, [this] { biDelCabinetClick(); });
  connect(biAlignColWidth, &QAction::triggered, this, [this] { AlignColumnWidths(true); });
  connect(biScheduleCheck, &QAction::triggered, this, [this] { biScheduleCheckClick(); });
  connect(biCallPropertyWizard, &QAction::triggered, this, [this] { CallPropertyWizard(); });
}

void TfrmTimetableParent::showEvent(QShowEvent* event) {
  tbtSchedule->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplateEditorTavn::showEvent(event);
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      const QColor color =
          util::ColorToQColor(preference->GetIntParamByNam(QStringLiteral("CL_SPLITTER")));
      if (color.isValid()) {
        forms::SetSplitterColor(splInfo, color);
        forms::SetSplitterColor(splHorizontal, color);
      }
    } catch (const ora::Exception&) {
      // No colour stored: the splitters keep the style's.
    }
  }
  if (FirstShow) {
    FirstShow = false;
    // After the window is on screen, so that the wait of the first load shows over it.
    QTimer::singleShot(0, this, [this] { AfterFirstShow(); });
  }
}

// ---- creation ----------------------------------------------------------------------------------

void TfrmTimetableParent::setupColorKeys() {
  dbgWeekSchedule->GetColorPickList().Clear();
  dbgWeekSchedule->SetColorKeyList({"1", "2", "3", "4", "5", "6", "7"});
  prefs::TPreference* preference = GetPreference();
  for (const char* name : kColorSettings) {
    QColor color;
    if (preference) color = util::ColorToQColor(preference->GetIntParamByNam(QString::fromLatin1(name)));
    dbgWeekSchedule->GetColorPickList().Add(color);
  }
  for (TDBSchGrid* grid : dbgDays.Made()) {
    grid->SetColorKeyList(dbgWeekSchedule->ColorKeyList());
    auto list = std::make_unique<TColorList>();
    list->Assign(dbgWeekSchedule->GetColorPickList());
    grid->SetColorPickList(std::move(list));
  }
}

void TfrmTimetableParent::FormCreate() {
  TfrmTemplateEditorTavn::FormCreate();
  closing_ = false;
  FirstShow = false;
  if (dmMain) {
    for (ora::TOracleDataSet* ds : findChildren<ora::TOracleDataSet*>())
      ds->Session = dmMain->ossnMain;
    for (ora::TOracleQuery* q : findChildren<ora::TOracleQuery*>()) q->Session = dmMain->ossnMain;
  }
  setupColorKeys();
  readOnlyReason_ = dmMain && dmMain->ossnMain->Connected() ? TimetableChangeRefusal() : QString();
  if (!readOnlyReason_.isEmpty()) {
    lblReadOnly->setText("Лише перегляд: " + readOnlyReason_);
    lblReadOnly->show();
  }
  ReadSettings();
  RestoreViewState();
  columnWidthsAligned_ = false;
  classIds_.clear();
  controllers_ = CreateControllers();
  SelectController();
  ApplyColumnLayout();
  groupStack_.clear();
  generator_ = std::make_unique<TTimeTableSQLGenerator>();
  generator_->OnDaySelect = [this](int day, int week, QString& text) {
    text = GetDaySelect(day, week);
  };
  generator_->OnMainSelect = [this](const QString& main, QString& text) {
    text = GetMainSelect(main, WeekTag() + 1);
  };
  generator_->OnRowSource = [this](QString& text) { text = GetRowSource(); };
  generator_->OnLessonColumn = [this](QString& text) { text = GetLessonColumnTemplate(); };
  parser_ = std::make_unique<TParserSQLResult>();
  parser_->SetDictionaryCollection(GetDictVarCollection());
  loadDrawer_ = CreateLoadDrawer();
  buildingFloors_ = std::make_unique<TMasterDetailLists>(odsCorpusFloor, cbCorpus, cbFloor);
  contradictions_ = std::make_unique<TFilterLessSch>();
  baseCaption_ = windowTitle();
  for (QToolButton* button : {sbtnFiltrAll, sbtnToGroup}) {
    QAction* action = button == sbtnFiltrAll ? actFilterAll : actToGroup;
    button->setToolTip(button->toolTip() + " (" +
                       action->shortcut().toString(QKeySequence::NativeText) + ")");
  }
  try {
    deleteWarning_ = GetPreference() &&
                     GetPreference()->GetIntParamByNam("SHOW_SCHEDULE_WARNING") != 0;
  } catch (const ora::Exception&) {
    deleteWarning_ = true;
  }
  synchData_.Posting = false;
  loadSuppressed_ = false;
  FillParallelCombo(dbcbParallel);
  wireFooterLists();
  for (TDBSchGrid* grid : AllGrids()) wireGrid(grid, grid == dbgWeekSchedule);
  gridsWired_ = true;
  odsAllWeek->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { odsAllWeekModifiedChanged(); };
  odsAllWeek->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied,
                                     QString&) { odsAllWeekApplyRecord(action, applied); };
  odsAllWeek->BeforeEdit = [this](ora::TOracleDataSet*) { odsAllWeekBeforeEdit(); };
  odsAllWeek->BeforePost = [this](ora::TOracleDataSet*) { odsAllWeekBeforePost(); };
  odsAllWeek->ChangesToSave = [this](ora::TOracleDataSetEx*) { return HasChangesToSave(); };
  odsAllWeek->AfterPost = [this](ora::TOracleDataSet*) { odsAllWeekAfterPost(); };
  odsAllWeek->AfterScroll = [this](ora::TOracleDataSet*) { odsAllWeekAfterScroll(); };
  odsAllWeek->AfterOpen = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  individualLessons_ = CreateIndividualLessonsView();
  tmrBottomGrids->start();
}

// ---- settings ----------------------------------------------------------------------------------

void TfrmTimetableParent::ReadSettings() {
  prefs::TPreference* preference = GetPreference();
  const auto setting = [preference](const char* name, int whenZero) {
    const int value = preference ? preference->GetIntParamByNam(QString::fromLatin1(name)) : 0;
    return value == 0 ? whenZero : value;
  };
  sessionSetting_ = setting("LESSON_SESSION_ID", 3);
  workDays_ = setting("JOB_MODE_ID", 6);
  weeksCount_ = setting("SCHEDULE_WEEK_QUANTITY", 1);
  shifts_.clear();
  const QList<forms::TTBItem*> items{biFirstSession, biSecondSession, biAllSession};
  for (forms::TTBItem* item : items) {
    item->setVisible(false);
    item->setData(-1);
  }
  if (dmMain && dmMain->ossnMain->Connected()) {
    QString sql = QStringLiteral(
        "select lesson_session_id, lesson_session_name, first_lesson, lesson_quantity "
        "from dict_lesson_session ");
    QStringList names;
    QVariantList values;
    if (sessionSetting_ != 3) {
      sql += QStringLiteral(" where lesson_session_id = :lesson_session_id");
      names << QStringLiteral("lesson_session_id");
      values << sessionSetting_;
    }
    sql += QStringLiteral(" order by lesson_session_id");
    auto rows = OraQueryOpen(sql, names, dmMain->ossnMain, values);
    for (; !rows->Eof(); rows->Next()) {
      const int id = rows->Field(QStringLiteral("LESSON_SESSION_ID")).toInt();
      TShift shift;
      shift.LessonCount = rows->Field(QStringLiteral("LESSON_QUANTITY")).toInt();
      shift.FirstLesson = rows->Field(QStringLiteral("FIRST_LESSON")).toInt();
      if (shift.FirstLesson < 1) shift.FirstLesson = 1;
      shift.LessonCount =
          qBound(0, shift.LessonCount, kLessonsPerDay - shift.FirstLesson + 1);
      if (id < 1 || id > items.size()) continue;
      items[id - 1]->setVisible(true);
      items[id - 1]->setData(int(shifts_.size()));
      shifts_ << shift;
    }
  }
  bisWeek->setVisible(weeksCount_ > 1);
  if (generator_) generator_->DayCount = workDays_;
}

TfrmTimetableParent::TShift TfrmTimetableParent::CurrentShift() const {
  const int tag = SessionTag();
  if (tag >= 0 && tag < shifts_.size()) return shifts_[tag];
  if (!shifts_.isEmpty()) return shifts_.first();
  return TShift{kLessonsPerDay, 1};
}

int TfrmTimetableParent::MainFieldTag() const { return bisMainField->data().toInt(); }
int TfrmTimetableParent::WeekTag() const { return bisWeek->data().toInt(); }
int TfrmTimetableParent::SessionTag() const { return bisSession->data().toInt(); }
int TfrmTimetableParent::HalfYearTag() const { return bisHalfYear->data().toInt(); }

int TfrmTimetableParent::ParallelFilter() const {
  return dbcbParallel->currentIndex() < 0 ? -1 : dbcbParallel->currentData().toInt();
}

void TfrmTimetableParent::restoreChoice(forms::TTBSubmenuItem* submenu, int index) {
  const QList<QAction*> items = submenu->SubItems();
  if (index < 0 || index >= items.size()) return;
  if (auto* item = qobject_cast<forms::TTBItem*>(items[index])) ClickChoice(item);
}

int TfrmTimetableParent::visibleTabAt(QTabWidget* tabs, int index, int fallback) const {
  if (index >= 0 && index < tabs->count() && tabs->isTabVisible(index)) return index;
  return fallback;
}

void TfrmTimetableParent::RestoreViewState() {
  footerHeight_ = ReadRegInteger("FOOTER_HEIGHT", 100);
  pcFooter->setCurrentIndex(visibleTabAt(pcFooter, ReadRegInteger("FOOTER_PAGE_INDEX", 2), 2));
  const int page = ReadRegInteger("TIMETABLE_PAGE_INDEX", 0);
  pcTimetable->setCurrentIndex(visibleTabAt(pcTimetable, page, 0));
  restoreChoice(bisMainField, ReadRegInteger("MAIN_FILTER_INDEX", 0) == 1 ? 1 : 0);
  if (bisWeek->isVisible()) restoreChoice(bisWeek, ReadRegInteger("WEEK_INDEX", 0) == 1 ? 1 : 0);
  const QList<QAction*> shiftItems = bisSession->SubItems();
  int shift = ReadRegInteger("SESSION_INDEX", sessionSetting_ - 1);
  if (shift < 0 || shift >= shiftItems.size() || !shiftItems[shift]->isVisible())
    shift = sessionSetting_ - 1;
  if (shift < 0 || shift >= shiftItems.size() || !shiftItems[shift]->isVisible()) {
    shift = -1;
    for (int i = 0; i < shiftItems.size() && shift < 0; ++i)
      if (shiftItems[i]->isVisible()) shift = i;
  }
  restoreChoice(bisSession, shift);
  restoreChoice(bisHalfYear, ReadRegInteger("HALF_YEAR", 0) == 1 ? 1 : 0);
  ShowFooter(ReadRegInteger("FOOTER_VISIBLE", 0) == 0);
}

void TfrmTimetableParent::SaveViewState() {
  WriteRegInteger("FOOTER_HEIGHT", pnlFooterAll->height());
  WriteRegInteger("FOOTER_PAGE_INDEX", pcFooter->currentIndex());
  WriteRegInteger("TIMETABLE_PAGE_INDEX", pcTimetable->currentIndex());
  WriteRegInteger("MAIN_FILTER_INDEX", MainFieldTag());
  if (bisWeek->isVisible()) WriteRegInteger("WEEK_INDEX", WeekTag());
  const QList<QAction*> shiftItems = bisSession->SubItems();
  for (int i = 0; i < shiftItems.size(); ++i)
    if (shiftItems[i]->isVisible() && shiftItems[i]->data().toInt() == SessionTag())
      WriteRegInteger("SESSION_INDEX", i);
  WriteRegInteger("HALF_YEAR", HalfYearTag());
  WriteRegInteger("FOOTER_VISIBLE", footerShown_ ? 0 : 1);
}

// ---- choices -----------------------------------------------------------------------------------

void TfrmTimetableParent::ClickChoice(forms::TTBItem* item) {
  auto* submenu = qobject_cast<forms::TTBSubmenuItem*>(item->parent());
  if (!submenu) return;
  submenu->setData(item->data().toInt());
  submenu->SetImageIndex(item->ImageIndex() >= 0 ? item->ImageIndex() : submenu->ImageIndex());
  for (QAction* other : submenu->SubItems()) {
    other->setCheckable(true);
    other->setChecked(other == item);
  }
}

void TfrmTimetableParent::ClickNextChoice(forms::TTBSubmenuItem* submenu) {
  QList<forms::TTBItem*> items;
  for (QAction* action : submenu->SubItems())
    if (auto* item = qobject_cast<forms::TTBItem*>(action); item && item->isVisible())
      items << item;
  if (items.isEmpty()) return;
  if (submenu == bisSession && shifts_.size() < 2) return;
  int at = 0;
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->data().toInt() == submenu->data().toInt()) at = i;
  ClickChoice(items[(at + 1) % items.size()]);
}

void TfrmTimetableParent::SelectController() {
  controller_ = controllers_.value(MainFieldTag() != 0 ? QStringLiteral("Department")
                                                       : QStringLiteral("Teacher"));
  if (generator_) generator_->RowKind = quint8(MainFieldTag() != 0 ? 1 : 0);
}

void TfrmTimetableParent::UpdateCaption() {
  const auto chosen = [](forms::TTBSubmenuItem* submenu) -> QString {
    for (QAction* item : submenu->SubItems())
      if (item->data().toInt() == submenu->data().toInt() && item->isVisible())
        return item->text();
    return QString();
  };
  QString caption = baseCaption_ + " - " + chosen(bisMainField) + "/";
  if (weeksCount_ > 1) caption += chosen(bisWeek) + "/";
  const QString shift = chosen(bisSession);
  if (!shift.isEmpty()) caption += shift + "/";
  caption += chosen(bisHalfYear);
  SetBaseCaption(caption);
}

void TfrmTimetableParent::SetApplySchProperties(TSchParentProp4Wizard* value) {
  if (!value)
    throw EUkrException(
        QStringLiteral("procedure TfrmSchedule.SetApplySchProperties /\n not Assigned(Value)"));
  restoreChoice(bisMainField, value->MainField);
  if (bisWeek->isVisible()) restoreChoice(bisWeek, value->Week);
  const QList<QAction*> shiftItems = bisSession->SubItems();
  if (value->Session >= 0 && value->Session < shiftItems.size() &&
      shiftItems[value->Session]->isVisible())
    restoreChoice(bisSession, value->Session);
  else
    for (int i = 0; i < shiftItems.size(); ++i)
      if (shiftItems[i]->isVisible()) {
        restoreChoice(bisSession, i);
        break;
      }
  restoreChoice(bisHalfYear, value->HalfYear);
}

void TfrmTimetableParent::SetCurrentSchProp(TSchParentProp4Wizard* value) {
  if (!value)
    throw EUkrException(
        QStringLiteral("TfrmTimetableParent.SetCurrentSchProp / not Assigned(ASchProp)"));
  value->MainField = MainFieldTag();
  value->Week = WeekTag();
  value->HalfYear = HalfYearTag();
  value->Session = -1;
  const QList<QAction*> shiftItems = bisSession->SubItems();
  for (int i = 0; i < shiftItems.size(); ++i)
    if (shiftItems[i]->isVisible() && shiftItems[i]->data().toInt() == SessionTag())
      value->Session = i;
}

void TfrmTimetableParent::FillParallelCombo(QComboBox* combo) {
  combo->clear();
  combo->addItem(QStringLiteral("Всі"), -1);
  if (dict::TDictVarCollection* collection = GetDictVarCollection()) {
    QStringList names, ids;
    SplitIntIDList(names, ids, collection->GetDictionary(QStringLiteral("PARALLEL")));
    for (int i = 0; i < names.size(); ++i) {
      if (ids.value(i) == QLatin1String("0")) continue;
      combo->addItem(names[i], ids.value(i).toInt());
    }
  }
  combo->setCurrentIndex(0);
}

// ---- layout ------------------------------------------------------------------------------------

QList<TDBSchGrid*> TfrmTimetableParent::AllGrids() const {
  return QList<TDBSchGrid*>{dbgWeekSchedule} + dbgDays.Made();
}

TDBSchGrid* TDayGrids::operator[](size_t day) const {
  TDBSchGrid*& grid = grids_.at(day);
  if (!grid && Create) {
    grid = Create(int(day));
    if (Prepare) Prepare(int(day), grid);
  }
  return grid;
}

TDBSchGrid* TDayGrids::IfMade(size_t day) const { return grids_.at(day); }

QList<TDBSchGrid*> TDayGrids::Made() const {
  QList<TDBSchGrid*> made;
  for (TDBSchGrid* grid : grids_)
    if (grid) made << grid;
  return made;
}

void TfrmTimetableParent::PrepareDayGrid(TDBSchGrid*) {}

void TfrmTimetableParent::prepareDayGrid(int day, TDBSchGrid* grid) {
  PrepareDayGrid(grid);
  grid->SetColorKeyList(dbgWeekSchedule->ColorKeyList());
  auto colors = std::make_unique<TColorList>();
  colors->Assign(dbgWeekSchedule->GetColorPickList());
  grid->SetColorPickList(std::move(colors));
  if (gridsWired_) wireGrid(grid, false);
  if (generator_) layDayGrid(day, grid);
  if (columnsNamed_) {
    const TShift shift = CurrentShift();
    generator_->NameGridColumns(grid, QStringLiteral("les"), day, 0, shift.FirstLesson,
                                shift.LessonCount);
  }
  grid->SetFooterRowCount(dbgWeekSchedule->FooterRowCount());
  grid->Column(0).footer = dbgWeekSchedule->Column(0).footer;
  grid->ColumnsChanged();
  grid->SetDataSet(odsAllWeek);
  // Its lessons fill its width as the others' do, once it is shown and laid out (eventFilter).
  if (columnWidthsAligned_) {
    alignOnShow_.insert(grid);
    grid->installEventFilter(this);
  }
}

void TfrmTimetableParent::layDayGrid(int, TDBSchGrid* grid) {
  const int lessons = CurrentShift().LessonCount;
  for (int c = 0; c < grid->ColumnCount(); ++c) grid->SetColumnVisible(c, c < lessons + kFrozen);
  grid->Column(0).title = dbgWeekSchedule->Column(0).title;
  grid->ColumnsChanged();
}

TDBSchGrid* TfrmTimetableParent::GridOfPage(int page) const {
  if (page == 0) return dbgWeekSchedule;
  if (page >= 1 && page <= 6) return dbgDays[page - 1];
  return nullptr;
}

TDBSchGrid* TfrmTimetableParent::ActiveGrid() const {
  return GridOfPage(pcTimetable->currentIndex());
}

void TfrmTimetableParent::ApplyColumnLayout() {
  const int lessons = CurrentShift().LessonCount;
  for (int c = kFrozen; c < dbgWeekSchedule->ColumnCount(); ++c)
    dbgWeekSchedule->SetColumnVisible(
        c, (c - kFrozen) % kLessonsPerDay < lessons &&
               (c - kFrozen) / kLessonsPerDay < workDays_);
  for (int day = 0; day < 6; ++day) pcTimetable->setTabVisible(day + 1, day < workDays_);
  if (!pcTimetable->isTabVisible(pcTimetable->currentIndex())) pcTimetable->setCurrentIndex(0);
  const QString first = MainFieldTag() == 0 ? QStringLiteral("Викладач")
                                            : QStringLiteral("Навчальний клас");
  dbgWeekSchedule->Column(0).title = first;
  dbgWeekSchedule->ColumnsChanged();
  for (int day = 0; day < 6; ++day)
    if (TDBSchGrid* grid = dbgDays.IfMade(day)) layDayGrid(day, grid);
  if (controller_) controller_->ShowFooterPages();
}

void TfrmTimetableParent::NameLessonColumns() {
  const TShift shift = CurrentShift();
  generator_->NameGridColumns(dbgWeekSchedule, QStringLiteral("les"), 255, workDays_,
                              shift.FirstLesson, shift.LessonCount);
  for (int day = 0; day < 6; ++day)
    if (TDBSchGrid* grid = dbgDays.IfMade(day))
      generator_->NameGridColumns(grid, QStringLiteral("les"), day, 0, shift.FirstLesson,
                                  shift.LessonCount);
  columnsNamed_ = true;
}

void TfrmTimetableParent::AlignColumnWidths(bool always) {
  if (!isVisible()) return;
  for (TDBSchGrid* grid : AllGrids()) alignGrid(grid, always);
  columnWidthsAligned_ = true;
}

void TfrmTimetableParent::alignGrid(TDBSchGrid* grid, bool always) {
  if (!always && grid->horizontalScrollBar()->maximum() > 0) return;
  QList<int> lessons;
  for (int column : grid->VisibleColumns())
    if (!grid->IsFrozenColumn(column)) lessons << column;
  if (lessons.isEmpty()) return;
  const int border = grid->frameWidth() > 0 ? 2 : 0;
  const int width = qRound(double(grid->viewport()->width() + grid->verticalHeader()->width() -
                                  40 - grid->FrozenWidth() - border) /
                           lessons.size());
  if (width <= 0) return;
  for (int column : lessons) grid->setColumnWidth(column, width);
}

void TfrmTimetableParent::resizeEvent(QResizeEvent* event) {
  TfrmTemplateEditorTavn::resizeEvent(event);
  AlignColumnWidths(false);
}

void TfrmTimetableParent::ShowFooter(bool show) {
  footerShown_ = show;
  pnlFooterAll->setVisible(show);
  if (show) {
    splHorizontal->setSizes({kInfoHeight, footerHeight_});
    splInfo->setSizes({qMax(100, splInfo->height() - (kInfoHeight + footerHeight_ + 5)),
                       kInfoHeight + footerHeight_ + 5});
    biShowFooter->setText(QStringLiteral("Сховати нижні гріди"));
  } else {
    footerHeight_ = qMax(footerHeight_, pnlFooterAll->height());
    splInfo->setSizes({qMax(100, splInfo->height() - kInfoHeight), kInfoHeight});
    biShowFooter->setText(QStringLiteral("Відобразити нижні гріди"));
  }
  biShowFooter->setToolTip(biShowFooter->text());
  biShowFooter->setChecked(show);
}

// ---- the week data set -------------------------------------------------------------------------

QString TfrmTimetableParent::GetDaySelect(int day, int week) {
  return controller_ ? controller_->GetDayQuery(day, week) : QString();
}

QString TfrmTimetableParent::GetMainSelect(const QString& mainColumn, int week) {
  return controller_ ? controller_->GetQueryHead(mainColumn, week) : QString();
}

QString TfrmTimetableParent::GetRowSource() {
  return controller_ ? controller_->GetRowSourceText() : QString();
}

QString TfrmTimetableParent::GetLessonColumnTemplate() {
  return controller_ ? controller_->GetLessonTemplate() : QString();
}

void TfrmTimetableParent::bindSchoolVariable(ora::TOracleDataSet* dataSet) {
  int school = -1;
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      if (preference->GetStrParamByName("ORGANIZATION_KIND") == QLatin1String("2")) {
        bool ok = false;
        const int id = preference->GetStrParamByName("SCHOOL_ID").toInt(&ok);
        school = ok ? id : -1;
      }
    } catch (const ora::Exception&) {
      school = -1;
    }
  }
  dataSet->SetVariable(QStringLiteral("IDSCHOOL"), school);
}

void TfrmTimetableParent::PrepareWeekQuery() {
  // The week query has a block of lessons for each working day of the settings.
  if (generator_) generator_->DayCount = workDays_;
  buildingFloors_->BeforeOpen = [this](ora::TOracleDataSet* ds) { bindSchoolVariable(ds); };
  buildingFloors_->Load();
  if (buildingFloors_->MastersExist()) {
    cbCorpus->setCurrentIndex(0);
    cbCorpusChange();
  }
}

void TfrmTimetableParent::PrepareRowQuery() {
  if (generator_) generator_->DayCount = workDays_;
  odsAllWeek->SetFiltered(false);
  odsAllWeek->Close();
  odsAllWeek->SQL = QStringList{controller_->BuildRowQuery(Week())};
}

void TfrmTimetableParent::LoadWeek(const QString& waitText) {
  // The wait window comes up only when a call of the load is long (the session's own watch,
  // which the main window sets), and then says what is loaded: a quick load is not slowed by
  // the wait window and by the main window greyed and painted again around it.
  QMetaObject::Connection named;
  if (dmMain)
    named = connect(dmMain->ossnMain, &ora::TOracleSession::LongCallStarted, this,
                    [waitText] { forms::SetWaitFormMessage(waitText); });
  const auto done = qScopeGuard([named] { QObject::disconnect(named); });
  PrepareWeekQuery();
  NameLessonColumns();
  odsAllWeek->Open();
  OpenWithWeek();
  ReadLessonVersions();
  IndividualLessons()->OpenIndividualLessons();
  controller_->SetupRowFilters();
  {
    // The list on screen is filled once, by the filter of the row shown.
    footerFilterFollows_ = true;
    const auto follows = qScopeGuard([this] { footerFilterFollows_ = false; });
    RefreshFooterData();
  }
  FilterFooter();
}

void TfrmTimetableParent::AfterFirstShow() { biChooseClick(); }

void TfrmTimetableParent::OpenAsChild(TSchParentProp4Wizard* settings) {
  if (settings) {
    SetApplySchProperties(settings);
    SetButtonsKind(11);
  }
  FirstShow = true;
  SetFormStyle(forms::fsMDIChild);
}

void TfrmTimetableParent::ReopenFooterList(QWidget* page) {
  if (!pcFooter->isTabVisible(pcFooter->indexOf(page))) return;
  TSchStringGrid* list = FooterList(page);
  ora::TOracleDataSet* dataSet = FooterDataSet(list);
  dataSet->Close();
  dataSet->Open();
  RefreshFooterList(list);
}

void TfrmTimetableParent::RunDisplayWizard(TSchParentProp4Wizard* settings,
                                           const std::function<bool()>& wizard) {
  SetCurrentSchProp(settings);
  if (!wizard()) return;
  if (!dmMain || !dmMain->ossnMain->Connected()) return;
  SetApplySchProperties(settings);
  biChooseClick();
}

void TfrmTimetableParent::LoadClassIds() {
  classIds_.clear();
  PrepareClassQuery();
  oqryClass->Execute();
  for (; !oqryClass->Eof(); oqryClass->Next()) classIds_ << oqryClass->Field(0).toString();
}

bool TfrmTimetableParent::IsShowConfirmSaveDlg() { return odsAllWeek->IsModified(); }

QString TimetableChangeRefusal() {
  // The server's own words for the same refusals (the timetable package's right check).
  if (shell::IsNotSchool())
    return QStringLiteral("Розклад занять ведеться лише в установці, що обслуговує школу.");
  if (!shell::IsOperationAllowed(kTimetableOperation))
    return QStringLiteral("Недостатньо прав для зміни розкладу занять (потрібне право "
                          "\"Розклад занять\").");
  return QString();
}

bool TfrmTimetableParent::MayChange() {
  if (readOnlyReason_.isEmpty()) return true;
  klarn::MessageDlg(readOnlyReason_, klarn::mtInformation, {klarn::mbOK});
  return false;
}

QString TfrmTimetableParent::GetModeText() {
  return readOnlyReason_.isEmpty() ? TfrmTemplateEditorTavn::GetModeText()
                                   : QStringLiteral("Перегляд.");
}

bool TfrmTimetableParent::CloseQueryNo() {
  odsAllWeek->CancelUpdates();
  odsAllWeek->SetModified(false);
  if (odsIndividualLesson->Active()) odsIndividualLesson->CancelUpdates();
  return TfrmTemplateEditorTavn::CloseQueryNo();
}

bool TfrmTimetableParent::isSaveChanges() {
  bool ok = true;
  SaveChanges(ok);
  return ok;
}

bool TfrmTimetableParent::biChooseClick() {
  if (IsShowConfirmSaveDlg()) {
    switch (klarn::ConfirmSaveDlg(windowTitle())) {
      case klarn::mrCancel:
        return false;
      case klarn::mrYes:
        if (!CloseQueryYes()) return false;
        break;
      default:
        CloseQueryNo();
        break;
    }
  }
  ConfirmSave = true;
  UpdateCaption();
  for (TDBSchGrid* grid : AllGrids()) {
    grid->SetFooterRowCount(1);
    grid->Column(0).footer = ora::FooterKind::Count;
    grid->ColumnsChanged();
  }
  if (parser_) parser_->ClearDictionaryCache();
  groupsRead_ = false;
  SelectController();
  ApplyColumnLayout();
  // The footers are read with the week (LoadWeek), once.
  LoadClassIds();
  AlignColumnWidths(true);
  prepareLoadObserver();
  cellObservers_.NotifyAll(&synchData_, parser_.get());
  return true;
}

void TfrmTimetableParent::RefreshItemsState() {
  const bool rows = odsAllWeek->Active() && !odsAllWeek->IsEmpty();
  biShowCell->setEnabled(rows);
  bisDelete->setEnabled(rows && ReadOnlyReason().isEmpty());
  RefreshFooterState();
  biSave->setVisible(ReadOnlyReason().isEmpty());
  biSave->setEnabled(odsAllWeek->IsModified());
  biAlignColWidth->setEnabled(rows);
  biScheduleCheck->setEnabled(rows);
  biCallPropertyWizard->setEnabled(rows);
}

void TfrmTimetableParent::odsAllWeekModifiedChanged() {
  biSave->setEnabled(odsAllWeek->IsModified());
}

// ---- life cycle --------------------------------------------------------------------------------

void TfrmTimetableParent::hideCompanions() {
  QWidget* active = QApplication::activeWindow();
  if (checkProtocol_ && checkProtocol_->IsProtocolVisible()) {
    checkProtocol_->HideProtocol();
    protocolHidden_ = true;
  }
  if (cellWindow_ && cellWindow_->isVisible() && active != cellWindow_) {
    cellWindow_->hide();
    cellWindowHidden_ = true;
  }
  if (picker_ && picker_->isVisible() && active != picker_) {
    picker_->hide();
    pickerHidden_ = true;
  }
}

void TfrmTimetableParent::returnCompanions() {
  if (protocolHidden_ && checkProtocol_) checkProtocol_->ShowProtocol();
  if (cellWindowHidden_ && cellWindow_) cellWindow_->show();
  if (pickerHidden_ && picker_) picker_->show();
  protocolHidden_ = cellWindowHidden_ = pickerHidden_ = false;
}

bool TfrmTimetableParent::CanDeactivate() {
  QWidget* active = QApplication::activeWindow();
  return !(cellWindow_ && active == cellWindow_) && !(picker_ && active == picker_);
}

void TfrmTimetableParent::FormActivate() {
  TfrmTemplateEditorTavn::FormActivate();
  returnCompanions();
}

void TfrmTimetableParent::FormDeactivate() {
  if (!closing_ && !CanDeactivate()) return;
  hideCompanions();
  TfrmTemplateEditorTavn::FormDeactivate();
}

void TfrmTimetableParent::FormClose() {
  TfrmTemplateEditorTavn::FormClose();
  closing_ = true;
  SaveViewState();
  for (ora::TOracleDataSet* ds : {odsTeacher, odsDiscipline, odsCabinet, odsPress, odsClass})
    ds->Close();
  loadFooterUnread_ = false;
  shifts_.clear();
  if (loadObserver_) loadObservers_.Detach(loadObserver_.get());
  if (cellWindow_) {
    cellObservers_.Detach(cellWindow_->Observer());
    cellWindow_->deleteLater();
  }
  if (lessonWizard_) lessonWizard_->SetModalResult(klarn::mrCancel);
  if (deleteWizard_) deleteWizard_->SetModalResult(klarn::mrCancel);
  if (picker_) picker_->hide();
  if (checkProtocol_) checkProtocol_->HideProtocol();
}

bool TfrmTimetableParent::event(QEvent* event) {
  if (event->type() == kPickerClosedEvent) {
    pickerClosed();
    return true;
  }
  return TfrmTemplateEditorTavn::event(event);
}

} // namespace timetable
