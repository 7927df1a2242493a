#include "fSzLangEditor.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "dmMain.h"
#include "fAskID.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uSzItem.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace reports {

namespace {

const char kDefaultQuestion[] =
    "Заповнити значеннями за замовчуванням?\r\nПропонується проставити у рядки ті дані, які "
    "найчастіше зустрічаються в базі.\r\n(При відповіді \"Ні\", можна буде заповнити даними за "
    "замовчуванням \r\nу будь-який інший час кнопкою меню \"Заповнити значеннями за "
    "замовчуванням\")";

ora::TOracleSession* session() { return dmMain->ossnMain; }

} // namespace

TfrmSzLangEditor::TfrmSzLangEditor(QWidget* parent) : grids::TfrmTemplGNCon(parent) {
  setObjectName("frmSzLangEditor");
  setWindowTitle("Рядки звіту ");
  resize(560, 380);
  setMinimumSize(380, 220);

  odsFictiv_ = std::make_unique<ora::TOracleDataSetEx>();
  ora::TOracleDataSetEx* copy = odsFictiv_.get();
  copy->setObjectName("odsFictiv");
  copy->Session = session();
  copy->CachedUpdates = true;
  copy->CommitOnPost = false;
  copy->DeclareVariable("ITEM_ID", ora::VarType::String);
  copy->DeclareVariable("PART_ID", ora::VarType::Integer);
  copy->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate |
      ora::TOracleDataSetEx::OpDelete);
  // A new row is one the user chose in the dialog; no choice, no row.
  copy->BeforeInsert = [this](ora::TOracleDataSet*) {
    if (filling_) return;
    if (ViewOnly() || asking_) throw ora::EAbort();
    int id = 0;
    if (!askEntry(id)) throw ora::EAbort();
    pendingId_ = id;
  };
  copy->OnNewRecord = [this](ora::TOracleDataSet* row) {
    row->FieldByName("DISCIPLINE_ID")->SetValue(pendingId_);
    row->FieldByName("DISCIPLINE_NAME")->SetValue(names_.value(pendingId_));
  };
  dbgMain()->SetDataSet(copy);
  dbgMain()->SetColumns({grids::TColumn("DISCIPLINE_NAME").Width(380).ReadOnly()});
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (ViewOnly()) return;
    grids::RunShowingErrors(this, [this] {
      if (odsFictiv_->IsEmpty())
        AddRow();
      else
        EditRow();
    });
  };
  lblMaxRowCount_ = new QLabel(this);
  lblMaxRowCount_->setObjectName("lblMaxRowCount");
  GridAreaLayout()->addWidget(lblMaxRowCount_);

  biEdit_ = new forms::TTBItem("biEdit", "Редагувати", -1, bicTPGNConContainer());
  bicTPGNConContainer()->Add(biEdit_);
  biFillDefault_ = new forms::TTBItem("biFillDefault", "Заповнити значеннями за замовчуванням",
                                      -1, bicTPGNConContainer());
  bicTPGNConContainer()->Add(biFillDefault_);
  // "Додати" appends a chosen row at the end, not before the current one.
  disconnect(biInsert(), &QAction::triggered, this, nullptr);
  connect(biInsert(), &QAction::triggered, this,
          [this] { grids::RunShowingErrors(this, [this] { AddRow(); }); });
  connect(biEdit_, &QAction::triggered, this,
          [this] { grids::RunShowingErrors(this, [this] { EditRow(); }); });
  connect(biFillDefault_, &QAction::triggered, this,
          [this] { grids::RunShowingErrors(this, [this] { FillDefaults(); }); });
}

TfrmSzLangEditor::~TfrmSzLangEditor() { dbgMain()->SetDataSet(nullptr); }

void TfrmSzLangEditor::FormCreate() {
  grids::TfrmTemplGNCon::FormCreate();
  SetBaseCaption("Рядки звіту ");
}

void TfrmSzLangEditor::FormActivate() {
  grids::TfrmTemplGNCon::FormActivate();
  // The server's current item is this editor's again (the default query reads it).
  if (item_) grids::RunShowingErrors(this, [this] { item_->MakeCurrent(true); });
}

void TfrmSzLangEditor::Initialize(const QString& itemId, int partId,
                                  const QString& partCaption) {
  itemId_ = itemId;
  partId_ = partId;
  item_ = std::make_unique<TItem>(itemId);
  const QVariantList state = OraQueryGetValue(
      "select item_state_id, case when pck_znz.can_fill_returns() then 1 else 0 end as can_fill "
      "from znz_item where item_id = :ITEM_ID",
      {"ITEM_STATE_ID", "CAN_FILL"}, session(), {itemId}, {"ITEM_ID"}).toList();
  itemState_ = state.value(0).toInt();
  // A department, an item accepted or refused, or a user without the filling right: looked at.
  if (shell::IsNotSchool() || itemState_ != 0 || state.value(1).toInt() != 1) SetViewOnly(true);
  SetBaseCaption("Рядки звіту " + partCaption);

  const QVariantList part = OraQueryGetValue(
      "select display_label, sql_prompt, max_row_count, sql_default from dict_znz_lang_part "
      "where part_id = :PART_ID",
      {"DISPLAY_LABEL", "SQL_PROMPT", "MAX_ROW_COUNT", "SQL_DEFAULT"}, session(), {partId},
      {"PART_ID"}).toList();
  title_ = part.value(0).toString();
  choiceLines_ = part.value(1).toString().split('\n');
  maxRowCount_ = part.value(2).toInt();
  defaultSql_ = part.value(3).toString().trimmed();

  // The names of the entries the part offers.
  auto choices = OraQueryOpen("select id_field, name_field from (" + choiceLines_.join('\n') +
                                  ") q order by name_field",
                              {}, session(), {});
  for (; !choices->Eof(); choices->Next())
    names_.insert(choices->Field("ID_FIELD").toInt(), choices->Field("NAME_FIELD").toString());

  odsFictiv_->SQL = {
      "select zl.lang_id, zl.discipline_id, zl.order_id, zl.part_id, zl.item_id,",
      "c.name_field as discipline_name, zl.rowid, zl.xmin::text as row_version",
      "from znz_lang zl left join (", choiceLines_.join('\n'),
      ") c on c.id_field = zl.discipline_id",
      "where zl.item_id = :ITEM_ID and zl.part_id = :PART_ID order by zl.order_id"};
  odsFictiv_->SetVariable("ITEM_ID", itemId);
  odsFictiv_->SetVariable("PART_ID", partId);
  dbgMain()->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title(title_).Width(380).ReadOnly()});
  lblMaxRowCount_->setText(
      QString("Максимально дозволена кількість рядків у цьому розділі: %1").arg(maxRowCount_));
  reopenCopy();

  if (odsFictiv_->IsEmpty() && !defaultSql_.isEmpty() && !ViewOnly() &&
      klarn::MessageDlg(kDefaultQuestion, klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    FillDefaults();
  RefreshItemsState();
  UpdateButtonsVisibility();
}

void TfrmSzLangEditor::reopenCopy() {
  // The item's version first: a save another workstation makes meanwhile leaves this one
  // older than the rows, and so refused.
  itemVersion_ =
      OraQueryGetValue("select xmin::text as V from znz_item where item_id = :ITEM_ID", {"V"},
                       session(), {itemId_}, {"ITEM_ID"})
          .toString();
  odsFictiv_->CancelUpdates();
  odsFictiv_->Close();
  odsFictiv_->Open();
  odsFictiv_->SetModified(false);
  readStored();
}

void TfrmSzLangEditor::readStored() {
  stored_.clear();
  ora::TOracleDataSet* copy = odsFictiv_.get();
  auto value = [copy](int row, const char* field) {
    return copy->RecordValue(row, int(copy->Fields().indexOf(copy->FieldByName(field))));
  };
  for (int i = 0; i < copy->RecordCount(); ++i)
    stored_.append({value(i, "LANG_ID").toString(), value(i, "DISCIPLINE_ID").toInt(),
                    value(i, "ORDER_ID").toInt(), value(i, "ROW_VERSION").toString()});
}

bool TfrmSzLangEditor::askEntry(int& id) {
  asking_ = true;
  bool chosen = false;
  try {
    chosen = AskIDExecute(choiceLines_, title_, "ID_FIELD", "NAME_FIELD", "DISCIPLINE_ID",
                          odsFictiv_.get(), id);
  } catch (...) {
    asking_ = false;
    throw;
  }
  asking_ = false;
  return chosen;
}

void TfrmSzLangEditor::AddRow() {
  if (ViewOnly() || asking_ || !odsFictiv_->Active()) return;
  ora::TOracleDataSetEx* copy = odsFictiv_.get();
  if (copy->state() != ora::TOracleDataSet::dsBrowse) copy->Post();
  try {
    copy->Append();
  } catch (const ora::EAbort&) {
    return;
  }
  copy->Post();
  RefreshItemsState();
}

void TfrmSzLangEditor::EditRow() {
  if (ViewOnly() || asking_ || !odsFictiv_->Active() || odsFictiv_->IsEmpty()) return;
  int id = 0;
  if (!askEntry(id)) return;
  ora::TOracleDataSetEx* copy = odsFictiv_.get();
  copy->Edit();
  copy->FieldByName("DISCIPLINE_ID")->SetValue(id);
  copy->FieldByName("DISCIPLINE_NAME")->SetValue(names_.value(id));
  copy->Post();
  RefreshItemsState();
}

void TfrmSzLangEditor::appendEntry(int id) {
  ora::TOracleDataSetEx* copy = odsFictiv_.get();
  filling_ = true;
  try {
    copy->Append();
    copy->FieldByName("DISCIPLINE_ID")->SetValue(id);
    copy->FieldByName("DISCIPLINE_NAME")->SetValue(names_.value(id));
    copy->Post();
  } catch (...) {
    filling_ = false;
    throw;
  }
  filling_ = false;
}

void TfrmSzLangEditor::FillDefaults() {
  if (ViewOnly() || defaultSql_.isEmpty() || !odsFictiv_->Active()) return;
  ora::TOracleDataSetEx* copy = odsFictiv_.get();
  if (copy->state() != ora::TOracleDataSet::dsBrowse) copy->Cancel();
  item_->MakeCurrent(true);
  auto defaults = OraQueryOpen(defaultSql_, {}, session(), {});
  while (!copy->IsEmpty()) {
    copy->First();
    copy->Delete();
  }
  for (; !defaults->Eof(); defaults->Next()) {
    const int id = defaults->Field("ID_FIELD").toInt();
    // Only what the part offers is proposed.
    if (names_.contains(id)) appendEntry(id);
  }
  if (!copy->IsEmpty()) copy->First();
  RefreshItemsState();
}

bool TfrmSzLangEditor::isSaveChanges() {
  ora::TOracleDataSetEx* copy = odsFictiv_.get();
  if (ViewOnly() || !copy->Active()) return false;
  dbgMain()->CommitEditor();
  if (copy->state() != ora::TOracleDataSet::dsBrowse) copy->Post();
  const int limit = OraQueryGetValue(
      "select max_row_count from dict_znz_lang_part where part_id = :A_PART_ID",
      {"MAX_ROW_COUNT"}, session(), {partId_}, {"A_PART_ID"}).toInt();
  const int count = copy->RecordCount();
  if (count > limit) {
    klarn::MessageDlg(QString("Введено рядків: %1,\r\nа це більше, ніж дозволено в цьому розділі "
                              "звіту (%2).")
                          .arg(count)
                          .arg(limit),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  const int field = int(copy->Fields().indexOf(copy->FieldByName("DISCIPLINE_ID")));
  QList<int> wanted;
  for (int i = 0; i < count; ++i) wanted << copy->RecordValue(i, field).toInt();

  ora::TOracleSession* db = session();
  try {
    item_->MakeCurrent(true);
    for (const StoredRow& row : stored_)
      if (!wanted.contains(row.disciplineId))
        OraQueryExecute("begin pck_znz.znz_lang_delete(i_lang_id => :LANG_ID, "
                        "i_row_version => :ROW_VERSION, i_item_row_version => :ITEM_VERSION); "
                        "end;",
                        {"LANG_ID", "ROW_VERSION", "ITEM_VERSION"}, db,
                        {row.langId, row.version, itemVersion_});
    for (int i = 0; i < wanted.size(); ++i) {
      const int order = i + 1;
      auto found = std::find_if(stored_.begin(), stored_.end(), [&](const StoredRow& row) {
        return row.disciplineId == wanted[i];
      });
      if (found == stored_.end())
        OraQueryExecute("begin pck_znz.znz_lang_insert(i_lang_id => :LANG_ID, "
                        "i_item_id => :ITEM_ID, i_part_id => :PART_ID, "
                        "i_discipline_id => :DISCIPLINE_ID, i_order_id => :ORDER_ID, "
                        "i_item_row_version => :ITEM_VERSION, o_row_version => :ROW_VERSION); "
                        "end;",
                        {"LANG_ID", "ITEM_ID", "PART_ID", "DISCIPLINE_ID", "ORDER_ID",
                         "ITEM_VERSION", "ROW_VERSION"},
                        db,
                        {tavn::GenerateRecordKey(12), itemId_, partId_, wanted[i], order,
                         itemVersion_, QString()});
      else if (found->orderId != order)
        OraQueryExecute("begin pck_znz.znz_lang_update(i_lang_id => :LANG_ID, "
                        "i_order_id => :ORDER_ID, i_row_version => :OLD_ROW_VERSION, "
                        "i_item_row_version => :ITEM_VERSION, o_row_version => :ROW_VERSION); "
                        "end;",
                        {"LANG_ID", "ORDER_ID", "OLD_ROW_VERSION", "ITEM_VERSION", "ROW_VERSION"},
                        db, {found->langId, order, found->version, itemVersion_, QString()});
    }
    OraQueryExecute("begin pck_znz.znz_lang_check_holes(i_item_row_version => :ITEM_VERSION, "
                    "o_row_version => :ROW_VERSION); end;",
                    {"ITEM_VERSION", "ROW_VERSION"}, db, {itemVersion_, QString()});
    db->Commit();
  } catch (const std::exception& e) {
    // Nothing is written; the rows typed stay, and so do the versions read.
    db->Rollback();
    if (dynamic_cast<const ora::EAbort*>(&e)) throw;
    if (HandleCommonExceptions(this, e)) return false;
    QString text;
    GetDatabaseErrorText(e, text);
    if (text.isEmpty()) throw;
    klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK});
    return false;
  }
  reopenCopy();
  RefreshItemsState();
  return true;
}

void TfrmSzLangEditor::RefreshData() {
  if (!odsFictiv_->Active()) return;
  reopenCopy();
  RefreshItemsState();
}

bool TfrmSzLangEditor::CloseQueryYes() { return isSaveChanges(); }

void TfrmSzLangEditor::RefreshItemsState() {
  grids::TfrmTemplGNCon::RefreshItemsState();
  if (!biEdit_) return;
  const bool open = odsFictiv_ && odsFictiv_->Active();
  biEdit_->setEnabled(!ViewOnly() && open && !odsFictiv_->IsEmpty());
  biFillDefault_->setEnabled(!ViewOnly() && open && !defaultSql_.isEmpty());
  biInsert()->setEnabled(!ViewOnly() && open);
  biDelete()->setEnabled(!ViewOnly() && open && !odsFictiv_->IsEmpty());
}

void TfrmSzLangEditor::UpdateButtonsVisibility() {
  grids::TfrmTemplGNCon::UpdateButtonsVisibility();
  if (!biEdit_) return;
  const bool editable = !ViewOnly();
  biSave()->setVisible(editable);
  biInsert()->setVisible(editable);
  biDelete()->setVisible(editable);
  biEdit_->setVisible(editable);
  biFillDefault_->setVisible(editable);
}

TfrmSzLangEditor* SzLangEditorExecute(const QString& itemId, int partId,
                                      const QString& partCaption, QAction* item) {
  std::unique_ptr<TfrmSzLangEditor> form(forms::CreateForm<TfrmSzLangEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->Initialize(itemId, partId, partCaption);
  TfrmSzLangEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  shown->RefreshItemsState();
  return shown;
}

} // namespace reports
