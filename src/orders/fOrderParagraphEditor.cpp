#include "fOrderParagraphEditor.h"

#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kListSQL[] =
    "select dop.order_paragraph_name, dop.is_used, dop.updatescript, dop.doc_paragraph, "
    "dop.order_paragraph_id, dop.rowid from dict_order_paragraph dop where dop.is_used=1 "
    "order by dop.order_paragraph_name";

// The new paragraph's text is bound like every value; the client commits after the call.
const char kInsertSQL[] =
    "begin pck_order.order_paragraph_insert(o_doa__rowid => :o_doa__rowid, "
    "i_paragraph_id => :i_paragraph_id, i_order_id => :i_order_id, i_priority => :i_priority, "
    "i_order_paragraph_id => :i_order_paragraph_id, i_is_applied => :i_is_applied, "
    "i_paragraph_text => :i_paragraph_text, o_row_version => :o_row_version); end;";

} // namespace

TfrmOrderParagraphEditor::TfrmOrderParagraphEditor(QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmOrderParagraphEditor");
  setWindowTitle("Перелік шаблонів параграфів");
  resize(460, 420);
  setMinimumSize(320, 240);
  odsOrderParagraph_ = std::make_unique<ora::TOracleDataSet>();
  odsOrderParagraph_->setObjectName("odsOrderParagraph");
  odsOrderParagraph_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsOrderParagraph_->SQL = QStringList{kListSQL};
  odsOrderParagraph_->ReadOnly = true;
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  dbgParagraph_ = new grids::TDBGridComboEh(ClientArea());
  dbgParagraph_->setObjectName("dbgParagraph");
  dbgParagraph_->SetDataSet(odsOrderParagraph_.get());
  dbgParagraph_->SetColumns(
      {grids::TColumn("ORDER_PARAGRAPH_NAME").Title("Назва параграфу").Width(400).ReadOnly()});
  dbgParagraph_->SetEditing(false);
  dbgParagraph_->AllowInsert = false;
  dbgParagraph_->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgParagraph_->OnDblClick = [this](grids::TDBGridComboEh*) { AddParagraph(); };
  layout->addWidget(dbgParagraph_);
}

TfrmOrderParagraphEditor::~TfrmOrderParagraphEditor() {
  delete dbgParagraph_;
  dbgParagraph_ = nullptr;
}

void TfrmOrderParagraphEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(2);
  SetBaseCaption("Перелік шаблонів параграфів");
  // The save button adds the paragraph itself, and closes the window only then.
  bbtnSave()->SetModalResult(klarn::mrNone);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] {
    if (AddParagraph()) SetModalResult(klarn::mrOk);
  });
  odsOrderParagraph_->Open();
  RefreshItemsState();
}

void TfrmOrderParagraphEditor::SetOrder(const QString& orderId, int priority) {
  orderId_ = orderId.left(12);
  priority_ = priority;
}

void TfrmOrderParagraphEditor::RefreshItemsState() {
  bbtnSave()->setEnabled(odsOrderParagraph_->Active() && !odsOrderParagraph_->IsEmpty());
}

bool TfrmOrderParagraphEditor::AddParagraph() {
  if (!odsOrderParagraph_->Active() || odsOrderParagraph_->IsEmpty()) {
    klarn::MessageDlg("Необхідно заповнити всі поля", klarn::mtWarning, {klarn::mbOK});
    return false;
  }
  ora::TOracleSession* session = dmMain->ossnMain;
  ora::TOracleQuery insert(session);
  insert.SQL = QStringList{kInsertSQL};
  insert.DeclareVariable("o_doa__rowid", ora::VarType::Integer);
  insert.DeclareVariable("o_row_version", ora::VarType::String);
  insert.DeclareVariable("i_paragraph_id", ora::VarType::String);
  insert.DeclareVariable("i_order_id", ora::VarType::String);
  insert.DeclareVariable("i_priority", ora::VarType::Integer);
  insert.DeclareVariable("i_order_paragraph_id", ora::VarType::String);
  insert.DeclareVariable("i_is_applied", ora::VarType::Integer);
  insert.DeclareVariable("i_paragraph_text", ora::VarType::Clob);
  const QString id = tavn::GenerateRecordKey(12);
  insert.SetVariable("i_paragraph_id", id);
  insert.SetVariable("i_order_id", orderId_);
  insert.SetVariable("i_priority", priority_);
  insert.SetVariable("i_order_paragraph_id",
                     odsOrderParagraph_->FieldByName("ORDER_PARAGRAPH_ID")->AsString());
  insert.SetVariable("i_is_applied", 0);
  insert.SetVariable("i_paragraph_text",
                     odsOrderParagraph_->FieldByName("DOC_PARAGRAPH")->AsString());
  try {
    insert.Execute();
    session->Commit();
  } catch (const std::exception& e) {
    // Nothing of it stays for another window's commit; the picker stays open.
    if (session->InTransaction()) session->Rollback();
    ShowSaveError(e);
    return false;
  }
  addedId_ = id;
  return true;
}

void OrderParagraphEditorModalExecute(const QString& orderId, int priority, QAction* item) {
  std::unique_ptr<TfrmOrderParagraphEditor> form(forms::CreateForm<TfrmOrderParagraphEditor>());
  form->SetOrder(orderId, priority);
  forms::LoadItemIcon(form.get(), item);
  form->ShowModal();
}

} // namespace orders
