#include "fDivisionWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fDepTransferWizard.h"
#include "uFileUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The used study years from the filter year on that have divisions.
const char kStudyYearSQL[] =
    "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy "
    "where dsy.is_used = 1 and dsy.study_year_id >= coalesce(:min_study_year, 0) "
    "and exists (select null from division d where d.study_year_id = dsy.study_year_id) "
    "order by dsy.study_year_id";

const char kDivisionSQL[] =
    "select division_id, division_name, rowid, 0 as is_checked from division "
    "where study_year_id = :study_year_id order by division_name";

const char kTransferSQL[] = "begin pck_division.transfer_divs(i_div_list => :div_list); end;";

} // namespace

TfrmDivisionWizard::TfrmDivisionWizard(QWidget* parent) : wizards::TfrmTemplateWizard(parent) {
  setObjectName("frmDivisionWizard");
  setWindowTitle("Майстер створення ГПД, гуртків, факультативів на наступний рік");
  SetWizardSize(529, 360, 140, 280, {251, 347, 446, 91, 89, 75}, "WIZ_S7");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Цей майстер допоможе вам створити ГПД, гуртка, факультативи на "
                             "наступний навчальний рік на базі існуючих ГПД, гуртків, "
                             "факультативів.",
                             tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\r   - ГПД, гуртки, "
                             "факультативи.",
                             tsStart()));
  start->addStretch(1);

  tsChooseDivision_ = AddPage("tsChooseDivision");
  auto* choose = new QVBoxLayout(tsChooseDivision_);
  choose->addWidget(PageLabel("Вибір ГПД, гуртків, факультативів", tsChooseDivision_, true));
  choose->addWidget(PageLabel("Виберіть навчальний рік", tsChooseDivision_));
  dbcbStudyYear_ = new QComboBox(tsChooseDivision_);
  dbcbStudyYear_->setObjectName("dbcbStudyYear");
  choose->addWidget(dbcbStudyYear_);
  chbSelectAll_ = new QCheckBox("Усі", tsChooseDivision_);
  chbSelectAll_->setObjectName("chbSelectAll");
  choose->addWidget(chbSelectAll_);
  choose->addWidget(PageLabel("Оберіть ГПД, гуртки, факультативи", tsChooseDivision_));

  odsDivision_ = std::make_unique<ora::TOracleDataSet>();
  odsDivision_->setObjectName("odsDivision");
  odsDivision_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsDivision_->SQL = QStringList{kDivisionSQL};
  odsDivision_->DeclareVariable("study_year_id", ora::VarType::Integer);
  // The ticks are the wizard's own: nothing of them is ever written back.
  odsDivision_->CachedUpdates = true;
  odsDivision_->AfterOpen = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("DIVISION_NAME")->DisplayLabel = "ГПД, гурток, факультатив";
    ds->FieldByName("IS_CHECKED")->DisplayLabel = "  ";
  };
  dbgDivision_ = new grids::TDBGridComboEh(tsChooseDivision_);
  dbgDivision_->setObjectName("dbgDivision");
  dbgDivision_->SetDataSet(odsDivision_.get());
  // Rows are only ticked here: none is added or deleted.
  dbgDivision_->AllowInsert = false;
  dbgDivision_->SetColumns(
      {grids::TColumn("IS_CHECKED").Title("  ").Width(70).CheckBox(),
       grids::TColumn("DIVISION_NAME").Title("ГПД, гурток, факультатив").Width(282).ReadOnly()});
  choose->addWidget(dbgDivision_, 1);
  connect(chbSelectAll_, &QCheckBox::clicked, this, [this] { chbSelectAllClick(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    if (ActivePage() == tsChooseDivision_) tsChooseDivisionShow();
    RefreshButtons();
  });
}

TfrmDivisionWizard::~TfrmDivisionWizard() {
  // The grid goes before the dataset it shows.
  delete dbgDivision_;
  dbgDivision_ = nullptr;
}

void TfrmDivisionWizard::FormCreate() {
  wizards::TfrmTemplateWizard::FormCreate();
  QVariant minYear;
  QString currentYear;
  if (const prefs::TPreference* preference = GetPreference()) {
    const double filter = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (filter > 0) minYear = int(filter);
    currentYear = preference->GetStrParamByName("STUDY_YEAR");
  }
  {
    const QSignalBlocker quiet(dbcbStudyYear_);
    dbcbStudyYear_->clear();
    ora::TOracleQuery years(odsDivision_->Session);
    years.SQL = QStringList{kStudyYearSQL};
    years.DeclareVariable("min_study_year", ora::VarType::Integer);
    years.SetVariable("min_study_year", minYear);
    years.Execute();
    for (; !years.Eof(); years.Next())
      dbcbStudyYear_->addItem(years.Field(1).toString(), years.Field(0));
    years.Close();
    const int chosen = dbcbStudyYear_->findData(currentYear.toInt());
    dbcbStudyYear_->setCurrentIndex(chosen >= 0 ? chosen : (dbcbStudyYear_->count() ? 0 : -1));
  }
  loadDivisions();
  connect(dbcbStudyYear_, &QComboBox::currentIndexChanged, this, [this] { loadDivisions(); });
  SetUseResultPage(true);
}

void TfrmDivisionWizard::loadDivisions() {
  odsDivision_->Close();
  if (dbcbStudyYear_->currentIndex() >= 0) {
    odsDivision_->SetVariable("study_year_id", dbcbStudyYear_->currentData());
    odsDivision_->Open();
    // A new year's list follows the "Усі" box as it stands.
    if (chbSelectAll_->isChecked())
      SetFlagForAllRecords(odsDivision_.get(), true, "IS_CHECKED");
  }
  RefreshButtons();
}

void TfrmDivisionWizard::tsChooseDivisionShow() {
  if (chbSelectAll_->isChecked()) return;
  chbSelectAll_->setChecked(true);
  chbSelectAllClick();
}

void TfrmDivisionWizard::chbSelectAllClick() {
  if (odsDivision_->Active())
    SetFlagForAllRecords(odsDivision_.get(), chbSelectAll_->isChecked(), "IS_CHECKED");
}

bool TfrmDivisionWizard::anyDivision() const {
  return odsDivision_->Active() && !odsDivision_->IsEmpty();
}

// On the choice page "Далі >" needs a division to choose from; with every division unticked
// it stays on and says that nothing is chosen, so the page never locks itself.
void TfrmDivisionWizard::RefreshButtons() {
  wizards::TfrmTemplateWizard::RefreshButtons();
  if (ActivePage() == tsChooseDivision_) btnNext()->setEnabled(anyDivision());
}

bool TfrmDivisionWizard::acceptDivisions() {
  // Next year's divisions need a study year after the chosen one in the dictionary; the
  // server refuses the same with the same years.
  const int year = dbcbStudyYear_->currentData().toInt();
  if (dbcbStudyYear_->currentIndex() >= 0) {
    if (!HasNextStudyYear(odsDivision_->Session, year)) {
      klarn::MessageDlg(QString("Неможливо створити ГПД, гурток, факультатив на наступний "
                                "рік.\r\nВ довіднику \"Навчальні роки\" не існує %1/%2 "
                                "навчального року. Зверніться до розробників.")
                            .arg(year + 1)
                            .arg(year + 2),
                        klarn::mtError, {klarn::mbOK});
      return false;
    }
  }
  QStringList ids;
  QStringList names;
  CheckedRecords(odsDivision_.get(), "IS_CHECKED", "DIVISION_ID", "DIVISION_NAME", ids, names);
  if (ids.isEmpty()) {
    klarn::MessageDlg("Не вибрано жодного ГПД, гуртка, факультативу", klarn::mtError,
                      {klarn::mbOK});
    return false;
  }
  divList_ = ids.join(", ");
  divNames_ = names.join(", ");
  memFinish_->setPlainText("На базі ГПД, гуртки, факультативів: \"" + divNames_ +
                           "\" навчального року " + dbcbStudyYear_->currentText() +
                           " будуть створені ГПД, гуртки, факультативи на наступний "
                           "навчальний рік.");
  return true;
}

int TfrmDivisionWizard::GetNextPage(int index) {
  if (ActivePage() == tsChooseDivision_ && !acceptDivisions()) return index;
  return wizards::TfrmTemplateWizard::GetNextPage(index);
}

void TfrmDivisionWizard::FinishWizard() {
  IsFinished = false;
  try {
    ora::TOracleQuery transfer(odsDivision_->Session);
    transfer.SQL = QStringList{kTransferSQL};
    transfer.DeclareVariable("div_list", ora::VarType::String);
    transfer.SetVariable("div_list", divList_);
    transfer.Execute();
    odsDivision_->Session->Commit();
    dict::NotifyDictionaryChanged("DIVISION");
    dict::NotifyDictionaryChanged("DIVISION_SHORT");
    memResult_->setPlainText("На базі ГПД, гуртків, факультативів: \"" + divNames_ +
                             "\" навчального року " + dbcbStudyYear_->currentText() +
                             " успішно створено ГПД, гуртки, факультативи на наступний "
                             "навчальний рік.");
  } catch (...) {
    memResult_->setPlainText("Під час виконання сталася помилка. ГПД, гуртка, факультативу не "
                             "були переведені.");
    throw;
  }
  IsFinished = true;
}

void DivisionWizardExecute(QAction* item) {
  std::unique_ptr<TfrmDivisionWizard> wizard(forms::CreateForm<TfrmDivisionWizard>());
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace school
