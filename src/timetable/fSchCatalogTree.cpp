#include "fSchCatalogTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fSchAutoWizard.h"
#include "fSchCatalogEditor.h"
#include "fTimetableParent.h"
#include "fSchedule.h"
#include "fTimetableDeleteWizards.h"
#include "isTree.h"
#include "libDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kListSQL[] =
    "select spl.* from (select sc.schedules_catalog_id, sc.schedules_catalog_nm,"
    " sc.study_year_id, sc.rowid, sc.xmin::text as row_version from schedules_catalog sc) spl";

const char kTreeSQL[] =
    "select spl.* from (select distinct d.study_year_id from department d"
    " where exists (select from schedules_catalog sc"
    "                where sc.study_year_id = d.study_year_id)) spl";

ora::TOracleSession* session() { return dmMain ? dmMain->ossnMain : nullptr; }

} // namespace

TfrmSchCatalogTree::TfrmSchCatalogTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmSchCatalogTree");
  setWindowTitle("Каталог розкладу уроків");
  setToolTip("Каталог розкладу уроків");
  resize(640, 360);
  setMinimumSize(360, 200);
  ftFilterTree()->SetTreeID(1202);
  ftFilterTree()->SQLBaseTableAlias = "spl";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(
                                    ora::SqlFragment{"order by spl.schedules_catalog_nm"}));
  list->SQLDelete =
      "begin pck_schedule.schedules_catalog_delete(i_schedules_catalog_id =>"
      " :old_schedules_catalog_id, i_row_version => :old_row_version); end;";
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  list->AfterPost = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("SCHEDULES_CATALOG_ID").Hidden(),
       grids::TColumn("SCHEDULES_CATALOG_NM").Title("Назва розкладу").Width(320).ReadOnly(),
       grids::TColumn("STUDY_YEAR_ID").Title("Рік").Width(70).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (biEditSchedule->isEnabled()) biEditSchedule->trigger();
  };

  auto item = [this](const char* name, const char* caption, int image, QObject* owner) {
    return new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption), image, owner);
  };
  biAdd = item("biAdd", "Додати запис", forms::kImageAdd, bicContainer());
  biAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  bisCopy = new forms::TTBSubmenuItem("bisCopy", "Копіювати", -1, bicContainer());
  biCopy = item("biCopy", "Копіювати розклад", -1, bisCopy);
  biCopyNextYear = item("biCopyNextYear", "Копіювати розклад на наступний рік", -1, bisCopy);
  bisCopy->Add(biCopy);
  bisCopy->Add(biCopyNextYear);
  biEdit = item("biEdit", "Редагувати", forms::kImageEdit, bicContainer());
  biEditSchedule = item("biEditSchedule", "Редагувати розклад", -1, bicContainer());
  biEditSchedule->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDelete = item("biDelete", "Видалити", forms::kImageDelete, bicContainer());
  biDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  biAutoSchedule = item("biAutoSchedule", "Створити розклад автоматично", -1, bicContainer());
  for (QAction* action : {static_cast<QAction*>(biAdd), static_cast<QAction*>(bisCopy),
                          static_cast<QAction*>(biEdit), static_cast<QAction*>(biEditSchedule),
                          static_cast<QAction*>(biDelete), static_cast<QAction*>(biAutoSchedule)})
    bicContainer()->Add(action);
  for (forms::TTBItem* shortcut : {biAdd, biEditSchedule, biDelete}) {
    shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(shortcut);
  }
  connect(biAdd, &QAction::triggered, this, [this] { biAddClick(); });
  connect(biCopy, &QAction::triggered, this, [this] { copySchedule(0); });
  connect(biCopyNextYear, &QAction::triggered, this, [this] { copySchedule(1); });
  connect(biEdit, &QAction::triggered, this, [this] { biEditClick(); });
  connect(biEditSchedule, &QAction::triggered, this, [this] { biEditScheduleClick(); });
  // Automatic timetabling: its wizard with nothing chosen yet.
  connect(biAutoSchedule, &QAction::triggered, this, [] {
    TSchAutoProp prop;
    CallSchPropertyWizard(&prop);
  });
  connect(biDelete, &QAction::triggered, this, [this] { biDeleteClick(); });
}

void TfrmSchCatalogTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Каталог розкладу уроків");
  // A user who may not change the timetable sees its versions: the caption says "Перегляд.",
  // and each item that would write, why it is off.
  const QString refusal =
      dmMain && dmMain->ossnMain->Connected() ? TimetableChangeRefusal() : QString();
  if (refusal.isEmpty()) return;
  SetViewOnly(true);
  for (forms::TTBItem* item : {biAdd, biCopy, biCopyNextYear, biDelete})
    item->setToolTip(item->text() + ": " + refusal);
  bisCopy->setToolTip(bisCopy->text() + ": " + refusal);
}

void TfrmSchCatalogTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

bool TfrmSchCatalogTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

QString TfrmSchCatalogTree::current(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

QVariant TfrmSchCatalogTree::Schedule_catalog_ID() const {
  return current("SCHEDULES_CATALOG_ID");
}

void TfrmSchCatalogTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biAdd) return;
  const bool row = !listEmpty();
  const bool writable = !ViewOnly();
  biAdd->setEnabled(writable);
  biEdit->setEnabled(row);
  biEditSchedule->setEnabled(row);
  biDelete->setEnabled(row && writable);
  bisCopy->setEnabled(row && writable);
  biCopy->setEnabled(row && writable);
  biCopyNextYear->setEnabled(row && writable);
}

void TfrmSchCatalogTree::showVersion(const QString& id, bool open) {
  ReopenDataSet(odsList());
  if (!odsList()->Locate("SCHEDULES_CATALOG_ID", {id})) {
    // A new version of a year the tree does not show yet: the tree takes it in.
    RefreshTree(ftFilterTree());
    if (!odsList()->Active() || !odsList()->Locate("SCHEDULES_CATALOG_ID", {id})) return;
  }
  RefreshItemsState();
  if (open) biEditScheduleClick();
}

void TfrmSchCatalogTree::biAddClick() {
  if (!biAdd->isEnabled()) return;
  const QString id = tavn::GenerateRecordKey();
  std::unique_ptr<TfrmSchCatalogEditor> editor(
      CreateSchCatalogEditor(this, QString(), id, biAdd, true, QString()));
  if (!editor || editor->ShowModal() != klarn::mrOk) return;
  showVersion(id, editor->OpenAfterSave());
}

void TfrmSchCatalogTree::biEditClick() {
  if (listEmpty()) return;
  const QString id = current("SCHEDULES_CATALOG_ID");
  std::unique_ptr<TfrmSchCatalogEditor> editor(
      CreateSchCatalogEditor(this, current("SCHEDULES_CATALOG_NM"), id, biEdit, false,
                             current("STUDY_YEAR_ID")));
  if (!editor) return;
  editor->SetViewOnly(ViewOnly());
  if (editor->ShowModal() != klarn::mrOk) return;
  showVersion(id, editor->OpenAfterSave());
}

void TfrmSchCatalogTree::biEditScheduleClick() {
  if (listEmpty()) return;
  const QString id = current("SCHEDULES_CATALOG_ID");
  prefs::TPreference* preference = GetPreference();
  TfrmSchedule* opened = nullptr;
  if (!preference || preference->GetIntParamByNam("SHOW_SCHEDULE_WIZARD") != 0) {
    opened = ScheduleLoadWizardExecute(id);
  } else if (TfrmSchCatalogEditor* editor = CreateSchCatalogEditor(
                 nullptr, current("SCHEDULES_CATALOG_NM"), id, biEditSchedule, false,
                 current("STUDY_YEAR_ID"))) {
    opened = ScheduleLoadExecute(editor);
  }
  // The timetable shows the catalogue's picture, the one of its menu item.
  if (opened) opened->setWindowIcon(windowIcon());
}

void TfrmSchCatalogTree::biDeleteClick() {
  RefreshItemsState();
  if (listEmpty() || !biDelete->isEnabled()) return;
  const QString id = current("SCHEDULES_CATALOG_ID");
  const prefs::TPreference* preference = GetPreference();
  ora::TOracleSession* db = session();
  ora::TOracleDataSetEx* list = odsList();
  if (preference && preference->IsAdministrator()) {
    // The lessons (the wizard's deletion, left open), the existence check and the row go in
    // one transaction: committed together or rolled back together.
    std::unique_ptr<TfrmSchDeleteWizard> wizard(forms::CreateForm<TfrmSchDeleteWizard>(this));
    wizard->SetParamSchedule(id, current("STUDY_YEAR_ID"), current("SCHEDULES_CATALOG_NM"));
    if (wizard->ShowModal() != klarn::mrOk) {
      if (db && db->InTransaction()) db->Rollback();
      return;
    }
  }
  const int lessons = OraQueryGetValue("select count(*) as qt from schedule sch"
                                       " where sch.schedules_catalog_id = :schedules_catalog_id",
                                       {"QT"}, db, {id}, {"schedules_catalog_id"})
                          .toInt();
  if (lessons > 0) {
    if (db && db->InTransaction()) db->Rollback();
    klarn::MessageDlg("Видалення неможливе!\n\rСпочатку потрібно видалити записи в розкладі "
                      "уроків.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  list->Delete();
  if (!ApplyUpdatesWithMessage({list}, true, true)) {
    // ApplyUpdatesWithMessage rolled everything back, the wizard's deletion too.
    CancelDataSetUpdates({list}, true);
    list->Locate("SCHEDULES_CATALOG_ID", {id});
  }
  RefreshItemsState();
}

void TfrmSchCatalogTree::copySchedule(int mode) {
  if (listEmpty() || !biCopy->isEnabled()) return;
  const QString id = current("SCHEDULES_CATALOG_ID");
  if (klarn::MessageDlg(QString("Копіювати розклад '%1'%2?")
                            .arg(current("SCHEDULES_CATALOG_NM"),
                                 mode == 1 ? QStringLiteral(" на наступний рік") : QString()),
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleSession* db = session();
  QString copy;
  try {
    copy = OraQueryGetValue(mode == 1 ? "select pck_schedule.createduplicateschedule("
                                        ":schedule_catalog_id) as res from dual"
                                      : "select pck_schedule.currentduplicateschedule("
                                        ":schedule_catalog_id) as res from dual",
                            {"RES"}, db, {id}, {"schedule_catalog_id"})
               .toString();
    db->Commit();
  } catch (const std::exception& e) {
    if (db->InTransaction()) db->Rollback();
    if (ShowSuspectedError(e, {QStringLiteral("AK_SCH_CLG_NM_YR")})) return;
    throw;
  }
  if (copy.isEmpty()) {
    klarn::MessageDlg("Помилка копіювання розкладу!", klarn::mtError, {klarn::mbOK});
    return;
  }
  klarn::MessageDlg("Копіювання розкладу пройшло успішно", klarn::mtInformation, {klarn::mbOK});
  showVersion(copy, false);
}

bool CheckParamForSchedule() {
  if (!dmMain || !dmMain->ossnMain->Connected()) return false;
  auto query = OraQueryOpen("select c.o_result as res, c.o_message as mess"
                            " from pck_schedule.CheckParamForSchedule() c",
                            {}, dmMain->ossnMain, {});
  if (query->Field("RES").toInt() < 0) {
    klarn::MessageDlg(query->Field("MESS").toString(), klarn::mtError, {klarn::mbOK});
    return false;
  }
  return true;
}

TfrmSchCatalogTree* SchCatalogTreeExecute(QAction* item) {
  if (!CheckParamForSchedule()) return nullptr;
  auto* form = forms::CreateForm<TfrmSchCatalogTree>();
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

} // namespace timetable
