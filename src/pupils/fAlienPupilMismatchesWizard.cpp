#include "fAlienPupilMismatchesWizard.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "cPictures.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uToolbar.h"

namespace pupils {

TfrmAlienPupilMismatchesWizard::TfrmAlienPupilMismatchesWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  setObjectName("frmAlienPupilMismatchesWizard");
  setWindowTitle("Майстер виправлення розбіжностей в анкетах учнів та дітей мікрорайону");
  imgWizard()->SetResourseName("WIZ_S2");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel(
      "На жаль, виявлено розбіжності в анкетах учнів та пов'язаних з ними анкетах дітей "
      "мікрорайону. Майстер виправлення розбіжностей допоможе їх усунути",
      tsStart(), true));
  start->addWidget(PageLabel(
      "Майстер копіює всі спільні поля (прізвище, ім'я, по батькові, стать, дату народження, "
      "а також адресу та відомості про батьків) з анкет учнів в пов'язані з ними анкети дітей "
      "мікрорайону. Якщо це небажано, натисніть кнопку \"Відмінити\".",
      tsStart()));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:", tsStart()));
  start->addWidget(
      PageLabel("   - перелік анкет дітей мікрорайону, які слід виправити.", tsStart()));
  start->addStretch(1);

  tsChoice_ = AddPage("tsChoice");
  auto* choice = new QVBoxLayout(tsChoice_);
  choice->addWidget(PageLabel("Вибір анкет, розбіжності в яких слід усунути", tsChoice_, true));
  dbgDifferences_ = new grids::TDBGridComboEh(tsChoice_);
  dbgDifferences_->setObjectName("dbgDifferences");
  ora::TOracleDataSetEx* differences = GetDmAlienPupil()->odsDifferences();
  dbgDifferences_->SetDataSet(differences);
  dbgDifferences_->SetEditing(true);
  dbgDifferences_->AllowInsert = false;
  dbgDifferences_->AllowAppend = false;
  dbgDifferences_->SetColumns(
      {grids::TColumn("IS_CHECKED").Title(" ").Width(24).CheckBox("1", "0"),
       grids::TColumn("APIB").Title("П.І.Б. дитини м-ну").Width(150).ReadOnly(),
       grids::TColumn("ASEX").Title("Стать").Width(50).ReadOnly(),
       grids::TColumn("ADATE").Title("Дата нар.").Width(75).ReadOnly(),
       grids::TColumn("PPIB").Title("П.І.Б. учня").Width(150).ReadOnly(),
       grids::TColumn("PSEX").Title("Стать").Width(50).ReadOnly(),
       grids::TColumn("PDATE").Title("Дата нар.").Width(75).ReadOnly()});
  choice->addWidget(dbgDifferences_, 1);
  cbAll_ = new QCheckBox("Усі", tsChoice_);
  cbAll_->setObjectName("cbAll");
  cbAll_->setChecked(true);
  choice->addWidget(cbAll_);
  connect(cbAll_, &QCheckBox::toggled, this, [this, differences](bool on) {
    SetFlagForAllRecords(differences, on, "IS_CHECKED");
  });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);
  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);
}

TfrmAlienPupilMismatchesWizard::~TfrmAlienPupilMismatchesWizard() {
  dbgDifferences_->SetDataSet(nullptr);
}

int TfrmAlienPupilMismatchesWizard::GetNextPage(int index) {
  if (ActivePage() == tsChoice_) {
    dbgDifferences_->CommitEditor();
    CheckedRecords(GetDmAlienPupil()->odsDifferences(), "IS_CHECKED", "PUPIL_ID", "PPIB", ids_,
                   names_);
    if (ids_.isEmpty()) {
      klarn::MessageDlg("Не вибрано жодної анкети для виправлень!\r\nЯкщо ви справді не бажаєте "
                        "нічого виправляти,\r\nнатисніть кнопку \"Відмінити\".",
                        klarn::mtError, {klarn::mbOK});
      return index;
    }
    memFinish_->setPlainText("Буде усунуто розбіжності в анкетах таких учнів:\r\n" +
                             names_.join(", "));
  }
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

void TfrmAlienPupilMismatchesWizard::FinishWizard() {
  TdmAlienPupil* module = GetDmAlienPupil();
  try {
    module->oqryManyPupilsCopyAlien()->SetVariable("pupils_ids", ids_.join(", "));
    module->oqryManyPupilsCopyAlien()->Execute();
    module->Session()->Commit();
  } catch (...) {
    memResult_->setPlainText(
        "Під час роботи майстра виникла помилка. Розбіжності анкет не усунуто.");
    throw;
  }
  memResult_->setPlainText("Процес копіювання анкет \r\n" + names_.join(", ") + "\r\n" +
                           "завершено");
  IsFinished = true;
}

void AlienPupilMismatchesWizardExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
    return;
  }
  std::unique_ptr<TfrmAlienPupilMismatchesWizard> wizard(
      forms::CreateForm<TfrmAlienPupilMismatchesWizard>());
  ora::TOracleDataSetEx* differences = GetDmAlienPupil()->odsDifferences();
  differences->Close();
  differences->Open();
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->SetUseResultPage(true);
  wizard->ShowModal();
  // The marks are the window's own: nothing of them is written.
  differences->CancelUpdates();
}

} // namespace pupils
