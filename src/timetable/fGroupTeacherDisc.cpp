#include "fGroupTeacherDisc.h"

#include <QAction>
#include <QKeySequence>
#include <QTabBar>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmMain.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace timetable {

namespace {

// The teachers of the school (types 1 and 3), with the two filters the window makes: fired
// teachers (their latest state up to today is 3) and the scientific and auxiliary staff
// (type 3) left out.
const char kTeachers[] =
    "select e.employee_id, concat_ws(' ', e.last_name, e.first_name, e.middle_name) "
    "as employee_name from employee e where e.employee_type_id in (1, 3) "
    "and coalesce(e.school_id, :school_id) = :school_id :NoShowFiredEmp :NoShowPersonal";
const char kNoShowFired[] =
    " and e.employee_id not in (select h.employee_id from hist_emp_state h "
    "where h.employee_state_id = 3 and h.actual_from = (select max(h2.actual_from) "
    "from hist_emp_state h2 where h2.employee_id = h.employee_id "
    "and h2.actual_from <= current_date))";
const char kNoShowPersonal[] = " and e.employee_type_id <> 3";

// A discipline that counts: above zero and never one that others are parts of (the foreign
// languages' numbers).
const char kCounts[] =
    "p.discipline_id > 0 and not exists (select from dict_discipline_link dl "
    "where dl.over_discipline_id = p.discipline_id)";

// The classes and groups of the school with the disciplines that count for them: a class's
// are those of its study plan, a group's those assigned to it. With anyPlanned a class has
// every discipline of some study plan of the school, and a group's must be in one.
QString groupDisciplines(bool anyPlanned) {
  const QString classes =
      anyPlanned
          ? "select sg.study_group_id, spd.discipline_id from study_group sg "
            "join department d on d.department_id = sg.department_id "
            "cross join (select distinct spd.discipline_id from study_plan_discipline spd "
            "join study_plan sp on sp.study_plan_id = spd.study_plan_id "
            "where sp.school_id = :school_id) spd "
            "where sg.is_department = 1 and d.school_id = :school_id"
          : "select sg.study_group_id, spd.discipline_id from study_group sg "
            "join department d on d.department_id = sg.department_id "
            "join study_plan_discipline spd on spd.study_plan_id = d.study_plan_id "
            "where sg.is_department = 1 and d.school_id = :school_id";
  QString groups =
      "select sg.study_group_id, sgd.discipline_id from study_group sg "
      "join department d on d.department_id = sg.department_id "
      "join study_group_discipline sgd on sgd.study_group_id = sg.study_group_id "
      "where sg.is_department = 0 and d.school_id = :school_id";
  if (anyPlanned)
    groups += " and exists (select from study_plan_discipline spd "
              "where spd.discipline_id = sgd.discipline_id)";
  return QString("select p.* from (%1 union %2) p where %3")
      .arg(classes, groups, QString::fromLatin1(kCounts));
}

struct TModeText {
  int tree;
  QString treeSQL;
  QString name;       // the NAME column of the list
  QString nameTitle;
  QString order;
  QString settings;   // the grid settings' name
  bool anyPlanned;
};

TModeText modeText(TfrmGroupTeacherDisc::TMode mode) {
  const QString teachers = QString::fromLatin1(kTeachers);
  switch (mode) {
    case TfrmGroupTeacherDisc::TMode::Teachers:
      return {1400,
              "select gd.study_group_id, gd.discipline_id from (" + groupDisciplines(false) +
                  ") gd",
              "t.employee_name", "П.І.Б.", "order by name", "TeachersMode", false};
    case TfrmGroupTeacherDisc::TMode::Disciplines:
      return {1500,
              "select g.study_group_id, t.employee_id from (select sg.study_group_id "
              "from study_group sg join department d on d.department_id = sg.department_id "
              "where d.school_id = :school_id and exists (select from study_plan_discipline spd "
              "where spd.study_plan_id = d.study_plan_id)) g cross join (" +
                  teachers + ") t",
              "dd.discipline_name", "Дисципліна", "order by name", "DisciplinesMode", true};
    case TfrmGroupTeacherDisc::TMode::Groups:
      break;
  }
  return {1600,
          "select p.discipline_id, t.employee_id from (select distinct spd.discipline_id "
          "from study_plan_discipline spd join study_plan sp on sp.study_plan_id = "
          "spd.study_plan_id where sp.school_id = :school_id) p cross join (" +
              teachers + ") t where " + QString::fromLatin1(kCounts),
          "case when sg.is_department = 1 then '' else sg.study_group_name end",
          "Навчальна група", "order by study_year_name desc, department_name, name",
          "GroupsMode", false};
}

// One row per class or group, discipline that counts for it and teacher, ticked when the
// three are linked; the tree's node picks the rows of one pair.
QString listSQL(const TModeText& text) {
  return QString(
             "select * from (select gd.study_group_id, gd.discipline_id, t.employee_id, "
             "%1 as name, case when l.study_group_id is null then 0 else 1 end as isexists, "
             "case when l.study_group_id is null then 0 else 1 end as isstaticexists, "
             "d.department_name, dsy.study_year_name "
             "from (%2) gd cross join (%3) t "
             "join study_group sg on sg.study_group_id = gd.study_group_id "
             "join department d on d.department_id = sg.department_id "
             "join dict_study_year dsy on dsy.study_year_id = d.study_year_id "
             "join dict_discipline dd on dd.discipline_id = gd.discipline_id "
             "left join study_group_emp_disc l on l.study_group_id = gd.study_group_id "
             "and l.employee_id = t.employee_id and l.discipline_id = gd.discipline_id) gtd")
      .arg(text.name, groupDisciplines(text.anyPlanned), QString::fromLatin1(kTeachers));
}

const char kGroupLinkSQL[] =
    "begin pck_schedule.link_study_group_emp_disc(i_study_group_id => :study_group_id, "
    "i_employee_id => :employee_id, i_discipline_id => :discipline_id); end;";
const char kGroupUnlinkSQL[] =
    "begin pck_schedule.unlink_study_group_emp_disc(i_study_group_id => :study_group_id, "
    "i_employee_id => :employee_id, i_discipline_id => :discipline_id); end;";

constexpr int kGroupImageSave = 187;
constexpr int kListLevel = 3;

ora::TOracleQuery* groupLinkQuery(const char* sql, QObject* owner) {
  auto* query = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, owner);
  query->SQL = QStringList{QString::fromLatin1(sql)};
  query->DeclareVariable("study_group_id", ora::VarType::String);
  query->DeclareVariable("employee_id", ora::VarType::String);
  query->DeclareVariable("discipline_id", ora::VarType::Integer);
  return query;
}

} // namespace

TfrmGroupTeacherDisc::TfrmGroupTeacherDisc(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmGroupTeacherDisc");
  setWindowTitle("Навчальні групи - Вчителі - Дисципліни");
  HelpContext = 722;
  resize(900, 560);
  ftFilterTree()->SQLBaseTableAlias = "gtd";
  ReadListAhead = false;

  tcMode = new QTabBar(this);
  tcMode->setObjectName("tcMode");
  tcMode->setShape(QTabBar::RoundedNorth);
  tcMode->setDrawBase(false);
  for (const char* caption : {"Вчителі", "Дисципліни", "Навчальні групи"})
    tcMode->addTab(QString::fromUtf8(caption));
  GridAreaLayout()->insertWidget(0, tcMode);

  ora::TOracleDataSetEx* list = odsList();
  list->CachedUpdates = true;
  list->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  list->DeclareVariable("school_id", ora::VarType::Integer);
  list->DeclareVariable("NoShowFiredEmp", ora::VarType::Substitution);
  list->DeclareVariable("NoShowPersonal", ora::VarType::Substitution);
  auto field = [list](const char* name, ora::FieldType type, int size = 0) {
    return list->AddField(QString::fromLatin1(name), type, ora::FieldKind::Data, size);
  };
  field("EMPLOYEE_ID", ora::FieldType::String, 12)->Required = true;
  field("ISEXISTS", ora::FieldType::Integer);
  field("ISSTATICEXISTS", ora::FieldType::Integer);
  field("NAME", ora::FieldType::String, 92)->ReadOnly = true;
  field("STUDY_GROUP_ID", ora::FieldType::String, 12);
  field("DISCIPLINE_ID", ora::FieldType::Integer);
  field("DEPARTMENT_NAME", ora::FieldType::String, 200)->ReadOnly = true;
  field("STUDY_YEAR_NAME", ora::FieldType::String, 9)->ReadOnly = true;
  list->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied, QString&) {
    if (action == 'U') writeLink(ds);
    applied = true;
  };
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("ISEXISTS").Title("Чи проводить").Width(90).CheckBox("1", "0"),
       grids::TColumn("NAME").Title("П.І.Б.").Width(260).ReadOnly(),
       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(120).ReadOnly(),
       grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Width(90).ReadOnly()});

  oqLink_ = groupLinkQuery(kGroupLinkSQL, this);
  oqUnlink_ = groupLinkQuery(kGroupUnlinkSQL, this);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bicContainer()->Add(created);
    addAction(created);
    return created;
  };
  biSave = item("biSave", "Зберегти зміни", kGroupImageSave);
  biSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biSave->setEnabled(false);
  bicContainer()->AddSeparator();
  biNoShowFiredEmp = item("biNoShowFiredEmp", "Сховати звільнених співробітників", -1);
  biNoShowFiredEmp->setCheckable(true);
  biNoShowPersonal = item("biNoShowPersonal", "Сховати  науково-допоміжний персонал", -1);
  biNoShowPersonal->setCheckable(true);
  connect(biSave, &QAction::triggered, this, [this] {
    grids::RunShowingErrors(this, [this] { isSaveChanges(); });
  });
  connect(biNoShowFiredEmp, &QAction::triggered, this,
          [this](bool checked) { SetNoShowFiredEmp(checked); });
  connect(biNoShowPersonal, &QAction::triggered, this,
          [this](bool checked) { SetNoShowPersonal(checked); });
  connect(tcMode, &QTabBar::currentChanged, this, [this](int index) {
    if (created_ && index != int(mode_)) SetMode(TMode(index));
  });
  setupMode();
}

TfrmGroupTeacherDisc::~TfrmGroupTeacherDisc() {
  odsList()->OnApplyRecord = nullptr;
  odsList()->OnIsModifiedChange = nullptr;
  disconnect(odsList(), nullptr, this, nullptr);
}

void TfrmGroupTeacherDisc::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  InstanceKey = "TfGroupTeacherDisc";
  SetObjectName("Навчальні групи-вчителі-дисципліни");
  SetBaseCaption("Навчальні групи - Вчителі - Дисципліни");
  const prefs::TPreference* preference = GetPreference();
  if (!preference || !preference->IsAdministrator() || shell::IsNotSchool()) {
    SetViewOnly(true);
    odsList()->AllowOperations = {};
    dbgMain()->Column(0).readOnly = true;
    dbgMain()->ColumnsChanged();
    dbgMain()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    biSave->setVisible(false);
  }
  const int school = preference ? preference->GetStrParamByName("SCHOOL_ID").trimmed().toInt() : 0;
  isTreePipelineDOA()->SetVariable("SCHOOL_ID", school > 0 ? school : -1);
  odsList()->SetVariable("school_id", school > 0 ? school : -1);
  noShowFired_ = ReadRegInteger("NO_SHOW_FIRED_EMP", 0) == 1;
  noShowPersonal_ = ReadRegInteger("NO_SHOW_PERSONAL", 0) == 1;
  applyFilters();
  created_ = true;
  setupMode();
  SetGridReadOnlyColors(dbgMain(), true);
}

void TfrmGroupTeacherDisc::applyFilters() {
  const ora::SqlFragment fired{noShowFired_ ? QString::fromLatin1(kNoShowFired) : QString()};
  const ora::SqlFragment personal{noShowPersonal_ ? QString::fromLatin1(kNoShowPersonal)
                                                  : QString()};
  isTreePipelineDOA()->SetVariable("NoShowFiredEmp", QVariant::fromValue(fired));
  isTreePipelineDOA()->SetVariable("NoShowPersonal", QVariant::fromValue(personal));
  odsList()->SetVariable("NoShowFiredEmp", QVariant::fromValue(fired));
  odsList()->SetVariable("NoShowPersonal", QVariant::fromValue(personal));
  biNoShowFiredEmp->setChecked(noShowFired_);
  biNoShowFiredEmp->setText(noShowFired_ ? "Показати звільнених співробітників"
                                         : "Сховати звільнених співробітників");
  biNoShowPersonal->setChecked(noShowPersonal_);
  biNoShowPersonal->setText(noShowPersonal_ ? "Показати науково-допоміжний персонал"
                                            : "Сховати  науково-допоміжний персонал");
}

void TfrmGroupTeacherDisc::setupMode() {
  const TModeText text = modeText(mode_);
  ora::TOracleDataSetEx* list = odsList();
  list->Close();
  list->SQL = {listSQL(text), ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{text.order}));
  ftFilterTree()->SetTreeID(text.tree + (created_ && shell::IsNotSchool() ? 1 : 0));
  ftFilterTree()->SetSQL({text.treeSQL});
  grids::TDBGridComboEh* grid = dbgMain();
  grid->Column(grid->FindColumn("NAME")).title = text.nameTitle;
  const bool groups = mode_ == TMode::Groups;
  grid->Column(grid->FindColumn("DEPARTMENT_NAME")).visible = groups;
  grid->Column(grid->FindColumn("STUDY_YEAR_NAME")).visible = groups;
  grid->ColumnsChanged();
  if (created_ && GridCommander()) SetGridSettingsName(text.settings);
}

void TfrmGroupTeacherDisc::SetMode(TMode mode) {
  if (mode == mode_) return;
  // What was ticked on this tab is saved unasked; a save that fails keeps the tab and its
  // ticks for another try.
  if (pending()) {
    bool saved = false;
    grids::RunShowingErrors(this, [&] { saved = isSaveChanges(); });
    if (!saved) {
      const QSignalBlocker blocker(tcMode);
      tcMode->setCurrentIndex(int(mode_));
      return;
    }
  }
  tmrRefresh()->stop();
  if (ftFilterTree()->Active()) SaveTreePosition(ftFilterTree());
  ftFilterTree()->SetActive(false);
  mode_ = mode;
  {
    const QSignalBlocker blocker(tcMode);
    tcMode->setCurrentIndex(int(mode));
  }
  setupMode();
  SetGridReadOnlyColors(dbgMain(), true);
  ActivateTree(nullptr);
  RefreshItemsState();
}

void TfrmGroupTeacherDisc::ActivateTree(const tree::TTreeBookMark* bookmark) {
  tree::TisTree* tree = ftFilterTree();
  tree->SetActive(true);
  if (!tree->Active()) return;
  if (bookmark)
    tree->TryGotoBookMark(*bookmark);
  else
    RestoreTreePosition(tree);
  if (!tree->Selected() && tree->topLevelItemCount() > 0)
    tree->setCurrentItem(tree->topLevelItem(0));
}

bool TfrmGroupTeacherDisc::pending() const {
  const ora::TOracleDataSetEx* list = odsList();
  return list->Active() && (list->IsModified() || list->UpdatesPending() || list->Modified());
}

bool TfrmGroupTeacherDisc::listNode() const {
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  return node && tree::TisTree::Level(node) >= kListLevel;
}

bool TfrmGroupTeacherDisc::editableNode() const {
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  if (!node || !listNode()) return false;
  const char* key = mode_ == TMode::Teachers ? "DISCIPLINE_ID" : "EMPLOYEE_ID";
  return !ftFilterTree()->GetParentNodeValue(node, QString::fromLatin1(key)).isEmpty();
}

void TfrmGroupTeacherDisc::OpenList() {
  // A node above the pairs lists nothing.
  if (!listNode()) {
    odsList()->Close();
    RefreshItemsState();
    return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::OpenList();
}

void TfrmGroupTeacherDisc::askToSave() {
  ora::TOracleDataSetEx* list = odsList();
  if (!pending()) return;
  if (klarn::MessageDlg("Зберегти зміни?", klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) == klarn::mrYes) {
    grids::RunShowingErrors(this, [this] { isSaveChanges(); });
    return;
  }
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Cancel();
  CancelDataSetUpdates({list});
  RefreshItemsState();
}

void TfrmGroupTeacherDisc::ftFilterTreeChange(QTreeWidgetItem* node) {
  if (ReturningToTreeNode()) return;
  askToSave();
  if (pending()) {
    // The save failed: the list keeps its ticks, and the tree the node they belong to.
    ReturnToTreeNode(listItem_);
    return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  listItem_ = node;
  SetGridReadOnlyColors(dbgMain(), ViewOnly() || !editableNode());
  RefreshItemsState();
}

void TfrmGroupTeacherDisc::RefreshTree(tree::TisTree* tree) {
  if (tree == ftFilterTree()) {
    askToSave();
    // A failed save keeps the ticks and the tree as it is.
    if (pending()) return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  listItem_ = ftFilterTree()->currentItem();
  RefreshItemsState();
}

void TfrmGroupTeacherDisc::SetNoShowFiredEmp(bool value) {
  noShowFired_ = value;
  applyFilters();
  RefreshTree(ftFilterTree());
}

void TfrmGroupTeacherDisc::SetNoShowPersonal(bool value) {
  noShowPersonal_ = value;
  applyFilters();
  RefreshTree(ftFilterTree());
}

void TfrmGroupTeacherDisc::writeLink(ora::TOracleDataSet* list) {
  const qint64 now = list->FieldByName("ISEXISTS")->AsInteger();
  const qint64 read = list->FieldByName("ISSTATICEXISTS")->AsInteger();
  // A tick set and cleared again before the save is no change.
  if (now == read) return;
  ora::TOracleQuery* query = now == 1 ? oqLink_ : oqUnlink_;
  query->SetVariable("study_group_id", list->FieldByName("STUDY_GROUP_ID")->AsString());
  query->SetVariable("employee_id", list->FieldByName("EMPLOYEE_ID")->AsString());
  query->SetVariable("discipline_id", list->FieldByName("DISCIPLINE_ID")->AsInteger());
  query->Execute();
}

bool TfrmGroupTeacherDisc::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return false;
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
  if (!list->IsModified() && !list->UpdatesPending()) return false;
  const bool saved = ApplyUpdatesWithMessage({list}, true, true);
  // The links as stored now: the next ticks compare with them.
  if (saved) RefreshData();
  RefreshItemsState();
  return saved;
}

void TfrmGroupTeacherDisc::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSave) return;
  biSave->setEnabled(!ViewOnly() && pending());
}

void TfrmGroupTeacherDisc::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  WriteRegInteger("NO_SHOW_FIRED_EMP", noShowFired_ ? 1 : 0);
  WriteRegInteger("NO_SHOW_PERSONAL", noShowPersonal_ ? 1 : 0);
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  odsList()->Close();
}

TfrmGroupTeacherDisc* GroupTeacherDiscExecute(QAction* item, const tree::TTreeBookMark* bookmark) {
  auto* form = forms::CreateForm<TfrmGroupTeacherDisc>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree(bookmark);
    form->RefreshItemsState();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace timetable
