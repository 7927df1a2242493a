#include "fStudyPlanTree.h"

#include <functional>
#include <memory>

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmMain.h"
#include "dmImagesShared.h"
#include "fSLC.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uStudyPlanWindows.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

#define TAVN_PLAN_LIST_HEAD                                                                    \
  "select spl.*, spl.aa as \"ROWID\" from ("                                                    \
  "select sp.school_id, ds.school_name, sp.rowid as aa, sp.study_plan_id, "                    \
  "sp.study_plan_typical_id, sp.study_plan_name, sp.study_year_id as study_plan_year_id, "     \
  "ds.district_id, dsy.study_year_name as study_plan_year_nm, 0 as type_plan_id, "            \
  "'Навчальний' as type_plan_name, 'Навчальний план' as vctype_plan, 0 as is_centralized, "   \
  "dp.parallel_name, dp.parallel_id, 1 as is_used, sp.xmin::text as row_version "              \
  "from study_plan sp "                                                                         \
  "join dict_school ds on ds.school_id = sp.school_id "                                       \
  "join dict_study_year dsy on dsy.study_year_id = sp.study_year_id "                         \
  "join dict_parallel dp on dp.parallel_id = sp.parallel_id "
#define TAVN_PLAN_LIST_TAIL                                                                    \
  "union all "                                                                                  \
  "select spt.school_id, ds.school_name, spt.rowid, spt.study_plan_typical_id, "              \
  "spt.study_plan_typical_id, spt.study_plan_typical_name, spt.study_year_id, "               \
  "ds.district_id, dsy.study_year_name, 1, 'Типовий', 'Типовий план', spt.is_centralized, "   \
  "null, null, spt.is_used, spt.xmin::text "                                                     \
  "from study_plan_typical spt "                                                                \
  "join dict_study_year dsy on dsy.study_year_id = spt.study_year_id "                        \
  "left join dict_school ds on ds.school_id = spt.school_id "                                 \
  "where 1 = :is_show_typical_plan and spt.is_used >= :is_hide_unused) spl"
// The plans of one study year and parallel only (a class's own): the picker of the class
// editor.
#define TAVN_PLAN_RESTRICTION                                                                  \
  "where sp.study_year_id = coalesce(:restrict_year_id, 0) "                                   \
  "and sp.parallel_id = coalesce(:restrict_parallel_id, -1) "

// Study plans and typical plans in one list: each row carries the row locator of its own
// table. Typical plans only with :is_show_typical_plan = 1, and only those in use with
// :is_hide_unused = 1.
const char kListSQL[] = TAVN_PLAN_LIST_HEAD TAVN_PLAN_LIST_TAIL;
const char kRestrictedListSQL[] = TAVN_PLAN_LIST_HEAD TAVN_PLAN_RESTRICTION TAVN_PLAN_LIST_TAIL;

#define TAVN_PLAN_TREE_HEAD                                                                    \
  "select pck_setting.get_school_id() as school_id, sp.study_plan_id, sp.study_plan_name, "   \
  "0 as type_plan_id, 'Навчальний' as type_plan_name, 'Навчальний план' as vctype_plan, "     \
  "0 as is_centralized, sp.study_year_id as study_plan_year_id, sp.parallel_id "              \
  "from study_plan sp "
#define TAVN_PLAN_TREE_TAIL                                                                    \
  "union all "                                                                                  \
  "select pck_setting.get_school_id(), spt.study_plan_typical_id, "                           \
  "spt.study_plan_typical_name, 1, 'Типовий', 'Типовий план', spt.is_centralized, "           \
  "spt.study_year_id, null "                                                                    \
  "from study_plan_typical spt "                                                                \
  "where 1 = :IS_SHOW_TYPICAL_PLAN and spt.is_used >= :IS_HIDE_UNUSED"

// In a school every plan counts under the installation's school.
const char kTreeSQL[] = TAVN_PLAN_TREE_HEAD TAVN_PLAN_TREE_TAIL;
const char kRestrictedTreeSQL[] = TAVN_PLAN_TREE_HEAD TAVN_PLAN_RESTRICTION TAVN_PLAN_TREE_TAIL;

// The texts of an education department's installation, kept in the window's string
// container: plans under their schools and districts, a typical plan of no school (a
// centralised one) under district 1.
const char kDepartmentTreeSQL[] =
    "-- plans under their schools; a typical plan of no school under district 1\n"
    "select ds.school_id, sp.study_plan_id, sp.study_plan_name, 0 as type_plan_id,\n"
    "       'Навчальний' as type_plan_name, 'Навчальний план' as vctype_plan,\n"
    "       0 as is_centralized, sp.study_year_id as study_plan_year_id, sp.parallel_id,\n"
    "       ds.district_id\n"
    "  from study_plan sp\n"
    "  left join dict_school ds on ds.school_id = sp.school_id\n"
    "union all\n"
    "select ds.school_id, spt.study_plan_typical_id, spt.study_plan_typical_name, 1,\n"
    "       'Типовий', 'Типовий план', spt.is_centralized, spt.study_year_id, null,\n"
    "       coalesce(ds.district_id, 1)\n"
    "  from study_plan_typical spt\n"
    "  left join dict_school ds on ds.school_id = spt.school_id\n"
    " where 1 = :IS_SHOW_TYPICAL_PLAN and spt.is_used >= :IS_HIDE_UNUSED";

const char kDepartmentListSQL[] =
    "-- the list of the plans of every school; a typical plan of no school under district 1\n"
    "select spl.*, spl.aa as \"ROWID\" from (\n"
    "select sp.school_id, ds.school_name, sp.rowid as aa, sp.study_plan_id,\n"
    "       sp.study_plan_typical_id, sp.study_plan_name,\n"
    "       sp.study_year_id as study_plan_year_id, ds.district_id,\n"
    "       dsy.study_year_name as study_plan_year_nm, 0 as type_plan_id,\n"
    "       'Навчальний' as type_plan_name, 'Навчальний план' as vctype_plan,\n"
    "       0 as is_centralized, dp.parallel_name, dp.parallel_id, 1 as is_used,\n"
    "       sp.xmin::text as row_version\n"
    "  from study_plan sp\n"
    "  join dict_school ds on ds.school_id = sp.school_id\n"
    "  join dict_study_year dsy on dsy.study_year_id = sp.study_year_id\n"
    "  join dict_parallel dp on dp.parallel_id = sp.parallel_id\n"
    "union all\n"
    "select spt.school_id, ds.school_name, spt.rowid, spt.study_plan_typical_id,\n"
    "       spt.study_plan_typical_id, spt.study_plan_typical_name, spt.study_year_id,\n"
    "       coalesce(ds.district_id, 1), dsy.study_year_name, 1, 'Типовий', 'Типовий план',\n"
    "       spt.is_centralized, null, null, spt.is_used, spt.xmin::text\n"
    "  from study_plan_typical spt\n"
    "  join dict_study_year dsy on dsy.study_year_id = spt.study_year_id\n"
    "  left join dict_school ds on ds.school_id = spt.school_id\n"
    " where 1 = :is_show_typical_plan and spt.is_used >= :is_hide_unused) spl";

// Each row carries the version of its own table's row, which the list's writes send back.
const char kUsedFlagSQL[] =
    "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_SET_IS_USED(:STUDY_PLAN_TYPICAL_ID, :IS_USED, "
    ":OLD_ROW_VERSION, :ROW_VERSION); end;";
const char kCopyStudyPlanSQL[] =
    "begin pck_study_plan.study_plan_copy(i_study_plan_id => :study_plan_id); end;";
const char kDeleteStudyPlanSQL[] =
    "begin pck_study_plan.study_plan_delete(i_study_plan_id => :study_plan_id, "
    "i_row_version => :row_version); end;";
const char kDeleteTypicalPlanSQL[] =
    "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_DELETE_by_ID(:STUDY_PLAN_ID, :ROW_VERSION); end;";
const char kCheckDeleteSQL[] =
    "select stext from (select PCK_STUDY_PLAN.IS_CAN_STUDY_PLAN_DELETE(:STUDY_PLAN_ID) stext "
    "from dual) chk where stext is not null";
const char kCopyTypicalPlanSQL[] =
    "begin pck_study_plan_typ_discipline.spt_copy(:Old_ID, :New_ID, :New_Name, :New_Year); end;";
const char kTypicalDisciplineCountSQL[] =
    "select count(sptd.discipline_id) result from study_plan_typ_discipline sptd, "
    "study_plan_typical spt where spt.study_plan_typical_id = sptd.study_plan_typical_id "
    "and sptd.study_plan_typical_id = :ID ";

// Images of the product's list (as the class list) and of the used toggle and hide item.
constexpr int kImageUsed = 92;
constexpr int kImageNotUsed = 93;
constexpr int kImageHide = 71;
constexpr int kImageShow = 72;

const char kHintHide[] = "Сховати ті, що не використовуються";
const char kHintShow[] = "Відобразити ті, що не використовуються";
const char kHintMakeUsed[] = "Зробити таким, що використовується";
const char kHintMakeUnused[] = "Зробити таким, що не використовується";

// ORGANIZATION_KIND as a number from 0 to 255; not set up (-1) counts as 255.
int organizationKind(const prefs::TPreference* preference) {
  if (!preference) return 255;
  bool ok = false;
  const int kind = preference->GetStrParamByName("ORGANIZATION_KIND").trimmed().toInt(&ok);
  if (!ok || kind < 0 || kind > 255) return 255;
  return kind;
}

} // namespace

TfrmStudyPlanTree::TfrmStudyPlanTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmStudyPlanTree");
  setWindowTitle("Навчальні плани");
  FormKey = "R0A9BQQ1LJUE";

  slContainer_ = new forms::TSLContainer(this);
  slContainer_->setObjectName("SLContainer");
  auto text = [this](const char* name, const char* sql) {
    auto* item = new forms::TSLCItem(this);
    item->setObjectName(QString::fromUtf8(name));
    item->SetText(QString::fromUtf8(sql));
    item->SetSLContainerName("SLContainer");
  };
  text("slcSQLRayonoTree", kDepartmentTreeSQL);
  text("slcSQLRayonoGrid", kDepartmentListSQL);

  ftFilterTree()->SetTreeID(400);
  ftFilterTree()->SQLBaseTableAlias = "spl";
  ftFilterTree()->SetSQL({kTreeSQL});
  isTreePipelineDOA()->SetVariable("IS_SHOW_TYPICAL_PLAN", 1);
  isTreePipelineDOA()->SetVariable("IS_HIDE_UNUSED", 0);

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("is_show_typical_plan", ora::VarType::Integer);
  list->DeclareVariable("is_hide_unused", ora::VarType::Integer);
  list->SetVariable("is_show_typical_plan", 1);
  list->SetVariable("is_hide_unused", 0);
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by study_plan_name"}));
  list->SQLUpdate = kUsedFlagSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { odsListAfterScroll(); };

  dbgMain()->SetColumns(
      {grids::TColumn("STUDY_PLAN_NAME").Title("Назва навчального плану").Width(260),
       grids::TColumn("STUDY_PLAN_YEAR_NM").Title("Навчальний рік").Width(90),
       grids::TColumn("VCTYPE_PLAN").Title("Тип плану").Width(110),
       grids::TColumn("IS_CENTRALIZED").Title("Чи централізований").Width(90).CheckBox(),
       grids::TColumn("SCHOOL_NAME").Title("Школа").Width(200).Hidden(),
       grids::TColumn("PARALLEL_NAME").Title("Паралель").Width(70),
       grids::TColumn("IS_USED").Title("Чи використовується").Width(90).CheckBox()});
  dbgMain()->SetMultiSelect(false);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { dbgMainDblClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setEnabled(false);
    bicContainer()->Add(created);
    return created;
  };
  biInsertStudyPlan_ = item("biInsertStudyPlan", "Додати навчальний план", forms::kImageAdd);
  biInsertStudyPlan_->setShortcut(QKeySequence(Qt::Key_Insert));
  biCopyStudyPlan_ = item("biCopyStudyPlan", "Дублікат навчального плану", forms::kImageCopy);
  biUpdateStudyPlan_ =
      item("biUpdateStudyPlan", "Редагувати навчальний план (Ctrl+Enter)", forms::kImageEdit);
  biUpdateStudyPlan_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biViewTypicalPlan_ = item("biViewTypicalPlan", "Перегляд типового плану (Ctrl+Enter)", -1);
  biViewTypicalPlan_->setVisible(false);
  biDeleteStudyPlan_ = item("biDeleteStudyPlan", "Видалити навчальний план", forms::kImageDelete);
  biDeleteStudyPlan_->setShortcut(QKeySequence(Qt::Key_Delete));
  bicContainer()->AddSeparator();
  biInsertTP_ = item("biInsertTP", "Додати типовий план", -1);
  biCopyTP_ = item("biCopyTP", "Дублікат типового плану", -1);
  biUpdateTP_ = item("biUpdateTP", "Редагувати типовий план", -1);
  biDeleteTP_ = item("biDeleteTP", "Видалити типовий план", -1);
  biUse_ = item("biUse", "Зробити таким, що використовується", kImageNotUsed);
  for (forms::TTBItem* shortcutItem : {biInsertStudyPlan_, biUpdateStudyPlan_, biDeleteStudyPlan_})
    shortcutItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addActions({biInsertStudyPlan_, biUpdateStudyPlan_, biDeleteStudyPlan_});

  bicView()->AddSeparator();
  biHideUnused_ = new forms::TTBItem("biHideUnused", kHintHide, kImageHide, bicView());
  biHideUnused_->setCheckable(true);
  biHideUnused_->setToolTip(kHintHide);
  bicView()->Add(biHideUnused_);

  connect(biInsertStudyPlan_, &QAction::triggered, this, [this] { biInsertStudyPlanClick(); });
  connect(biCopyStudyPlan_, &QAction::triggered, this, [this] { biCopyStudyPlanClick(); });
  connect(biUpdateStudyPlan_, &QAction::triggered, this, [this] { biUpdateStudyPlanClick(); });
  connect(biViewTypicalPlan_, &QAction::triggered, this, [this] { biViewTypicalPlanClick(); });
  connect(biDeleteStudyPlan_, &QAction::triggered, this, [this] { biDeleteStudyPlanClick(); });
  connect(biInsertTP_, &QAction::triggered, this, [this] { biInsertTPClick(); });
  connect(biCopyTP_, &QAction::triggered, this, [this] { biCopyTPClick(); });
  connect(biUpdateTP_, &QAction::triggered, this, [this] { biUpdateStudyPlanClick(); });
  connect(biDeleteTP_, &QAction::triggered, this, [this] { biDeleteTPClick(); });
  connect(biUse_, &QAction::triggered, this, [this] { biUseClick(); });
  connect(biHideUnused_, &QAction::triggered, this, [this] { biHideUnusedClick(); });
}

TfrmStudyPlanTree::~TfrmStudyPlanTree() = default;

void TfrmStudyPlanTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Навчальні плани");
}

void TfrmStudyPlanTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  RefreshItemsState();
}

void TfrmStudyPlanTree::TakeSelection() {
  picked_.Clear();
  AddGridSelectionToList(&picked_, dbgMain(), "STUDY_PLAN_ID", "STUDY_PLAN_NAME");
}

void TfrmStudyPlanTree::ApplyDepartmentTexts() {
  if (organizationKind(GetPreference()) >= 2) return;
  const int school = dbgMain()->FindColumn("SCHOOL_NAME");
  if (school >= 0) dbgMain()->SetColumnVisible(school, true);
  ftFilterTree()->SetSQL({slContainer_->FindItem("slcSQLRayonoTree")->Text()});
  odsList()->SQL = {slContainer_->FindItem("slcSQLRayonoGrid")->Text(), ":filter_str",
                    ":order_by"};
  SetShowTypical(true);
}

void TfrmStudyPlanTree::SetShowTypical(bool show) {
  isTreePipelineDOA()->SetVariable("IS_SHOW_TYPICAL_PLAN", show ? 1 : 0);
  odsList()->SetVariable("is_show_typical_plan", show ? 1 : 0);
}

void TfrmStudyPlanTree::SetHideUnused(bool hide) {
  isTreePipelineDOA()->SetVariable("IS_HIDE_UNUSED", hide ? 1 : 0);
  odsList()->SetVariable("is_hide_unused", hide ? 1 : 0);
}

void TfrmStudyPlanTree::RestrictTo(const QVariant& studyYearId, const QVariant& parallelId) {
  ftFilterTree()->SetSQL({kRestrictedTreeSQL});
  odsList()->SQL = {kRestrictedListSQL, ":filter_str", ":order_by"};
  const QVariant year = studyYearId.isNull() ? QVariant() : QVariant(studyYearId.toInt());
  const QVariant parallel = parallelId.isNull() ? QVariant() : QVariant(parallelId.toInt());
  isTreePipelineDOA()->SetVariable("RESTRICT_YEAR_ID", year);
  isTreePipelineDOA()->SetVariable("RESTRICT_PARALLEL_ID", parallel);
  odsList()->DeclareVariable("restrict_year_id", ora::VarType::Integer);
  odsList()->DeclareVariable("restrict_parallel_id", ora::VarType::Integer);
  odsList()->SetVariable("restrict_year_id", year);
  odsList()->SetVariable("restrict_parallel_id", parallel);
}

void TfrmStudyPlanTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  RestoreTreePosition(ftFilterTree());
}

void TfrmStudyPlanTree::PickedPlan(QString& id, QString& name) const {
  id.clear();
  name.clear();
  if (picked_.IsEmpty()) return;
  id = picked_.Objects(0).toString().left(12);
  name = picked_.Strings(0);
}

bool TfrmStudyPlanTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

QString TfrmStudyPlanTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

QVariant TfrmStudyPlanTree::Study_plan_id() const {
  return listEmpty() ? QVariant(QString()) : odsList()->FieldByName("STUDY_PLAN_ID")->Value();
}

QVariant TfrmStudyPlanTree::Study_plan_typical_id() const {
  return listEmpty() ? QVariant(QString())
                     : odsList()->FieldByName("STUDY_PLAN_TYPICAL_ID")->Value();
}

bool TfrmStudyPlanTree::currentIsTypical() const { return currentValue("TYPE_PLAN_ID") == "1"; }

bool TfrmStudyPlanTree::currentIsStudyPlan() const {
  return !listEmpty() && currentValue("TYPE_PLAN_ID") == "0";
}

QIcon TfrmStudyPlanTree::editorIcon() const { return windowIcon(); }

void TfrmStudyPlanTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biInsertStudyPlan_) return;
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  const bool editable = !ViewOnly();
  const bool typical = currentIsTypical();
  const bool studyPlan = currentIsStudyPlan();
  const TStudyPlanWindows& windows = StudyPlanWindows();
  const bool planEditor = bool(windows.StudyPlanEditor);
  const bool typicalEditor = bool(windows.TypicalPlanEditor);
  if (organizationKind(preference) == shell::kOrganizationSchool) {
    biInsertStudyPlan_->setEnabled(typical && editable && planEditor);
    biCopyStudyPlan_->setEnabled(studyPlan && editable);
    biDeleteStudyPlan_->setEnabled(studyPlan && editable);
    biUpdateStudyPlan_->setEnabled(studyPlan && planEditor);
    biViewTypicalPlan_->setEnabled(studyPlan && typicalEditor);
    biInsertTP_->setEnabled(administrator && typicalEditor);
    biInsertTP_->setVisible(administrator);
    biCopyTP_->setEnabled(typical && editable);
    biCopyTP_->setVisible(administrator);
    biUpdateTP_->setEnabled(typical && typicalEditor);
    biDeleteTP_->setEnabled(typical && administrator &&
                            currentValue("IS_CENTRALIZED") == "0");
    biDeleteTP_->setVisible(administrator);
    biUse_->setEnabled(typical && editable);
    for (forms::TTBItem* shown : {biInsertStudyPlan_, biCopyStudyPlan_, biDeleteStudyPlan_,
                                  biUpdateStudyPlan_, biUpdateTP_})
      shown->setVisible(true);
  } else {
    for (forms::TTBItem* hidden :
         {biInsertStudyPlan_, biCopyStudyPlan_, biDeleteStudyPlan_, biInsertTP_, biDeleteTP_})
      hidden->setVisible(false);
    biUpdateStudyPlan_->setVisible(true);
    biUpdateStudyPlan_->setEnabled(studyPlan && planEditor);
    biViewTypicalPlan_->setVisible(true);
    biViewTypicalPlan_->setEnabled(studyPlan && typicalEditor);
    biCopyTP_->setVisible(true);
    biUpdateTP_->setVisible(true);
    biUpdateTP_->setEnabled(typical && !listEmpty() && typicalEditor);
  }
  if (currentValue("IS_USED") == "0") {
    biUse_->SetImageIndex(kImageNotUsed);
    biUse_->setToolTip(kHintMakeUsed);
  } else {
    biUse_->SetImageIndex(kImageUsed);
    biUse_->setToolTip(kHintMakeUnused);
  }
}

void TfrmStudyPlanTree::odsListAfterScroll() { RefreshItemsState(); }

void TfrmStudyPlanTree::tmrRefreshTimer() {
  shell::TfrmTemplateTreeGridDatasetTavn::tmrRefreshTimer();
  RefreshItemsState();
}

void TfrmStudyPlanTree::dbgMainDblClick() {
  if (IsModal()) {
    SelectRecord();
    return;
  }
  if (biUpdateStudyPlan_->isEnabled()) {
    biUpdateStudyPlanClick();
  } else if (biUpdateTP_->isEnabled()) {
    biUpdateStudyPlanClick();
  }
}

void TfrmStudyPlanTree::biUpdateStudyPlanClick() {
  if (listEmpty()) return;
  const TStudyPlanWindows& windows = StudyPlanWindows();
  if (currentIsTypical()) {
    if (!windows.TypicalPlanEditor) return;
    windows.TypicalPlanEditor(
        currentValue("STUDY_PLAN_ID"),
        TCaptionTypicalPlan{currentValue("STUDY_PLAN_NAME"), currentValue("STUDY_PLAN_YEAR_NM")},
        editorIcon(), currentValue("IS_CENTRALIZED") == "1");
  } else {
    if (!windows.StudyPlanEditor) return;
    windows.StudyPlanEditor(currentValue("STUDY_PLAN_ID"), currentValue("STUDY_PLAN_TYPICAL_ID"),
                            false, editorIcon());
  }
}

void TfrmStudyPlanTree::biViewTypicalPlanClick() {
  if (!currentIsStudyPlan() || !StudyPlanWindows().TypicalPlanEditor) return;
  StudyPlanWindows().TypicalPlanEditor(
      currentValue("STUDY_PLAN_TYPICAL_ID"),
      TCaptionTypicalPlan{currentValue("STUDY_PLAN_NAME"), currentValue("STUDY_PLAN_YEAR_NM")},
      editorIcon(), false);
}

void TfrmStudyPlanTree::biInsertStudyPlanClick() {
  if (!currentIsTypical() || !StudyPlanWindows().StudyPlanEditor) return;
  const QString typicalId = currentValue("STUDY_PLAN_TYPICAL_ID");
  const int disciplines = OraQueryGetValue(kTypicalDisciplineCountSQL, {"RESULT"},
                                           odsList()->Session, {typicalId}, {"ID"})
                              .toInt();
  if (disciplines < 1) {
    klarn::MessageDlg("Типовий план, на основі якого створюється навчальний, є пустим.\r\n"
                      "Спочатку заповніть години типового плану",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  StudyPlanWindows().StudyPlanEditor(QString(), typicalId, true, editorIcon());
}

void TfrmStudyPlanTree::biCopyStudyPlanClick() {
  if (!currentIsStudyPlan()) return;
  if (klarn::MessageDlg(
          QString("Копіювати навчальний план \"%1\"?").arg(currentValue("STUDY_PLAN_NAME")),
          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleSession* session = odsList()->Session;
  try {
    OraQueryExecute(kCopyStudyPlanSQL, {"study_plan_id"}, session,
                    {currentValue("STUDY_PLAN_ID")});
    session->Commit();
  } catch (const ora::EOracleError& e) {
    session->Rollback();
    ShowDatabaseError(e);
    return;
  }
  refreshList();
}

bool TfrmStudyPlanTree::deleteCurrent(bool typical) {
  const QString id = currentValue("STUDY_PLAN_ID");
  ora::TOracleSession* session = odsList()->Session;
  if (!typical) {
    // The server's reason why the plan must stay; nothing is sent then.
    std::unique_ptr<ora::TOracleQuery> check =
        OraQueryOpen(kCheckDeleteSQL, {"STUDY_PLAN_ID"}, session, {id});
    if (!check->Eof()) {
      klarn::MessageDlg(check->Field("STEXT").toString(), klarn::mtError, {klarn::mbOK});
      return false;
    }
  }
  try {
    OraQueryExecute(typical ? kDeleteTypicalPlanSQL : kDeleteStudyPlanSQL,
                    {typical ? "STUDY_PLAN_ID" : "study_plan_id",
                     typical ? "ROW_VERSION" : "row_version"},
                    session, {id, currentValue("ROW_VERSION")});
    session->Commit();
  } catch (const ora::EOracleError& e) {
    session->Rollback();
    // A plan another user changed or deleted since the list read it: his message; the
    // refresh shows the plan as it now stands.
    if (HandleCommonExceptions(this, e)) {
      afterDelete();
      return false;
    }
    if (typical) {
      if (!ShowSuspectedError(e, {QVariantList{"FK_STD_PLAN_TYP_STD_PLAN", 2292},
                                  QVariantList{"FK_STUDY_PLAN_HIST_PUPIL", 2292},
                                  QVariantList{"FK_STUDY_PLAN_PUPIL", 2292}, "cnstErrDelTP"}))
        throw;
      afterDelete();
      return false;
    }
    // The server refused (its text is shown); the refresh shows the row again.
    if (!ShowSuspectedError(e, {"cnstErrCantDelStudyPlan", "cnstErrStudyPlanChanged"}))
      ShowDatabaseError(e);
    afterDelete();
    return false;
  }
  return true;
}

void TfrmStudyPlanTree::afterDelete() {
  refreshList();
  RefreshItemsState();
}

void TfrmStudyPlanTree::refreshList() { biRefreshTreeClick(); }

void TfrmStudyPlanTree::biDeleteStudyPlanClick() {
  if (!currentIsStudyPlan()) {
    RefreshItemsState();
    return;
  }
  if (klarn::MessageDlg("Видалити навчальний план [" + currentValue("STUDY_PLAN_NAME") + "]?",
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  if (deleteCurrent(false)) afterDelete();
}

void TfrmStudyPlanTree::biInsertTPClick() {
  if (!StudyPlanWindows().TypicalPlanEditor) return;
  StudyPlanWindows().TypicalPlanEditor(
      QString(), TCaptionTypicalPlan{"Новий типовий план", currentValue("STUDY_PLAN_YEAR_NM")},
      editorIcon(), false);
}

void TfrmStudyPlanTree::biCopyTPClick() {
  if (listEmpty() || !currentIsTypical()) {
    RefreshItemsState();
    return;
  }
  ora::TOracleSession* session = odsList()->Session;
  ora::TOracleQuery query(session);
  query.SQL = QStringList{kCopyTypicalPlanSQL};
  query.DeclareVariable("OLD_ID", ora::VarType::String);
  query.DeclareVariable("NEW_ID", ora::VarType::String);
  query.DeclareVariable("NEW_NAME", ora::VarType::String);
  query.DeclareVariable("NEW_YEAR", ora::VarType::Integer);
  query.SetVariable("OLD_ID", currentValue("STUDY_PLAN_ID"));
  try {
    query.Execute();
    session->Commit();
  } catch (const ora::EOracleError& e) {
    session->Rollback();
    if (!ShowSuspectedError(e, {"cnstErrCopyingNotTypical"})) throw;
    refreshList();
    return;
  }
  refreshList();
  const QString newId = query.GetVariable("NEW_ID").toString();
  const int year = query.GetVariable("NEW_YEAR").toInt();
  if (!StudyPlanWindows().TypicalPlanEditor) return;
  StudyPlanWindows().TypicalPlanEditor(
      newId,
      TCaptionTypicalPlan{query.GetVariable("NEW_NAME").toString(),
                          QString("%1/%2").arg(year).arg(year + 1)},
      editorIcon(), false);
}

void TfrmStudyPlanTree::biDeleteTPClick() {
  if (listEmpty() || !currentIsTypical()) {
    RefreshItemsState();
    return;
  }
  if (klarn::MessageDlg("Видалити типовий план [" + currentValue("STUDY_PLAN_NAME") + "]?",
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  if (deleteCurrent(true)) afterDelete();
}

void TfrmStudyPlanTree::biUseClick() {
  if (!currentIsTypical()) return;
  ora::TOracleDataSetEx* list = odsList();
  list->Edit();
  ora::TField* used = list->FieldByName("IS_USED");
  used->SetValue(used->AsInteger() == 0 ? 1 : 0);
  isSaveChanges();
  RefreshItemsState();
}

bool TfrmStudyPlanTree::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  bool result = true;
  try {
    if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
    ApplyDataSetUpdates({list}, true, true);
  } catch (const ora::EOracleError& e) {
    // The server's words are shown; the refused change is dropped, so that the row shows what
    // is stored and the change is not sent again with the next one.
    result = false;
    if (list->state() != ora::TOracleDataSet::dsBrowse) list->Cancel();
    CancelDataSetUpdates({list});
    ShowSaveError(e);
  }
  if (biHideUnused_->isChecked()) applyHideFilter();
  return result;
}

void TfrmStudyPlanTree::applyHideFilter() {
  if (listEmpty()) return;
  SetHideUnused(biHideUnused_->isChecked());
  RefreshTree(ftFilterTree());
}

void TfrmStudyPlanTree::biHideUnusedClick() {
  if (biHideUnused_->isChecked()) {
    biHideUnused_->SetImageIndex(kImageShow);
    biHideUnused_->setToolTip(kHintShow);
  } else {
    biHideUnused_->SetImageIndex(kImageHide);
    biHideUnused_->setToolTip(kHintHide);
  }
  applyHideFilter();
}

// ---- openers ---------------------------------------------------------------------------------

TfrmStudyPlanTree* StudyPlanTreeExecute(QAction* item) {
  auto* form = forms::CreateForm<TfrmStudyPlanTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ApplyDepartmentTexts();
    form->SetShowTypical(true);
    form->SetHideUnused(form->biHideUnused()->isChecked());
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

namespace {

bool runPicker(QString& studyPlanId, QString& studyPlanName,
               const std::function<void(TfrmStudyPlanTree&)>& restrict) {
  studyPlanId.clear();
  studyPlanName.clear();
  std::unique_ptr<TfrmStudyPlanTree> form(forms::CreateForm<TfrmStudyPlanTree>());
  form->SetSelectMode(false);
  form->SetButtonsKind(2);
  form->ApplyDepartmentTexts();
  if (restrict) restrict(*form);
  form->SetShowTypical(false);
  form->ActivateTree();
  if (form->ShowModal() != klarn::mrOk) return false;
  form->TakeSelection();
  form->PickedPlan(studyPlanId, studyPlanName);
  return !studyPlanId.isEmpty();
}

} // namespace

bool StudyPlanTreeModalExecute(QString& studyPlanId, QString& studyPlanName) {
  return runPicker(studyPlanId, studyPlanName, nullptr);
}

bool StudyPlanTreeModalExecuteEx(const QVariant& studyYearId, const QVariant& parallelId,
                                 QString& studyPlanId, QString& studyPlanName) {
  return runPicker(studyPlanId, studyPlanName, [&](TfrmStudyPlanTree& form) {
    form.RestrictTo(studyYearId, parallelId);
  });
}

} // namespace school
