#include "fOrderApprove.h"

#include "DBGridEh.h"
#include "DBNavigator.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "dmImages.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uOracleDOA.h"

namespace orders {

namespace {

// The positions the user holds today that sign a paragraph of the order and have not signed it.
const char kPositionSQL[] =
    "select dp.position_id, dp.position_name from dict_position dp "
    "where exists (select 1 from hist_emp_position hep where hep.position_id = dp.position_id "
    "and hep.employee_id = pck_order.user_employee() and hep.position_id > -1 "
    "and hep.actual_from <= current_date "
    "and (hep.actual_to is null or hep.actual_to > current_date)) "
    "and exists (select 1 from order_paragraph op join order_paragraph_position opp "
    "on opp.order_paragraph_id = op.order_paragraph_id and opp.order_position_operation_id = 2 "
    "where op.order_id = :order_id and opp.position_id = dp.position_id) "
    "and not exists (select 1 from order_approve oa where oa.order_id = :order_id "
    "and oa.position_id = dp.position_id) order by dp.position_name";

// The signatures the user gave the order.
const char kUnapproveSQL[] =
    "select oa.position_id, dp.position_name from order_approve oa "
    "join dict_position dp on dp.position_id = oa.position_id "
    "where oa.order_id = :order_id and oa.employee_id = pck_order.user_employee() "
    "order by dp.position_name";

const char kApproveSQL[] =
    "begin pck_order.approve_order(i_order_id => :order_id, i_position_id => :position_id, "
    "i_row_version => :row_version); end;";
const char kUnapproveCallSQL[] =
    "begin pck_order.unapprove_order(i_order_id => :order_id, i_position_id => :position_id); "
    "end;";

std::unique_ptr<ora::TOracleDataSet> positions(const char* name, const char* sql) {
  auto ds = std::make_unique<ora::TOracleDataSet>();
  ds->setObjectName(name);
  ds->Session = dmMain ? dmMain->ossnMain : nullptr;
  ds->SQL = QStringList{QString::fromUtf8(sql)};
  ds->DeclareVariable("order_id", ora::VarType::String);
  ds->ReadOnly = true;
  return ds;
}

} // namespace

TfrmOrderApprove::TfrmOrderApprove(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmOrderApprove");
  setWindowTitle("Оберіть посаду");
  resize(420, 320);
  setMinimumSize(320, 240);
  odsPosition_ = positions("odsPosition", kPositionSQL);
  odsUnapprovePosition_ = positions("odsUnapprovePosition", kUnapproveSQL);
  dbgMain()->SetColumns({grids::TColumn("POSITION_NAME").Title("Посада").Width(360).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbnMain()->hide();
}

TfrmOrderApprove::~TfrmOrderApprove() { dbgMain()->SetDataSet(nullptr); }

void TfrmOrderApprove::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  // The picture of "Накази", as the register it is opened from.
  if (dmImages && dmImages->ilMain) setWindowIcon(dmImages->ilMain->Icon(shell::imgOrders));
  SetButtonsKind(2);
  SetBaseCaption("Оберіть посаду");
  bbtnCancel()->setText("Відмінити");
  // The save button writes, and closes the window only then.
  bbtnSave()->SetModalResult(klarn::mrNone);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] {
    if (Apply()) SetModalResult(klarn::mrOk);
  });
}

void TfrmOrderApprove::SetMode(bool sign) {
  sign_ = sign;
  bbtnSave()->setText(sign ? "Підписати" : "Зняти підпис");
  dbgMain()->SetDataSet(sign ? odsPosition_.get() : odsUnapprovePosition_.get());
}

void TfrmOrderApprove::SetOrder(const QString& orderId, const QString& rowVersion) {
  orderId_ = orderId.left(12);
  rowVersion_ = rowVersion;
  ora::TOracleDataSet* ds = sign_ ? odsPosition_.get() : odsUnapprovePosition_.get();
  ds->Close();
  ds->SetVariable("order_id", orderId_);
  ds->Open();
  bbtnSave()->setEnabled(!ds->IsEmpty());
}

bool TfrmOrderApprove::Apply() {
  ora::TOracleDataSet* ds = sign_ ? odsPosition_.get() : odsUnapprovePosition_.get();
  if (!ds->Active() || ds->IsEmpty()) return false;
  ora::TOracleSession* session = ds->Session;
  try {
    if (sign_)
      OraQueryExecute(kApproveSQL, {"order_id", "position_id", "row_version"}, session,
                      {orderId_, ds->FieldByName("POSITION_ID")->AsInteger(), rowVersion_});
    else
      OraQueryExecute(kUnapproveCallSQL, {"order_id", "position_id"}, session,
                      {orderId_, ds->FieldByName("POSITION_ID")->AsInteger()});
    session->Commit();
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    ShowSaveError(e);
    return false;
  }
  return true;
}

bool OrderApproveModalExecute(const QString& orderId, const QString& rowVersion, bool sign) {
  std::unique_ptr<TfrmOrderApprove> form(forms::CreateForm<TfrmOrderApprove>());
  form->SetMode(sign);
  form->SetOrder(orderId, rowVersion);
  return form->ShowModal() == klarn::mrOk;
}

} // namespace orders
