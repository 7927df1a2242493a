#include "fSchedule.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>

#include "DBSchGrid.h"
#include "Fields.h"
#include "Klarn.h"
#include "OpeningReads.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "Statement.h"
#include "SchStringGrid.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fAddIndivLesWizard.h"
#include "fAddLessonWizard.h"
#include "fSchCatalogEditor.h"
#include "fSchCheckProtocol.h"
#include "fSchLoadPropWizard.h"
#include "fScheduleCell.h"
#include "fFormThread.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uToolbar.h"
#include "uWeeklyLessonWrites.h"

namespace timetable {

namespace {

// The latest state of a teacher up to now (3: dismissed).
const char kState[] =
    "(select h.employee_state_id from hist_emp_state h where h.employee_id = %1"
    " and h.actual_from <= localtimestamp order by h.actual_from desc limit 1)";

QString stateOf(const QString& employee) { return QString::fromUtf8(kState).arg(employee); }

// A lesson's cell string in the window's order S,W,SG,C,DC,SD,E,SA,EM.
QString cellOf(const QString& wish, const QString& group, const QString& teacher) {
  return QString("concat(coalesce(s.schedule_id, ''), ',', %1, ',', %2, ',', s.cabinet_id, ',',"
                 " s.discipline_id, ',', s.sub_discipline_id, ',', %3, ',', s.subst_action_id,"
                 " ',', '0')")
      .arg(wish, group, teacher);
}

// A lesson of a day grid: the discipline (or the sub-discipline) on top, the rows' own part
// (the class of a teacher's lesson, the teacher of a class's) and the cabinet below.
void showDayLesson(TfrmTimetableParent* form, const QString& ownPart, TSubRegionCell region,
                   const QString& cell, TDataRgnDraw& data) {
  switch (region) {
    case srTop: {
      const QString sub = form->GetMultiLessonText("SD", cell);
      data.Text = sub.trimmed().isEmpty() ? form->GetMultiLessonText("DC", cell) : sub;
      break;
    }
    case srBottomLeft:
      data.Text = form->GetMultiLessonText(ownPart, cell);
      break;
    case srBottomRight:
      data.Text = form->GetMultiLessonText("C", cell);
      break;
    case srOne:
      data.Text = QStringLiteral("Error: One Cell!!!");
      break;
    default:
      data.Text.clear();
  }
}

// What the last openings of a version asked of the server, from before the window was made to
// the end of its first load (the version's row, the rights, the classes, the week, the footers).
// The next opening sends them all in one round trip before the window is made (once an opening
// sent so asked for anything else, only when the two openings before it asked for the very
// same): the server reads the week while the window builds its grids and shows itself, and
// the footers' reads follow the week's without a round trip each. Each
// read is taken by the call that asks for it, the very same statement with the very same
// values; an opening that asks for anything else drops what was sent (read to its end), and a
// version whose openings went otherwise twice sends nothing ahead again on its session
// (ora::TOpeningReads, trusted until missed).
QHash<QString, ora::TOpeningReads>& openingReads() {
  static QHash<QString, ora::TOpeningReads> reads; // by version
  return reads;
}

// Sends the version's opening ahead as its last opening on the session asked for it; true when
// it went.
bool sendOpeningAhead(ora::TOracleSession* session, const QString& version) {
  const auto found = openingReads().constFind(version);
  return found != openingReads().constEnd() && found->SendAhead(session);
}

const char kVersionYear[] =
    "(select sc.study_year_id from schedules_catalog sc"
    " where sc.schedules_catalog_id = :version_schedule_id)";

} // namespace

// ---- the row controllers -----------------------------------------------------------------------

TSchTeacherController::TSchTeacherController(TfrmSchedule* form)
    : TTeacherRowsController(form, true) {}

TSchGroupController::TSchGroupController(TfrmSchedule* form) : TClassRowsController(form) {}

QString TSchTeacherController::GetDayQuery(int day, int week) {
  return QString(
             "select x.lesson_number_id as lessonweek, x.info, x.employee_id, x.in_year from ("
             " select 1 as in_year, spe.employee_id, spe.lesson_number_id, %1 as info"
             "  from v_scdl_pref_employee spe"
             "  left join schedule s on s.schedules_catalog_id = :version_schedule_id"
             "   and s.employee_id = spe.employee_id and s.lesson_number_id = spe.lesson_number_id"
             "   and s.week_schedule_id = spe.week_schedule_id and s.day_id = spe.day_id"
             "  where spe.day_id = %3 and spe.week_schedule_id = %4"
             "   and coalesce(%5, 1) <> 3"
             " union all"
             " select 0, s.employee_id, s.lesson_number_id, %2"
             "  from schedule s join employee e on e.employee_id = s.employee_id"
             "  where s.schedules_catalog_id = :version_schedule_id and s.day_id = %3"
             "   and s.week_schedule_id = %4"
             "   and (e.employee_type_id not in (1, 3) or %6 = 3)) x")
      .arg(cellOf("spe.desired_status_id", "s.study_group_id", "spe.employee_id"),
           cellOf("0", "s.study_group_id", "s.employee_id"))
      .arg(day)
      .arg(week)
      .arg(stateOf("spe.employee_id"), stateOf("e.employee_id"));
}

void TSchTeacherController::ShowWeekRegion(TSubRegionCell region, const QString& cell,
                                           TDataRgnDraw& data) {
  if (ShowRowHead(cell, data)) return;
  if (region == srBottom) {
    data.Text = form_->GetMultiLessonText("C", cell);
  } else {
    data.Text = form_->GetMultiLessonText("SG", cell);
  }
}

void TSchTeacherController::ShowDayLesson(TSubRegionCell region, const QString& cell,
                                          TDataRgnDraw& data) {
  showDayLesson(form_, GetBaseCode(), region, cell, data);
}

QString TSchTeacherController::GetQueryHead(const QString& main, int week) {
  return QString("select week.* from (select %1 as main_filter,"
                 " pck_schedule.get_sched_teacher_load(%1, %2, :version_schedule_id) as load, ")
      .arg(main)
      .arg(week);
}

void TSchTeacherController::FillLoadCell(TSchGridCell* cell) {
  ora::TOracleDataSet* press = form_->odsPress;
  cell->RegionTop()->SetText(
      press->FieldByName("DEPARTMENT_NAME")->AsString() + " " +
      form_->Parser()->GetDictionaryText("DISCIPLINE",
                                         press->FieldByName("DISCIPLINE_ID")->AsString()));
  CWrapperDataRgn* bottom = cell->RegionBottom();
  bottom->SetText(QStringLiteral("Bottom"));
  bottom->SetOptions(rdPicture);
  TCubePressDraw cubes;
  cubes.Plan = qint16(press->FieldByName("NORM")->AsInteger());
  cubes.Fact = qint16(press->FieldByName("SM")->AsInteger());
  bottom->AssignUserObject(&cubes);
}

QString TSchTeacherController::GetRowSourceText() {
  return QString(
             " (select 1 as in_year, e.employee_id from employee e"
             "   where e.employee_type_id in (1, 3) and coalesce(%1, 1) <> 3"
             "  union all"
             "  select distinct 0, s.employee_id from schedule s"
             "    join employee e on e.employee_id = s.employee_id"
             "   where s.schedules_catalog_id = :version_schedule_id"
             "     and (e.employee_type_id not in (1, 3) or %1 = 3)) all_main, ")
      .arg(stateOf("e.employee_id"));
}

QString TSchGroupController::GetDayQuery(int day, int week) {
  // A class's lessons and those of its groups at one time are one cell of every lesson
  // (pck_schedule.get_info_groups_sch).
  return QString(
             "select x.lesson_number_id as lessonweek,"
             " case when x.n > 1 then pck_schedule.get_info_groups_sch(%4, x.lesson_number_id,"
             "   x.department_id, %3, :version_schedule_id) else x.info end as info,"
             " x.department_id, x.in_year from ("
             " select 1 as in_year, spd.lesson_number_id, c.study_group_id as department_id,"
             "  %1 as info, count(s.schedule_id) over (partition by c.study_group_id,"
             "  spd.lesson_number_id) as n"
             "  from v_scdl_preference_department spd"
             "  join department d on d.department_id = spd.department_id"
             "   and d.study_year_id = %5"
             "  join study_group c on c.department_id = d.department_id and c.is_department = 1"
             "  left join (select s.*, cg.study_group_id as class_group from schedule s"
             "    join study_group g on g.study_group_id = s.study_group_id"
             "    join study_group cg on cg.department_id = g.department_id"
             "     and cg.is_department = 1"
             "   where s.schedules_catalog_id = :version_schedule_id and s.day_id = %3"
             "     and s.week_schedule_id = %4) s"
             "   on s.class_group = c.study_group_id and s.lesson_number_id = spd.lesson_number_id"
             "  where spd.day_id = %3 and spd.week_schedule_id = %4"
             " union all"
             " select 0, s.lesson_number_id, cg.study_group_id, %2,"
             "  count(*) over (partition by cg.study_group_id, s.lesson_number_id)"
             "  from schedule s"
             "  join study_group g on g.study_group_id = s.study_group_id"
             "  join department d on d.department_id = g.department_id and d.study_year_id <> %5"
             "  join study_group cg on cg.department_id = g.department_id"
             "   and cg.is_department = 1"
             "  where s.schedules_catalog_id = :version_schedule_id and s.day_id = %3"
             "   and s.week_schedule_id = %4) x")
      .arg(cellOf("spd.desired_status_id", "coalesce(s.study_group_id, c.study_group_id)",
                  "s.employee_id"),
           cellOf("0", "s.study_group_id", "s.employee_id"))
      .arg(day)
      .arg(week)
      .arg(QString::fromUtf8(kVersionYear));
}

void TSchGroupController::ShowWeekRegion(TSubRegionCell, const QString& cell,
                                         TDataRgnDraw& data) {
  if (!ShowRowHead(cell, data)) data.Text = form_->GetMultiLessonText("DC", cell);
}

void TSchGroupController::ShowDayLesson(TSubRegionCell region, const QString& cell,
                                        TDataRgnDraw& data) {
  showDayLesson(form_, GetBaseCode(), region, cell, data);
}

QString TSchGroupController::GetQueryHead(const QString& main, int week) {
  return QString("select week.*, d.parallel_id from (select %1 as main_filter,"
                 " pck_schedule.get_sched_dep_load(%1, %2, :version_schedule_id) as load, ")
      .arg(main)
      .arg(week);
}

void TSchGroupController::RefreshRowFooter() {
  if (form_->pcFooter->currentWidget() == form_->tsDiscipline)
    form_->sbtnFiltrAll->setEnabled(false);
}

QString TSchGroupController::GetRowSourceText() {
  return ClassRowSource(QString::fromUtf8(kVersionYear),
                        "select from schedule sh"
                        " join study_group sgi on sgi.study_group_id = sh.study_group_id"
                        " where sgi.department_id = sg.department_id"
                        " and sh.schedules_catalog_id = :version_schedule_id");
}

// ---- the load footer's observer ----------------------------------------------------------------

TBottomGridLoadObsrv::TBottomGridLoadObsrv(TfrmSchedule* form) : form_(form) {
  if (!form)
    throw EUkrException(QStringLiteral("Невірна ініціалізація об\"єкта спостерігача!"));
}

bool TBottomGridLoadObsrv::count(const QString& cell, int delta) {
  ora::TOracleDataSet* press = form_->odsPress;
  if (cell.isEmpty() || !press->Active() || press->IsEmpty()) return false;
  TParserSQLResult* parser = form_->Parser();
  parser->SetCell(cell);
  const QString group = parser->GetPart("SG");
  const QString discipline = parser->GetPart("DC");
  // A lesson counts where it stands, whether it is changed or back as it was read.
  const bool lesson = form_->Controller() && !form_->Controller()->IsFreeCell(cell);
  parser->SetCell(cell);
  const bool current = press->FieldByName("STUDY_GROUP_ID")->AsString() == group &&
                       press->FieldByName("DISCIPLINE_ID")->AsString() == discipline;
  if (!current && !press->Locate("DISCIPLINE_ID;STUDY_GROUP_ID", {discipline, group}))
    return false;
  bool changed = false;
  if (lesson || delta < 0) {
    ora::TField* sm = press->FieldByName("SM");
    const double before = sm->Value().toDouble();
    const double after = before + delta;
    if (after >= 0) {
      const double norm = press->FieldByName("NORM")->Value().toDouble();
      // A lesson moved to another time of its class leaves the fact as it was once its old
      // time gives it back: no warning on the way.
      const QString moved = form_->DroppedLesson();
      parser->SetCell(moved);
      const bool sameLesson = !moved.isEmpty() && parser->GetPart("SG") == group &&
                              parser->GetPart("DC") == discipline;
      if (after > norm && after > before && !sameLesson)
        klarn::MessageDlg("Навантаження на клас більше за планове навантаження!",
                          klarn::mtWarning, {klarn::mbOK});
      press->Edit();
      sm->SetValue(after);
      press->Post();
      changed = true;
    }
  }
  form_->ssgLoad->SetSyncString(press->FieldByName("ROWNUM")->AsString());
  return changed;
}

void TBottomGridLoadObsrv::Update(TSynchDataSch* data, TParserSQLResult* parser) {
  if (!data || !parser) return;
  ++busy_;
  form_->ssgLoad->SetSyncString(QString());
  const auto done = qScopeGuard([this] { --busy_; });
  if (!data->Posting || busy_ > 1) return;
  const QString old = data->OldCell;
  const QString posted = data->PostedCell;
  if (old == posted) return;
  // The stored load, read before the first change is counted into it.
  form_->ReadLoadFooter();
  if (!form_->odsPress->Active()) return;
  // Only a change of the class or of the discipline moves the load.
  parser->SetCell(old);
  const QString oldGroup = parser->GetPart("SG");
  const QString oldDiscipline = parser->GetPart("DC");
  parser->SetCell(posted);
  const QString postedGroup = parser->GetPart("SG");
  if (!old.isEmpty() && oldGroup == postedGroup && oldDiscipline == parser->GetPart("DC"))
    return;
  bool changed = false;
  if (!old.isEmpty() && !oldGroup.isEmpty()) changed = count(old, -1) || changed;
  if (!posted.isEmpty() && !postedGroup.isEmpty()) changed = count(posted, 1) || changed;
  if (changed) form_->ssgLoad->Refresh();
  form_->ssgLoad->viewport()->update();
}

// ---- the window --------------------------------------------------------------------------------

TfrmSchedule::TfrmSchedule(QWidget* parent) : TfrmTimetableParent(parent) {
  setObjectName("frmSchedule");
  setWindowTitle("Розклад уроків");
  setToolTip("Розклад уроків");
  biIndividualLesson = new forms::TTBItem("biIndividualLesson",
                                          "Майстер призначення індивідуальних уроків", -1,
                                          bicSchedule);
  bicSchedule->Add(biIndividualLesson);
  connect(biIndividualLesson, &QAction::triggered, this, [this] { biIndividualLessonClick(); });

  dbgWeekSchedule->SetRowHeight(20);
  dbgWeekSchedule->SetEditing(false);
  dbgWeekSchedule->CheckEqualActiveCell = true;
  ssgTeacher->ColorSync = Qt::red;
  ssgCabinet->ColorSync = Qt::red;

  // The footers of the version: the teachers at work, the disciplines with their
  // over-discipline mark, the classes of the version's year.
  odsTeacher->SQL = QStringList{QString(
      "select row_number() over (order by e.last_name, e.first_name, e.employee_id) as rownum,"
      " 0 as discipline_id, e.employee_id,"
      " concat(e.last_name, ' ', substr(e.first_name, 1, 1), '. ',"
      "        substr(e.middle_name, 1, 1), '.') as pib"
      " from employee e where e.employee_type_id in (1, 3) and coalesce(%1, 1) <> 3"
      " order by e.last_name, e.first_name, e.employee_id")
                                    .arg(stateOf("e.employee_id"))};
  odsDiscipline->SQL = QStringList{
      "select row_number() over (order by st.employee_id desc, d.discipline_name) as rownum,"
      " st.employee_id, d.discipline_id, d.discipline_name,"
      " case when exists (select from dict_discipline_link dl"
      "                    where dl.over_discipline_id = d.discipline_id)"
      "      then d.discipline_id else -100 end as over_discipline_id"
      " from (select distinct ed.employee_id, ed.discipline_id from emp_discipline ed"
      "       union all"
      "       select '0' as employee_id, dd.discipline_id from dict_discipline dd"
      "        where dd.is_used > 0) st"
      " join dict_discipline d on d.discipline_id = st.discipline_id"
      " where d.discipline_id > 0"
      " order by st.employee_id desc, d.discipline_name"};
  odsClass->SQL = QStringList{
      "select row_number() over (order by d.parallel_id, sg.study_group_name) as rownum,"
      " sg.study_group_id, sg.study_group_name, sg.pupil_count"
      " from study_group sg join department d on d.department_id = sg.department_id"
      " join schedules_catalog sc on sc.schedules_catalog_id = :version_schedule_id"
      "  and sc.study_year_id = d.study_year_id"
      " where sg.is_department = 1 order by d.parallel_id, sg.study_group_name"};
  odsClass->DeclareVariable("VERSION_SCHEDULE_ID", ora::VarType::String);
  oqryClass->SQL = QStringList{
      "select sg.study_group_id from department d"
      " join study_group sg on sg.department_id = d.department_id"
      " where sg.is_department = 1"
      " and (d.study_year_id = (select sc.study_year_id from schedules_catalog sc"
      "                          where sc.schedules_catalog_id = :version_schedule_id)"
      // The classes with lessons of the version read once, not looked for per class.
      "  or d.department_id in (select sgi.department_id from schedule sh"
      "              join study_group sgi on sgi.study_group_id = sh.study_group_id"
      "             where sh.schedules_catalog_id = :version_schedule_id))"};
  oqryClass->DeleteVariables();
  oqryClass->DeclareVariable("VERSION_SCHEDULE_ID", ora::VarType::String);
  odsAllWeek->DeclareVariable("VERSION_SCHEDULE_ID", ora::VarType::String);
  // The fact of the load footer follows the lessons; it is never written anywhere.
  odsPress->ReadOnly = false;
  odsPress->CachedUpdates = true;
}

checks::TfrmBaseCheckProtocol* TfrmSchedule::CheckProtocol() const { return protocol_; }

TfrmSchedule::~TfrmSchedule() {
  finishOpeningRecording(false);
  if (protocol_) delete protocol_.data();
}

void TfrmSchedule::RecordOpening(quint64 recording, bool sentAhead) {
  openingRecording_ = recording;
  openingSentAhead_ = sentAhead;
}

void TfrmSchedule::finishOpeningRecording(bool completed) {
  if (!openingRecording_ || !dmMain) return;
  ora::TOracleSession* session = dmMain->ossnMain;
  const std::optional<QList<ora::BoundStatement>> reads =
      session->StopRecording(*std::exchange(openingRecording_, std::nullopt));
  if (!completed) return;
  auto kept = openingReads().find(GetScheduleVersionId());
  if (kept == openingReads().end())
    kept = openingReads().insert(GetScheduleVersionId(),
                                 ora::TOpeningReads(ora::TOpeningReads::Trust::UntilMissed));
  kept->Opened(session, reads, openingSentAhead_);
}

void TfrmSchedule::PrepareDayGrid(TDBSchGrid* grid) {
  grid->SetRowHeight(30);
  grid->SetCellRegion({1, 1, 1, 2});
  grid->CheckEqualActiveCell = true;
}

void TfrmSchedule::FormCreate() {
  TfrmTimetableParent::FormCreate();
  parser_->SetPartCodes("S,W,SG,C,DC,SD,E,SA,EM");
  parser_->SetMessage("Урок %2 класу %0 в кабінеті %1 проводить викладач %3 ",
                      {"SG", "C", "DC", "E"});
  pcFooter->setTabVisible(pcFooter->indexOf(tsTeacher), false);
  loadFooterObserver_ = std::make_unique<TBottomGridLoadObsrv>(this);
  CellObservers().Attach(loadFooterObserver_.get());
  SetWeeklyLessonStatements(this);
  PrepareIndividualLessonQuery();
  pcTimetable->setCurrentIndex(1);
  RefreshItemsState();
}

void TfrmSchedule::SetCatalogEditor(TfrmSchCatalogEditor* editor) {
  editor_ = editor;
  InstanceKey = GetScheduleVersionId();
  SetWeeklyLessonVersion(this, GetScheduleVersionId());
  // The version's name as the catalogue has just read it: the load that follows reads it
  // again with the week (UpdateCaption), a round trip less before the week.
  TfrmTimetableParent::UpdateCaption();
  SetSubCaption(" [ " + (editor_ ? editor_->VersionName() : QString()) + " ]");
}

QString TfrmSchedule::GetScheduleVersionId() { return editor_ ? editor_->VersionId() : QString(); }

QVariant TfrmSchedule::GetSchedule_catalog_ID() const {
  return editor_ ? editor_->VersionId() : QString();
}

QVariant TfrmSchedule::Getweek_schedule_id() const { return Week(); }

int TfrmSchedule::Week() const {
  const int tag = WeekTag();
  return bisWeek->SubItems().isEmpty() || tag < 0 ? 1 : tag + 1;
}

bool TfrmSchedule::IsTeacherView() {
  return Controller() && dynamic_cast<TSchTeacherController*>(Controller()) != nullptr;
}

void TfrmSchedule::RefreshItemsState() {
  TfrmTimetableParent::RefreshItemsState();
  if (!biIndividualLesson) return;
  biIndividualLesson->setEnabled(odsAllWeek->Active() && !odsAllWeek->IsEmpty() &&
                                 IsTeacherView() && ReadOnlyReason().isEmpty());
}

QMap<QString, TTeachingController*> TfrmSchedule::CreateControllers() {
  return {{"Teacher", new TSchTeacherController(this)},
          {"Department", new TSchGroupController(this)}};
}

void TfrmSchedule::ApplyColumnLayout() {
  TfrmTimetableParent::ApplyColumnLayout();
  bisWeek->setEnabled(true);
  pcTimetable->setCurrentIndex(WorkDays() >= 1 ? 1 : 0);
}

void TfrmSchedule::PrepareWeekQuery() {
  TfrmTimetableParent::PrepareWeekQuery();
  PrepareRowQuery();
  odsAllWeek->SetVariable("VERSION_SCHEDULE_ID", GetScheduleVersionId());
  SetWeeklyLessonVersion(this, GetScheduleVersionId());
  IndividualLessons()->PrepareIndividualQuery();
}

void TfrmSchedule::PrepareIndividualLessonQuery() { SetWeeklyIndividualLessons(this); }

void TfrmSchedule::SetIndividualLessonVariables() {
  odsIndividualLesson->SetVariable("SCH_CATALOG_ID", GetScheduleVersionId());
}

void TfrmSchedule::PrepareInsert(ora::TField* field) {
  TfrmTimetableParent::PrepareInsert(field);
  PrepareWeeklyInsert(this, GetScheduleVersionId(), Week() - 1);
}

void TfrmSchedule::PrepareUpdate(ora::TField* field) {
  TfrmTimetableParent::PrepareUpdate(field);
  PrepareWeeklyUpdate(this, field, Week() - 1);
}

void TfrmSchedule::PrepareDelete(ora::TField* field) {
  TfrmTimetableParent::PrepareDelete(field);
  PrepareWeeklyDelete(this);
}

bool TfrmSchedule::CheckSavedSchedule() {
  odsCheckScheduleSaved->SetVariable("WEEK_SCHEDULE_ID", Week());
  odsCheckScheduleSaved->SetVariable("SCHEDULES_CATALOG_ID", GetScheduleVersionId());
  odsCheckScheduleSaved->Execute();
  return odsCheckScheduleSaved->GetVariable("RES").toInt() != 0;
}

QString TfrmSchedule::SavedScheduleClash() {
  return OraQueryGetValue(
             "select (select c.msg from schedule s"
             "  cross join lateral (select pck_schedule.schedule_collision(s.schedule_id) as msg) c"
             "  where s.schedules_catalog_id = :catalog_id and s.week_schedule_id = :week"
             "    and c.msg is not null"
             "  order by s.day_id, s.lesson_number_id, s.schedule_id limit 1) as msg from dual",
             {"MSG"}, dmMain->ossnMain, {GetScheduleVersionId(), Week()}, {"catalog_id", "week"})
      .toString();
}

forms::IDebugScheduleLoad* TfrmSchedule::CreateCheckProtocol() {
  if (protocol_) delete protocol_.data();
  auto* protocol = forms::CreateForm<TfrmSchCheckProtocol>(this);
  protocol->setWindowIcon(windowIcon());
  protocol->SetHalfYear(bisHalfYear->isVisible() ? HalfYearTag() + 1 : 1);
  protocol->SetScheduleId(GetScheduleVersionId());
  protocol_ = protocol;
  return protocol;
}

void TfrmSchedule::UpdateCaption() {
  TfrmTimetableParent::UpdateCaption();
  QString name;
  if (dmMain && dmMain->ossnMain->Connected() && !GetScheduleVersionId().isEmpty())
    name = OraQueryGetValue("select (select scc.schedules_catalog_nm from schedules_catalog scc"
                            " where scc.schedules_catalog_id = :id_schedules_catalog)"
                            " as schedules_catalog_nm from dual",
                            {"SCHEDULES_CATALOG_NM"}, dmMain->ossnMain, {GetScheduleVersionId()},
                            {"id_schedules_catalog"})
               .toString();
  if (name.isEmpty() && editor_) name = editor_->VersionName();
  SetSubCaption(" [ " + name + " ]");
}

int TfrmSchedule::GetOverDisciplineId() {
  if (!odsDiscipline->Active() || odsDiscipline->IsEmpty()) return -100;
  return odsDiscipline->FieldByName("OVER_DISCIPLINE_ID")->AsInteger();
}

void TfrmSchedule::ApplySubDiscipline(QString& cell) {
  TfrmTimetableParent::ApplySubDiscipline(cell);
  const QString chosen = SelectSubDiscipline();
  cell = Parser()->SetPart("SD", cell, 0, chosen);
}

void TfrmSchedule::BeforeLessonWizard(TfrmAddLessonWizard* wizard) {
  TfrmTimetableParent::BeforeLessonWizard(wizard);
  wizard->SetSubDisciplines(true);
}

void TfrmSchedule::PassWizardContext(TfrmAddLessonWizard* wizard) {
  wizard->SetCatalogID(GetScheduleVersionId());
}

void TfrmSchedule::PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) {
  PupilLessonSetCatalogID(wizard, GetScheduleVersionId());
}

void TfrmSchedule::SetCurrentSchProp(TSchParentProp4Wizard* value) {
  TfrmTimetableParent::SetCurrentSchProp(value);
  if (auto* prop = dynamic_cast<TSchProp4Wizard*>(value)) prop->ScheduleId = GetScheduleVersionId();
}

void TfrmSchedule::CallPropertyWizard() {
  TSchProp4Wizard prop;
  RunDisplayWizard(&prop, [&prop] { return CallSchPropertyWizard(&prop); });
}

void TfrmSchedule::RefreshFooterData() {
  TfrmTimetableParent::RefreshFooterData();
  ReopenFooterList(tsTeacher);
  odsClass->SetVariable("VERSION_SCHEDULE_ID", GetScheduleVersionId());
  ReopenFooterList(tsClass);
}

void TfrmSchedule::PrepareClassQuery() {
  TfrmTimetableParent::PrepareClassQuery();
  oqryClass->SetVariable("VERSION_SCHEDULE_ID", GetScheduleVersionId());
}

QString TfrmSchedule::GetLessonInfoText(const QString& cell) {
  if (IsCellFree(cell)) return QString();
  if (IsIndividualLesson(cell)) {
    QString text;
    Parser()->SetCell(cell);
    IndividualLessons()->GetIndividualInfoText(cell, Parser()->GetPart("S"), text);
    return text;
  }
  Parser()->SetCell(cell);
  return Parser()->GetMessage();
}

QString TfrmSchedule::GetPartDisplayText(const QString& code) {
  QString text;
  IndividualLessons()->GetIndividualPartText(code, text);
  return text;
}

void TfrmSchedule::GetIndividualLessonInfo(const QString& key, QString& pupils) {
  pupils = WeeklyIndividualLessonPupils(this, key);
}

void TfrmSchedule::biIndividualLessonClick() {
  if (!biIndividualLesson->isEnabled() || !MayChange()) return;
  CheckImpossibleWish(true, ActiveCell());
  IndividualLessons()->EditIndividualLesson();
}

bool TfrmSchedule::ensureCatalogRow() {
  if (!dmMain || GetScheduleVersionId().isEmpty()) return false;
  const int exists = OraQueryGetValue("select coalesce((select 1 from schedules_catalog scc"
                                      " where scc.schedules_catalog_id = :id_schedules_catalog),"
                                      " 0) as isexists from dual",
                                      {"ISEXISTS"}, dmMain->ossnMain, {GetScheduleVersionId()},
                                      {"id_schedules_catalog"})
                         .toInt();
  if (exists == 1) return true;
  if (!editor_) throw EUkrException(QStringLiteral("Це неможливо!!!(TfrmSchedule.CreateRecordCatalog"));
  // Another user deleted the version's row meanwhile: it is written again under its id.
  editor_->Setup(editor_->VersionName(), GetScheduleVersionId(), false, editor_->YearText());
  editor_->SetRestore(true);
  editor_->bbtnSelectZero()->setEnabled(false);
  return editor_->ShowModal() == klarn::mrOk;
}

void TfrmSchedule::SaveChanges(bool& ok) {
  if (!ensureCatalogRow()) {
    ok = false;
    return;
  }
  TfrmTimetableParent::SaveChanges(ok);
}

bool TfrmSchedule::isSaveChanges() {
  bool ok = true;
  SaveChanges(ok);
  return ok;
}

bool TfrmSchedule::biChooseClick() {
  if (!TfrmTimetableParent::biChooseClick()) return false;
  LoadWeek("Зачекайте, завантажується розклад");
  RefreshItemsState();
  finishOpeningRecording(true);
  return true;
}

void TfrmSchedule::LoadItemChosen(const QString& id) {
  if (!odsAllWeek->Active() || odsAllWeek->IsEmpty() || !MayChange() || !CanEditCell(true))
    return;
  if (!LocateFooterRow(odsPress, id)) return;
  QString cell = ActiveCell();
  Parser()->SetCell(cell);
  cell = Parser()->SetPart("SG", cell, 0, odsPress->FieldByName("STUDY_GROUP_ID")->AsString());
  const QString discipline = odsPress->FieldByName("DISCIPLINE_ID")->AsString();
  cell = Parser()->SetPart("SD", cell, 0, QString());
  if (odsDiscipline->Active() &&
      odsDiscipline->Locate("EMPLOYEE_ID;DISCIPLINE_ID",
                            {odsAllWeek->FieldByName("MAIN_FILTER")->AsString(),
                             discipline.toInt()}) &&
      GetOverDisciplineId() >= 1)
    ApplySubDiscipline(cell);
  cell = Parser()->SetPart("DC", cell, 0, discipline);
  if (TDBSchGrid* grid = ActiveGrid()) grid->SetActiveCellData(cell);
}

// ---- the openers -------------------------------------------------------------------------------

TfrmSchedule* ScheduleLoadExecute(TfrmSchCatalogEditor* editor) {
  if (!dmMain || !dmMain->ossnMain->Connected()) return nullptr;
  if (!editor)
    throw EUkrException(QStringLiteral(
        "Помилка ініціалізації змінних для виклику Розкладу уроків(ScheduleLoadExecute)"));
  ora::TOracleSession* session = dmMain->ossnMain;
  const bool sentAhead = sendOpeningAhead(session, editor->VersionId());
  const quint64 recording = session->StartRecording();
  TfrmSchedule* form = nullptr;
  try {
    form = forms::CreateForm<TfrmSchedule>();
  } catch (...) {
    session->StopRecording(recording);
    throw;
  }
  form->RecordOpening(recording, sentAhead);
  // The window keeps the version's holder for its life.
  editor->setParent(form, editor->windowFlags());
  form->SetCatalogEditor(editor);
  form->OpenAsChild();
  return form;
}

TfrmSchedule* ScheduleLoadWizardExecute(const QString& versionId) {
  TSchProp4Wizard prop;
  prop.ScheduleId = versionId.left(12);
  if (!CallSchPropertyWizard(&prop)) return nullptr;
  if (!dmMain || !dmMain->ossnMain->Connected()) return nullptr;
  auto* form = forms::CreateForm<TfrmSchedule>();
  const QVariantList version =
      OraQueryGetValue("select (select sc.study_year_id::text from schedules_catalog sc"
                       "  where sc.schedules_catalog_id = :id) as y,"
                       " (select sc.schedules_catalog_nm from schedules_catalog sc"
                       "  where sc.schedules_catalog_id = :id) as nm from dual",
                       {"Y", "NM"}, dmMain->ossnMain, {prop.ScheduleId}, {"id"})
          .toList();
  const QString year = version.value(0).toString();
  const QString name = version.value(1).toString();
  TfrmSchCatalogEditor* editor =
      CreateSchCatalogEditor(form, name, prop.ScheduleId, form->biSave, false, year);
  if (!editor) {
    delete form;
    return nullptr;
  }
  form->SetCatalogEditor(editor);
  form->OpenAsChild(&prop);
  return form;
}

} // namespace timetable
