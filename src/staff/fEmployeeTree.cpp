#include "fEmployeeTree.h"

#include <QAction>
#include <QKeySequence>
#include <QTreeWidgetItem>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "cStrings.h"
#include "dmMain.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeFireWizard.h"
#include "fRestoreEmployeeWizard.h"
#include "fTeachDiscClassLoadEditor.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace staff {

namespace {

// Every employee with his current state (the latest one begun before now). The picker of a
// row of another list hides the dismissed (:hide_dismissed = 1).
const char kListSQL[] =
    "select * from (select em.employee_id, em.last_name || ' ' || em.first_name || ' ' || "
    "em.middle_name as emp_name, em.department_id, hes.employee_state_id, "
    "ep.passport_serial || ep.passport_number as passport, dql.qualification_level_name, "
    "nvl2(ep.photo, 1, 0) as photo, em.clock_number, em.school_id, ep.phone, "
    "ep.identification_code, pv.date_of_birth as DATE_OF_BIRTH, em.payment_type_id, "
    "em.decree_number, em.employee_type_id, des.employee_state_name, det.employee_type_name "
    "from employee em "
    "left join emp_personal ep on ep.employee_id = em.employee_id "
    "left join employee_personal pv on pv.employee_id = em.employee_id "
    "left join dict_qualification_level dql "
    "on dql.qualification_level_id = em.qualification_level_id "
    "join hist_emp_state hes on hes.employee_id = em.employee_id "
    "join dict_employee_state des on des.employee_state_id = hes.employee_state_id "
    "left join dict_employee_type det on det.employee_type_id = em.employee_type_id "
    "where hes.actual_from = (select max(hes2.actual_from) from hist_emp_state hes2 "
    "where hes2.actual_from < sysdate() and hes2.employee_id = hes.employee_id) "
    "and (coalesce(:hide_dismissed, 0) = 0 or hes.employee_state_id <> 3)) emp";

// The same for the teaching staff (types 1 and 3).
const char kTeachingListSQL[] =
    "select * from (select em.employee_id, em.last_name || ' ' || em.first_name || ' ' || "
    "em.middle_name as emp_name, em.department_id, hes.employee_state_id, "
    "ep.passport_serial || ep.passport_number as passport, dql.qualification_level_name, "
    "nvl2(ep.photo, 1, 0) as photo, em.clock_number, em.school_id, ep.phone, "
    "ep.identification_code, pv.date_of_birth as DATE_OF_BIRTH, em.payment_type_id, "
    "em.decree_number, em.employee_type_id, des.employee_state_name, det.employee_type_name "
    "from employee em "
    "left join emp_personal ep on ep.employee_id = em.employee_id "
    "left join employee_personal pv on pv.employee_id = em.employee_id "
    "left join dict_qualification_level dql "
    "on dql.qualification_level_id = em.qualification_level_id "
    "join hist_emp_state hes on hes.employee_id = em.employee_id "
    "join dict_employee_state des on des.employee_state_id = hes.employee_state_id "
    "left join dict_employee_type det on det.employee_type_id = em.employee_type_id "
    "where em.employee_type_id in (1, 3) and hes.actual_from = (select max(hes2.actual_from) "
    "from hist_emp_state hes2 where hes2.actual_from < sysdate() "
    "and hes2.employee_id = hes.employee_id) "
    "and (coalesce(:hide_dismissed, 0) = 0 or hes.employee_state_id <> 3)) emp";

const char kTreeSQL[] =
    "select * from (select emp.employee_id, emp.department_id, hes.employee_state_id, "
    "emp.school_id, emp.employee_type_id from employee emp, hist_emp_state hes "
    "where hes.employee_id = emp.employee_id and hes.actual_from = (select "
    "max(hes2.actual_from) from hist_emp_state hes2 where hes2.actual_from < sysdate() and "
    "hes2.employee_id = hes.employee_id)) emp";

const char kTeachingTreeSQL[] =
    "select * from (select emp.employee_id, emp.department_id, hes.employee_state_id, "
    "emp.school_id, emp.employee_type_id from employee emp, hist_emp_state hes "
    "where hes.employee_id = emp.employee_id and emp.employee_type_id in (1, 3) and "
    "hes.actual_from = (select max(hes2.actual_from) from hist_emp_state hes2 where "
    "hes2.actual_from < sysdate() and hes2.employee_id = hes.employee_id)) emp";

const char kIsCurrentUserSQL[] =
    "select count(*) cnt from dual where :user_name in (select uvu.login from um_valid_user uvu "
    "where uvu.employee_id = :employee_id)";

const char kIsUserAdminSQL[] =
    "begin :result := pck_um_admin_tavn.is_employee_admin(i_employee_id => :employee_id); end;";

constexpr int kImageAdd = 0;
constexpr int kImageEdit = 1;
constexpr int kImageSearch = 12;
constexpr int kImageHistory = 42;

} // namespace

TStaffWindows& StaffWindows() {
  static TStaffWindows windows;
  return windows;
}

TfrmEmployeeTree::TfrmEmployeeTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmEmployeeTree");
  setWindowTitle("Співробітники");
  setToolTip("Співробітники");
  resize(820, 420);
  setMinimumSize(600, 300);
  ftFilterTree()->SetTreeID(300);
  ftFilterTree()->SQLBaseTableAlias = "emp";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("hide_dismissed", ora::VarType::Integer);
  list->SetVariable("hide_dismissed", 0);
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by emp.emp_name"}));
  list->AllowOperations = {};
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("EMPLOYEE_ID").Title("Код співробітника").Hidden(),
       grids::TColumn("EMP_NAME").Title("П.І.Б").Width(180).ReadOnly(),
       grids::TColumn("PHOTO").Title("Фото").Width(40).CheckBox("1", "0").ReadOnly(),
       grids::TColumn("PASSPORT").Title("Паспорт").Width(78).ReadOnly(),
       grids::TColumn("QUALIFICATION_LEVEL_NAME").Title("Кваліфікація").Hidden(),
       grids::TColumn("CLOCK_NUMBER").Title("Табельний номер").Hidden(),
       grids::TColumn("IDENTIFICATION_CODE").Title("ІПН").Hidden(),
       grids::TColumn("PHONE").Title("Телефон").Hidden(),
       grids::TColumn("PAYMENT_TYPE_ID").Title("Оплата за сумісництвом").CheckBox("2", "1").Hidden(),
       grids::TColumn("DECREE_NUMBER").Title("Номер наказу").Hidden(),
       grids::TColumn("EMPLOYEE_STATE_NAME").Title("Стан").Width(100).ReadOnly(),
       grids::TColumn("EMPLOYEE_TYPE_NAME").Title("Тип").Width(112).ReadOnly(),
       grids::TColumn("DATE_OF_BIRTH").Title("Дата народження").Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgMain()->SetFooterRowCount(1);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { dbgMainDblClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    return created;
  };
  biAddEmpAnketa = item("biAddEmpAnketa", "Додати анкету співробітника", kImageAdd);
  biAddEmpAnketa->setShortcut(QKeySequence(Qt::Key_Insert));
  biEditEmpAnketa = item("biEditEmpAnketa", "Редагувати анкету співробітника", kImageEdit);
  biEditEmpAnketa->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biSearchEmployee = item("biSearchEmployee", "Пошук анкети співробітника", kImageSearch);
  biSearchEmployee->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  bicContainer()->AddSeparator();
  biEditEmpHistory =
      item("biEditEmpHistory", "Історія редагування анкети співробітника", kImageHistory);
  biEditEmpHistory->setToolTip("Історія анкети співробітника");
  biEmployeePositionEdit = item("biEmployeePositionEdit", "Розподіл посадових окладів", -1);
  biLoadHours = item("biLoadHours", "Години", -1);
  biRunFireWizard = item("biRunFireWizard", "Звільнити співробітника", -1);
  biRunRestoreWizard = item("biRunRestoreWizard", "Відновити співробітника", -1);
  for (forms::TTBItem* shortcutItem : {biAddEmpAnketa, biEditEmpAnketa, biSearchEmployee})
    shortcutItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addActions({biAddEmpAnketa, biEditEmpAnketa, biSearchEmployee});

  connect(biAddEmpAnketa, &QAction::triggered, this, [this] { biAddEmpAnketaClick(); });
  connect(biEditEmpAnketa, &QAction::triggered, this, [this] { biEditEmpAnketaClick(); });
  connect(biSearchEmployee, &QAction::triggered, this, [this] {
    if (StaffWindows().Search)
      StaffWindows().Search(ftFilterTree()->GetFilterConditionWithValues(),
                            biSearchEmployee);
  });
  connect(biEditEmpHistory, &QAction::triggered, this, [this] {
    if (!listEmpty() && StaffWindows().History)
      StaffWindows().History(currentValue("EMPLOYEE_ID"), currentValue("EMP_NAME"),
                             biEditEmpHistory);
  });
  connect(biEmployeePositionEdit, &QAction::triggered, this, [this] {
    if (StaffWindows().Positions) StaffWindows().Positions(biEmployeePositionEdit);
  });
  connect(biLoadHours, &QAction::triggered, this,
          [] { school::TeachDiscClassLoadEditorExecute(); });
  connect(biRunFireWizard, &QAction::triggered, this, [this] { biRunFireWizardClick(); });
  connect(biRunRestoreWizard, &QAction::triggered, this, [this] { biRunRestoreWizardClick(); });
}

void TfrmEmployeeTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Співробітники");
}

void TfrmEmployeeTree::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  if (FormStyle() == forms::fsMDIChild) odsList()->Close();
}

void TfrmEmployeeTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

void TfrmEmployeeTree::SetTeachingTypesOnly() {
  ftFilterTree()->SetSQL({kTeachingTreeSQL});
  odsList()->SQL = {kTeachingListSQL, ":filter_str", ":order_by"};
}

void TfrmEmployeeTree::SetHideDismissed(bool hide) {
  odsList()->SetVariable("hide_dismissed", hide ? 1 : 0);
}

void TfrmEmployeeTree::SetPickerMode(bool multiSelect) {
  pickerMode_ = true;
  SetSelectMode(multiSelect);
  SetButtonsKind(2);
  pnlFooter()->setVisible(true);
  pnlFooter()->setEnabled(true);
  dbgMain()->SetMultiSelect(multiSelect);
  dbgMain()->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { SelectRecord(); };
  bbtnSave()->setText("Вибрати");
}

bool TfrmEmployeeTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

QString TfrmEmployeeTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

void TfrmEmployeeTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biAddEmpAnketa) return;
  const bool empty = listEmpty();
  const bool readOnly = odsList()->ReadOnly;
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  const bool dismissed = !empty && odsList()->FieldByName("EMPLOYEE_STATE_ID")->AsInteger() == 3;
  biEditEmpAnketa->setEnabled(!empty);
  biAddEmpAnketa->setEnabled(!readOnly);
  biEditEmpHistory->setVisible(administrator && bool(StaffWindows().History));
  biEditEmpHistory->setEnabled(!empty);
  biSearchEmployee->setVisible(bool(StaffWindows().Search));
  biEmployeePositionEdit->setVisible(bool(StaffWindows().Positions));
  biRunRestoreWizard->setEnabled(!empty && dismissed && !readOnly);
  biRunFireWizard->setEnabled(!empty && !dismissed && !readOnly);
  UpdateCountFooter();
}

void TfrmEmployeeTree::RefreshTree(tree::TisTree* tree) {
  const QString current = currentValue("EMPLOYEE_ID");
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  if (!current.isEmpty() && odsList()->Active()) odsList()->Locate("EMPLOYEE_ID", {current});
  RefreshItemsState();
}

void TfrmEmployeeTree::ftFilterTreeChange(QTreeWidgetItem* node) {
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  UpdateCountFooter();
}

void TfrmEmployeeTree::odsListAfterOpen() {
  shell::TfrmTemplateTreeGridDatasetTavn::odsListAfterOpen();
  UpdateCountFooter();
}

// The number of employees stands under the last visible column on the deeper levels of the
// tree (from the fifth on), where the list is short enough to count at a glance.
void TfrmEmployeeTree::UpdateCountFooter() {
  grids::TDBGridComboEh* grid = dbgMain();
  int last = -1;
  for (int i = 0; i < grid->ColumnCount(); ++i)
    if (grid->Column(i).visible) last = i;
  if (last < 0) return;
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  const bool count = node && odsList()->Active() && tree::TisTree::Level(node) >= 4;
  const ora::FooterKind kind = count ? ora::FooterKind::Count : ora::FooterKind::None;
  // The list window keeps footer figures off above its full-fetch level, which no level of
  // this tree reaches; the count is this window's own and is shown wherever it stands.
  if (count) grid->Model()->SetSumsActive(true);
  bool changed = false;
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    const ora::FooterKind wanted = i == last ? kind : ora::FooterKind::None;
    if (grid->Column(i).footer != wanted) {
      grid->Column(i).footer = wanted;
      changed = true;
    }
  }
  if (changed) grid->ColumnsChanged();
}

void TfrmEmployeeTree::dbgMainDblClick() {
  if (IsModal() || pickerMode_) {
    SelectRecord();
    return;
  }
  if (biEditEmpAnketa->isEnabled()) biEditEmpAnketa->trigger();
}

void TfrmEmployeeTree::biAddEmpAnketaClick() {
  if (biAddEmpAnketa->isEnabled()) EmployeeAnketaAddExecute(biAddEmpAnketa);
}

void TfrmEmployeeTree::biEditEmpAnketaClick() {
  if (listEmpty()) return;
  EmployeeAnketaExecute(currentValue("EMPLOYEE_ID"), currentValue("EMP_NAME"), biEditEmpAnketa);
}

bool TfrmEmployeeTree::IsCurrentUser(const QString& employeeId) {
  const prefs::TPreference* preference = GetPreference();
  const QString user = preference ? preference->GetUserName()
                                  : (dmMain ? dmMain->ossnMain->LogonUsername : QString());
  return OraQueryGetValue(kIsCurrentUserSQL, {"CNT"}, dmMain->ossnMain, {user, employeeId},
                          {"user_name", "employee_id"})
             .toInt() > 0;
}

bool TfrmEmployeeTree::IsEmployeeAdmin(const QString& employeeId) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.setObjectName("oqryIsUserAdmin");
  query.SQL = QStringList{kIsUserAdminSQL};
  query.DeclareVariable("employee_id", ora::VarType::String);
  query.DeclareVariable("result", ora::VarType::Integer);
  query.SetVariable("employee_id", employeeId);
  query.Execute();
  return query.GetVariable("result").toInt() > 0;
}

void TfrmEmployeeTree::biRunFireWizardClick() {
  if (listEmpty() || !biRunFireWizard->isEnabled()) return;
  const QString id = currentValue("EMPLOYEE_ID");
  if (IsCurrentUser(id)) {
    klarn::MessageDlg("Неможливо звільнити співробітника, який піключений до бази даних.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  const prefs::TPreference* preference = GetPreference();
  if (!(preference && preference->IsAdministrator()) && IsEmployeeAdmin(id)) {
    klarn::MessageDlg("Недостатньо прав для звільнення співробітника, який є адміністратором.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  EmployeeFireWizardExecute(id);
}

void TfrmEmployeeTree::biRunRestoreWizardClick() {
  if (listEmpty() || !biRunRestoreWizard->isEnabled()) return;
  RestoreEmployeeWizardExecute(currentValue("EMPLOYEE_ID"));
}

// ---- openers ---------------------------------------------------------------------------------

TfrmEmployeeTree* EmployeeTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  if (ShowOpenedForm("frmEmployeeTree")) return nullptr;
  auto* form = forms::CreateForm<TfrmEmployeeTree>();
  try {
    form->InstanceKey = "frmEmployeeTree";
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

namespace {

int runPicker(TfrmEmployeeTree& form, bool multiSelect, bool teachingTypesOnly) {
  if (teachingTypesOnly) form.SetTeachingTypesOnly();
  form.SetPickerMode(multiSelect);
  form.ActivateTree();
  return form.ShowModal();
}

} // namespace

bool EmployeeTreeModalExecute(TStrings& list, bool multiSelect, bool teachingTypesOnly) {
  std::unique_ptr<TfrmEmployeeTree> form(forms::CreateForm<TfrmEmployeeTree>());
  if (runPicker(*form, multiSelect, teachingTypesOnly) != klarn::mrOk) return false;
  if (!form->odsList()->Active() || form->odsList()->IsEmpty()) return false;
  AddGridSelectionToList(&list, form->dbgMain(), "EMPLOYEE_ID", "EMP_NAME");
  return true;
}

bool EmployeeTreeModalToDataSet(ora::TOracleDataSet* target, const QStringList& fields,
                                bool teachingTypesOnly) {
  std::unique_ptr<TfrmEmployeeTree> form(forms::CreateForm<TfrmEmployeeTree>());
  form->SetHideDismissed(true);
  if (runPicker(*form, false, teachingTypesOnly) != klarn::mrOk) return false;
  if (!form->odsList()->Active() || form->odsList()->IsEmpty()) return false;
  CopyFieldValues(target, form->odsList(), fields);
  return true;
}

} // namespace staff
