#include "fOrderTree.h"

#include <QAction>
#include <QTimer>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fOrder.h"
#include "fOrderApprove.h"
#include "fOrderSearch.h"
#include "fOrderWizard.h"
#include "isTree.h"
#include "libDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kTreeSQL[] =
    "select * from (select o.order_id, o.is_template, o.is_internal, o.school_id, "
    "o.order_type_id, o.order_state_id, ot.order_type_name, os.order_state_name, o.order_date, "
    "o.order_series, o.order_number, o.rowid from order_tbl o "
    "join dict_order_type ot on ot.order_type_id = o.order_type_id "
    "join dict_order_state os on os.order_state_id = o.order_state_id) hf";

// CAN_APPROVE 1: a position the user holds today signs a paragraph of the order and has not
// signed it yet.
const char kListSQL[] =
    "select * from (select o.rowid rwd, o.is_internal, o.order_descr, o.is_template, "
    "o.school_id, o.order_id, o.order_type_id, o.order_state_id, ot.order_type_name, "
    "os.order_state_name, o.order_date, o.approve_date, o.order_series, o.order_number, "
    "case when exists (select 1 from order_paragraph op join order_paragraph_position opp "
    "on opp.order_paragraph_id = op.order_paragraph_id and opp.order_position_operation_id = 2 "
    "join hist_emp_position hep on hep.position_id = opp.position_id "
    "and hep.employee_id = pck_order.user_employee() and hep.position_id > -1 "
    "and hep.actual_from <= current_date "
    "and (hep.actual_to is null or hep.actual_to > current_date) "
    "where op.order_id = o.order_id and not exists (select 1 from order_approve oa "
    "where oa.order_id = o.order_id and oa.position_id = opp.position_id)) "
    "then 1 else 0 end can_approve, o.xmin::text row_version, "
    "lm.moved_by state_moved_by, lm.moved_at state_moved_at from order_tbl o "
    "join dict_order_type ot on ot.order_type_id = o.order_type_id "
    "join dict_order_state os on os.order_state_id = o.order_state_id "
    "left join lateral (select coalesce(u.fio, m.moved_by) moved_by, m.moved_at "
    "from order_state_move m left join um_valid_user u on lower(u.login) = lower(m.moved_by) "
    "where m.order_id = o.order_id order by m.moved_at desc, m.rowid desc limit 1) lm on true) "
    "hf";

const char kDeleteSQL[] =
    "begin pck_order.order_delete(i_order_id => :order_id, i_row_version => :old_row_version); "
    "end;";
// The state changes act on the order as the register read it (its version).
const char kUnAdjustSQL[] =
    "begin pck_order.un_adjust_order(i_order_id => :order_id, i_row_version => :row_version); "
    "end;";
const char kToApprovalSQL[] =
    "begin pck_order.approve_order(i_order_id => :order_id, i_position_id => NULL, "
    "i_row_version => :row_version); end;";
const char kExecutionSQL[] =
    "begin :res := pck_order_checker.order_execution(i_order_id => :order_id, "
    "i_row_version => :row_version); end;";

// The errors of an order's execution whose text is the server's.
const QVariantList kExecutionErrors = {
    "cnstErrNotFillParams",     "cnstErrNotHireDate",          "cnstErrNotBeginningState",
    "cnstErrNotExistsRecord",   "cnstErrFireDate",             "cnstErrNotExistsFireRec",
    "cnstErrNotExistsQLorAS",   "cnstErrPupilNotFound",        "cnstErrInvalidPupilState",
    "cnstErrInvPupFireState",   "cnstErrNoFirePupRec",         "cnstErrRequiredParam",
    "cnstErrInvalidDate",       "cnstErrNotExistsRecordNumber2"};

QString branchName(int state) {
  switch (state) {
    case 1:
      return QStringLiteral("Готується");
    case 2:
      return QStringLiteral("Узгоджується");
    default:
      return QStringLiteral("Прийнятий");
  }
}

} // namespace

TfrmOrderTree::TfrmOrderTree(QWidget* parent) : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmOrderTree");
  setWindowTitle("Накази");
  setToolTip("Накази");
  resize(820, 460);
  setMinimumSize(450, 250);
  FormKey = "DVE3EJ1XPH3E";
  tmrRefresh()->setInterval(1);
  ftFilterTree()->SetTreeID(200);
  ftFilterTree()->SQLBaseTableAlias = "hf";
  ftFilterTree()->SetSQL({kTreeSQL});
  ftFilterTree()->SetOptions(ftFilterTree()->Options() | tree::ShowEmptyParents);

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by hf.order_date desc"}));
  list->SQLDelete = kDeleteSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("ORDER_SERIES").Title("Серія").Width(60).ReadOnly(),
       grids::TColumn("ORDER_NUMBER").Title("Номер").Width(70).ReadOnly(),
       grids::TColumn("ORDER_DESCR").Title("Назва").Width(300).ReadOnly(),
       grids::TColumn("ORDER_TYPE_NAME").Title("Тип").Width(180).ReadOnly(),
       grids::TColumn("ORDER_STATE_NAME").Title("Стан").Width(110).ReadOnly(),
       grids::TColumn("ORDER_DATE").Title("Дата").Width(90).ReadOnly(),
       grids::TColumn("APPROVE_DATE").Title("Дата проведення").Width(120).ReadOnly(),
       grids::TColumn("IS_INTERNAL").Title("Чи внутрішній").CheckBox().ReadOnly(),
       grids::TColumn("STATE_MOVED_BY").Title("Стан змінив").Width(160).ReadOnly(),
       grids::TColumn("STATE_MOVED_AT").Title("Стан змінено").Width(120).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { OpenOrder(true); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  tbiWizard_ = item("tbiWizard", "Новий наказ", forms::kImageAdd);
  tbiWizard_->setShortcut(QKeySequence(Qt::Key_Insert));
  biEdit_ = item("biEdit", "Редагувати наказ", forms::kImageEdit);
  biEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDelete_ = item("biDelete", "Видалити наказ", forms::kImageDelete);
  biDelete_->setShortcut(QKeySequence(Qt::Key_Delete));
  tbiSearch_ = item("tbiSearch", "Пошук наказів", -1);
  tbiSearch_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  biApprove_ = item("biApprove", "Підписати наказ", -1);
  biUnApprove_ = item("biUnApprove", "Відмінити підпис", -1);
  bsiOrderState_ = new forms::TTBSubmenuItem("bsiOrderState", "Змінити статус наказу", -1,
                                             bicContainer());
  bicContainer()->Add(bsiOrderState_);
  const auto sub = [this](const char* name, const char* caption) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption), -1,
                                       bsiOrderState_);
    bsiOrderState_->Add(created);
    return created;
  };
  biToPrepared_ = sub("biToPrepared", "Повернути на редагування");
  biToAjust_ = sub("biToAjust", "Перевести в стан \"Узгоджується\"");
  biOrderExecution_ = sub("biOrderExecution", "Провести наказ");
  connect(tbiWizard_, &QAction::triggered, this, [this] { NewOrder(); });
  connect(biEdit_, &QAction::triggered, this, [this] { OpenOrder(false); });
  connect(biDelete_, &QAction::triggered, this, [this] { DeleteOrder(); });
  connect(tbiSearch_, &QAction::triggered, this, [this] { Search(); });
  connect(biApprove_, &QAction::triggered, this, [this] { Approve(true); });
  connect(biUnApprove_, &QAction::triggered, this, [this] { Approve(false); });
  connect(biToPrepared_, &QAction::triggered, this, [this] { ChangeState(1); });
  connect(biToAjust_, &QAction::triggered, this, [this] { ChangeState(2); });
  connect(biOrderExecution_, &QAction::triggered, this, [this] { Execute(); });
}

void TfrmOrderTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Накази");
  SetObjectName("Накази");
}

void TfrmOrderTree::ActivateTree() {
  rights_ = OrderRights();
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

bool TfrmOrderTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

int TfrmOrderTree::currentState() const {
  return listEmpty() ? 0 : odsList()->FieldByName("ORDER_STATE_ID")->AsInteger();
}

bool TfrmOrderTree::administrator() const {
  prefs::TPreference* preference = GetPreference();
  return preference && preference->IsAdministrator();
}

void TfrmOrderTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biOrderExecution_) return;
  const bool any = !listEmpty();
  const int state = currentState();
  // Preparing: a new order, its editing and deletion, approval asked and taken back.
  const bool prepare = !ViewOnly() && rights_.prepare;
  tbiWizard_->setEnabled(prepare);
  tbiSearch_->setEnabled(any);
  biDelete_->setEnabled(any && state == 1 && prepare);
  biEdit_->setEnabled(biDelete_->isEnabled());
  biApprove_->setEnabled(any && state == 2 && !ViewOnly() &&
                         odsList()->FieldByName("CAN_APPROVE")->AsInteger() == 1);
  biUnApprove_->setEnabled(any && state == 2 && !ViewOnly());
  biToAjust_->setEnabled(any && state == 1 && prepare);
  biToPrepared_->setEnabled(any && state == 2 && prepare);
  biOrderExecution_->setEnabled(any && state == 2 && !ViewOnly() && administrator());
  bsiOrderState_->setEnabled(biToAjust_->isEnabled() || biToPrepared_->isEnabled() ||
                             biOrderExecution_->isEnabled());
}

void TfrmOrderTree::Refresh() {
  const QString keep = listEmpty() ? QString() : odsList()->FieldByName("ORDER_ID")->AsString();
  biRefreshTreeClick();
  if (!keep.isEmpty() && odsList()->Active()) odsList()->Locate("ORDER_ID", {keep});
  RefreshItemsState();
}

void TfrmOrderTree::OpenOrder(bool anyState) {
  if (listEmpty()) return;
  if (!anyState && (currentState() != 1 || !rights_.prepare)) return;
  OrderExecute(odsList()->FieldByName("ORDER_ID")->AsString());
}

void TfrmOrderTree::NewOrder() {
  if (ViewOnly() || !rights_.prepare) return;
  OrderWizardExecute();
  Refresh();
}

void TfrmOrderTree::Search() {
  if (listEmpty()) return;
  OrderSearchExecute(ftFilterTree()->GetFilterConditionWithValues(), tbiSearch_);
}

void TfrmOrderTree::DeleteOrder() {
  if (listEmpty() || currentState() != 1 || ViewOnly() || !rights_.prepare) return;
  const QString question = "Ви впевнені, що хочете видалити наказ " +
                           odsList()->FieldByName("ORDER_SERIES")->AsString() + " " +
                           odsList()->FieldByName("ORDER_NUMBER")->AsString() + "?";
  if (klarn::MessageDlg(question, klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleDataSetEx* list = odsList();
  list->Delete();
  if (!ApplyUpdatesWithMessage({list}, true, true)) CancelDataSetUpdates({list}, true);
  Refresh();
}

void TfrmOrderTree::ChangeState(int target) {
  if (listEmpty() || ViewOnly() || !rights_.prepare) return;
  ora::TOracleSession* session = dmMain->ossnMain;
  try {
    OraQueryExecute(target == 1 ? kUnAdjustSQL : kToApprovalSQL, {"order_id", "row_version"},
                    session,
                    {odsList()->FieldByName("ORDER_ID")->AsString(),
                     odsList()->FieldByName("ROW_VERSION")->AsString()});
    session->Commit();
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    ShowSaveError(e);
    return;
  }
  klarn::MessageDlg(QString("Наказ змінив статус і буде переміщений до гілки \"%1\"")
                        .arg(branchName(target)),
                    klarn::mtInformation, {klarn::mbOK});
  Refresh();
}

void TfrmOrderTree::Execute() {
  if (listEmpty() || ViewOnly()) return;
  ora::TOracleSession* session = dmMain->ossnMain;
  int result = 0;
  try {
    ora::TOracleQuery execution(session);
    execution.SQL = QStringList{kExecutionSQL};
    execution.DeclareVariable("order_id", ora::VarType::String);
    execution.DeclareVariable("row_version", ora::VarType::String);
    execution.DeclareVariable("res", ora::VarType::Integer);
    execution.SetVariable("order_id", odsList()->FieldByName("ORDER_ID")->AsString());
    execution.SetVariable("row_version", odsList()->FieldByName("ROW_VERSION")->AsString());
    execution.Execute();
    result = execution.GetVariable("res").toInt();
    session->Commit();
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    if (!ShowSuspectedError(e, kExecutionErrors)) ShowSaveError(e);
    return;
  }
  if (result < 1)
    klarn::MessageDlg("Наказ не вдалося провести.", klarn::mtError, {klarn::mbOK});
  else
    klarn::MessageDlg("Наказ успішно проведено.", klarn::mtInformation, {klarn::mbOK});
  Refresh();
}

void TfrmOrderTree::Approve(bool sign) {
  if (listEmpty() || currentState() != 2 || ViewOnly()) return;
  if (OrderApproveModalExecute(odsList()->FieldByName("ORDER_ID")->AsString(),
                               odsList()->FieldByName("ROW_VERSION")->AsString(), sign))
    Refresh();
}

TfrmOrderTree* OrderTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  if (!OrderRights().read) {
    klarn::MessageDlg(NoOrderReadRightMessage(), klarn::mtWarning, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmOrderTree>();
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

} // namespace orders
