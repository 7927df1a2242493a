#include "fAddLesSubstWizard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cPictures.h"
#include "uParserSQLResult.h"
#include "uTimeTableSQLGenerator.h"

namespace timetable {

namespace {

// The lists of this wizard are its own: no query controller reads them.
class TNoLists : public TQueryController {
 public:
  using TQueryController::TQueryController;
  bool Dated() const override { return true; }
};

QLabel* plannedLabel(QWidget* page, const QString& caption) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(caption, page));
  auto* value = new QLabel(page);
  QFont bold = value->font();
  bold.setBold(true);
  value->setFont(bold);
  row->addWidget(value, 1);
  static_cast<QVBoxLayout*>(page->layout())->insertLayout(1, row);
  return value;
}

QCheckBox* cancelBox(QWidget* page, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, page);
  box->setObjectName(QString::fromLatin1(name));
  static_cast<QVBoxLayout*>(page->layout())->addWidget(box);
  return box;
}

} // namespace

TfrmAddLesSubstWizard::TfrmAddLesSubstWizard(QWidget* parent)
    : TfrmAddLessonWizard(parent, true) {
  setObjectName("frmAddLesSubstWizard");
  setWindowTitle("Майстер призначення заміни");
  imgWizard()->SetResourseName("WIZ_L3");
  // The start page's texts of this wizard, in place of the lesson wizard's (gone at once: a
  // later deletion would wait for an event loop the modal wizard's own run never hands it).
  qDeleteAll(tsStart()->findChildren<QLabel*>());
  auto* start = static_cast<QVBoxLayout*>(tsStart()->layout());
  start->insertWidget(0, PageLabel("Майстер дозволяє призначити або відмінити заміну уроку",
                                   tsStart(), true));
  start->insertWidget(1, PageLabel("Сумарна інформація, яку вибирає майстер:\n   - "
                                   "дисципліна;\n   - викладач; \n   - кабінет.",
                                   tsStart()));

  lblPlannedDiscipline = plannedLabel(tsDiscipline, "Дисципліна за розкладом:");
  chbCancelDiscipline =
      cancelBox(tsDiscipline, "chbCancelDiscipline", "Відмінити заміну дисципліни");
  dbgDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(200),
       grids::TColumn("DISCIPLINE_SHORT_NAME").Title("Коротка назва").Width(100),
       grids::TColumn("DEP_DISC").Title("Призначена класу").Width(80).CheckBox(),
       grids::TColumn("DISCIPLINE_ID").Hidden()});
  lblPlannedTeacher = plannedLabel(tsTeacher, "Викладач за розкладом:");
  chbCancelTeacher = cancelBox(tsTeacher, "chbCancelTeacher", "Відмінити заміну викладача");
  dbgTeacher->SetColumns({grids::TColumn("PIB").Title("Викладач").Width(220),
                          grids::TColumn("EMP_DISC").Title("Викладає").Width(70).CheckBox(),
                          grids::TColumn("EMP_EDUC").Title("Може викладати").Width(90).CheckBox(),
                          grids::TColumn("EMPLOYEE_ID").Hidden()});
  lblPlannedCabinet = plannedLabel(tsCabinet, "Кабінет за розкладом:");
  chbCancelCabinet = cancelBox(tsCabinet, "chbCancelCabinet", "Відмінити заміну кабінету");
  lblFinishPlanned = new QLabel(tsFinish());
  lblFinishPlanned->setObjectName("lblFinishPlanned");
  lblFinishPlanned->setWordWrap(true);
  static_cast<QVBoxLayout*>(tsFinish()->layout())->insertWidget(2, lblFinishPlanned);

  odsDiscipline->SQL = QStringList{
      "select dd.discipline_id, dd.discipline_name, dd.discipline_short_name,"
      " case when exists (select from study_plan_discipline spd"
      "   where spd.study_plan_id = pck_schedule.Get_Study_Plan_By_Dep_ID(:department_id)"
      "     and spd.discipline_id = dd.discipline_id) then 1 else 0 end as dep_disc"
      " from dict_discipline dd where dd.is_used = 1 and dd.discipline_id > 0"
      " order by dd.discipline_name"};
  odsDiscipline->DeclareVariable("DEPARTMENT_ID", ora::VarType::String);
  odsDiscipline->SetFilter(
      [](const ora::TOracleDataSet::RecordView& r) { return r.Text("DEP_DISC") == "1"; });
  odsTeacher->SQL = QStringList{
      "select e.employee_id,"
      " concat(e.last_name, ' ', substr(e.first_name, 1, 1), '. ',"
      "        substr(e.middle_name, 1, 1), '.') as pib,"
      " case when exists (select from emp_discipline ed where ed.employee_id = e.employee_id"
      "   and ed.discipline_id = :discipline_id) then 1 else 0 end as emp_disc,"
      " case when exists (select from emp_educ_discipline ee where ee.employee_id = e.employee_id"
      "   and ee.discipline_id = :discipline_id) then 1 else 0 end as emp_educ"
      " from employee e"
      " where exists (select from v_scdl_pref_employee spe where spe.employee_id = e.employee_id)"
      " and (exists (select from hist_emp_state hes where hes.employee_id = e.employee_id"
      "        and hes.employee_state_id = 1"
      "        and hes.actual_from >= tavn.week_start(:base_date)"
      "        and hes.actual_from < tavn.week_start(:base_date) + 7)"
      "   or (select hesi.employee_state_id from hist_emp_state hesi"
      "        where hesi.employee_id = e.employee_id"
      "          and hesi.actual_from < tavn.week_start(:base_date) + 1"
      "        order by hesi.actual_from desc limit 1) = 1)"
      " order by emp_disc desc, emp_educ desc, e.last_name, e.first_name"};
  odsTeacher->DeclareVariable("DISCIPLINE_ID", ora::VarType::Integer);
  odsTeacher->DeclareVariable("BASE_DATE", ora::VarType::Date);

  for (QCheckBox* box : {chbCancelDiscipline, chbCancelTeacher, chbCancelCabinet})
    connect(box, &QCheckBox::toggled, this, [this, box] { cancelToggled(box); });
}

std::unique_ptr<TQueryController> TfrmAddLesSubstWizard::MakeController(bool) {
  return std::make_unique<TNoLists>(this);
}

TSubstParser* TfrmAddLesSubstWizard::substParser() const {
  return dynamic_cast<TSubstParser*>(Parser());
}

QList<QWidget*> TfrmAddLesSubstWizard::pages() const {
  return {tsStart(), tsDiscipline, tsTeacher, tsCabinet, tsFinish()};
}

void TfrmAddLesSubstWizard::SetResult(const QString& cell) {
  Result().Set("Res", cell);
  TSubstParser* parser = substParser();
  if (!parser) return;
  parser->SetCell(cell);
  Result().Set("E", parser->GetPart("E"));
  for (const char* code : {"C", "E", "SG", "DC"}) TakePartFromResult(QString::fromLatin1(code));
  parser->SetCell(cell);
  const struct {
    const char* code;
    QLabel* label;
  } parts[] = {{"DC", lblPlannedDiscipline}, {"E", lblPlannedTeacher}, {"C", lblPlannedCabinet}};
  for (const auto& part : parts) {
    const QString code = QString::fromLatin1(part.code);
    planned_.insert(code, parser->GetOldPart(code));
    part.label->setText(parser->GetOldPartText(code));
  }
  // A part not substituted keeps the planned value as its working key: each page starts on
  // the lesson's own value, and leaving it there substitutes nothing.
  for (const char* code : {"DC", "E", "C"})
    if (parser->GetNewPart(QString::fromLatin1(code)).isEmpty())
      Result().Set(QString::fromLatin1(code), planned_.value(QString::fromLatin1(code)));
  odsDiscipline->Close();
  odsDiscipline->SetVariable("DEPARTMENT_ID", parser->GetOldPart("SG"));
}

QString TfrmAddLesSubstWizard::OwnPart(const QString& code) {
  // The week's cells hold the planned values: the lesson's planned value is its own.
  TSubstParser* parser = substParser();
  if (!parser) return TfrmAddLessonWizard::OwnPart(code);
  parser->SetCell(Result().Value("Res"));
  return parser->GetOldPart(code);
}

void TfrmAddLesSubstWizard::TakePartFromResult(const QString& code) {
  TSubstParser* parser = substParser();
  if (!parser) return;
  const QString side = code == QLatin1String("SG") ? parser->GetPart(code)
                                                   : parser->GetNewPart(code);
  if (!side.isEmpty()) Result().Set(code, side);
}

void TfrmAddLesSubstWizard::ApplyPart(const QString& code) {
  TSubstParser* parser = substParser();
  if (!parser) return;
  QString written;
  // A key substitutes the part; none cancels its substitution (a part not substituted stays).
  parser->SetNewPart(code, Result().Value(code) == planned_.value(code) ? QString()
                                                                         : Result().Value(code),
                     written, Result().Value("Res"));
  Result().Set("Res", written);
}

QString TfrmAddLesSubstWizard::plannedDiscipline() {
  const QString chosen = Result().Value("DC");
  return chosen.isEmpty() ? planned_.value("DC") : chosen;
}

void TfrmAddLesSubstWizard::showKey(ora::TOracleDataSet* list, QCheckBox* showAll,
                                    const QString& keyField, const QString& code) {
  // The page stands on the part's value (the substitute's, else the planned one); a value its
  // list's filter hides shows the whole list, so that the page never starts on another row.
  const QString key = Result().Value(code);
  if (!list->Active() || key.isEmpty()) return;
  if (!list->Locate(keyField, {key}) && !showAll->isChecked()) {
    showAll->setChecked(true);
    list->SetFiltered(false);
    list->Locate(keyField, {key});
  }
}

void TfrmAddLesSubstWizard::openDisciplines() {
  if (!odsDiscipline->Active()) {
    odsDiscipline->SetFiltered(!chbAllDiscipline->isChecked());
    odsDiscipline->Open();
  }
  LocateKey(odsDiscipline, "DISCIPLINE_ID", "DC");
  showKey(odsDiscipline, chbAllDiscipline, "DISCIPLINE_ID", "DC");
}

void TfrmAddLesSubstWizard::openTeachers() {
  odsTeacher->Close();
  odsTeacher->SetVariable("DISCIPLINE_ID", plannedDiscipline().toInt());
  odsTeacher->SetVariable("BASE_DATE", BaseDate().date());
  odsTeacher->SetFiltered(!chbAllTeacher->isChecked());
  odsTeacher->Open();
  LocateKey(odsTeacher, "EMPLOYEE_ID", "E");
  showKey(odsTeacher, chbAllTeacher, "EMPLOYEE_ID", "E");
}

void TfrmAddLesSubstWizard::openCabinets() {
  // The lesson wizard's list, busy cabinets marked (the lesson's own cabinet is not), for the
  // discipline taught.
  const QString cabinet = Result().Value("C");
  OpenCabinets();
  // A substitute cabinet another lesson took meanwhile is dropped by the list: the page then
  // starts on the planned one.
  if (Result().Value("C").isEmpty() && !cabinet.isEmpty()) Result().Set("C", planned_.value("C"));
  LocateKey(odsCabinet, "CABINET_ID", "C");
  showKey(odsCabinet, chbAllCabinet, "CABINET_ID", "C");
}

void TfrmAddLesSubstWizard::showPage(QWidget* page) {
  SetActivePageIndex(pcWizard()->indexOf(page));
  if (page == tsDiscipline) {
    openDisciplines();
    dbgDiscipline->setEnabled(!chbCancelDiscipline->isChecked());
  } else if (page == tsTeacher) {
    openTeachers();
    dbgTeacher->setEnabled(!chbCancelTeacher->isChecked());
  } else if (page == tsCabinet) {
    openCabinets();
    dbgCabinet->setEnabled(!chbCancelCabinet->isChecked());
  } else if (page == tsFinish()) {
    fillFinish();
  }
  RefreshButtons();
}

void TfrmAddLesSubstWizard::leavePage(QWidget* page) {
  const auto take = [this](QCheckBox* box, ora::TOracleDataSet* list, const char* code,
                           const char* field) {
    const QString key = QString::fromLatin1(code);
    if (box->isChecked() || !list->Active() || list->IsEmpty())
      Result().Set(key, QString());
    else
      Result().Set(key, list->FieldByName(QString::fromLatin1(field))->AsString());
  };
  if (page == tsDiscipline) take(chbCancelDiscipline, odsDiscipline, "DC", "DISCIPLINE_ID");
  if (page == tsTeacher) take(chbCancelTeacher, odsTeacher, "E", "EMPLOYEE_ID");
  if (page == tsCabinet) take(chbCancelCabinet, odsCabinet, "C", "CABINET_ID");
}

void TfrmAddLesSubstWizard::cancelToggled(QCheckBox* box) {
  const bool on = box->isChecked();
  if (box == chbCancelDiscipline) {
    dbgDiscipline->setEnabled(!on);
    if (on) Result().Set("DC", QString());
  } else if (box == chbCancelTeacher) {
    dbgTeacher->setEnabled(!on);
    if (on) Result().Set("E", QString());
  } else {
    dbgCabinet->setEnabled(!on);
    if (on) Result().Set("C", QString());
  }
}

void TfrmAddLesSubstWizard::btnNextClick() {
  QWidget* page = ActivePage();
  if (page == tsFinish()) {
    FinishWizard();
    return;
  }
  const QList<QWidget*> flow = pages();
  const int at = flow.indexOf(page);
  if (at < 0 || at + 1 >= flow.size()) return;
  leavePage(page);
  showPage(flow[at + 1]);
}

void TfrmAddLesSubstWizard::btnPreviousClick() {
  const QList<QWidget*> flow = pages();
  const int at = flow.indexOf(ActivePage());
  if (at <= 0) return;
  leavePage(ActivePage());
  showPage(flow[at - 1]);
}

void TfrmAddLesSubstWizard::showEvent(QShowEvent* event) {
  wizards::TfrmTemplateWizardLarge::showEvent(event);
  RefreshButtons();
}

void TfrmAddLesSubstWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardLarge::RefreshButtons();
  btnNext()->setEnabled(true);
  btnPrevious()->setEnabled(ActivePage() != tsStart());
}

QString TfrmAddLesSubstWizard::FinishTeacherText() {
  if (chbCancelTeacher->isChecked() || !odsTeacher->Active() || odsTeacher->IsEmpty())
    return QString();
  return odsTeacher->FieldByName("PIB")->AsString();
}

void TfrmAddLesSubstWizard::fillFinish() {
  TSubstParser* parser = substParser();
  edFinishTeacher->setText(FinishTeacherText());
  edFinishDiscipline->setText(chbCancelDiscipline->isChecked() || !odsDiscipline->Active() ||
                                      odsDiscipline->IsEmpty()
                                  ? QString()
                                  : odsDiscipline->FieldByName("DISCIPLINE_NAME")->AsString());
  edFinishCabinet->setText(chbCancelCabinet->isChecked() || !odsCabinet->Active() ||
                                   odsCabinet->IsEmpty()
                               ? QString()
                               : odsCabinet->FieldByName("CABINET_NAME")->AsString());
  if (parser) {
    parser->SetCell(Result().Value("Res"));
    edFinishGroup->setText(parser->GetPartText("SG"));
    edFinishDay->setText(DayName(Result().Value("DAY").toInt()));
    edFinishLesson->setText(Result().Value("LesNum"));
  }
  // Each planned part with what it becomes: its substitute, or nothing changed.
  const auto line = [this](const QString& what, const QString& code, const QLabel* planned,
                           const QLineEdit* chosen) {
    const QString key = Result().Value(code);
    if (key.isEmpty() || key == planned_.value(code))
      return QString("%1 %2 без заміни").arg(what, planned->text());
    return QString("%1 %2 замінено на %3").arg(what, planned->text(), chosen->text());
  };
  lblFinishPlanned->setText(line("Викладач", "E", lblPlannedTeacher, edFinishTeacher) + "\n" +
                            line("Дисципліна", "DC", lblPlannedDiscipline, edFinishDiscipline) +
                            "\n" + line("Кабінет", "C", lblPlannedCabinet, edFinishCabinet));
  lblWarning->clear();
}

void TfrmAddLesSubstWizard::FinishWizard() {
  for (const char* code : {"DC", "E", "C"}) ApplyPart(QString::fromLatin1(code));
  IsFinished = true;
  SetModalResult(klarn::mrOk);
}

} // namespace timetable
