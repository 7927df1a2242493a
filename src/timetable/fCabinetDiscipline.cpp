#include "fCabinetDiscipline.h"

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

// The school's cabinets (never the undefined cabinet "0") by building and floor.
const char kCabinetTreeSQL[] =
    "select * from (select c.cabinet_id, c.cabinet_name, dbf.building_floor_id, db.building_id, "
    "db.building_name, df.floor_name, df.floor_id, c.cabinet_spec_id, dcs.cabinet_spec_name "
    "from cabinet c join dict_building_floor dbf on dbf.building_floor_id = c.building_floor_id "
    "join dict_building db on db.building_id = dbf.building_id "
    "join dict_floor df on df.floor_id = dbf.floor_id "
    "left join dict_cabinet_specialization dcs on dcs.cabinet_spec_id = c.cabinet_spec_id "
    "where c.cabinet_id <> '0' and c.school_id = :tavn_id) spl";

// The disciplines in use, and those no longer used that a cabinet of the school still has.
const char kDisciplineTreeSQL[] =
    "select * from (select dd.discipline_id from dict_discipline dd "
    "where dd.is_used = 1 and dd.discipline_id > 0 "
    "union select cd.discipline_id from cabinet_discipline cd "
    "join cabinet c on c.cabinet_id = cd.cabinet_id "
    "where c.school_id = :tavn_id and cd.discipline_id > 0) spl";

// Every school cabinet with every discipline in use, and the linked pairs of disciplines no
// longer used; ticked where linked.
const char kPairs[] =
    "select c.cabinet_id, c.cabinet_name, dbf.floor_id, df.floor_name, dbf.building_id, "
    "db.building_name, dcs.cabinet_spec_name, dd.discipline_id, dd.discipline_name, "
    "case when cd.cabinet_id is null then 0 else 1 end as isexists, "
    "case when cd.cabinet_id is null then 0 else 1 end as isstaticexists "
    "from cabinet c "
    "left join dict_building_floor dbf on dbf.building_floor_id = c.building_floor_id "
    "left join dict_building db on db.building_id = dbf.building_id "
    "left join dict_floor df on df.floor_id = dbf.floor_id "
    "left join dict_cabinet_specialization dcs on dcs.cabinet_spec_id = c.cabinet_spec_id "
    "cross join dict_discipline dd "
    "left join cabinet_discipline cd on cd.cabinet_id = c.cabinet_id "
    "and cd.discipline_id = dd.discipline_id "
    "where c.school_id = :tavn_id and c.cabinet_id <> '0' and dd.discipline_id > 0 "
    "and (dd.is_used = 1 or cd.cabinet_id is not null)";

const char kCabinetLinkSQL[] =
    "begin pck_schedule.link_cabinet_discipline(i_cabinet_id => :cabinet_id, "
    "i_discipline_id => :discipline_id); end;";
const char kCabinetUnlinkSQL[] =
    "begin pck_schedule.unlink_cabinet_discipline(i_cabinet_id => :cabinet_id, "
    "i_discipline_id => :discipline_id); end;";

constexpr int kCabinetImageSave = 187;

ora::TOracleQuery* cabinetLinkQuery(const char* sql, QObject* owner) {
  auto* query = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, owner);
  query->SQL = QStringList{QString::fromLatin1(sql)};
  query->DeclareVariable("cabinet_id", ora::VarType::String);
  query->DeclareVariable("discipline_id", ora::VarType::Integer);
  return query;
}

} // namespace

// ---- the row controllers -------------------------------------------------------------------------

void TController::SetAll(int value) {
  if (!dataSet_->Active() || dataSet_->IsEmpty()) return;
  const int current = dataSet_->RecNo();
  dataSet_->DisableControls();
  try {
    // From the last row up: a row that goes out of a filter's sight as it changes moves none
    // of those above it.
    for (int row = dataSet_->RecordCount(); row >= 1; --row) {
      dataSet_->SetRecNo(row);
      ora::TField* check = dataSet_->FieldByName(checkField_);
      if (check->IsNull() || check->AsInteger() == value) continue;
      dataSet_->Edit();
      check->SetValue(value);
      dataSet_->Post();
    }
  } catch (...) {
    dataSet_->EnableControls();
    throw;
  }
  const int rows = dataSet_->RecordCount();
  if (rows > 0) dataSet_->SetRecNo(qMin(current, rows));
  dataSet_->EnableControls();
}

void TController::showOnly(bool on, int value) {
  if (!on) {
    dataSet_->SetFiltered(false);
    return;
  }
  const QString field = checkField_;
  dataSet_->SetFilter([field, value](const ora::TOracleDataSet::RecordView& row) {
    const QVariant tick = row.Value(field);
    return value == 1 ? tick.toInt() == 1 : tick.toInt() < 1;
  });
  dataSet_->SetFiltered(true);
}

void TController::ShowOnlyMarked(bool on) { showOnly(on, 1); }

void TController::ShowOnlyUnmarked(bool on) { showOnly(on, 0); }

// ---- the window -----------------------------------------------------------------------------------

TfrmCabinetDiscipline::TfrmCabinetDiscipline(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmCabinetDiscipline");
  setWindowTitle("Довідник \"Кабінети-дисципліни\"");
  HelpContext = 721;
  resize(900, 560);
  ftFilterTree()->SQLBaseTableAlias = "spl";
  ReadListAhead = false;

  tcTabs = new QTabBar(this);
  tcTabs->setObjectName("tcTabs");
  tcTabs->setDrawBase(false);
  tcTabs->addTab("Кабінети");
  tcTabs->addTab("Дисципліни");
  GridAreaLayout()->insertWidget(0, tcTabs);

  ora::TOracleDataSetEx* list = odsList();
  list->CachedUpdates = true;
  list->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  list->DeclareVariable("tavn_id", ora::VarType::Integer);
  list->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied, QString&) {
    if (action == 'U') writeLink(ds);
    applied = true;
  };
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
  cabinets_ = new TCabinetController(list, "ISEXISTS");
  disciplines_ = new TDisciplineController(list, "ISEXISTS");

  oqLink_ = cabinetLinkQuery(kCabinetLinkSQL, this);
  oqUnlink_ = cabinetLinkQuery(kCabinetUnlinkSQL, this);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bicContainer()->Add(created);
    addAction(created);
    return created;
  };
  biSave = item("biSave", "Зберегти дані", kCabinetImageSave);
  biSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biSave->setEnabled(false);
  bicContainer()->AddSeparator();
  biSelectAll = item("biSelectAll", "Відмітити всі", -1);
  biUnselectAll = item("biUnselectAll", "Зняти всі відмітки", -1);
  biFilterMark = item("biFilterMark", "Показувати тільки відмічені", -1);
  biFilterMark->setCheckable(true);
  biFilterUnmark = item("biFilterUnmark", "Показувати тільки не відмічені", -1);
  biFilterUnmark->setCheckable(true);
  connect(biSave, &QAction::triggered, this, [this] {
    grids::RunShowingErrors(this, [this] { isSaveChanges(); });
  });
  connect(biSelectAll, &QAction::triggered, this, [this] {
    if (odsList()->Active() && !odsList()->IsEmpty()) Controller()->MarkAll();
    RefreshItemsState();
  });
  connect(biUnselectAll, &QAction::triggered, this, [this] {
    if (odsList()->Active() && !odsList()->IsEmpty()) Controller()->UnmarkAll();
    RefreshItemsState();
  });
  connect(biFilterMark, &QAction::triggered, this, [this] { filterMarkClick(true); });
  connect(biFilterUnmark, &QAction::triggered, this, [this] { filterMarkClick(false); });
  connect(tcTabs, &QTabBar::currentChanged, this, [this](int index) {
    if (created_ && index != int(tab_)) SetTab(TTab(index));
  });
  setupTab();
}

TfrmCabinetDiscipline::~TfrmCabinetDiscipline() {
  odsList()->OnApplyRecord = nullptr;
  odsList()->OnIsModifiedChange = nullptr;
  disconnect(odsList(), nullptr, this, nullptr);
  delete cabinets_;
  delete disciplines_;
}

TController* TfrmCabinetDiscipline::Controller() const {
  return tab_ == TTab::Cabinets ? static_cast<TController*>(cabinets_) : disciplines_;
}

void TfrmCabinetDiscipline::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  InstanceKey = "TfrmCabinetDisc";
  SetObjectName("Кабінет/Дисципліна");
  SetBaseCaption("Довідник \"Кабінети-дисципліни\"");
  biRefreshFooterWithCount()->setEnabled(false);
  biRefreshFooterWithCount()->setVisible(false);
  const prefs::TPreference* preference = GetPreference();
  readOnly_ = !preference || !preference->IsAdministrator() || shell::IsNotSchool();
  if (readOnly_) {
    SetViewOnly(true);
    odsList()->AllowOperations = {};
    dbgMain()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  bool number = false;
  const int school =
      preference ? preference->GetStrParamByName("SCHOOL_ID").trimmed().toInt(&number) : 0;
  isTreePipelineDOA()->SetVariable("TAVN_ID", number ? school : -1);
  odsList()->SetVariable("tavn_id", number ? school : -1);
  created_ = true;
  setupTab();
  SetGridReadOnlyColors(dbgMain(), true);
}

void TfrmCabinetDiscipline::setupTab() {
  ora::TOracleDataSetEx* list = odsList();
  list->Close();
  list->SetFiltered(false);
  grids::TDBGridComboEh* grid = dbgMain();
  const int notSchool = created_ && shell::IsNotSchool() ? 1 : 0;
  if (tab_ == TTab::Cabinets) {
    ftFilterTree()->SetTreeID(800 + notSchool);
    ftFilterTree()->SetSQL({kCabinetTreeSQL});
    list->SQL = {QString("select * from (%1) spl").arg(QString::fromLatin1(kPairs)),
                 ":filter_str", ":order_by"};
    list->SetVariable("order_by",
                      QVariant::fromValue(ora::SqlFragment{"order by discipline_name"}));
    grid->SetColumns(
        {grids::TColumn("ISEXISTS").Title("Проводиться").Width(90).CheckBox("1", "0"),
         grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(300).ReadOnly()});
  } else {
    ftFilterTree()->SetTreeID(900 + notSchool);
    ftFilterTree()->SetSQL({kDisciplineTreeSQL});
    list->SQL = {QString("select * from (%1) spl").arg(QString::fromLatin1(kPairs)),
                 ":filter_str", ":order_by"};
    list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by cabinet_name"}));
    grid->SetColumns(
        {grids::TColumn("ISEXISTS").Title("Чи проводиться").Width(100).CheckBox("1", "0"),
         grids::TColumn("CABINET_NAME").Title("Кабінет").Width(160).ReadOnly(),
         grids::TColumn("BUILDING_NAME").Title("Будівля").Width(140).ReadOnly(),
         grids::TColumn("FLOOR_NAME").Title("Поверх").Width(110).ReadOnly(),
         grids::TColumn("CABINET_SPEC_NAME").Title("Спеціалізація").Width(140).ReadOnly()});
    grid->SetMultiSelect(true);
  }
  if (readOnly_) {
    grid->Column(0).readOnly = true;
    grid->ColumnsChanged();
  }
  biFilterMark->setChecked(false);
  biFilterUnmark->setChecked(false);
}

void TfrmCabinetDiscipline::SetTab(TTab tab) {
  if (tab == tab_) return;
  askToSave();
  if (modified()) {
    // The save failed: the tab stays with its ticks.
    const QSignalBlocker blocker(tcTabs);
    tcTabs->setCurrentIndex(int(tab_));
    return;
  }
  tmrRefresh()->stop();
  if (ftFilterTree()->Active()) SaveTreePosition(ftFilterTree());
  ftFilterTree()->SetActive(false);
  tab_ = tab;
  {
    const QSignalBlocker blocker(tcTabs);
    tcTabs->setCurrentIndex(int(tab));
  }
  setupTab();
  SetGridReadOnlyColors(dbgMain(), true);
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RestartRefreshTimer();
  RefreshItemsState();
}

void TfrmCabinetDiscipline::Prepare(const tree::TTreeBookMark* bookmark) {
  if (bookmark) {
    tab_ = TTab::Disciplines;
    const QSignalBlocker blocker(tcTabs);
    tcTabs->setCurrentIndex(int(tab_));
    setupTab();
  }
  tree::TisTree* tree = ftFilterTree();
  tree->SetActive(true);
  if (tree->Active()) {
    if (bookmark)
      tree->TryGotoBookMark(*bookmark);
    else
      RestoreTreePosition(tree);
  }
  RefreshItemsState();
}

bool TfrmCabinetDiscipline::keyNode() const {
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  if (!node) return false;
  const char* key = tab_ == TTab::Cabinets ? "CABINET_ID" : "DISCIPLINE_ID";
  return !ftFilterTree()->GetParentNodeValue(node, QString::fromLatin1(key)).isEmpty();
}

bool TfrmCabinetDiscipline::modified() const {
  const ora::TOracleDataSetEx* list = odsList();
  return list->Active() && (list->IsModified() || list->UpdatesPending() || list->Modified());
}

void TfrmCabinetDiscipline::OpenList() {
  // Without a cabinet (a discipline) chosen the list stays closed.
  if (!keyNode()) {
    odsList()->Close();
    RefreshItemsState();
    return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::OpenList();
  // What the filter items say holds for the rows read anew.
  if (biFilterMark->isChecked()) Controller()->ShowOnlyMarked(true);
  if (biFilterUnmark->isChecked()) Controller()->ShowOnlyUnmarked(true);
}

void TfrmCabinetDiscipline::askToSave() {
  ora::TOracleDataSetEx* list = odsList();
  if (!modified()) return;
  if (klarn::MessageDlg("Зберегти зміни?", klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) == klarn::mrYes) {
    grids::RunShowingErrors(this, [this] { isSaveChanges(); });
    return;
  }
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Cancel();
  CancelDataSetUpdates({list});
  list->SetModified(false);
  RefreshItemsState();
}

void TfrmCabinetDiscipline::ftFilterTreeChange(QTreeWidgetItem* node) {
  if (ReturningToTreeNode()) return;
  askToSave();
  if (modified()) {
    // The save failed: the list keeps its ticks, and the tree the node they belong to.
    ReturnToTreeNode(listItem_);
    return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  listItem_ = node;
  SetGridReadOnlyColors(dbgMain(), readOnly_ || !keyNode());
  RefreshItemsState();
}

void TfrmCabinetDiscipline::RefreshTree(tree::TisTree* tree) {
  if (tree == ftFilterTree()) {
    askToSave();
    // A failed save keeps the ticks and the tree as it is.
    if (modified()) return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  listItem_ = ftFilterTree()->currentItem();
  RefreshItemsState();
}

void TfrmCabinetDiscipline::filterMarkClick(bool marked) {
  forms::TTBItem* clicked = marked ? biFilterMark : biFilterUnmark;
  forms::TTBItem* other = marked ? biFilterUnmark : biFilterMark;
  if (clicked->isChecked()) other->setChecked(false);
  if (!odsList()->Active()) return;
  if (marked)
    Controller()->ShowOnlyMarked(clicked->isChecked());
  else
    Controller()->ShowOnlyUnmarked(clicked->isChecked());
  RefreshItemsState();
}

void TfrmCabinetDiscipline::writeLink(ora::TOracleDataSet* list) {
  const qint64 now = list->FieldByName("ISEXISTS")->AsInteger();
  const qint64 read = list->FieldByName("ISSTATICEXISTS")->AsInteger();
  // A tick set and cleared again before the save is no change.
  if (now == read) return;
  ora::TOracleQuery* query = now == 1 ? oqLink_ : oqUnlink_;
  query->SetVariable("cabinet_id", list->FieldByName("CABINET_ID")->AsString());
  query->SetVariable("discipline_id", list->FieldByName("DISCIPLINE_ID")->AsInteger());
  query->Execute();
}

bool TfrmCabinetDiscipline::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
  if (!list->IsModified() && !list->UpdatesPending()) return true;
  const bool saved = ApplyUpdatesWithMessage({list}, true, true);
  // The links as stored now: the next ticks compare with them.
  if (saved) RefreshData();
  RefreshItemsState();
  return saved;
}

void TfrmCabinetDiscipline::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSave) return;
  const bool marking = keyNode() && !readOnly_ && odsList()->Active() && !odsList()->IsEmpty();
  biSelectAll->setEnabled(marking);
  biUnselectAll->setEnabled(marking);
  biSave->setEnabled(!readOnly_ && modified());
  biSave->setVisible(!readOnly_);
}

void TfrmCabinetDiscipline::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  odsList()->Close();
}

TfrmCabinetDiscipline* CabinetDisciplineExecute(QAction* item,
                                                const tree::TTreeBookMark* bookmark) {
  auto* form = forms::CreateForm<TfrmCabinetDiscipline>();
  try {
    forms::LoadItemIcon(form, item);
    form->Prepare(bookmark);
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace timetable
