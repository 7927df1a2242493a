#include "fSzItemTree.h"

#include <QHash>
#include <QKeySequence>

#include "DBGridEh.h"
#include "cExportToXLS.h"
#include "libReportBase.h"
#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cMassChangeTools.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fProgress.h"
#include "fSchoolPassportEditor.h"
#include "fSzCorrelation.h"
#include "fSzItemEditor.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uSzItem.h"
#include "uTavnUtils.h"
#include "uGridErrors.h"
#include "uToolbar.h"

namespace reports {

namespace {

// One row per item of the return's type that the installation serves. CHECK_RESULT sums up
// the rule results: a failed strict rule gives -3, a failed remark -2, a passed rule 0 or 1,
// no result at all -5.
const char kListSQL[] =
    "select it.* from (select 'Звіт за ' || dsy.study_year_name || ' (' || rc.report_name "
    "|| ')' as item_name, zi.report_id, zi.school_id, zi.study_year_id, zi.item_id, "
    "case coalesce(min(case zrr.check_result when 0 then -1 when 1 then 2 "
    "else zrr.check_result end "
    "- case pck_interpretator.Is_rule_strict(zrr.rule_id) when 1 then 2 else 1 end), -5) "
    "when -5 then 'не перевірялось' when -3 then 'з помилками' "
    "when -2 then 'з зауваженнями' when 0 then 'коректно' when 1 then 'коректно' "
    "else 'ПОМИЛКА ЗАПИТУ' end as check_result, "
    "rc.report_type_id, zi.item_state_id, "
    "coalesce(ds.school_short_name, case when ds.school_number is not null "
    "then ds.school_number || ': ' end || ds.school_name) as school_name, "
    "case when exists (select from log_znz_report_value l where l.item_id = zi.item_id) "
    "or exists (select from log_dict_setting_tavn l where l.school_id = zi.school_id) "
    "or exists (select from log_znz_link_defect_school l where l.school_id = zi.school_id) "
    "then 1 else 0 end as is_rajvo_edited, "
    "st.item_state_name, ds.district_id, zi.rowid, zi.xmin::text as row_version "
    "from znz_item zi "
    "join dict_znz_report_catalog rc on rc.report_id = zi.report_id "
    "join dict_study_year dsy on dsy.study_year_id = zi.study_year_id "
    "join dict_school ds on ds.school_id = zi.school_id "
    "join dict_znz_item_state st on st.item_state_id = zi.item_state_id "
    "left join znz_rule_result zrr on zrr.item_id = zi.item_id "
    "where rc.report_type_id = :A_REPORT_TYPE_ID and pck_znz.has_school_right(zi.school_id) "
    "group by zi.item_id, zi.report_id, zi.school_id, zi.study_year_id, zi.item_state_id, "
    "zi.rowid, zi.xmin, dsy.study_year_name, rc.report_name, rc.report_type_id, "
    "ds.school_short_name, ds.school_number, ds.school_name, ds.district_id, "
    "st.item_state_name) it";

const char kTreeSQL[] =
    "select zi.report_id, zi.school_id, zi.study_year_id, zi.item_id, rc.report_type_id, "
    "ds.district_id, zi.item_state_id, zi.rowid "
    "from znz_item zi join dict_znz_report_catalog rc on rc.report_id = zi.report_id "
    "join dict_school ds on ds.school_id = zi.school_id "
    "where rc.report_type_id = :A_REPORT_TYPE_ID and pck_znz.has_school_right(zi.school_id)";

const char kDeleteSQL[] =
    "begin pck_znz.znz_item_delete(i_item_id => :item_id, "
    "i_row_version => :old_row_version); end;";

QHash<QString, TSzSectionOpener>& sections() {
  static QHash<QString, TSzSectionOpener> registered;
  return registered;
}

bool sessionConnected() { return dmMain && dmMain->ossnMain->Connected(); }

// Runs a command of the list; a failure is shown in the server's words (a rule written
// wrongly, a cell that holds no number, a refused state change), anything else as the grid
// windows show it.
void runShowingErrors(QObject* sender, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    if (dynamic_cast<const ora::EAbort*>(&e) || HandleCommonExceptions(sender, e)) return;
    QString text;
    GetDatabaseErrorText(e, text);
    if (text.isEmpty()) {
      grids::ShowException(sender, e);
      return;
    }
    klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK});
  }
}

} // namespace

void RegisterSzSection(const QString& caption, TSzSectionOpener opener) {
  sections().insert(caption, std::move(opener));
}

bool SzSectionRegistered(const QString& caption) { return sections().contains(caption); }

TfrmSzItemTree::TfrmSzItemTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmSzItemTree");
  resize(760, 360);
  setMinimumSize(420, 200);
  ftFilterTree()->SetTreeID(770);
  ftFilterTree()->SQLBaseTableAlias = "it";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("A_REPORT_TYPE_ID", ora::VarType::Integer);
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by it.item_name desc"}));
  list->SQLDelete = kDeleteSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("ITEM_NAME").Title("Назва звіту").Width(100).ReadOnly(),
       grids::TColumn("CHECK_RESULT").Title("Коректність").Width(80).ReadOnly(),
       grids::TColumn("SCHOOL_NAME").Title("Назва школи").Width(200).ReadOnly(),
       grids::TColumn("IS_RAJVO_EDITED").Title("Чи редагувалося в райво").CheckBox("1", "0").ReadOnly(),
       grids::TColumn("ITEM_STATE_NAME").Title("Статус зіту").Width(90).ReadOnly(),
       grids::TColumn("REPORT_ID").Hidden(), grids::TColumn("SCHOOL_ID").Hidden(),
       grids::TColumn("STUDY_YEAR_ID").Hidden(), grids::TColumn("ITEM_ID").Hidden(),
       grids::TColumn("REPORT_TYPE_ID").Hidden(), grids::TColumn("ITEM_STATE_ID").Hidden(),
       grids::TColumn("DISTRICT_ID").Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { dblClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    return created;
  };
  biAdd_ = item("biAdd", "Додати", forms::kImageAdd);
  biAdd_->setShortcut(QKeySequence(Qt::Key_Insert));
  biDelete_ = item("biDelete", "Видалити", forms::kImageDelete);
  biDelete_->setShortcut(QKeySequence(Qt::Key_Delete));
  bicContainer()->AddSeparator();
  biCheck_ = item("biCheck", "Перевірити коректність", -1);
  biProtocol_ = item("biProtocol", "Протокол перевірки коректності", -1);
  biRajvo_ = item("biRajvo", "Перелік правок, внесених в райво", -1);
  biRajvo_->setVisible(false);
  biPassport_ = item("biPassport", "Паспорт школи", -1);
  biState_ = new forms::TTBSubmenuItem("biState", "Змінити статус звіту", -1, bicContainer());
  bicContainer()->Add(biState_);
  auto stateItem = [this](const char* name, const char* caption, int state) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption), -1,
                                       biState_);
    biState_->Add(created);
    connect(created, &QAction::triggered, this,
            [this, state] { runShowingErrors(this, [this, state] { ChangeState(state); }); });
    return created;
  };
  biStateAccepted_ = stateItem("biStateAccepted", "Перевести в статус \"Прийнято\"", 1);
  biStateRejected_ = stateItem("biStateRejected", "Перевести в статус \"Відхилено\"", 2);
  biStateNew_ = stateItem("biStateNew", "Перевести в статус \"Неопрацьовано\"", 0);
  for (forms::TTBItem* shortcutItem : {biAdd_, biDelete_})
    shortcutItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addActions({biAdd_, biDelete_});

  connect(biAdd_, &QAction::triggered, this,
          [this] { runShowingErrors(this, [this] { biAddClick(); }); });
  connect(biDelete_, &QAction::triggered, this,
          [this] { runShowingErrors(this, [this] { biDeleteClick(); }); });
  connect(biCheck_, &QAction::triggered, this,
          [this] { runShowingErrors(this, [this] { RunCorrectnessCheck(true); }); });
  connect(biProtocol_, &QAction::triggered, this,
          [this] { runShowingErrors(this, [this] { biProtocolClick(); }); });
  connect(biPassport_, &QAction::triggered, this,
          [this] { runShowingErrors(this, [this] { biPassportClick(); }); });
  connect(biRajvo_, &QAction::triggered, this,
          [this] { runShowingErrors(this, [this] { biRajvoClick(); }); });

  // The department's edits of an item, one line per place, written by the server.
  odsRajvo_ = new ora::TOracleDataSet(this);
  odsRajvo_->setObjectName("odsRajvo");
  odsRajvo_->SQL = QStringList{"select e.address from pck_znz.rajvo_edits(:ITEM_ID) e "
                               "order by e.sort_key"};
  odsRajvo_->DeclareVariable("ITEM_ID", ora::VarType::String);
  dbgRajvo_ = new grids::TDBGridComboEh(this);
  dbgRajvo_->setObjectName("dbgRajvo");
  dbgRajvo_->setVisible(false);
  dbgRajvo_->SetDataSet(odsRajvo_);
  dbgRajvo_->SetColumns({grids::TColumn("ADDRESS").Title("Комірка").Width(600)});
}

void TfrmSzItemTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  const bool department = shell::IsNotSchool();
  FormKey = department ? "LM7NLEXMZM00" : "L7K09Y5KPA3J";
  biRajvo_->setVisible(department);
  shell::SetColumnsVisibleByOrgKind(dbgMain(),
                                    {"SCHOOL_NAME", "IS_RAJVO_EDITED", "ITEM_STATE_NAME"},
                                    department ? 1 : 2);
}

void TfrmSzItemTree::open(QAction* item, int reportTypeId) {
  reportTypeId_ = reportTypeId;
  auto rights = OraQueryOpen("select case when pck_znz.can_fill_returns() then 1 else 0 end as "
                             "can_fill, case when pck_znz.can_accept_returns() then 1 else 0 "
                             "end as can_accept",
                             {}, odsList()->Session ? odsList()->Session : dmMain->ossnMain, {});
  canFill_ = rights->Field("CAN_FILL").toInt() == 1;
  canAccept_ = rights->Field("CAN_ACCEPT").toInt() == 1;
  odsList()->SetVariable("A_REPORT_TYPE_ID", reportTypeId);
  isTreePipelineDOA()->SetVariable("A_REPORT_TYPE_ID", reportTypeId);
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  forms::LoadItemIcon(this, item);
  RefreshItemsState();
  // Shown, the window reads the rows of the tree's node (the tree was just read).
  SetFormStyle(forms::fsMDIChild);
}

void TfrmSzItemTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  RefreshItemsState();
}

bool TfrmSzItemTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

QString TfrmSzItemTree::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

void TfrmSzItemTree::RefreshTree(tree::TisTree* tree) {
  const QString current = currentValue("ITEM_ID");
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  if (!current.isEmpty() && odsList()->Active()) odsList()->Locate("ITEM_ID", {current});
  RefreshItemsState();
}

void TfrmSzItemTree::reloadKeepingItem(const QString& itemId) {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(ftFilterTree());
  if (!itemId.isEmpty() && odsList()->Active()) odsList()->Locate("ITEM_ID", {itemId});
  RefreshItemsState();
}

void TfrmSzItemTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biAdd_) return;
  const bool empty = listEmpty();
  biAdd_->setEnabled(!ViewOnly() && canFill_);
  biDelete_->setEnabled(!ViewOnly() && canFill_ && !empty);
  biCheck_->setEnabled(!empty);
  biPassport_->setEnabled(!empty);
  biRajvo_->setEnabled(!empty && currentValue("IS_RAJVO_EDITED") == "1");
  bool department = false;
  try {
    department = shell::IsNotSchool();
  } catch (const std::exception&) {
  }
  biState_->setEnabled(department && canAccept_ && !empty);
  biState_->setVisible(department);
  const int state = empty ? -1 : odsList()->FieldByName("ITEM_STATE_ID")->AsInteger();
  biStateNew_->setEnabled(!empty && state != 0);
  biStateRejected_->setEnabled(!empty && state != 2);
  biStateAccepted_->setEnabled(!empty && state != 1);
  const QString result = currentValue("CHECK_RESULT");
  biProtocol_->setEnabled(!empty && (result == "з помилками" || result == "коректно" ||
                                     result == "з зауваженнями"));
}

forms::TTBItem* TfrmSzItemTree::sectionItem(const QString& name, const QString& caption,
                                            QObject* parent) {
  auto* created = new forms::TTBItem(name, caption, -1, parent);
  created->setVisible(SzSectionRegistered(caption));
  connect(created, &QAction::triggered, this, [this, caption, created] {
    const QString itemId = currentValue("ITEM_ID");
    if (itemId.isEmpty() || !SzSectionRegistered(caption)) return;
    sections().value(caption)(itemId, created);
  });
  return created;
}

void TfrmSzItemTree::dblClick() {
  klarn::MessageDlg(
      "Для відкриття певного розділу звіту\r\nвикористовуйте кнопку або пункт меню "
      "\"Розділи\".\r\nДля перегляду протоколу перевірки коректності звіту\r\n"
      "використовуйте кнопку \"Протокол перевірки коректності\".",
      klarn::mtInformation, {klarn::mbOK});
}

void TfrmSzItemTree::biAddClick() {
  if (!biAdd_->isEnabled()) return;
  const QString created = SzItemEditorExecute(reportTypeId_ - 1);
  reloadKeepingItem(created.isEmpty() ? currentValue("ITEM_ID") : created);
}

void TfrmSzItemTree::biDeleteClick() {
  if (listEmpty() || !biDelete_->isEnabled()) return;
  const QString id = currentValue("ITEM_ID");
  ora::TOracleSession* session = odsList()->Session;
  auto count = [&](const char* table) {
    return OraQueryGetValue(QString("select count(*) as KILK from %1 zl where item_id = :A_ITEM_ID")
                                .arg(QString::fromUtf8(table)),
                            {"KILK"}, session, {id}, {"A_ITEM_ID"})
        .toInt();
  };
  const int values = count("znz_report_value");
  const int languages = count("znz_lang");
  const int results = count("znz_rule_result");
  QString question;
  if (values == 0 && languages == 0 && results == 0) {
    question = "Впевнені, що хочете видалити?";
  } else {
    question = "При видаленні каскадно видаляться також усі дані, пов'язані зі звітом, "
               "зокрема:\r\n";
    if (values) question += "  - дані статистичних таблиць\r\n";
    if (languages) question += "  - налаштування мов у вибраному році\r\n";
    if (results) question += "  - результати перевірки правильності звіту у вибраному році\r\n";
    question += "\r\nВідміна буде неможлива. Продовжити?";
  }
  if (klarn::MessageDlg(question, klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) !=
      klarn::mrYes)
    return;
  odsList()->Delete();
  if (!isSaveChanges()) {
    // The server kept the item (changed or gone meanwhile): its row comes back.
    CancelDataSetUpdates({odsList()}, true);
    odsList()->Locate("ITEM_ID", {id});
  }
  RefreshItemsState();
}

bool TfrmSzItemTree::isSaveChanges() {
  try {
    ApplyDataSetUpdates({odsList()}, true, true);
  } catch (const std::exception& e) {
    if (ShowSuspectedError(e, {QStringLiteral("AK_ZNZITEM_S_Y_R")})) return false;
    if (HandleCommonExceptions(this, e)) return false;
    throw;
  }
  RefreshItemsState();
  return true;
}

bool TfrmSzItemTree::checkOneItem(const QString& itemId) {
  ora::TOracleSession* session = odsList()->Session;
  try {
    OraQueryExecute("begin pck_znz.set_item(:A_ITEM_ID); end;", {"A_ITEM_ID"}, session,
                    {itemId});
    OraQueryExecute("begin pck_interpretator.check_znz_rule(i_item_id => :A_ITEM_ID); end;",
                    {"A_ITEM_ID"}, session, {itemId});
    session->Commit();
  } catch (...) {
    session->Rollback();
    throw;
  }
  return true;
}

bool TfrmSzItemTree::RunCorrectnessCheck(bool ask) {
  if (listEmpty()) return false;
  const int withValues =
      OraQueryGetValue("select count(*) CNT from znz_report_value zrv where zrv.item_id = "
                       ":ITEM_ID and zrv.value is not null",
                       {"CNT"}, odsList()->Session, {currentValue("ITEM_ID")}, {"ITEM_ID"})
          .toInt();
  if (withValues == 0) {
    klarn::MessageDlg("Для даного звіту не існує даних для перевірки. \r\nПеревірка "
                      "неможлива, спочатку потрібно занести дані звіту.",
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  const QString current = currentValue("ITEM_ID");
  grids::TMassToolCommon tool(dbgMain(), "ITEM_NAME", "Ви дійсно бажаєте здійснити перевірку?",
                              [this](grids::TMassToolCommon&) {
                                return checkOneItem(currentValue("ITEM_ID"));
                              });
  tool.SetAskConfirmation(ask);
  tool.SetFinishMessage("Перевірку закінчено");
  tool.SetShowProgress(true);
  bool done = false;
  try {
    done = tool.Execute();
  } catch (...) {
    // What was checked before the failing item stays; the list shows it.
    reloadKeepingItem(current);
    throw;
  }
  if (done) reloadKeepingItem(current);
  RefreshItemsState();
  return done;
}

void TfrmSzItemTree::biProtocolClick() {
  if (listEmpty() || !biProtocol_->isEnabled()) return;
  const QString id = currentValue("ITEM_ID");
  ora::TOracleSession* session = odsList()->Session;
  // Rules checked before the item's values last changed describe values that are no more.
  const bool outdated =
      OraQueryGetValue("select case when date_checked is null or date_modified is not null "
                       "and date_checked <= date_modified then 1 else 0 end as RES "
                       "from znz_item where item_id = :A_ITEM_ID",
                       {"RES"}, session, {id}, {"A_ITEM_ID"})
          .toInt() == 1;
  if (outdated) {
    const int values = OraQueryGetValue("select count(*) as RES from znz_report_value "
                                        "where item_id = :A_ITEM_ID",
                                        {"RES"}, session, {id}, {"A_ITEM_ID"})
                           .toInt();
    if (values == 0)
      throw ora::Exception("У звіту DateChecked <= DateModified, але статдані відсутні");
    if (klarn::MessageDlg("Увага! Після останньої перевірки коректності\r\nстатистичні дані "
                          "змінювалися. Протокол застарів. \r\nПровести перевірку?",
                          klarn::mtWarning, {klarn::mbOK, klarn::mbCancel}) == klarn::mrOk) {
      dbgMain()->ClearRowSelection();
      RunCorrectnessCheck(false);
      odsList()->Locate("ITEM_ID", {id});
    }
  }
  SzCorrelationExecute(id, currentValue("ITEM_NAME"), biProtocol_);
}

void TfrmSzItemTree::biRajvoClick() {
  if (listEmpty() || currentValue("IS_RAJVO_EDITED") != "1") return;
  odsRajvo_->Close();
  odsRajvo_->Session = odsList()->Session;
  odsRajvo_->SetVariable("ITEM_ID", currentValue("ITEM_ID"));
  odsRajvo_->Open();
  if (odsRajvo_->IsEmpty()) {
    klarn::MessageDlg("Увага! Усі дані цього звіту редагувалися лише на рівні школи.\r\n"
                      "Перелік правок порожній. Файл записано не буде.",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  rajvoXls_.FileName =
      MakeFileNameFromText(currentValue("SCHOOL_NAME") + " " + currentValue("ITEM_NAME")) +
      ".xlsx";
  grids::ExportGridToExcel(dbgRajvo_, &rajvoXls_);
}

void TfrmSzItemTree::biPassportClick() {
  if (listEmpty()) return;
  school::SchoolPassportEditorExecute(TItem::SchoolOfItem(currentValue("ITEM_ID"),
                                                          odsList()->Session),
                                      biPassport_);
}

void TfrmSzItemTree::ChangeState(int stateId) {
  if (listEmpty()) return;
  const QString id = currentValue("ITEM_ID");
  ora::TOracleSession* session = odsList()->Session;
  try {
    OraQueryExecute("begin pck_znz.znz_change_item_state(i_item_state_id => :item_state_id, "
                    "i_item_id => :item_id, i_row_version => :row_version, "
                    "o_row_version => :o_row_version); end;",
                    {"item_state_id", "item_id", "row_version", "o_row_version"}, session,
                    {stateId, id, odsList()->FieldByName("ROW_VERSION")->AsString(), QString()});
    session->Commit();
  } catch (...) {
    session->Rollback();
    throw;
  }
  reloadKeepingItem(id);
}

// ---- ЗНЗ-1 and 83-РВК ----------------------------------------------------------------------

TfrmSzItemTreeZnz1::TfrmSzItemTreeZnz1(QWidget* parent) : TfrmSzItemTree(parent) {
  setObjectName("frmSzItemTreeZnz1");
  setWindowTitle("Каталог звітів ЗНЗ-1");
  SetBaseCaption("Каталог звітів ЗНЗ-1");
  biSections_ = new forms::TTBSubmenuItem("biSections", "Розділи", -1, bicContainer());
  bicContainer()->Add(biSections_);
  const char* const captions[] = {"Загальні параметри", "Розділ 1", "Розділ 2, частина 1",
                                  "Розділ 2, частина 2", "Розділ 3", "Розділ 4",
                                  "Розділи 5-8", "Розділ 9", "Розділ 10"};
  bool any = false;
  int number = 0;
  for (const char* caption : captions) {
    forms::TTBItem* section = sectionItem(QString("biSection%1").arg(number++),
                                          QString::fromUtf8(caption), biSections_);
    biSections_->Add(section);
    any = any || section->isVisible();
  }
  biSections_->setVisible(any);
}

void TfrmSzItemTreeZnz1::RefreshItemsState() {
  TfrmSzItemTree::RefreshItemsState();
  if (biSections_) biSections_->setEnabled(!listEmpty());
}

TfrmSzItemTreeRVK::TfrmSzItemTreeRVK(QWidget* parent) : TfrmSzItemTree(parent) {
  setObjectName("frmSzItemTreeRVK");
  setWindowTitle("Каталог звітів 83-РВК");
  SetBaseCaption("Каталог звітів 83-РВК");
  biRvk_ = sectionItem("biRvk", "№83-РВК", bicContainer());
  bicContainer()->Add(biRvk_);
}

void TfrmSzItemTreeRVK::RefreshItemsState() {
  TfrmSzItemTree::RefreshItemsState();
  if (biRvk_) biRvk_->setEnabled(!listEmpty());
}

void TfrmSzItemTreeRVK::dblClick() {
  if (!listEmpty() && biRvk_->isVisible()) biRvk_->trigger();
}

TfrmSzItemTreeZnz1* SzItemTreeZnz1Execute(QAction* item, int reportTypeId) {
  if (!sessionConnected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  return TfrmSzItemTree::Execute<TfrmSzItemTreeZnz1>(item, reportTypeId);
}

TfrmSzItemTreeRVK* SzItemTreeRVKExecute(QAction* item, int reportTypeId) {
  if (!sessionConnected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  return TfrmSzItemTree::Execute<TfrmSzItemTreeRVK>(item, reportTypeId);
}

} // namespace reports
