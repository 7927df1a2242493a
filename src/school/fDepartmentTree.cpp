#include "fDepartmentTree.h"

#include <QScopeGuard>

#include <memory>

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "cPreference.h"
#include "cStrings.h"
#include "dmMain.h"
#include "fDeptCheckProtocol.h"
#include "dmImagesShared.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The classes of the years from the filter on, with what the list shows of them. Classes of
// parallel 13 (the preparatory year) are written with "0" and those of parallel 0 with "13",
// as schools name them.
const char kListSQL[] =
    "select dpt.* from (select dp.department_id, dp.department_name, dp.parallel_id, "
    "dp.study_year_id, pr.parallel_name, cb.cabinet_name, dp.is_under_school, "
    "edl.educational_language_name, dp.pupil_count, dp.specialization, dsy.study_year_name, "
    "dp.study_plan_id, sp.study_plan_name, dp.alpha, dls.lesson_session_name, "
    "concat(case when dp.parallel_id = 13 then '0' when dp.parallel_id = 0 then '13' "
    "else dp.parallel_id::varchar end, '-', dp.alpha, ' (', dsy.study_year_name, ')') "
    "as shotdepname, ds.school_id, dp.rowid, ds.district_id, dp.xmin::text row_version "
    "from department dp "
    "join dict_parallel pr on pr.parallel_id = dp.parallel_id "
    "join dict_study_year dsy on dsy.study_year_id = dp.study_year_id "
    "left join cabinet cb on cb.cabinet_id = dp.cabinet_id "
    "left join dict_educational_language edl "
    "on edl.educational_language_id = dp.educational_language_id "
    "left join study_plan sp on sp.study_plan_id = dp.study_plan_id "
    "left join dict_school ds on ds.school_id = dp.school_id "
    "left join dict_lesson_session dls on dls.lesson_session_id = dp.lesson_session_id "
    "where dp.study_year_id >= coalesce(:study_year_filter, 0)) dpt";

// The same restricted to one study year and parallel; the short name plain.
const char kRestrictedListSQL[] =
    "select dpt.* from (select dp.department_id, dp.department_name, dp.parallel_id, "
    "dp.study_year_id, pr.parallel_name, cb.cabinet_name, dp.is_under_school, "
    "edl.educational_language_name, dp.pupil_count, dp.specialization, dsy.study_year_name, "
    "dp.study_plan_id, sp.study_plan_name, dp.alpha, dls.lesson_session_name, "
    "concat(dp.parallel_id, '-', dp.alpha, ' (', dsy.study_year_name, ')') as shotdepname, "
    "ds.school_id, dp.rowid, ds.district_id, dp.xmin::text row_version "
    "from department dp "
    "join dict_parallel pr on pr.parallel_id = dp.parallel_id "
    "join dict_study_year dsy on dsy.study_year_id = dp.study_year_id "
    "left join cabinet cb on cb.cabinet_id = dp.cabinet_id "
    "left join dict_educational_language edl "
    "on edl.educational_language_id = dp.educational_language_id "
    "left join study_plan sp on sp.study_plan_id = dp.study_plan_id "
    "left join dict_school ds on ds.school_id = dp.school_id "
    "left join dict_lesson_session dls on dls.lesson_session_id = dp.lesson_session_id "
    "where dp.study_year_id >= coalesce(:study_year_filter, 0) "
    "and dp.study_year_id = coalesce(:study_year_id, 0) "
    "and dp.parallel_id = coalesce(:parallel_id, 0)) dpt";

const char kTreeSQL[] =
    "select dp.department_id, pr.parallel_id, ds.school_id, dp.study_year_id, ds.district_id "
    "from department dp join dict_parallel pr on pr.parallel_id = dp.parallel_id "
    "left join dict_school ds on ds.school_id = dp.school_id "
    "where dp.study_year_id >= coalesce(:STUDY_YEAR_FILTER, 0)";

const char kRestrictedTreeSQL[] =
    "select dp.department_id, pr.parallel_id, ds.school_id, dp.study_year_id, ds.district_id "
    "from department dp join dict_parallel pr on pr.parallel_id = dp.parallel_id "
    "left join dict_school ds on ds.school_id = dp.school_id "
    "where dp.study_year_id >= coalesce(:STUDY_YEAR_FILTER, 0) "
    "and dp.study_year_id = coalesce(:study_year_id, 0) "
    "and dp.parallel_id = coalesce(:parallel_id, 0)";

// The class and what is its own go in one call; the server checks first that no record of
// another area names the class.
const char kDeleteSQL[] =
    "begin pck_department.department_delete(i_department_id => :department_id, "
    "i_row_version => :old_row_version); end;";

const char kEmployeeSQL[] =
    "select concat_ws(' ', e.last_name, e.first_name, e.middle_name) pib "
    "from employee e where e.department_id = :department_id limit 1";
const char kHistEmployeeSQL[] =
    "select concat_ws(' ', e.last_name, e.first_name, e.middle_name) pib "
    "from employee e where e.employee_id = (select max(he.employee_id) from hist_employee he "
    "where he.department_id = :department_id)";

// Images of the product's list (the shared pictures of the template stand below them).

} // namespace

TDepartmentWindows& DepartmentWindows() {
  static TDepartmentWindows windows;
  return windows;
}

TfrmDepartmentTree::TfrmDepartmentTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmDepartmentTree");
  setWindowTitle("Навчальні класи");
  ftFilterTree()->SetTreeID(500);
  ftFilterTree()->SQLBaseTableAlias = "dpt";
  ftFilterTree()->SetSQL({kTreeSQL});
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", QVariant());

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("study_year_filter", ora::VarType::Integer);
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by dpt.department_name"}));
  list->SQLDelete = kDeleteSQL;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { odsListAfterScroll(); };

  dbgMain()->SetColumns(
      {grids::TColumn("DEPARTMENT_ID").Title("Код класу").Hidden(),
       grids::TColumn("DEPARTMENT_NAME").Title("Назва").Width(120),
       grids::TColumn("SHOTDEPNAME").Title("Фактична назва").Width(120),
       grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Width(90),
       grids::TColumn("STUDY_PLAN_NAME").Title("Навчальний план").Width(160),
       grids::TColumn("PUPIL_COUNT").Title("Планова кількість учнів").Width(90),
       grids::TColumn("CABINET_NAME").Title("Кабінет").Width(160),
       grids::TColumn("LESSON_SESSION_NAME").Title("Зміна").Width(100),
       grids::TColumn("SPECIALIZATION").Title("Спеціалізація").Hidden()});
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { dbgMainDblClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    return created;
  };
  biDepartmentAdd_ = item("biDepartmentAdd", "Додати навчальний клас", forms::kImageAdd);
  biDepartmentAdd_->setShortcut(QKeySequence(Qt::Key_Insert));
  biDepartmentCopy_ = item("biDepartmentCopy", "Скопіювати навчальний клас", forms::kImageCopy);
  biDepartmentEdit_ = item("biDepartmentEdit", "Редагувати навчальний клас", forms::kImageEdit);
  biDepartmentEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDeleteDepartment_ = item("biDeleteDepartment", "Видалити навчальний клас", forms::kImageDelete);
  biDeleteDepartment_->setShortcut(QKeySequence(Qt::Key_Delete));
  bicContainer()->AddSeparator();
  biStudyPlan_ = item("biStudyPlan", "Навчальний план", -1);
  bicContainer()->AddSeparator();
  biTransferWizard_ = item("biTransferWizard",
                           "Майстер створення навчальних класів на наступний навчальний рік", -1);
  for (forms::TTBItem* shortcutItem : {biDepartmentAdd_, biDepartmentEdit_, biDeleteDepartment_})
    shortcutItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addActions({biDepartmentAdd_, biDepartmentEdit_, biDeleteDepartment_});

  connect(biDepartmentAdd_, &QAction::triggered, this, [this] { biDepartmentAddClick(); });
  connect(biDepartmentCopy_, &QAction::triggered, this, [this] { biDepartmentCopyClick(); });
  connect(biDepartmentEdit_, &QAction::triggered, this, [this] { biDepartmentEditClick(); });
  connect(biDeleteDepartment_, &QAction::triggered, this,
          [this] { biDeleteDepartmentClick(); });
  connect(biStudyPlan_, &QAction::triggered, this, [this] { biStudyPlanClick(); });
  connect(biTransferWizard_, &QAction::triggered, this, [this] { biTransferWizardClick(); });
}

TfrmDepartmentTree::~TfrmDepartmentTree() { delete checkProtocol_.data(); }

void TfrmDepartmentTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  QVariant filter;
  if (const prefs::TPreference* preference = GetPreference()) {
    const double year = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (year > 0) filter = int(year);
  }
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", filter);
  odsList()->SetVariable("study_year_filter", filter);
  SetBaseCaption("Навчальні класи");
}

void TfrmDepartmentTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  RefreshItemsState();
}

void TfrmDepartmentTree::RestrictTo(const QStringList& columns, const QStringList& variables,
                                    const QVariantList& values) {
  // The statements are the program's own: only the two restrictions its callers use exist.
  if (columns != QStringList{"dp.study_year_id", "dp.parallel_id"} ||
      variables.size() != 2 || values.size() != 2 ||
      variables[0].compare("study_year_id", Qt::CaseInsensitive) != 0 ||
      variables[1].compare("parallel_id", Qt::CaseInsensitive) != 0)
    throw ora::Exception(QStringLiteral(
        "Список класів обмежується лише навчальним роком і паралеллю (dp.study_year_id, "
        "dp.parallel_id)."));
  ftFilterTree()->SetSQL({kRestrictedTreeSQL});
  odsList()->SQL = {kRestrictedListSQL, ":filter_str", ":order_by"};
  for (int i = 0; i < 2; ++i) {
    const QVariant value = values[i].isNull() ? QVariant() : QVariant(values[i].toInt());
    isTreePipelineDOA()->SetVariable(variables[i].toLower(), value);
    odsList()->DeclareVariable(variables[i].toLower(), ora::VarType::Integer);
    odsList()->SetVariable(variables[i].toLower(), value);
  }
}

void TfrmDepartmentTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  RestoreTreePosition(ftFilterTree());
}

bool TfrmDepartmentTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

QString TfrmDepartmentTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

void TfrmDepartmentTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biDepartmentAdd_) return;
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  const bool school = !shell::IsNotSchool();
  const bool empty = listEmpty();
  const TDepartmentWindows& windows = DepartmentWindows();
  const bool canAdd = administrator && school;
  biDepartmentAdd_->setEnabled(canAdd && windows.Add);
  biDepartmentCopy_->setEnabled(canAdd && !empty && windows.Copy);
  biDeleteDepartment_->setEnabled(canAdd && !empty);
  biTransferWizard_->setEnabled(canAdd && !empty && windows.TransferWizard);
  biDepartmentEdit_->setEnabled(!empty && windows.Edit);
  biStudyPlan_->setEnabled(canAdd && windows.StudyPlan &&
                           !currentValue("STUDY_PLAN_ID").isEmpty());
  biDepartmentAdd_->setVisible(administrator && windows.Add);
  biDepartmentCopy_->setVisible(administrator && windows.Copy);
  biDeleteDepartment_->setVisible(administrator);
  biTransferWizard_->setVisible(administrator && windows.TransferWizard);
  biDepartmentEdit_->setVisible(bool(windows.Edit));
  biStudyPlan_->setVisible(bool(windows.StudyPlan));
}

void TfrmDepartmentTree::odsListAfterScroll() { RefreshItemsState(); }

void TfrmDepartmentTree::dbgMainDblClick() {
  if (IsModal()) {
    SelectRecord();
    return;
  }
  if (biDepartmentEdit_->isEnabled()) biDepartmentEdit_->trigger();
}

void TfrmDepartmentTree::biDepartmentAddClick() {
  if (DepartmentWindows().Add) DepartmentWindows().Add(biDepartmentAdd_);
}

void TfrmDepartmentTree::biDepartmentCopyClick() {
  if (listEmpty() || !DepartmentWindows().Copy) return;
  if (klarn::MessageDlg("Скопіювати навчальний клас?", klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  DepartmentWindows().Copy(currentValue("DEPARTMENT_ID"), biDepartmentCopy_);
}

void TfrmDepartmentTree::biDepartmentEditClick() {
  if (listEmpty() || !DepartmentWindows().Edit) return;
  DepartmentWindows().Edit(currentValue("DEPARTMENT_ID"), biDepartmentEdit_);
}

void TfrmDepartmentTree::biStudyPlanClick() {
  const QString plan = currentValue("STUDY_PLAN_ID");
  if (plan.isEmpty() || !DepartmentWindows().StudyPlan) return;
  DepartmentWindows().StudyPlan(plan, biStudyPlan_);
}

void TfrmDepartmentTree::biTransferWizardClick() {
  if (DepartmentWindows().TransferWizard) DepartmentWindows().TransferWizard(biTransferWizard_);
}

QString TfrmDepartmentTree::employeeLinkMessage(const QString& errorText,
                                                const QString& departmentId) const {
  if (!errorText.contains("EMPLOYEE", Qt::CaseInsensitive)) return {};
  QString message;
  auto name = [&](const char* sql) {
    return OraQueryGetValue(QString::fromUtf8(sql), {"PIB"}, odsList()->Session,
                            {departmentId}, {"department_id"})
        .toString();
  };
  if (errorText.contains("DEPAR_EMPLOYEE", Qt::CaseInsensitive))
    message = QString("Спочатку видаліть дані про керування класом\n\rз анкети співробітника [%1]")
                  .arg(name(kEmployeeSQL));
  if (errorText.contains("DEPAR_HIST_EMPLOYEE", Qt::CaseInsensitive))
    message = QString("Спочатку видаліть запис про керування класом\n\rз історії співробітника [%1]")
                  .arg(name(kHistEmployeeSQL));
  return message;
}

void TfrmDepartmentTree::biDeleteDepartmentClick() {
  if (listEmpty()) return;
  const QString id = currentValue("DEPARTMENT_ID");
  const QString name = currentValue("DEPARTMENT_NAME");
  if (klarn::MessageDlg(QString("Увага! При видаленні навчального класу: %1, \r\nбудуть також "
                                "видалені пов'язані з ним записи!")
                            .arg(name),
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleDataSetEx* list = odsList();
  try {
    list->Delete();
    ApplyDataSetUpdates({list}, true, true);
  } catch (const ora::EOracleError& e) {
    // The row comes back: the server kept the class.
    CancelDataSetUpdates({list}, true);
    list->Locate("DEPARTMENT_ID", {id});
    RefreshItemsState();
    if (IsSuspectedError(e, {"cnstErrorDeptLinkExistNumber"})) {
      // "Детальніше" answers 1: the check protocol names what still holds the class.
      if (klarn::MessageDlg(GetOraExceptMessage(e.message()), klarn::mtError,
                            {klarn::mbClose, klarn::mbDetail}) == 1)
        ShowDepartmentCheck(checkProtocol_, nullptr, "Помилка при видаленні класу " + name, id);
      return;
    }
    // The words of a refusal are read from the server: no transaction stays behind them.
    const auto endTransaction = qScopeGuard([list] {
      if (list->Session && list->Session->InTransaction()) list->Session->Rollback();
    });
    if (ShowSuspectedError(e, {QVariantList{"FK_STUDY_GROUP_SCHEDULE", 2292},
                               QVariantList{"FK_STUDY_GROUP_LESSON", 2292},
                               QVariantList{"FK_STUDY_GROUP_GR_TEACH_DISC", 2292},
                               QVariantList{"FK_STUDY_GROUP_SGROUP_DISC", 2292},
                               QVariantList{"FK_DEPARTMENT_PUPIL", 2292}}))
      return;
    if (e.ErrorCode() == 2292) {
      const QString message = employeeLinkMessage(e.message(), id);
      if (!message.isEmpty()) {
        klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
        return;
      }
    }
    // The class deleted, changed or held locked by another user since the list read it.
    if (ShowSuspectedError(e, {"cnstErrDeptChanged"}) || HandleCommonExceptions(this, e)) return;
    throw;
  }
  RefreshItemsState();
}

// ---- openers ---------------------------------------------------------------------------------

namespace {

int runPicker(TfrmDepartmentTree& form, TStrings& list, QString& parallel, bool multiSelect) {
  form.SetSelectMode(multiSelect);
  form.SetButtonsKind(2);
  form.dbgMain()->SetMultiSelect(multiSelect);
  form.ActivateTree();
  const int result = form.ShowModal();
  if (result == klarn::mrOk) {
    AddGridSelectionToList(&list, form.dbgMain(), "DEPARTMENT_ID", "DEPARTMENT_NAME");
    if (!multiSelect && form.odsList()->Active() && !form.odsList()->IsEmpty())
      parallel = form.odsList()->FieldByName("PARALLEL_ID")->AsString();
  }
  return result;
}

} // namespace

int DepartmentTreeModalExecute(TStrings& list, QString& parallel, bool multiSelect) {
  std::unique_ptr<TfrmDepartmentTree> form(forms::CreateForm<TfrmDepartmentTree>());
  return runPicker(*form, list, parallel, multiSelect);
}

int DepartmentTreeModalExecuteEx(TStrings& list, QString& parallel, bool multiSelect,
                                 const QStringList& columns, const QStringList& variables,
                                 const QVariantList& values) {
  std::unique_ptr<TfrmDepartmentTree> form(forms::CreateForm<TfrmDepartmentTree>());
  form->RestrictTo(columns, variables, values);
  return runPicker(*form, list, parallel, multiSelect);
}

TfrmDepartmentTree* DepartmentTreeExecute(QAction* item) {
  auto* form = grids::CreateListWindow<TfrmDepartmentTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace school
