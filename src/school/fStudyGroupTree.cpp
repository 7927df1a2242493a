#include "fStudyGroupTree.h"

#include <QAction>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fDivideEditor.h"
#include "fStudyGroupWizards.h"
#include "dmImagesShared.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "uColors.h"
#include "uDB.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The groups of the divisions of the classes of the years from the filter on (never the
// group that stands for the whole class). A class without a school is still listed.
const char kListSQL[] =
    "select sgl.* from (select sg.study_group_id, sg.study_group_name, sg.pupil_count, "
    "dsy.study_year_name, sg.department_id, d.parallel_id, d.study_year_id, "
    "d.department_name, sg.divide_id, div.divide_type_id, div.semester_id, div.divide_name, "
    "ds.semester_name, d.school_id, dss.district_id, ddt.divide_name as divide_type_name, "
    "sg.rowid, div.xmin::text as divide_version "
    "from study_group sg "
    "join department d on d.department_id = sg.department_id "
    "join dict_study_year dsy on dsy.study_year_id = d.study_year_id "
    "join divide div on div.divide_id = sg.divide_id "
    "join dict_semester ds on ds.semester_id = div.semester_id "
    "join dict_divide_type ddt on ddt.divide_type_id = div.divide_type_id "
    "left join dict_school dss on dss.school_id = d.school_id "
    "where dsy.study_year_id >= coalesce(:study_year_filter, 0) and sg.is_department = 0) sgl";

// Every class with every semester, and the division types its groups of that semester have.
const char kTreeSQL[] =
    "select d.study_year_id, d.parallel_id, d.department_id, d.school_id, t.divide_type_id, "
    "s.semester_id, dss.district_id "
    "from department d cross join dict_semester s "
    "left join dict_school dss on dss.school_id = d.school_id "
    "left join (select distinct sg.department_id, dv.semester_id, dv.divide_type_id "
    "from study_group sg join divide dv on dv.divide_id = sg.divide_id "
    "where sg.is_department = 0) t "
    "on t.department_id = d.department_id and t.semester_id = s.semester_id "
    "where d.study_year_id >= coalesce(:STUDY_YEAR_FILTER, 0)";

const char kGroupDiscSQL[] =
    "select gd.study_group_id, gd.discipline_id, gd.discipline_name, gd.district_id, "
    "gd.is_exists, gd.is_static_exists, gd.rowid "
    "from pck_study_group.get_group_disciplines(:study_group_id) gd order by discipline_name";

const char kInsertSQL[] =
    "begin pck_study_group.link_group_disc(i_study_group_id => :study_group_id, "
    "i_discipline_id => :discipline_id); end;";
const char kDeleteSQL[] =
    "begin pck_study_group.unlink_group_disc(i_study_group_id => :study_group_id, "
    "i_discipline_id => :discipline_id); end;";
// The division as the list read it (its version): one another user changed meanwhile is
// refused.
const char kDelDivideSQL[] =
    "begin :result := pck_study_group.divide_delete(i_divide_id => :divide_id, "
    "i_row_version => :divide_version); end;";

const char kScheduleQuestion[] = "Зміни можуть вплинути на розклад. Продовжити?";

constexpr int kDefaultDiscGridHeight = 400;

std::unique_ptr<ora::TOracleQuery> discQuery(const char* sql) {
  auto query = std::make_unique<ora::TOracleQuery>(dmMain ? dmMain->ossnMain : nullptr);
  query->SQL = QStringList{QString::fromUtf8(sql)};
  query->DeclareVariable("study_group_id", ora::VarType::String);
  query->DeclareVariable("discipline_id", ora::VarType::Integer);
  return query;
}

bool confirmed(const QString& text) {
  return klarn::MessageDlg(text, klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
         klarn::mrYes;
}

} // namespace

TfrmStudyGroupTree::TfrmStudyGroupTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmStudyGroupTree");
  setWindowTitle("Навчальні групи");
  HelpContext = 16;
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  ftFilterTree()->SetTreeID(1000);
  ftFilterTree()->SQLBaseTableAlias = "sgl";
  ftFilterTree()->SetSQL({kTreeSQL});
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", QVariant());

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("study_year_filter", ora::VarType::Integer);
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by sgl.study_group_name"}));
  list->BeforeScroll = [this](ora::TOracleDataSet*) {
    if (!saving_) isSaveChanges();
  };
  list->AfterScroll = [this](ora::TOracleDataSet*) {
    reopenDisciplines();
    RefreshItemsState();
  };
  list->AfterDelete = [this](ora::TOracleDataSet*) { odsListAfterOpen(); };

  dbgMain()->setObjectName("dbgGroups");
  dbgMain()->SetEditing(false);
  dbgMain()->SetMultiSelect(false);
  dbgMain()->SetTitleLines(2);
  dbgMain()->SetColumns({grids::TColumn("STUDY_GROUP_NAME").Title("Навчальна група").Width(160),
                         grids::TColumn("PUPIL_COUNT").Title("Кількість учнів").Width(70),
                         grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Width(80),
                         grids::TColumn("DEPARTMENT_NAME").Title("Клас").Width(80),
                         grids::TColumn("SEMESTER_NAME").Title("Семестр").Width(90),
                         grids::TColumn("DIVIDE_NAME").Title("Поділ").Width(160),
                         grids::TColumn("DISTRICT_ID").Title("Район").Hidden(),
                         grids::TColumn("DIVIDE_TYPE_NAME").Title("Тип поділу").Width(160)});
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (biEditDivide_->isEnabled()) biEditDivide_->trigger();
  };

  odsGroupDisc_ = std::make_unique<ora::TOracleDataSetEx>();
  odsGroupDisc_->setObjectName("odsGroupDisc");
  odsGroupDisc_->Session = session;
  odsGroupDisc_->SQL = QStringList{kGroupDiscSQL};
  odsGroupDisc_->DeclareVariable("study_group_id", ora::VarType::String);
  odsGroupDisc_->CachedUpdates = true;
  odsGroupDisc_->AllowOperations = ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpUpdate);
  odsGroupDisc_->AfterOpen = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("DISCIPLINE_NAME")->DisplayLabel = "Дисципліни";
    ds->FieldByName("DISCIPLINE_NAME")->ReadOnly = true;
    ds->FieldByName("IS_EXISTS")->OnValidate = [this](ora::TField*, const QVariant& value) {
      // Unticking what the database holds may take lessons from the timetable.
      if (value.toString() != "1" &&
          odsGroupDisc_->FieldByName("IS_STATIC_EXISTS")->AsInteger() == 1 &&
          !confirmed(kScheduleQuestion))
        throw ora::EAbort();
    };
  };
  odsGroupDisc_->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied,
                                        QString&) { applyDiscipline(ds, action, applied); };
  odsGroupDisc_->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(odsGroupDisc_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this] { RefreshItemsState(); });
  oqryInsert_ = discQuery(kInsertSQL);
  oqryDelete_ = discQuery(kDeleteSQL);

  // The groups above, the disciplines of the current group below.
  splDisciplines_ = new QSplitter(Qt::Vertical, splVertical());
  splDisciplines_->setObjectName("splDisciplines");
  splDisciplines_->setHandleWidth(4);
  splDisciplines_->setChildrenCollapsible(false);
  splVertical()->addWidget(splDisciplines_);
  splDisciplines_->addWidget(pnlGrid());
  dbgGroupDisc_ = new grids::TDBGridComboEh(splDisciplines_);
  dbgGroupDisc_->setObjectName("dbgGroupDisc");
  dbgGroupDisc_->SetDataSet(odsGroupDisc_.get());
  dbgGroupDisc_->SetMultiSelect(false);
  dbgGroupDisc_->SetColumns({grids::TColumn("IS_EXISTS").Title(" ").Width(30).CheckBox(),
                             grids::TColumn("DISCIPLINE_NAME").Title("Дисципліни").Width(260).ReadOnly()});
  splDisciplines_->addWidget(dbgGroupDisc_);
  splDisciplines_->setStretchFactor(0, 1);
  splDisciplines_->setStretchFactor(1, 0);
  splVertical()->setStretchFactor(1, 1);
  BindGridKeyboard(dbgGroupDisc_);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    return created;
  };
  biAddDivide_ = item("biAddDivide", "Додати поділ", forms::kImageAdd);
  biEditDivide_ = item("biEditDivide", "Редагувати поділ", forms::kImageEdit);
  biDelDivide_ = item("biDelDivide", "Видалити поділ", forms::kImageDelete);
  bicContainer()->AddSeparator();
  biMaster_ = new forms::TTBSubmenuItem("biMaster", "Майстер", -1, bicContainer());
  bicContainer()->Add(biMaster_);
  biMasterLanguage_ =
      new forms::TTBItem("biMasterLanguage", "Майстер поділу на групи іноземної мови", -1, biMaster_);
  biMaster_->Add(biMasterLanguage_);
  biMasterSex_ = new forms::TTBItem("biMasterSex", "Майстер поділу на групи по статі", -1, biMaster_);
  biMaster_->Add(biMasterSex_);
  bicContainer()->AddSeparator();
  biSaveGroupDisc_ = item("biSaveGroupDisc", "Зберегти дисципліни", forms::kImageSave);
  biSaveGroupDisc_->setShortcut(QKeySequence("Ctrl+S"));
  biSaveGroupDisc_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(biSaveGroupDisc_);
  biShowDisciplines_ = new forms::TTBItem("biShowDisciplines", "Сховати дисципліни", -1, bicView());
  bicView()->Add(biShowDisciplines_);

  connect(biAddDivide_, &QAction::triggered, this, [this] { biAddDivideClick(); });
  connect(biEditDivide_, &QAction::triggered, this, [this] { biEditDivideClick(); });
  connect(biDelDivide_, &QAction::triggered, this, [this] { biDelDivideClick(); });
  connect(biMasterLanguage_, &QAction::triggered, this, [this] { biMasterLanguageClick(); });
  connect(biMasterSex_, &QAction::triggered, this, [this] { biMasterSexClick(); });
  connect(biSaveGroupDisc_, &QAction::triggered, this, [this] { biSaveGroupDiscClick(); });
  connect(biShowDisciplines_, &QAction::triggered, this, [this] { biShowDisciplinesClick(); });
}

TfrmStudyGroupTree::~TfrmStudyGroupTree() {
  // The grid goes before the dataset it shows.
  dbgGroupDisc_->SetDataSet(nullptr);
}

void TfrmStudyGroupTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Навчальні групи");
  QColor splitter(Qt::blue);
  QVariant filter;
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      const QColor stored = util::ColorToQColor(preference->GetIntParamByNam("CL_SPLITTER"));
      if (stored.isValid()) splitter = stored;
    } catch (const ora::Exception&) {
      // Preferences not read yet: the designed colour.
    }
    const double year = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (year > 0) filter = int(year);
  }
  forms::SetSplitterColor(splDisciplines_, splitter);
  disciplinesHeight_ =
      qMax(40, ReadRegInteger("GROUP_DISC_GRID_HEIGHT", kDefaultDiscGridHeight));
  if (ReadRegInteger("GROUP_DISC_GRID_VISIBLE", 1) == 0) setDisciplinesVisible(false);

  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", filter);
  odsList()->SetVariable("study_year_filter", filter);
  ftFilterTree()->SetActive(true);
  RestoreTreePosition(ftFilterTree());
  reopenDisciplines();
  saveWithoutAsking_ = false;
  RefreshItemsState();
}

void TfrmStudyGroupTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  if (!heightApplied_) QTimer::singleShot(0, this, [this] { applyDisciplinesHeight(); });
}

void TfrmStudyGroupTree::applyDisciplinesHeight() {
  const int total = splDisciplines_->height();
  if (heightApplied_ || total <= 0) return;
  heightApplied_ = true;
  // The groups keep a third of the area at least.
  const int height = qMin(disciplinesHeight_, total * 2 / 3);
  splDisciplines_->setSizes({total - height, height});
}

void TfrmStudyGroupTree::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  if (disciplinesVisible_ && dbgGroupDisc_->height() > 0)
    WriteRegInteger("GROUP_DISC_GRID_HEIGHT", dbgGroupDisc_->height());
  WriteRegInteger("GROUP_DISC_GRID_VISIBLE", disciplinesVisible_ ? 1 : 0);
}

// ---- state of the items ----------------------------------------------------------------------

bool TfrmStudyGroupTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

QString TfrmStudyGroupTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

bool TfrmStudyGroupTree::administratorOfSchool() const {
  const prefs::TPreference* preference = GetPreference();
  return preference && preference->IsAdministrator() && !shell::IsNotSchool();
}

bool TfrmStudyGroupTree::addAllowedOnNode() const {
  const tree::TisFilterNode* node = ftFilterTree()->GetSelectedFilterNode();
  if (!node) return false;
  const QString field = node->NodeFieldID;
  if (field.compare("DEPARTMENT_ID", Qt::CaseInsensitive) == 0) return !node->IsTypeNode;
  return field.compare("DIVIDE_TYPE_ID", Qt::CaseInsensitive) == 0 ||
         field.compare("SEMESTER_ID", Qt::CaseInsensitive) == 0;
}

void TfrmStudyGroupTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biAddDivide_) return;
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  const bool schoolAdmin = administratorOfSchool();
  biAddDivide_->setEnabled(ftFilterTree()->Selected() && schoolAdmin && !ViewOnly() &&
                           addAllowedOnNode());
  biEditDivide_->setEnabled(!listEmpty());
  biDelDivide_->setEnabled(biEditDivide_->isEnabled() && schoolAdmin);
  for (QAction* wizard : {static_cast<QAction*>(biMaster_), static_cast<QAction*>(biMasterLanguage_),
                          static_cast<QAction*>(biMasterSex_)})
    wizard->setEnabled(schoolAdmin);
  biAddDivide_->setVisible(administrator);
  biDelDivide_->setVisible(administrator);
  biMaster_->setVisible(administrator);
  const bool editable = schoolAdmin && !ViewOnly();
  dbgGroupDisc_->SetEditing(editable);
  odsGroupDisc_->ReadOnly = !editable;
  biSaveGroupDisc_->setEnabled(editable && disciplinesModified());
}

bool TfrmStudyGroupTree::disciplinesModified() const {
  // A tick not yet posted counts as well: the save posts it.
  const ora::TOracleDataSetEx* ds = odsGroupDisc_.get();
  return ds->Active() &&
         (ds->IsModified() || (ds->state() == ora::TOracleDataSet::dsEdit && ds->Modified()));
}

// ---- the ticks -----------------------------------------------------------------------------------

void TfrmStudyGroupTree::reopenDisciplines() {
  odsGroupDisc_->Close();
  odsGroupDisc_->SetVariable("study_group_id",
                             listEmpty() ? QVariant() : QVariant(currentValue("STUDY_GROUP_ID")));
  odsGroupDisc_->Open();
  odsGroupDisc_->SetModified(false);
}

void TfrmStudyGroupTree::applyDiscipline(ora::TOracleDataSet* ds, QChar action, bool& applied) {
  applied = true;
  if (action != 'U') return;
  const int exists = int(ds->FieldByName("IS_EXISTS")->AsInteger());
  const int stored = int(ds->FieldByName("IS_STATIC_EXISTS")->AsInteger());
  ora::TOracleQuery* query = exists == 1 && stored == 0   ? oqryInsert_.get()
                             : exists != 1 && stored == 1 ? oqryDelete_.get()
                                                          : nullptr;
  if (!query) return;
  query->SetVariable("study_group_id", ds->FieldByName("STUDY_GROUP_ID")->Value());
  query->SetVariable("discipline_id", ds->FieldByName("DISCIPLINE_ID")->Value());
  query->Execute();
}

bool TfrmStudyGroupTree::isSaveChanges() {
  if (saving_ || !disciplinesModified()) return false;
  saving_ = true;
  bool saved = false;
  try {
    if (odsGroupDisc_->state() == ora::TOracleDataSet::dsEdit) odsGroupDisc_->Post();
    if (saveWithoutAsking_ ||
        klarn::MessageDlg("Зберегти зміни в дисциплінах?", klarn::mtConfirmation,
                          {klarn::mbYes, klarn::mbNo}) != klarn::mrNo) {
      saved = ApplyUpdatesWithMessage({odsGroupDisc_.get()}, true, true);
      if (!saved) {
        saving_ = false;
        RefreshItemsState();
        return false;
      }
    } else {
      CancelDataSetUpdates({odsGroupDisc_.get()}, true);
    }
    reopenDisciplines();
  } catch (...) {
    saving_ = false;
    RefreshItemsState();
    throw;
  }
  saving_ = false;
  RefreshItemsState();
  return saved;
}

void TfrmStudyGroupTree::biSaveGroupDiscClick() {
  if (!disciplinesModified()) return;
  if (odsGroupDisc_->state() == ora::TOracleDataSet::dsEdit) odsGroupDisc_->Post();
  const bool saved = ApplyUpdatesWithMessage({odsGroupDisc_.get()}, true, true);
  saveWithoutAsking_ = !saved;
  if (saved) reopenDisciplines();
  RefreshItemsState();
}

bool TfrmStudyGroupTree::IsShowConfirmSaveDlg() {
  saveWithoutAsking_ = true;
  return disciplinesModified() && biSaveGroupDisc_->isEnabled();
}

bool TfrmStudyGroupTree::CloseQueryYes() {
  saveWithoutAsking_ = true;
  if (odsGroupDisc_->state() == ora::TOracleDataSet::dsEdit) odsGroupDisc_->Post();
  return ApplyUpdatesWithMessage({odsGroupDisc_.get()}, true, true);
}

bool TfrmStudyGroupTree::CloseQueryNo() {
  if (odsGroupDisc_->state() == ora::TOracleDataSet::dsEdit) odsGroupDisc_->Cancel();
  CancelDataSetUpdates({odsGroupDisc_.get()}, true);
  return shell::TfrmTemplateTreeGridDatasetTavn::CloseQueryNo();
}

void TfrmStudyGroupTree::saveBeforeItem() {
  if (biSaveGroupDisc_->isEnabled()) isSaveChanges();
}

// ---- the tree and the list -------------------------------------------------------------------

void TfrmStudyGroupTree::ftFilterTreeChange(QTreeWidgetItem* node) {
  // The ticks belong to the group shown until the list follows the new node.
  isSaveChanges();
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  RefreshItemsState();
}

void TfrmStudyGroupTree::RefreshTree(tree::TisTree* tree) {
  isSaveChanges();
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  reopenDisciplines();
  RefreshItemsState();
}

void TfrmStudyGroupTree::odsListAfterOpen() {
  shell::TfrmTemplateTreeGridDatasetTavn::odsListAfterOpen();
  reopenDisciplines();
  RefreshItemsState();
}

bool TfrmStudyGroupTree::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  // Rows are never deleted from these grids.
  if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) return true;
  return shell::TfrmTemplateTreeGridDatasetTavn::dbgMainKeyDown(grid, key);
}

// ---- divisions ----------------------------------------------------------------------------------

QString TfrmStudyGroupTree::departmentText() const {
  if (listEmpty()) {
    QTreeWidgetItem* node = ftFilterTree()->Selected();
    return node ? node->text(0) : QString();
  }
  return currentValue("DEPARTMENT_NAME") + " (" + currentValue("STUDY_YEAR_NAME") + " )";
}

void TfrmStudyGroupTree::biAddDivideClick() {
  saveBeforeItem();
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  if (!node || !biAddDivide_->isEnabled()) return;
  const QString semester = ftFilterTree()->GetParentNodeValue(node, "SEMESTER_ID");
  const QString department = ftFilterTree()->GetParentNodeValue(node, "DEPARTMENT_ID");
  const QString type = ftFilterTree()->GetParentNodeValue(node, "DIVIDE_TYPE_ID");
  const QString text = departmentText();
  grids::RunShowingErrors(this, [&] {
    DivideEditorAddExecute(biAddDivide_, type, department, text,
                           semester.isEmpty() ? 1 : semester.toInt());
  });
}

void TfrmStudyGroupTree::biEditDivideClick() {
  saveBeforeItem();
  if (listEmpty()) return;
  const QString divide = currentValue("DIVIDE_ID");
  const QString text = departmentText();
  if (administratorOfSchool() && !confirmed(kScheduleQuestion)) return;
  grids::RunShowingErrors(this, [&] { DivideEditorExecute(biEditDivide_, divide, text); });
}

void TfrmStudyGroupTree::biDelDivideClick() {
  saveBeforeItem();
  if (listEmpty()) return;
  ora::TOracleQuery query(odsList()->Session);
  query.SQL = QStringList{kDelDivideSQL};
  query.DeclareVariable("result", ora::VarType::Integer);
  query.DeclareVariable("divide_id", ora::VarType::String);
  query.SetVariable("divide_id", currentValue("DIVIDE_ID"));
  query.DeclareVariable("divide_version", ora::VarType::String);
  query.SetVariable("divide_version", currentValue("DIVIDE_VERSION"));
  bool failed = false;
  grids::RunShowingErrors(this, [&] {
    try {
      query.Execute();
    } catch (...) {
      failed = true;
      if (odsList()->Session->InTransaction()) odsList()->Session->Rollback();
      throw;
    }
  });
  if (failed) return;
  if (query.GetVariable("result").toInt() != 0) {
    odsList()->Session->Commit();
    RefreshTree(ftFilterTree());
    return;
  }
  if (odsList()->Session->InTransaction()) odsList()->Session->Rollback();
  klarn::MessageDlg("Такий поділ вже існує і використовується. Неможливо перегенерувати поділ.",
                    klarn::mtError, {klarn::mbOK});
}

void TfrmStudyGroupTree::biMasterLanguageClick() {
  saveBeforeItem();
  grids::RunShowingErrors(this, [this] { StudyGroupLangDepWizardExecute(biMaster_); });
}

void TfrmStudyGroupTree::biMasterSexClick() {
  saveBeforeItem();
  grids::RunShowingErrors(this, [this] { StudyGroupSexWizardExecute(biMaster_); });
}

// ---- showing the disciplines ---------------------------------------------------------------------

void TfrmStudyGroupTree::setDisciplinesVisible(bool visible) {
  disciplinesVisible_ = visible;
  dbgGroupDisc_->setVisible(visible);
  biShowDisciplines_->setText(visible ? "Сховати дисципліни" : "Показати дисципліни");
}

void TfrmStudyGroupTree::biShowDisciplinesClick() {
  if (disciplinesVisible_) isSaveChanges();
  setDisciplinesVisible(!disciplinesVisible_);
}

// ---- opener -------------------------------------------------------------------------------------

TfrmStudyGroupTree* StudyGroupTreeExecute(QAction* item) {
  auto* form = forms::CreateForm<TfrmStudyGroupTree>();
  try {
    forms::LoadItemIcon(form, item);
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace school
