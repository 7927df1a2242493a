#include "fDivisionTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fDivisionEditor.h"
#include "fDivisionWizard.h"
#include "dmImagesShared.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The divisions of the years from the filter on, with what the list shows of them. Every
// division names its type, year, language, cabinet, direction and profile (the server keeps
// them required); the school is outer-joined so that a division is never hidden by it.
const char kListSQL[] =
    "select dv.* from (select concat(d.division_name, ' (', dsy.study_year_name, ')') "
    "as division_name, d.division_short_name, d.pupil_count, d.division_id, d.study_year_id, "
    "dsy.study_year_name, d.educational_language_id, del.educational_language_name, "
    "d.division_type_id, ddt.division_type_name, d.cabinet_id, c.cabinet_name, d.school_id, "
    "ddd.division_direction_id, ddd.division_direction_name, ddp.division_profile_id, "
    "ddp.division_profile_name, d.is_under_school, ds.district_id, d.rowid, "
    "d.xmin::text row_version "
    "from division d "
    "join dict_study_year dsy on dsy.study_year_id = d.study_year_id "
    "join dict_educational_language del "
    "on del.educational_language_id = d.educational_language_id "
    "join dict_division_type ddt on ddt.division_type_id = d.division_type_id "
    "join dict_division_direction ddd on ddd.division_direction_id = d.division_direction_id "
    "join dict_division_profile ddp on ddp.division_profile_id = d.division_profile_id "
    "join cabinet c on c.cabinet_id = d.cabinet_id "
    "left join dict_school ds on ds.school_id = d.school_id "
    "where d.study_year_id >= coalesce(:study_year_filter, 0)) dv";

const char kTreeSQL[] =
    "select d.division_id, d.study_year_id, d.educational_language_id, d.division_type_id, "
    "d.cabinet_id, d.school_id, d.division_direction_id, d.division_profile_id, "
    "ds.district_id, d.rowid "
    "from division d left join dict_school ds on ds.school_id = d.school_id "
    "where d.study_year_id >= coalesce(:STUDY_YEAR_FILTER, 0)";

const char kDeleteSQL[] =
    "begin pck_division.division_delete(i_division_id => :division_id, "
    "i_row_version => :old_row_version); end;";

// Images of the product's list (the shared pictures of the template stand below them).

} // namespace

TfrmDivisionTree::TfrmDivisionTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmDivisionTree");
  setWindowTitle("ГПД, гуртки, факультативи");
  setToolTip("ГПД, гуртки, факультативи");
  resize(779, 285);
  setMinimumSize(360, 160);
  ftFilterTree()->SetTreeID(1200);
  ftFilterTree()->SQLBaseTableAlias = "dv";
  ftFilterTree()->SetSQL({kTreeSQL});
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", QVariant());

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("study_year_filter", ora::VarType::Integer);
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by dv.division_name"}));
  list->SQLDelete = kDeleteSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("DIVISION_ID").Hidden(),
       grids::TColumn("DIVISION_NAME").Title("Назва").Width(90).ReadOnly(),
       grids::TColumn("DIVISION_SHORT_NAME").Title("Коротка назва").Width(74).ReadOnly(),
       grids::TColumn("DIVISION_TYPE_NAME")
           .Title("Тип ГПД, гуртка, факультативу")
           .Width(61)
           .ReadOnly(),
       grids::TColumn("CABINET_NAME").Title("Кабінет").Width(63).ReadOnly(),
       grids::TColumn("PUPIL_COUNT").Title("Планова кількість учнів").Width(69).ReadOnly(),
       grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Hidden(),
       grids::TColumn("EDUCATIONAL_LANGUAGE_NAME").Title("Мова навчання").Hidden(),
       grids::TColumn("IS_UNDER_SCHOOL").Title("Дошкільна установа").CheckBox().Hidden(),
       grids::TColumn("DIVISION_DIRECTION_NAME").Title("Направленість").Width(80).ReadOnly(),
       grids::TColumn("DIVISION_PROFILE_NAME").Title("Профіль").Width(120).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (biDivisionUpdate_->isEnabled()) biDivisionUpdate_->trigger();
  };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    return created;
  };
  biDivisionAdd_ = item("biDivisionAdd", "Додати ГПД, гурток, факультатив", forms::kImageAdd);
  biDivisionAdd_->setShortcut(QKeySequence(Qt::Key_Insert));
  biDivisionUpdate_ =
      item("biDivisionUpdate", "Редагувати ГПД, гурток, факультатив", forms::kImageEdit);
  biDivisionUpdate_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDivisionDelete_ =
      item("biDivisionDelete", "Видалити ГПД, гурток, факультатив", forms::kImageDelete);
  biDivisionDelete_->setShortcut(QKeySequence(Qt::Key_Delete));
  bicContainer()->AddSeparator();
  biDivisionWizard_ = item(
      "biDivisionWizard",
      "Майстер створення ГПД, гуртків, факультативів на наступний навчальний рік", -1);
  for (forms::TTBItem* shortcutItem : {biDivisionAdd_, biDivisionUpdate_, biDivisionDelete_})
    shortcutItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addActions({biDivisionAdd_, biDivisionUpdate_, biDivisionDelete_});

  connect(biDivisionAdd_, &QAction::triggered, this, [this] { biDivisionAddClick(); });
  connect(biDivisionUpdate_, &QAction::triggered, this, [this] { biDivisionUpdateClick(); });
  connect(biDivisionDelete_, &QAction::triggered, this, [this] { biDivisionDeleteClick(); });
  connect(biDivisionWizard_, &QAction::triggered, this, [this] { biDivisionWizardClick(); });
}

void TfrmDivisionTree::applyStudyYearFilter() {
  QVariant filter;
  if (const prefs::TPreference* preference = GetPreference()) {
    const double year = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (year > 0) filter = int(year);
  }
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", filter);
  odsList()->SetVariable("study_year_filter", filter);
}

void TfrmDivisionTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  applyStudyYearFilter();
  SetBaseCaption("ГПД, гуртки, факультативи");
}

void TfrmDivisionTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  RefreshItemsState();
}

void TfrmDivisionTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

void TfrmDivisionTree::RefreshTree(tree::TisTree* tree) {
  // "Поновити дані" takes the filter year anew and comes back to the current division.
  const QString current = currentValue("DIVISION_ID");
  applyStudyYearFilter();
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  if (!current.isEmpty() && odsList()->Active()) odsList()->Locate("DIVISION_ID", {current});
  RefreshItemsState();
}

bool TfrmDivisionTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

QString TfrmDivisionTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

void TfrmDivisionTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biDivisionAdd_) return;
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  const bool school = !shell::IsNotSchool();
  const bool empty = listEmpty();
  biDivisionAdd_->setEnabled(administrator && school);
  biDivisionAdd_->setVisible(administrator);
  biDivisionUpdate_->setEnabled(!empty);
  biDivisionDelete_->setEnabled(!empty && biDivisionAdd_->isEnabled());
  biDivisionDelete_->setVisible(administrator);
  biDivisionWizard_->setEnabled(!empty && biDivisionAdd_->isEnabled());
  biDivisionWizard_->setVisible(administrator);
}

void TfrmDivisionTree::biDivisionAddClick() {
  if (biDivisionAdd_->isEnabled()) DivisionAddExecute(biDivisionAdd_);
}

void TfrmDivisionTree::biDivisionUpdateClick() {
  if (listEmpty()) return;
  DivisionEditorExecute(currentValue("DIVISION_ID"), biDivisionUpdate_);
}

void TfrmDivisionTree::biDivisionWizardClick() {
  if (biDivisionWizard_->isEnabled()) DivisionWizardExecute(biDivisionWizard_);
}

void TfrmDivisionTree::biDivisionDeleteClick() {
  if (listEmpty() || !biDivisionDelete_->isEnabled()) return;
  const QString id = currentValue("DIVISION_ID");
  if (klarn::MessageDlg("Увага! Видалення з довідника ГПД, гуртків, факультативів запису " +
                            currentValue("DIVISION_SHORT_NAME") +
                            "\rпризведе до видалення пов'язаних записів в Анкетах працівників "
                            "та учнів. \rВидалити записи?",
                        klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleDataSetEx* list = odsList();
  list->Delete();
  if (!ApplyUpdatesWithMessage({list}, true, true)) {
    // The server kept the division: its row comes back.
    CancelDataSetUpdates({list}, true);
    list->Locate("DIVISION_ID", {id});
  }
  RefreshItemsState();
}

TfrmDivisionTree* DivisionTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmDivisionTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
    form->RefreshItemsState();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace school
