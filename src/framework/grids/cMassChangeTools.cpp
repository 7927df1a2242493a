#include "cMassChangeTools.h"

#include "DBGridEh.h"
#include "Klarn.h"
#include "cExceptions.h"
#include "fFormThread.h"
#include "fProgress.h"
#include "uOraExceptions.h"

using ora::TOracleDataSet;

namespace grids {

namespace {

constexpr int kRowsWithoutProgress = 9;

QString validBookmarkCheck() { return QStringLiteral("cMassChangeTools: Bookmark not valid"); }

} // namespace

TMassToolCommon::TMassToolCommon(TDBGridComboEh* grid, const QString& nameField,
                                 const QString& confirmation)
    : grid_(grid), nameField_(nameField), confirmation_(confirmation) {}

TMassToolCommon::TMassToolCommon(TDBGridComboEh* grid, const QString& nameField,
                                 const QString& confirmation, RowRoutine routine)
    : TMassToolCommon(grid, nameField, confirmation) {
  Routine = std::move(routine);
  StopMessage = QStringLiteral("Масові дії припинено");
}

TMassToolCommon::~TMassToolCommon() { closeProgress(); }

bool TMassToolCommon::progressDue() const {
  return forceProgress_ || selectedCount_ > kRowsWithoutProgress;
}

bool TMassToolCommon::CheckSingleRow() {
  if (selectedCount_ > 1) return true;
  TOracleDataSet* ds = grid_->DataSet();
  const QList<TOracleDataSet::Bookmark> rows = grid_->SelectedRows();
  TAVN_DEVELOPER_CHECK(!rows.isEmpty() && ds->BookmarkValid(rows.first()), validBookmarkCheck());
  ds->GotoBookmark(rows.first());
  if (SingleRowConfirmation.isEmpty()) return true;
  const QString name = ds->FieldByName(nameField_)->AsString();
  if (klarn::MessageDlg(QString(SingleRowConfirmation).replace("%s", name), klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return false;
  askConfirmation_ = false;
  return true;
}

bool TMassToolCommon::AskConfirmation() {
  return klarn::MessageDlg(QString(confirmation_).replace("%d", QString::number(selectedCount_)),
                           klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes;
}

bool TMassToolCommon::Prepare() {
  if (BeforeRun) BeforeRun();
  Processed.clear();
  if (!progressDue()) return true;
  if (ShowProgressWindow) {
    window_ = new TfrmProgressManaged(ProgressCaption, "Зупинити", ProgressCaption, QString(), 5,
                                      false, true);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->SetBarRange(1, selectedCount_ + 1, 1, 1);
  } else {
    forms::ShowWaitForm(ProgressCaption);
    waitShown_ = true;
  }
  return true;
}

void TMassToolCommon::AfterRun() {
  if (AfterRunEvent) AfterRunEvent();
  if (window_) window_->btnCancel()->setEnabled(false);
}

bool TMassToolCommon::HandleError(const std::exception& e) {
  const auto* own = dynamic_cast<const ora::Exception*>(&e);
  const QString text = own ? own->message() : QString::fromUtf8(e.what());
  if (dynamic_cast<const TeMassChangeAbort*>(&e) || text == "Масові дії припинено") {
    if (!SilentStop)
      klarn::MessageDlg(
          QString("%1\r\nЗупинено на сутності \"%2\"").arg(StopMessage, currentName_),
          klarn::mtWarning, {klarn::mbOK});
    return true;
  }
  int code = 0;
  if ((GetOraErrorCode(e, code) && code == 1403) || text.contains("ORA-01403: no data found")) {
    klarn::MessageDlg(
        QString("\"%1\" не існує в системі!\r\nРекомендовано поновити дані.").arg(currentName_),
        klarn::mtError, {klarn::mbOK});
    return true;
  }
  return false;
}

void TMassToolCommon::closeProgress() {
  if (waitShown_) forms::CloseWaitForm();
  waitShown_ = false;
  delete window_.data();
}

bool TMassToolCommon::Execute() {
  TOracleDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  TAVN_DEVELOPER_CHECK(ds && ds->Active() && Routine, "Розробнику, TMassToolCommon без даних");
  if (grid_->SelectedRowCount() == 0) grid_->SelectCurrentRow();
  selectedCount_ = grid_->SelectedRowCount();
  TAVN_DEVELOPER_CHECK(selectedCount_ > 0, "В гріді нічого не виділено? о_О");
  if (!CheckSingleRow()) return false;
  if (askConfirmation_ && !AskConfirmation()) return false;
  if (!Prepare()) {
    closeProgress();
    return false;
  }
  QList<TOracleDataSet::Bookmark> rows = grid_->SelectedRows();
  rows.removeIf([ds](TOracleDataSet::Bookmark row) { return !ds->BookmarkValid(row); });
  const TOracleDataSet::Bookmark back = ds->GetBookmark();
  bool done = false;
  try {
    if (window_) window_->ShowManaged();
    TOracleDataSet::ControlsGuard quiet(ds);
    if (rows.size() != selectedCount_) {
      klarn::MessageDlg("Змінилося виділення сутностей. Дії скасовано.", klarn::mtWarning,
                        {klarn::mbOK});
      throw ora::EAbort();
    }
    for (int i = 0; i < rows.size(); ++i) {
      TAVN_DEVELOPER_CHECK(ds->BookmarkValid(rows[i]), validBookmarkCheck());
      ds->GotoBookmark(rows[i]);
      currentName_ = ds->FieldByName(nameField_)->AsString();
      if (!ExtraField.isEmpty()) Processed << ds->FieldByName(ExtraField)->AsString();
      if (window_) window_->SetBarText(currentName_, i + 1, 1);
      if (!Routine(*this)) throw TeMassChangeAbort();
    }
    if (window_) window_->SetBarText(ProgressCaption, selectedCount_, 1);
    AfterRun();
    done = true;
    if (window_) window_->Finish();
  } catch (const std::exception& e) {
    closeProgress();
    if (!HandleError(e)) throw;
  }
  closeProgress();
  if (!done) return false;
  if (const QString finish = GetFinishMessage(); !finish.isEmpty())
    klarn::MessageDlg(finish, klarn::mtInformation, {klarn::mbOK});
  grid_->ClearRowSelection();
  if (ds->BookmarkValid(back)) ds->GotoBookmark(back);
  return true;
}

} // namespace grids
