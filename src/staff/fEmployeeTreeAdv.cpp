#include "fEmployeeTreeAdv.h"

#include <QAction>
#include <QKeySequence>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cPreference.h"
#include "dmMain.h"
#include "frSchPreference.h"
#include "isTree.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace staff {

namespace {

// The staff list of this window: the employee's district and address besides the staff list's
// columns.
const char kAdvListSQL[] =
    "select * from (select em.employee_id, em.last_name || ' ' || em.first_name || ' ' || "
    "em.middle_name as emp_name, em.department_id, hes.employee_state_id, "
    "ep.passport_serial || ep.passport_number as passport, dql.qualification_level_name, "
    "nvl2(ep.photo, 1, 0) as photo, em.clock_number, em.school_id, ep.phone, "
    "ep.identification_code, pv.date_of_birth as DATE_OF_BIRTH, em.payment_type_id, "
    "em.decree_number, em.employee_type_id, des.employee_state_name, det.employee_type_name, "
    "ds.district_id, ep.address "
    "from employee em "
    "left join emp_personal ep on ep.employee_id = em.employee_id "
    "left join employee_personal pv on pv.employee_id = em.employee_id "
    "left join dict_qualification_level dql "
    "on dql.qualification_level_id = em.qualification_level_id "
    "join hist_emp_state hes on hes.employee_id = em.employee_id "
    "join dict_employee_state des on des.employee_state_id = hes.employee_state_id "
    "left join dict_employee_type det on det.employee_type_id = em.employee_type_id "
    "left join dict_school ds on ds.school_id = em.school_id "
    "where hes.actual_from = (select max(hes2.actual_from) from hist_emp_state hes2 "
    "where hes2.actual_from < sysdate() and hes2.employee_id = hes.employee_id)) emp";

const char kAdvTreeSQL[] =
    "/* A new node type of this tree must also be covered by the statements of the employee "
    "search window. */ "
    "select * from (select emp.employee_id, emp.department_id, hes.employee_state_id, "
    "emp.school_id, emp.employee_type_id, ds.district_id "
    "from employee emp join hist_emp_state hes on hes.employee_id = emp.employee_id "
    "left join dict_school ds on ds.school_id = emp.school_id "
    "where hes.actual_from = (select max(hes2.actual_from) from hist_emp_state hes2 "
    "where hes2.actual_from < sysdate() and hes2.employee_id = hes.employee_id)) emp";

// One row per lesson number of the session, a column per day with the teacher's wish (1 where
// nothing is stored).
QString weekSQL() {
  QString sql = "select dln.lesson_number_id";
  const QStringList& days = timetable::TfrSchPreference::DayFields();
  for (int day = 1; day <= days.size(); ++day)
    sql += QString(", nvl((select desired_status_id from v_scdl_pref_employee where day_id = %1 "
                   "and employee_id = :emp_id and week_schedule_id = :week "
                   "and lesson_number_id = dln.lesson_number_id),1) as %2")
               .arg(day)
               .arg(days[day - 1]);
  // The versions of the lesson number's stored wishes ("day:version,..."): a save refuses a
  // wish another user stored or changed since.
  sql += ", coalesce((select string_agg(spe.day_id || ':' || spe.xmin::text, ',') "
         "from scdl_pref_employee spe where spe.employee_id = :emp_id "
         "and spe.week_schedule_id = :week and spe.lesson_number_id = dln.lesson_number_id), "
         "'') as row_version";
  return sql + ", dln.rowid from dict_lesson_number dln "
               "where dln.lesson_number_id between :first_lesson and :last_lesson "
               "order by dln.lesson_number_id";
}

const char kEditPrefSQL[] =
    "begin\n"
    "  pck_scdl_pref_emp.scdl_pref_emp_update(i_employee_id => :employee_id,\n"
    "                                         i_day_id => :day_id,\n"
    "                                         i_lesson_number_id => :lesson_number_id,\n"
    "                                         i_week_schedule_id => :week_schedule_id,\n"
    "                                         i_desired_status_id => :desired_status_id,\n"
    "                                         i_row_version => :row_version);\n"
    "end;";

constexpr int kImageSave = 3;
constexpr int kImagePreferences = 29;
constexpr int kImageFire = 6;
constexpr int kImageRestore = 5;
constexpr int kDefaultPanelHeight = 300;

const char kHideCaption[] = "Сховати побажання до розкладу";
const char kShowCaption[] = "Показати побажання до розкладу";

} // namespace

TfrmEmployeeTreeAdv::TfrmEmployeeTreeAdv(QWidget* parent) : TfrmEmployeeTree(parent) {
  setObjectName("frmEmployeeTreeAdv");
  // Room for the list above the wish panel as well.
  resize(width(), 600);
  FormKey = "WW1S3F0518TE";
  ftFilterTree()->SetSQL({kAdvTreeSQL});
  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kAdvListSQL, ":filter_str", ":order_by"};
  dbgMain()->SetColumns(
      {grids::TColumn("EMP_NAME").Title("П.І.Б").Width(180).ReadOnly(),
       grids::TColumn("PHOTO").Title("Фото").Width(40).CheckBox("1", "0").ReadOnly(),
       grids::TColumn("PASSPORT").Title("Паспорт").Width(78).ReadOnly(),
       grids::TColumn("QUALIFICATION_LEVEL_NAME").Title("Кваліфікація").Width(90).ReadOnly(),
       grids::TColumn("CLOCK_NUMBER").Title("Табельний номер").Width(70).ReadOnly(),
       grids::TColumn("IDENTIFICATION_CODE").Title("ІПН").Hidden(),
       grids::TColumn("PHONE").Title("Телефон").Hidden(),
       grids::TColumn("PAYMENT_TYPE_ID")
           .Title("Оплата за сумісництвом")
           .CheckBox("2", "1")
           .Hidden(),
       grids::TColumn("DECREE_NUMBER").Title("Номер наказу").Hidden(),
       grids::TColumn("EMPLOYEE_ID").Title("Код співробітника").Hidden(),
       grids::TColumn("EMPLOYEE_STATE_NAME").Title("Стан").Width(100).ReadOnly(),
       grids::TColumn("EMPLOYEE_TYPE_NAME").Title("Тип").Width(112).ReadOnly(),
       grids::TColumn("ADDRESS").Title("Адреса").Width(160).ReadOnly(),
       grids::TColumn("DISTRICT_ID").Title("Район").Hidden(),
       grids::TColumn("DATE_OF_BIRTH").Title("Дата народження").Hidden()});

  timetable::TSchPrefStatements statements;
  statements.WeekSQL = weekSQL();
  statements.KeyVariable = "EMP_ID";
  statements.WriteSQL = kEditPrefSQL;
  statements.WriteKeyVariable = "EMPLOYEE_ID";
  statements.ExpectedErrors = {"cnstErrorEditPrefFireEmp", "cnstErr1_2", "cnstErrScdlPrefNoRight"};
  pnlPreference = new timetable::TfrSchPreference(
      statements, dmMain ? dmMain->ossnMain : nullptr, ClientArea());

  // The tree stays on the left; at the right the grid's panel and, below it, the wish panel
  // share the place of the grid under a splitter of their own.
  QWidget* gridPanel = pnlGrid();
  QSplitter* sides = splVertical();
  const int gridSide = sides->indexOf(gridPanel);
  splHorizontal = new QSplitter(Qt::Vertical);
  splHorizontal->setObjectName("splHorizontal");
  splHorizontal->setChildrenCollapsible(false);
  sides->insertWidget(gridSide, splHorizontal);
  splHorizontal->addWidget(gridPanel);
  splHorizontal->addWidget(pnlPreference);
  splHorizontal->setStretchFactor(0, 1);
  splHorizontal->setStretchFactor(1, 0);
  sides->setStretchFactor(sides->indexOf(splHorizontal), 1);
  connect(splHorizontal, &QSplitter::splitterMoved, this, [this] { FormResize(); });

  biSavePreferences = new forms::TTBItem("biSavePreferences", "Зберегти побажання до розкладу",
                                         kImageSave, bicContainer());
  biSavePreferences->setShortcut(QKeySequence("Ctrl+S"));
  biSavePreferences->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSavePreferences->setEnabled(false);
  bicContainer()->Add(biSavePreferences);
  addAction(biSavePreferences);
  biShowHidePref = new forms::TTBItem("biShowHidePref", kHideCaption, kImagePreferences, bicView());
  biShowHidePref->setCheckable(true);
  biShowHidePref->setChecked(false);
  bicView()->Add(biShowHidePref);
  addAction(biShowHidePref);
  biRunFireWizard->SetImageIndex(kImageFire);
  biRunRestoreWizard->SetImageIndex(kImageRestore);

  connect(biSavePreferences, &QAction::triggered, this, [this] { biSavePreferencesClick(); });
  connect(biShowHidePref, &QAction::triggered, this, [this] { biShowHidePrefClick(); });
  connect(pnlPreference, &timetable::TfrSchPreference::ModifiedChanged, this,
          [this] { biSavePreferences->setEnabled(pnlPreference->IsModified()); });

  // Before the list leaves a row the wishes are asked about; the row it arrives at shows its
  // own. A refused save keeps the list on the row, the wishes as painted (an error the panel
  // does not expect stops the move on its way out as well).
  list->BeforeScroll = [this](ora::TOracleDataSet*) {
    if (PreferencesShown() && !pnlPreference->AskSavePreferences()) throw ora::EAbort();
  };
  // The list read anew (another node of the tree) drops the wishes shown: unsaved ones are
  // asked about once, whatever comes after.
  list->BeforeClose = [this](ora::TOracleDataSet*) { askOnce(); };
  auto arrived = list->AfterScroll;
  list->AfterScroll = [this, arrived](ora::TOracleDataSet* ds) {
    if (arrived) arrived(ds);
    rowArrived(false);
  };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { rowArrived(false); });
}

int TfrmEmployeeTreeAdv::intSetting(const QString& name, int fallback) const {
  const prefs::TPreference* preference = GetPreference();
  if (!preference) return fallback;
  bool ok = false;
  const int value = preference->GetStrParamByName(name).trimmed().toInt(&ok);
  if (ok) return value;
  const double number = preference->GetFloatParamByName(name);
  return number != 0 ? int(number) : fallback;
}

void TfrmEmployeeTreeAdv::FormCreate() {
  TfrmEmployeeTree::FormCreate();
  const prefs::TPreference* preference = GetPreference();
  if (preference) {
    const QColor splitter =
        util::ColorToQColor(preference->GetIntParamByNam(QStringLiteral("CL_SPLITTER")));
    // Painted by the handle itself: a style sheet here would restyle the whole list under it
    // each time the window opens.
    if (splitter.isValid()) forms::SetSplitterColor(splHorizontal, splitter);
  }

  timetable::TSchPrefSettings settings;
  settings.JobMode = intSetting("JOB_MODE_ID", 6);
  settings.TwoWeeks = intSetting("SCHEDULE_WEEK_QUANTITY", 1) > 1;
  timetable::ReadStatusColorsAndLessons(settings, preference, dmMain ? dmMain->ossnMain : nullptr,
                                        intSetting("LESSON_SESSION_ID", 0));
  pnlPreference->Setup(settings);
  const int height = ReadRegInteger("PREF_EMP_PNL_HEIGHT", kDefaultPanelHeight);
  splHorizontal->setSizes({qMax(100, this->height() - height), height});

  offered_ = intSetting("ORGANIZATION_KIND", 0) == 2;
  if (!offered_) {
    pnlPreference->setEnabled(false);
    pnlPreference->hide();
    biShowHidePref->setEnabled(false);
    biShowHidePref->setVisible(false);
  }
  created_ = true;
  if (odsList()->Active()) rowArrived(true);
  else pnlPreference->EnablePreferenceGrids(false);
  FormResize();
}

void TfrmEmployeeTreeAdv::askOnce() {
  if (!PreferencesShown() || !pnlPreference->IsModified()) return;
  grids::RunShowingErrors(this, [this] { pnlPreference->AskSavePreferences(); });
  // Answered: what was not saved goes with the rows it was painted on.
  pnlPreference->ClearModified();
  biSavePreferences->setEnabled(false);
}

void TfrmEmployeeTreeAdv::FormClose() {
  if (PreferencesShown()) {
    askOnce();
    WriteRegInteger("PREF_EMP_PNL_HEIGHT", pnlPreference->height());
  }
  TfrmEmployeeTree::FormClose();
}

void TfrmEmployeeTreeAdv::resizeEvent(QResizeEvent* event) {
  TfrmEmployeeTree::resizeEvent(event);
  FormResize();
}

void TfrmEmployeeTreeAdv::showEvent(QShowEvent* event) {
  TfrmEmployeeTree::showEvent(event);
  if (panelPlaced_) return;
  panelPlaced_ = true;
  // Once the window has its size: the panel kept from a larger window, or the default one in a
  // small window, leaves the list at least half of the height.
  QTimer::singleShot(0, this, [this] {
    const QList<int> sizes = splHorizontal->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (!pnlPreference->isVisible() || total <= 0 || sizes.value(1) <= total / 2) return;
    splHorizontal->setSizes({total - total / 2, total / 2});
  });
}

void TfrmEmployeeTreeAdv::FormResize() {
  if (pnlPreference) pnlPreference->LayoutGrids();
}

void TfrmEmployeeTreeAdv::odsListAfterOpen() {
  TfrmEmployeeTree::odsListAfterOpen();
  // A list opened anew (another node of the tree) shows the wishes as stored, unasked.
  rowArrived(true);
}

void TfrmEmployeeTreeAdv::RefreshTree(tree::TisTree* tree) {
  askOnce();
  TfrmEmployeeTree::RefreshTree(tree);
  rowArrived(true);
}

void TfrmEmployeeTreeAdv::rowArrived(bool reload) {
  if (!created_ || !offered_) return;
  ora::TOracleDataSetEx* list = odsList();
  const bool empty = !list->Active() || list->IsEmpty();
  const QString id = empty ? QString() : list->FieldByName("EMPLOYEE_ID")->AsString();
  if (reload || id != loadedKey_) {
    loadedKey_ = id;
    pnlPreference->SetKey(id);
    if (shown_) pnlPreference->OpenWeeks();
  }
  bool teacher = false;
  if (!empty) {
    const qint64 type = list->FieldByName("EMPLOYEE_TYPE_ID")->AsInteger();
    const qint64 state = list->FieldByName("EMPLOYEE_STATE_ID")->AsInteger();
    teacher = (type == 1 || type == 3) && state != 3;
  }
  pnlPreference->EnablePreferenceGrids(teacher);
  biSavePreferences->setEnabled(pnlPreference->IsModified());
}

void TfrmEmployeeTreeAdv::RefreshItemsState() {
  TfrmEmployeeTree::RefreshItemsState();
  if (biSavePreferences)
    biSavePreferences->setEnabled(PreferencesShown() && pnlPreference->IsModified());
}

void TfrmEmployeeTreeAdv::biSavePreferencesClick() {
  if (!PreferencesShown() || !pnlPreference->IsModified()) return;
  // The school may have gone over to one week since the window opened.
  pnlPreference->SetTwoWeeks(intSetting("SCHEDULE_WEEK_QUANTITY", 1) > 1);
  grids::RunShowingErrors(this, [this] { pnlPreference->SaveChanged(); });
  biSavePreferences->setEnabled(pnlPreference->IsModified());
}

void TfrmEmployeeTreeAdv::biShowHidePrefClick() {
  if (!offered_) return;
  if (biShowHidePref->isChecked()) {
    grids::RunShowingErrors(this, [this] { pnlPreference->AskSavePreferences(); });
    pnlPreference->ClearModified();
    shown_ = false;
    pnlPreference->hide();
    biShowHidePref->setText(kShowCaption);
  } else {
    shown_ = true;
    grids::RunShowingErrors(this, [this] { pnlPreference->OpenWeeks(); });
    pnlPreference->show();
    biShowHidePref->setText(kHideCaption);
    rowArrived(false);
    FormResize();
  }
  biSavePreferences->setEnabled(PreferencesShown() && pnlPreference->IsModified());
}

// ---- opener ------------------------------------------------------------------------------------

TfrmEmployeeTreeAdv* EmployeeTreeAdvExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("frmEmployeeTreeAdv Error", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmEmployeeTreeAdv>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  form->FormResize();
  return form;
}

} // namespace staff
