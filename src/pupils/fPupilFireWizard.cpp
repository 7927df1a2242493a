#include "fPupilFireWizard.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPictures.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "uGridErrors.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uPupilReadRefusal.h"
#include "uToolbar.h"

namespace pupils {

namespace {

// The leaving states: every state of the dictionary but the studying, graduating and the
// undefined ones.
const char kStatesSQL[] =
    "select pupil_state_id, pupil_state_name from dict_pupil_state "
    "where pupil_state_id not in (0, 1, 5, 6, 7, 8, 14, 15, 18) order by pupil_state_id";

const char kCheckSQL[] =
    "begin pck_pupil.check_can_fire_pupil(i_pupil_id => :pupil_id, i_actual_from => "
    ":actual_from, i_pupil_state_id => :pupil_state_id); end;";

const char kStateSQL[] =
    "begin pck_pupil.hist_pupil_state_insert(o_doa__rowid => :doa__rowid, i_pupil_state_id => "
    ":pupil_state_id, i_actual_from => :actual_from, i_pupil_id => :pupil_id, i_note => :note); "
    "end;";

// The pupil's version as the wizard read him, checked and renewed before the state is added; it
// also keeps today's version of his card.
const char kVersionSQL[] = "select p.xmin::text as row_version from pupil p where p.pupil_id = "
                           ":pupil_id";
const char kTouchSQL[] =
    "begin pck_pupil.pupil_touch(i_pupil_id => :pupil_id, i_row_version => :row_version, "
    "o_row_version => :new_row_version); end;";

const char kMarksSQL[] = "begin pck_pupil.save_hist_test_result(i_pupil_id => :pupil_id); end;";

const char kDateMask[] = "99.99.9999;_";

QLabel* staticText(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

// A call on the pupil; the check and the state's insert also take the state and the date, the
// insert its note (always empty) and the row it hands back.
enum class Call { Check, State, Marks };

std::unique_ptr<ora::TOracleQuery> pupilCall(ora::TOracleSession* session, Call call,
                                             const QString& pupilId, int stateId,
                                             const QDate& date) {
  auto query = std::make_unique<ora::TOracleQuery>(session);
  const char* sql = call == Call::Check ? kCheckSQL : call == Call::State ? kStateSQL : kMarksSQL;
  query->SQL = QStringList{QString::fromUtf8(sql)};
  query->DeclareVariable("pupil_id", ora::VarType::String);
  query->SetVariable("pupil_id", pupilId);
  if (call == Call::Marks) return query;
  query->DeclareVariable("pupil_state_id", ora::VarType::Integer);
  query->SetVariable("pupil_state_id", stateId);
  query->DeclareVariable("actual_from", ora::VarType::Date);
  query->SetVariable("actual_from", date);
  if (call == Call::State) {
    query->DeclareVariable("doa__rowid", ora::VarType::String);
    query->DeclareVariable("note", ora::VarType::String);
    query->SetVariable("note", QString());
  }
  return query;
}

} // namespace

TfrmPupilFireWizard::TfrmPupilFireWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  setObjectName("frmPupilFireWizard");
  setWindowTitle("Відрахування учня");
  imgWizard()->SetResourseName("WIZ_S4");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel(
      "Майстер відраховує учня зі школи. При цьому історична інформація по учню зберігається в "
      "базі. Інформація про проживання в мікрорайоні видаляється лише, якщо буде вказано.",
      tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n   - дата "
                             "відрахування;\n   - причина відрахування;\n   - чи залишається "
                             "учень проживати в мікрорайоні школи.",
                             tsStart()));
  start->addStretch(1);

  tsDate_ = AddPage("tsDate");
  auto* date = new QGridLayout(tsDate_);
  date->addWidget(PageLabel("Вибір дати і причини відрахування", tsDate_, true), 0, 0, 1, 2);
  stPIB_ = staticText(tsDate_, "stPIB");
  stClass_ = staticText(tsDate_, "stClass");
  date->addWidget(new QLabel("П.І.Б.:", tsDate_), 1, 0);
  date->addWidget(stPIB_, 1, 1);
  date->addWidget(new QLabel("Навчальний клас:", tsDate_), 2, 0);
  date->addWidget(stClass_, 2, 1);
  cbState_ = new QComboBox(tsDate_);
  cbState_->setObjectName("cbState");
  date->addWidget(new QLabel("Причина відрахування:", tsDate_), 3, 0);
  date->addWidget(cbState_, 3, 1);
  dteDate_ = new QLineEdit(tsDate_);
  dteDate_->setObjectName("dteDate");
  dteDate_->setInputMask(kDateMask);
  date->addWidget(new QLabel("Дата відрахування:", tsDate_), 4, 0);
  date->addWidget(dteDate_, 4, 1);
  chbLiveInMicroregion_ = new QCheckBox("Залишається проживати в мікрорайоні школи", tsDate_);
  chbLiveInMicroregion_->setObjectName("chbLiveInMicroregion");
  date->addWidget(chbLiveInMicroregion_, 5, 0, 1, 2);
  date->setRowStretch(6, 1);
  // The page is narrow: the check box's caption needs the margins.
  date->setContentsMargins(2, 6, 2, 6);
  connect(dteDate_, &QLineEdit::textChanged, this, [this] { RefreshButtons(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);
  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    if (ActivePage() == tsDate_) {
      stPIB_->setText(pupilName_);
      stClass_->setText(departmentName_);
    } else if (ActivePage() == tsFinish()) {
      finishPageShow();
    }
  });
}

TfrmPupilFireWizard::~TfrmPupilFireWizard() { releaseModule(); }

void TfrmPupilFireWizard::FormCreate() {
  wizards::TfrmTemplateWizardSmall::FormCreate();
  SetUseResultPage(true);
}

void TfrmPupilFireWizard::SetPupil(ora::TOracleDataSet* list) {
  pupilId_.clear();
  pupilName_.clear();
  departmentName_.clear();
  if (!list || !list->Active() || list->IsEmpty()) return;
  pupilId_ = list->FieldByName("PUPIL_ID")->AsString();
  pupilName_ = list->FieldByName("PUPIL_NAME")->AsString();
  departmentName_ = list->FieldByName("DEPARTMENT_NAME")->AsString();
}

void TfrmPupilFireWizard::Preset() {
  ora::TOracleSession* session = dmMain->ossnMain;
  ora::TOracleQuery states(session);
  states.SQL = QStringList{kStatesSQL};
  {
    const QSignalBlocker quiet(cbState_);
    controls::FillComboFromQuery(cbState_, states);
  }
  const int chosen = cbState_->findData(2);
  cbState_->setCurrentIndex(chosen >= 0 ? chosen : 0);
  dteDate_->setText(GetServerDate(session).toString("dd.MM.yyyy"));
  // The version the expulsion sends: a change of the pupil since (his card saved elsewhere,
  // today's version of it corrected in the history) refuses it instead of being overwritten.
  rowVersion_ = pupilId_.isEmpty() ? QString()
                                   : OraQueryGetValue(kVersionSQL, {"ROW_VERSION"}, session,
                                                      {pupilId_}, {"pupil_id"})
                                         .toString();
}

void TfrmPupilFireWizard::showEvent(QShowEvent* event) {
  wizards::TfrmTemplateWizardSmall::showEvent(event);
  if (moduleHeld_) return;
  AcquireDmAlienPupil();
  moduleHeld_ = true;
  // Only a pupil registered as living in the micro-district can stay living there.
  ora::TOracleDataSetEx* link = GetDmAlienPupil()->odsIsAlsoChild();
  link->Close();
  link->SetVariable("pupil_id", pupilId_);
  link->Open();
  const bool registered = !link->IsEmpty() && !link->FieldByName("MC_CHILD_ID")->IsNull();
  chbLiveInMicroregion_->setChecked(registered);
  chbLiveInMicroregion_->setEnabled(registered);
}

void TfrmPupilFireWizard::FormClose() {
  wizards::TfrmTemplateWizardSmall::FormClose();
  releaseModule();
}

void TfrmPupilFireWizard::releaseModule() {
  if (!moduleHeld_) return;
  moduleHeld_ = false;
  ReleaseDmAlienPupil();
}

QDate TfrmPupilFireWizard::chosenDate() const {
  if (!dteDate_->hasAcceptableInput()) return {};
  return QDate::fromString(dteDate_->text(), "dd.MM.yyyy");
}

void TfrmPupilFireWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardSmall::RefreshButtons();
  // The date must be typed whole before the wizard goes on.
  if (ActivePage() == tsDate_) btnNext()->setEnabled(dteDate_->hasAcceptableInput());
}

// The server's check of the expulsion (its known refusals keep the user on the page), then the
// date against the server's today.
bool TfrmPupilFireWizard::acceptDate() {
  const QDate date = chosenDate();
  if (!date.isValid()) {
    klarn::MessageDlg("\"" + dteDate_->text() + "\" не є правильною датою", klarn::mtError,
                      {klarn::mbOK});
    return false;
  }
  const int stateId = cbState_->currentData().toInt();
  ora::TOracleSession* session = dmMain->ossnMain;
  QDate today;
  bool passed = true;
  try {
    pupilCall(session, Call::Check, pupilId_, stateId, date)->Execute();
    today = GetServerDate(session);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    passed = false;
    if (!ShowSuspectedError(e, {"cnstErrorStateMoveNumber", "cnstErrorDuplicateFieldValue"}))
      grids::ShowException(this, e);
  }
  // The check only asked: the row it locked is let go at once.
  if (session->InTransaction()) session->Rollback();
  if (!passed) return false;
  if (date > today) {
    klarn::MessageDlg("Дата відрахування не може бути більшою за сьогоднішню - " +
                          today.toString("dd.MM.yyyy") + "!",
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  return true;
}

int TfrmPupilFireWizard::GetNextPage(int index) {
  if (ActivePage() == tsDate_ && !acceptDate()) return index;
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

void TfrmPupilFireWizard::finishPageShow() {
  memFinish_->setPlainText(QString("\nБуде відрахований(а):\n\nП.І.Б.:  %1\n\nНавчальний клас: "
                                   "\"%2\"\n\nДата відрахування: \"%3\"")
                               .arg(pupilName_, departmentName_, dteDate_->text()));
  action_ = maNone;
  if (!chbLiveInMicroregion_->isEnabled()) return;
  try {
    decideAction();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    action_ = maNone;
    klarn::MessageDlg("Помилка при створенні анкети дитини мікрорайону!", klarn::mtError,
                      {klarn::mbOK});
    grids::ShowException(this, e);
    return;
  }
  switch (action_) {
    case maCopyAlien:
      memFinish_->appendPlainText(
          "\nНа учня буде заведено (якщо досі не було) анкету дитини мікрорайону для звітів по "
          "всеобучу. Значення полів анкети учня буде скопійовано в анкету дитини мікрорайону");
      break;
    case maDeRegister:
      memFinish_->appendPlainText("\nІнформацію про проживання учня в мікрорайоні буде усунуто");
      break;
    case maLeftMicroregion:
      memFinish_->appendPlainText(
          "\nУ анкеті дитини мікрорайону, що відповідала цьому учневі, буде проставлено дату "
          "вибуття як сьогоднішню");
      break;
    case maNone:
      break;
  }
}

// Read again: the registration may have changed since the window opened.
void TfrmPupilFireWizard::decideAction() {
  ora::TOracleDataSetEx* link = GetDmAlienPupil()->odsIsAlsoChild();
  link->Close();
  link->SetVariable("pupil_id", pupilId_);
  link->Open();
  alienId_.clear();
  if (link->IsEmpty() || link->FieldByName("MC_CHILD_ID")->IsNull()) {
    klarn::MessageDlg("Не можу позначити учня як \"залишається проживати в мікрорайоні "
                      "школи\",\r\nоскільки він і не проживав в мікрорайоні школи.\r\nАбо "
                      "зніміть галочку з \"залишається...\",\r\nабо попередньо зареєструйте "
                      "його як проживаючого в мікрорайоні школи\r\n(вкладка \"Мікрорайон\" на "
                      "анкеті учня).",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  alienId_ = link->FieldByName("MC_ALIEN_ID")->AsString();
  if (chbLiveInMicroregion_->isChecked())
    action_ = maCopyAlien;
  else if (alienId_.isEmpty())
    action_ = maDeRegister;
  else
    action_ = maLeftMicroregion;
}

void TfrmPupilFireWizard::FinishWizard() {
  IsFinished = false;
  memResult_->clear();
  ora::TOracleSession* session = dmMain->ossnMain;
  const int stateId = cbState_->currentData().toInt();
  const QDate date = chosenDate();
  QString step;
  try {
    // The check again, in this transaction: it locks the pupil, so a second user expelling him
    // at the same time is refused (ErrorActualState) instead of writing a second leaving state.
    pupilCall(session, Call::Check, pupilId_, stateId, date)->Execute();
    ora::TOracleQuery touch(session);
    touch.SQL = QStringList{QString::fromUtf8(kTouchSQL)};
    for (const char* name : {"pupil_id", "row_version", "new_row_version"})
      touch.DeclareVariable(QString::fromLatin1(name), ora::VarType::String);
    touch.SetVariable("pupil_id", pupilId_);
    touch.SetVariable("row_version", rowVersion_);
    touch.Execute();
    pupilCall(session, Call::State, pupilId_, stateId, date)->Execute();
    pupilCall(session, Call::Marks, pupilId_, stateId, date)->Execute();
    TdmAlienPupil* module = GetDmAlienPupil();
    switch (action_) {
      case maCopyAlien:
        step = "Помилка при створенні анкети дитини мікрорайону";
        module->oqryPupilCopyAlien()->SetVariable("pupil_id", pupilId_);
        module->oqryPupilCopyAlien()->Execute();
        break;
      case maDeRegister:
        step = "Помилка при зняття з реєстрації учня як такого, що проживає в мікрорайоні школи";
        module->oqryPupilDeRegisterAlien()->SetVariable("pupil_id", pupilId_);
        module->oqryPupilDeRegisterAlien()->Execute();
        break;
      case maLeftMicroregion:
        step = "Помилка при проставленні дати вибуття з мікрорайону в анкеті дитини мікрорайону";
        module->oqryPupilLeftMicroregion()->SetVariable("mc_alien_id", alienId_);
        module->oqryPupilLeftMicroregion()->Execute();
        break;
      case maNone:
        break;
    }
    session->Commit();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    memResult_->setPlainText("Під час виконання сталася помилка. Учня не було відраховано.");
    if (!step.isEmpty()) memResult_->appendPlainText(step);
    if (!IsOraDatabaseError(e)) return;
    QString reason;
    if (!GetSuspectedErrorMessage(e, {"PK_HIST_PUPIL_STATE", "ErrorActualState",
                                      "AK_MC_ALIEN_AVOID_DOUBLES", "cnstErrorStateMoveNumber",
                                      "cnstErrRecordChanged"},
                                  reason))
      throw;
    memResult_->appendPlainText(reason);
    // Naming the error asked the server: no transaction is left open behind the result page.
    if (session->InTransaction()) session->Rollback();
    return;
  }
  IsFinished = true;
  memResult_->setPlainText("Учня було успішно відраховано.");
}

bool PupilFireWizardExecute(ora::TOracleDataSet* list, QAction* item) {
  if (!list || !list->Active() || list->IsEmpty()) return false;
  if (!CheckPupilEditRight()) return false;
  std::unique_ptr<TfrmPupilFireWizard> wizard(forms::CreateForm<TfrmPupilFireWizard>());
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->SetPupil(list);
  wizard->Preset();
  wizard->ShowModal();
  return wizard->IsFinished;
}

} // namespace pupils
