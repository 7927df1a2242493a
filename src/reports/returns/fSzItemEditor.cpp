#include "fSzItemEditor.h"

#include <memory>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uFormComponents.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"

namespace reports {

TfrmSzItemEditor::TfrmSzItemEditor(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmSzItemEditor");
  setWindowTitle("Параметри звіту");
  auto* form = new QFormLayout(ClientArea());
  edName_ = new QLineEdit(ClientArea());
  edName_->setObjectName("edName");
  edName_->setReadOnly(true);
  edName_->setMinimumWidth(320);
  cbTemplate_ = new QComboBox(ClientArea());
  cbTemplate_->setObjectName("cbTemplate");
  cbYear_ = new QComboBox(ClientArea());
  cbYear_->setObjectName("cbYear");
  form->addRow("Назва", edName_);
  form->addRow("Шаблон", cbTemplate_);
  form->addRow("Рік", cbYear_);
  connect(cbTemplate_, &QComboBox::currentIndexChanged, this, [this] {
    fillYears();
    updateName();
  });
  connect(cbYear_, &QComboBox::currentIndexChanged, this, [this] { updateName(); });
}

void TfrmSzItemEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(2);
  SetBaseCaption("Параметри звіту");
  // "Зберегти" closes the dialog only when the item was written.
  bbtnSave()->SetModalResult(klarn::mrNone);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] {
    if (isSaveChanges()) SetModalResult(klarn::mrOk);
  });
}

bool TfrmSzItemEditor::Prepare(int reportId) {
  ora::TOracleSession* session = dmMain->ossnMain;
  auto templates = OraQueryOpen(
      "select rt.report_id, rt.report_name, rt.actual_from from dict_znz_report_catalog rt "
      "where rt.report_id = :A_REPORT_ID order by rt.report_id asc, rt.actual_from desc",
      {"A_REPORT_ID"}, session, {reportId});
  const QSignalBlocker quiet(cbTemplate_);
  for (; !templates->Eof(); templates->Next())
    cbTemplate_->addItem(templates->Field("REPORT_NAME").toString(),
                         templates->Field("REPORT_ID"));
  cbTemplate_->setCurrentIndex(cbTemplate_->count() > 0 ? 0 : -1);
  fillYears();
  updateName();
  if (cbYear_->count() == 0) {
    klarn::MessageDlg("На всі можливі роки вже існують звіти", klarn::mtError, {klarn::mbOK});
    return false;
  }
  return true;
}

void TfrmSzItemEditor::fillYears() {
  const QSignalBlocker quiet(cbYear_);
  cbYear_->clear();
  if (cbTemplate_->currentIndex() < 0) return;
  const prefs::TPreference* preference = GetPreference();
  const int school = preference ? preference->GetIntParamByNam("SCHOOL_ID") : -1;
  // The years the school has no item of the template for.
  auto years = OraQueryOpen(
      "select dse.study_year_name, dse.study_year_id from dict_study_year dse "
      "where dse.is_used = 1 and dse.study_year_id not in (select zi.study_year_id "
      "from znz_item zi where zi.report_id = :REPORT_ID and zi.school_id = :SCHOOL_ID) "
      "order by dse.study_year_id",
      {"REPORT_ID", "SCHOOL_ID"}, dmMain->ossnMain, {cbTemplate_->currentData(), school});
  for (; !years->Eof(); years->Next())
    cbYear_->addItem(years->Field("STUDY_YEAR_NAME").toString(),
                     years->Field("STUDY_YEAR_ID"));
  const QString current = preference ? preference->GetStrParamByName("STUDY_YEAR") : QString();
  const int index = cbYear_->findData(current.toInt());
  cbYear_->setCurrentIndex(index >= 0 ? index : (cbYear_->count() > 0 ? 0 : -1));
}

void TfrmSzItemEditor::updateName() {
  if (cbTemplate_->currentIndex() >= 0 && cbYear_->currentIndex() >= 0)
    edName_->setText("Звіт за " + cbYear_->currentText() + " (" + cbTemplate_->currentText() +
                     ")");
  RefreshItemsState();
}

void TfrmSzItemEditor::RefreshItemsState() {
  bbtnSave()->setEnabled(cbTemplate_->count() > 0 && cbYear_->count() > 0 &&
                         cbTemplate_->currentIndex() >= 0 && cbYear_->currentIndex() >= 0);
}

bool TfrmSzItemEditor::isSaveChanges() {
  if (!bbtnSave()->isEnabled()) return false;
  const prefs::TPreference* preference = GetPreference();
  const int school = preference ? preference->GetIntParamByNam("SCHOOL_ID") : -1;
  const QString key = tavn::GenerateRecordKey(12);
  ora::TOracleSession* session = dmMain->ossnMain;
  try {
    // The item and its starting dates: one transaction.
    OraQueryExecute("begin pck_znz.znz_item_insert(i_item_id => :ITEM_ID, "
                    "i_report_id => :REPORT_ID, i_study_year_id => :STUDY_YEAR_ID, "
                    "i_school_id => :SCHOOL_ID, o_row_version => :ROW_VERSION); end;",
                    {"ITEM_ID", "REPORT_ID", "STUDY_YEAR_ID", "SCHOOL_ID", "ROW_VERSION"},
                    session,
                    {key, cbTemplate_->currentData(), cbYear_->currentData(), school, QString()});
    OraQueryExecute("begin pck_znz.SetItemParameters(:item_id, :report_id, :school_id, "
                    ":o_doa__rowid); end;",
                    {"item_id", "report_id", "school_id", "o_doa__rowid"}, session,
                    {key, cbTemplate_->currentData(), school, qlonglong(0)});
    session->Commit();
  } catch (const std::exception& e) {
    session->Rollback();
    // The dialog stays open with the user's choice; the server's refusal is shown in its
    // words (a year taken meanwhile by another workstation, a school not served).
    if (ShowSuspectedError(e, {QStringLiteral("AK_ZNZITEM_S_Y_R")})) return false;
    if (HandleCommonExceptions(this, e)) return false;
    QString text;
    GetDatabaseErrorText(e, text);
    if (text.isEmpty()) throw;
    klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK});
    return false;
  }
  itemId_ = key;
  return true;
}

QString SzItemEditorExecute(int reportId) {
  std::unique_ptr<TfrmSzItemEditor> form(forms::CreateForm<TfrmSzItemEditor>());
  form->Prepare(reportId);
  if (form->ShowModal() != klarn::mrOk) return {};
  return form->ItemId();
}

} // namespace reports
