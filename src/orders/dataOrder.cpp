#include "dataOrder.h"

#include <QDateTime>

#include "Fields.h"
#include "OracleDataSet.h"
#include "dmMain.h"
#include "uRecordKey.h"

namespace orders {

namespace {

const char kOrderSQL[] =
    "select ot.is_internal, ot.is_template, ot.order_id, ot.order_descr, ot.order_type_id, "
    "ot.order_state_id, ot.approve_date, ot.order_date, ot.order_series, ot.doc_header, "
    "ot.doc_footer, ot.order_number, ot.rowid, ot.doc_margin, t.order_type_name, "
    "s.order_state_name, pck_order.check_status(ot.order_id) as is_approved, "
    "ot.xmin::text row_version from order_tbl ot, dict_order_type t, dict_order_state s "
    "where ot.order_id=:ORDER_ID and t.order_type_id = ot.order_type_id "
    "and s.order_state_id = ot.order_state_id";

const char kOrderInsertSQL[] =
    "begin pck_order.order_insert(o_doa__rowid => :o_doa__rowid, i_order_id => :order_id, "
    "i_type_id => :order_type_id, i_order_state_id => :order_state_id, "
    "i_order_date => :order_date, i_approve_date => :approve_date, "
    "i_order_series => :order_series, i_doc_header => :doc_header, "
    "i_doc_footer => :doc_footer, i_order_number => :order_number, "
    "i_order_descr => :order_descr, i_is_template => :is_template, "
    "i_is_internal => :is_internal, i_doc_margin => :doc_margin, "
    "o_row_version => :row_version); end;";

const char kOrderUpdateSQL[] =
    "begin pck_order.order_update(i_order_id => :order_id, i_order_type_id => :order_type_id, "
    "i_order_state_id => :order_state_id, i_order_date => :order_date, "
    "i_approve_date => :approve_date, i_order_series => :order_series, "
    "i_doc_header => :doc_header, i_doc_footer => :doc_footer, "
    "i_order_number => :order_number, i_order_descr => :order_descr, "
    "i_is_template => :is_template, i_is_internal => :is_internal, "
    "i_doc_margin => :doc_margin, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

const char kOrderDeleteSQL[] =
    "begin pck_order.order_delete(i_order_id => :order_id, i_row_version => :old_row_version); "
    "end;";

const char kParagraphSQL[] =
    "select op.paragraph_id, dop.updatescript, op.order_id, op.is_applied, op.priority, "
    "op.paragraph_text, op.order_paragraph_id, op.rowid, dop.order_paragraph_name, "
    "op.xmin::text row_version from order_paragraph op, dict_order_paragraph dop "
    "where op.order_id = :order_id and dop.order_paragraph_id = op.order_paragraph_id "
    "order by op.priority, op.rowid";

const char kParagraphInsertSQL[] =
    "begin pck_order.order_paragraph_insert(o_doa__rowid => :o_doa__rowid, "
    "i_paragraph_id => :paragraph_id, i_order_id => :order_id, i_priority => :priority, "
    "i_order_paragraph_id => :order_paragraph_id, i_is_applied => :is_applied, "
    "i_paragraph_text => :paragraph_text, o_row_version => :row_version); end;";

const char kParagraphUpdateSQL[] =
    "begin pck_order.order_paragraph_update(i_paragraph_id => :paragraph_id, "
    "i_order_id => :order_id, i_priority => :priority, "
    "i_order_paragraph_id => :order_paragraph_id, i_is_applied => :is_applied, "
    "i_paragraph_text => :paragraph_text, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

const char kParagraphDeleteSQL[] =
    "begin pck_order.order_paragraph_delete(i_paragraph_id => :paragraph_id, "
    "i_row_version => :old_row_version); end;";

// The positions that approve the order's paragraphs: those that approved it (1), and those
// whose approval is always asked and not given yet (0).
const char kApproveSQL[] =
    "select distinct dp.position_id, dp.position_name, 1 is_approved, opp.is_default "
    "from order_paragraph op "
    "join order_paragraph_position opp on opp.order_paragraph_id = op.order_paragraph_id "
    "and opp.order_position_operation_id = 2 "
    "join order_approve oa on oa.order_id = op.order_id and oa.position_id = opp.position_id "
    "join dict_position dp on dp.position_id = opp.position_id "
    "where op.order_id = :order_id "
    "union "
    "select distinct dp.position_id, dp.position_name, 0 is_approved, opp.is_default "
    "from order_paragraph op "
    "join order_paragraph_position opp on opp.order_paragraph_id = op.order_paragraph_id "
    "and opp.order_position_operation_id = 2 and opp.is_default = 1 "
    "join dict_position dp on dp.position_id = opp.position_id "
    "where op.order_id = :order_id and not exists (select 1 from order_approve oa "
    "where oa.order_id = op.order_id and oa.position_id = opp.position_id) "
    "order by 2";

struct FieldLabel {
  const char* name;
  const char* label;
  bool required;
};

const FieldLabel kOrderFields[] = {
    {"ORDER_ID", "", true},
    {"ORDER_TYPE_ID", "", true},
    {"ORDER_STATE_ID", "", true},
    {"ORDER_DATE", "Дата створення", true},
    {"ORDER_SERIES", "Серія наказу", false},
    {"ORDER_NUMBER", "Номер наказу", false},
    {"ORDER_TYPE_NAME", "", true},
    {"ORDER_STATE_NAME", "", true},
    {"IS_INTERNAL", "", true},
};

const FieldLabel kParagraphFields[] = {
    {"PARAGRAPH_ID", "", true},
    {"ORDER_ID", "", true},
    {"IS_APPLIED", "Чи проведений", true},
    {"PRIORITY", "Послідовність", true},
    {"PARAGRAPH_TEXT", "Текст параграфа", false},
    {"ORDER_PARAGRAPH_ID", "", true},
    {"ORDER_PARAGRAPH_NAME", "Назва параграфа", true},
};

template <size_t N>
void label(ora::TOracleDataSet* ds, const FieldLabel (&fields)[N]) {
  for (const FieldLabel& field : fields) {
    ora::TField* f = ds->FieldByName(field.name);
    if (*field.label) f->DisplayLabel = QString::fromUtf8(field.label);
    f->Required = field.required;
  }
}

} // namespace

TdmOrder::TdmOrder(QObject* owner) : QObject(owner) {
  setObjectName("dmOrder");
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  odsOrder_ = std::make_unique<ora::TOracleDataSetEx>();
  odsOrder_->setObjectName("odsOrder");
  odsOrder_->Session = session;
  odsOrder_->SQL = QStringList{kOrderSQL};
  odsOrder_->DeclareVariable("ORDER_ID", ora::VarType::String);
  odsOrder_->CachedUpdates = true;
  odsOrder_->SQLInsert = kOrderInsertSQL;
  odsOrder_->SQLUpdate = kOrderUpdateSQL;
  odsOrder_->SQLDelete = kOrderDeleteSQL;
  odsOrder_->AfterOpen = [](ora::TOracleDataSet* ds) { label(ds, kOrderFields); };
  odsOrder_->OnNewRecord = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("ORDER_ID")->SetValue(tavn::GenerateRecordKey(12));
    const QDateTime now = QDateTime::currentDateTime();
    ds->FieldByName("ORDER_DATE")->SetValue(now.addMSecs(-now.time().msec()));
    ds->FieldByName("ORDER_STATE_ID")->SetValue(1);
  };

  odsParagraph_ = std::make_unique<ora::TOracleDataSetEx>();
  odsParagraph_->setObjectName("odsParagraph");
  odsParagraph_->Session = session;
  odsParagraph_->SQL = QStringList{kParagraphSQL};
  odsParagraph_->DeclareVariable("ORDER_ID", ora::VarType::String);
  odsParagraph_->CachedUpdates = true;
  odsParagraph_->SQLInsert = kParagraphInsertSQL;
  odsParagraph_->SQLUpdate = kParagraphUpdateSQL;
  odsParagraph_->SQLDelete = kParagraphDeleteSQL;
  odsParagraph_->AfterOpen = [](ora::TOracleDataSet* ds) { label(ds, kParagraphFields); };
  odsParagraph_->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("PARAGRAPH_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("IS_APPLIED")->SetValue(0);
    ds->FieldByName("PRIORITY")->SetValue(NextPriority());
    ds->FieldByName("ORDER_ID")->SetValue(ds->GetVariable("ORDER_ID"));
  };

  odsOrderApprove_ = std::make_unique<ora::TOracleDataSet>();
  odsOrderApprove_->setObjectName("odsOrderApprove");
  odsOrderApprove_->Session = session;
  odsOrderApprove_->SQL = QStringList{kApproveSQL};
  odsOrderApprove_->DeclareVariable("order_id", ora::VarType::String);
  odsOrderApprove_->ReadOnly = true;
}

TdmOrder::~TdmOrder() = default;

int TdmOrder::NextPriority() const {
  int highest = 0;
  ora::TOracleDataSetEx* ds = odsParagraph_.get();
  if (!ds->Active()) return 1;
  // Removed paragraphs are no longer among the records.
  const int field = ds->FieldByName("PRIORITY")->Index();
  for (int i = 0; i < ds->RecordCount(); ++i)
    highest = qMax(highest, ds->RecordValue(i, field).toInt());
  return highest + 1;
}

} // namespace orders
