#include "fImportMarksWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uForms.h"

namespace pupils {

namespace {

// Every year the pupil has history marks in, the newest first.
const char kStudyYearSQL[] =
    "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy "
    "where dsy.study_year_id in (select htr.study_year_id from hist_test_result htr "
    "where htr.pupil_id = :pupil_id) order by dsy.study_year_id desc";

const char kImportSQL[] =
    "begin :info := pck_test_result.import_marks_to_test_res(:pupil_id, :is_need_update, "
    ":is_need_delete, :study_year_id); end;";

} // namespace

TfrmImportMarksWizard::TfrmImportMarksWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  setObjectName("frmImportMarksWizard");
  setWindowTitle("Імпорт оцінок з історії учня в табель");
  imgWizard()->SetResourseName("WIZ_S3");

  odsStudyYear_ = std::make_unique<ora::TOracleDataSet>();
  odsStudyYear_->setObjectName("odsStudyYear");
  odsStudyYear_->SQL = QStringList{kStudyYearSQL};
  odsStudyYear_->DeclareVariable("pupil_id", ora::VarType::String);
  odsStudyYear_->ReadOnly = true;
  odsStudyYear_->QueryAllRecords = true;

  oqryImportMarks_ = std::make_unique<ora::TOracleQuery>();
  oqryImportMarks_->setObjectName("oqryImportMarks");
  oqryImportMarks_->SQL = QStringList{kImportSQL};
  oqryImportMarks_->DeclareVariable("info", ora::VarType::String);
  oqryImportMarks_->DeclareVariable("pupil_id", ora::VarType::String);
  oqryImportMarks_->DeclareVariable("is_need_update", ora::VarType::Integer);
  oqryImportMarks_->DeclareVariable("is_need_delete", ora::VarType::Integer);
  oqryImportMarks_->DeclareVariable("study_year_id", ora::VarType::Float);

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(
      PageLabel("Майстер дозволяє імпортувати оцінки учня\nз історії в табель. ", tsStart(), true));
  start->addWidget(PageLabel(
      "Увага! \nІмпортуються оцінки виділеного учня з усіх тих дисциплін, які є в його "
      "поточному навчальному плані (і лише з них).\n\nМайстер дозволяє вибрати такі опції "
      "імпорту:\n- залишити оцінки, які вже існують в табелі;\n- замінити оцінки в табелі "
      "оцінками з історії;\n- видалити всі оцінки з табеля, яких немає в історії.\nОпції можливо "
      "комбінувати. ",
      tsStart()));
  start->addStretch(1);

  tsImport_ = AddPage("tsImport");
  auto* import = new QVBoxLayout(tsImport_);
  import->addWidget(PageLabel("Вибір опцій імпорту оцінок\nз історії до поточного табеля учня:",
                              tsImport_, true));
  import->addWidget(PageLabel(
      "Оцінка з історії потрапляє до табеля, якщо в табелі такої оцінки ще немає; наявну "
      "оцінку майстер залишає або замінює оцінкою з історії.",
      tsImport_));
  auto* group = new QGroupBox(tsImport_);
  group->setObjectName("rgIsNeedUpdate");
  auto* groupLayout = new QVBoxLayout(group);
  rbKeep_ = new QRadioButton("Залишити оцінки, які вже існують в табелі", group);
  rbKeep_->setObjectName("rbKeep");
  rbReplace_ = new QRadioButton("Замінити оцінки в табелі оцінками з історії", group);
  rbReplace_->setObjectName("rbReplace");
  rbKeep_->setChecked(true);
  auto* buttons = new QButtonGroup(group);
  buttons->addButton(rbKeep_, 0);
  buttons->addButton(rbReplace_, 1);
  groupLayout->addWidget(rbKeep_);
  groupLayout->addWidget(rbReplace_);
  import->addWidget(group);
  chbIsNeedDelete_ = new QCheckBox("Видалити всі оцінки з табеля, яких немає в історії", tsImport_);
  chbIsNeedDelete_->setObjectName("chbIsNeedDelete");
  import->addWidget(chbIsNeedDelete_);
  import->addStretch(1);
  connect(chbIsNeedDelete_, &QCheckBox::clicked, this,
          [this] { isNeedDelete_ = chbIsNeedDelete_->isChecked() ? 1 : 0; });

  tsStudyYear_ = AddPage("tsStudyYear");
  auto* year = new QVBoxLayout(tsStudyYear_);
  year->addWidget(PageLabel("Виберіть навчальний рік,\nза який хочете імпортувати\nоцінки з історії "
                            "до табеля учня:",
                            tsStudyYear_, true));
  dbcbStudyYear_ = new QComboBox(tsStudyYear_);
  dbcbStudyYear_->setObjectName("dbcbStudyYear");
  year->addWidget(dbcbStudyYear_);
  year->addStretch(1);
  connect(dbcbStudyYear_, &QComboBox::currentIndexChanged, this, [this](int index) {
    studyYearId_ = index >= 0 ? dbcbStudyYear_->itemData(index).toInt() : -1;
    RefreshButtons();
  });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Підтвердження вибраних опцій:", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);
  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результати виконання імпорту:", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);
}

TfrmImportMarksWizard::~TfrmImportMarksWizard() = default;

void TfrmImportMarksWizard::showEvent(QShowEvent* event) {
  wizards::TfrmTemplateWizardSmall::showEvent(event);
  isNeedDelete_ = chbIsNeedDelete_->isChecked() ? 1 : 0;
}

int TfrmImportMarksWizard::IsNeedUpdate() const { return rbReplace_->isChecked() ? 1 : 0; }

void TfrmImportMarksWizard::SetPupilId(const QString& pupilId) {
  pupilId_ = pupilId.left(12);
  odsStudyYear_->SetVariable("pupil_id", pupilId_);
}

void TfrmImportMarksWizard::LoadStudyYears() {
  const QSignalBlocker quiet(dbcbStudyYear_);
  dbcbStudyYear_->clear();
  studyYearId_ = -1;
  odsStudyYear_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsStudyYear_->Close();
  odsStudyYear_->Open();
  for (odsStudyYear_->First(); !odsStudyYear_->Eof(); odsStudyYear_->Next()) {
    const int id = odsStudyYear_->FieldByName("STUDY_YEAR_ID")->AsInteger();
    if (dbcbStudyYear_->findData(id) >= 0) continue;
    dbcbStudyYear_->addItem(odsStudyYear_->FieldByName("STUDY_YEAR_NAME")->AsString(), id);
  }
  odsStudyYear_->Close();
  // The user chooses the year himself: nothing is taken unasked.
  dbcbStudyYear_->setCurrentIndex(-1);
  RefreshButtons();
}

void TfrmImportMarksWizard::fillFinishMemo() {
  const QString radio = IsNeedUpdate() == 1 ? rbReplace_->text() : rbKeep_->text();
  QStringList lines{"Імпорт оцінок з історії в табель.", "Вибрані опції імпорту:",
                    "Навчальний рік, за який буде імпортовано оцінки: " +
                        dbcbStudyYear_->currentText()};
  if (isNeedDelete_ == 1) {
    lines << " - " + radio + ";" << " - " + chbIsNeedDelete_->text() + ".";
  } else {
    lines << " - " + radio + ".";
  }
  memFinish_->setPlainText(lines.join('\n'));
}

int TfrmImportMarksWizard::GetNextPage(int index) {
  if (ActivePage() == tsStudyYear_) fillFinishMemo();
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

int TfrmImportMarksWizard::GetPreviousPage(int index) {
  if (ActivePage() == tsFinish()) memResult_->clear();
  return wizards::TfrmTemplateWizardSmall::GetPreviousPage(index);
}

void TfrmImportMarksWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardSmall::RefreshButtons();
  QWidget* page = ActivePage();
  if (page == tsStudyYear_)
    btnNext()->setEnabled(dbcbStudyYear_->count() > 0 && dbcbStudyYear_->currentIndex() >= 0 &&
                          studyYearId_ >= 0);
  // The import may be run again: back to the finish page from the result.
  if (page == tsResult()) btnPrevious()->setEnabled(true);
}

void TfrmImportMarksWizard::FinishWizard() {
  ora::TOracleQuery* query = oqryImportMarks_.get();
  query->Session = dmMain ? dmMain->ossnMain : nullptr;
  query->SetVariable("pupil_id", pupilId_);
  query->SetVariable("is_need_update", IsNeedUpdate());
  query->SetVariable("is_need_delete", isNeedDelete_);
  query->SetVariable("study_year_id", double(studyYearId_));
  query->Execute();
  query->Session->Commit();
  memResult_->setPlainText(query->GetVariable("info").toString());
  IsFinished = true;
  RefreshButtons();
}

void ImportMarksWizardExecute(const QString& pupilId, const QString& pupilName) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
    return;
  }
  std::unique_ptr<TfrmImportMarksWizard> wizard(forms::CreateForm<TfrmImportMarksWizard>());
  wizard->SetPupilId(pupilId);
  wizard->setWindowTitle("Імпорт оцінок з історії учня " + pupilName + " в табель");
  wizard->LoadStudyYears();
  wizard->SetShowResultPage(true);
  wizard->ShowModal();
}

} // namespace pupils
