#include "fEmployeeAnketa.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cEmpAnketa.h"
#include "cPictures.h"
#include "cDBCheckListBoxAdv.h"
#include "cPreference.h"
#include "dmEmpAnketa.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace staff {

namespace {

const char kReadOnlySQL[] =
    "select pck_employee.is_emp_editor_readonly(:i_employee_id) result from dual";

const char kCountRecordSQL[] =
    " select pck_employee.count_record(:start_date, :years, :months, :days) from dual ";

const char kObjectName[] = "Анкета співробітника";

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

} // namespace

// ---- strategies --------------------------------------------------------------------------------

void TEmpInterface::CreateDataObjects() {
  // Every open card has a module of its own.
  card_->dm_ = new TdmEmpAnketa(card_, mainSession());
  card_->dm_->setObjectName(QString());
}

void TEmpUserInterface::CreateDataObjects() {
  TEmpInterface::CreateDataObjects();
  if (!card_->dm_) throw ora::Exception("Надто рано звертаємося до полів FdmEmpAnketa; її не створено.");
  card_->educationKeys_.clear();
  card_->anketa_ = new TEmpAnketa(card_, false);
  card_->anketa_->Session = mainSession();
}

void TEmpAdminInterface::CreateDataObjects() {
  TEmpInterface::CreateDataObjects();
  card_->anketa_ = new TEmpAnketa(card_, true);
  card_->anketa_->Session = mainSession();
}

void TEmpUserInterface::OpenAnketa(const QString& id) {
  TdmEmpAnketa* dm = card_->dm_;
  dm->OpenEmployeeDetails(id);
  card_->educationKeys_.clear();
  for (dm->odsEmpEducation->First(); !dm->odsEmpEducation->Eof(); dm->odsEmpEducation->Next())
    card_->educationKeys_ << dm->odsEmpEducation->FieldByName("EMP_EDUCATION_ID")->AsString();
  card_->RebuildEducationTabs();
  card_->SelectEducationTab(0);
  for (ora::TOracleDataSetEx* ds : {dm->odsEmpPrivileges, dm->odsAdvSalary}) {
    ds->Close();
    ds->SetVariable("employee_id", id);
    ds->Open();
  }
  card_->clbPrivileges->LoadItems();
  card_->SetEducationChoices();
  card_->dbcbMethodicalUnionChange();
}

void TEmpUserInterface::FreeDataObjects() {
  TdmEmpAnketa* dm = card_->dm_;
  if (!dm) return;
  dm->CloseEmployeeDetails();
  card_->educationKeys_.clear();
}

void TEmpUserInterface::LoadPickLists() {
  controls::FillComboFromDictionary(card_->dbcbEducationType, "EDUCATION_TYPE");
  controls::FillComboFromDictionary(card_->dbcbSpeciality, "SPECIALITY");
  controls::FillComboFromDictionary(card_->dbcbCustomSpeciality, "CUSTOM_SPECIALITY");
  controls::FillComboFromDictionary(card_->dbcbCustomVnz, "CUSTOM_VNZ");
}

bool TEmpUserInterface::IsModified() {
  TdmEmpAnketa* dm = card_->dm_;
  if (card_->anketa_->IsModified()) return true;
  for (ora::TOracleDataSetEx* ds :
       {dm->odsEmpEducation, dm->odsDisciplineEmp, dm->odsEmpEducDiscipline, dm->odsEmpDivision,
        dm->odsEmpAward, dm->odsEmployeeState, dm->odsEmpPrivileges, dm->odsAdvSalary})
    if (ds->IsModified()) return true;
  return false;
}

bool TEmpAdminInterface::IsModified() { return card_->anketa_->IsModified(); }

void TEmpUserInterface::HookDataSetEvents() {
  TdmEmpAnketa* dm = card_->dm_;
  // The save item follows the modified flag of the list that changed last.
  for (ora::TOracleDataSetEx* ds :
       {dm->odsDisciplineEmp, dm->odsEmpEducation, dm->odsEmployeeState, dm->odsEmpEducDiscipline,
        dm->odsEmpDivision, dm->odsEmpAward, static_cast<ora::TOracleDataSetEx*>(card_->anketa_),
        dm->odsEmpPrivileges, dm->odsAdvSalary})
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx* changed) {
      card_->setSaveItem(changed->IsModified());
    };
  for (ora::TOracleDataSet* ds :
       {static_cast<ora::TOracleDataSet*>(card_->anketa_), static_cast<ora::TOracleDataSet*>(dm->odsDisciplineEmp),
        static_cast<ora::TOracleDataSet*>(dm->odsEmpEducation),
        static_cast<ora::TOracleDataSet*>(dm->odsEmpEducDiscipline),
        static_cast<ora::TOracleDataSet*>(dm->odsEmpDivision),
        static_cast<ora::TOracleDataSet*>(dm->odsEmpAward),
        static_cast<ora::TOracleDataSet*>(dm->odsEmployeeState)}) {
    auto kept = ds->AfterScroll;
    ds->AfterScroll = [this, kept](ora::TOracleDataSet* scrolled) {
      if (kept) kept(scrolled);
      card_->RefreshItemsState();
    };
  }
  card_->installNewRowDefaults();
}

void TEmpAdminInterface::HookDataSetEvents() {
  card_->anketa_->OnIsModifiedChange = [this](ora::TOracleDataSetEx* changed) {
    card_->setSaveItem(changed->IsModified());
  };
  card_->anketa_->AfterScroll = [this](ora::TOracleDataSet*) { card_->RefreshItemsState(); };
}

void TEmpUserInterface::CancelChanges() {
  TdmEmpAnketa* dm = card_->dm_;
  QList<ora::TOracleDataSet*> lists{card_->anketa_};
  for (ora::TOracleDataSetEx* ds : {dm->odsEmpEducation, dm->odsDisciplineEmp, dm->odsEmployeeState,
                                    dm->odsEmpEducDiscipline, dm->odsEmpDivision, dm->odsEmpAward})
    lists << ds;
  for (ora::TOracleDataSet* ds : lists)
    if (ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                         ds->state() == ora::TOracleDataSet::dsInsert))
      ds->Cancel();
  CancelDataSetUpdates(lists, true);
}

void TEmpAdminInterface::CancelChanges() {
  if (card_->anketa_->Active() && (card_->anketa_->state() == ora::TOracleDataSet::dsEdit ||
                                   card_->anketa_->state() == ora::TOracleDataSet::dsInsert))
    card_->anketa_->Cancel();
  CancelDataSetUpdates({card_->anketa_}, true);
}

void TEmpUserInterface::SetReadOnly(bool flag) {
  TdmEmpAnketa* dm = card_->dm_;
  card_->anketa_->ReadOnly = flag;
  for (ora::TOracleDataSetEx* ds :
       {dm->odsEmpPosition, dm->odsDisciplineEmp, dm->odsEmpEducDiscipline, dm->odsEmployeeState,
        dm->odsEmpAward, dm->odsEmpDivision, dm->odsEmpEducation})
    ds->ReadOnly = flag;
  // Positions are only shown.
  dm->odsEmpPosition->ReadOnly = true;
  if (flag) card_->tcEducation->setMovable(false);
}

void TEmpAdminInterface::SetReadOnly(bool flag) { card_->anketa_->ReadOnly = flag; }

void TEmpUserInterface::ShowDisciplineTab(bool flag) {
  const int index = card_->pcEmpAnketa->indexOf(card_->tsDiscipline);
  card_->pcEmpAnketa->setTabEnabled(index, flag);
  card_->pcEmpAnketa->setTabVisible(index, flag);
  for (forms::TTBItem* item : {card_->biAddDiscipline, card_->biDeleteDiscipline,
                               card_->biAddDivision, card_->biDeleteDivision})
    item->setVisible(flag);
}

void TEmpAdminInterface::SetActualFrom(const QDate& date) {
  card_->anketa_->SetVariable("actual_from", date.isValid() ? date : card_->serverDate_);
  card_->ApplyHistoryDate(date);
}

void TEmpAdminInterface::RefreshItems() { card_->ApplyHistoryLayout(); }

void TEmpAdminInterface::AfterSave() {
  if (card_->caller_ && card_->caller_->Active()) ReopenDataSet(card_->caller_);
}

// The type rules of the live card: an employee who does not teach (type 2) keeps no class,
// divisions or disciplines.
void TEmpUserInterface::EmployeeTypeChanged() {
  TEmpAnketa* anketa = card_->anketa_;
  if (!anketa->Active() || anketa->IsEmpty()) return;
  ora::TField* typeField = anketa->FieldByName("EMPLOYEE_TYPE_ID");
  if (typeField->IsNull()) return;
  const int oldType = typeField->AsInteger();
  const int newType = card_->dbcbEmployeeType->currentData().toInt();
  QComboBox* combo = card_->dbcbEmployeeType;
  if (oldType != 2 && newType == 2) {
    if (klarn::MessageDlg("Увага! Дані про керування класом та ГПД, гуртком, факультативом, "
                          "\n\rпобажання щодо розкладу, \n\rдисципліни для розкладу та "
                          "навантаження, \n\rта участі в методичному об'єднанні для даного "
                          "співробітника \n\rбудуть видалені. Продовжити?",
                          klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes) {
      const QSignalBlocker quiet(combo);
      combo->setCurrentIndex(combo->findData(QString::number(oldType)));
      combo->setFocus();
      return;
    }
    card_->editRecord();
    typeField->SetValue(2);
    card_->dbchbTeachUkr->setChecked(false);
    anketa->FieldByName("IS_TEACH_UKR")->SetValue(0);
    card_->dbchbTeachUkr->setEnabled(false);
    anketa->FieldByName("METHODICAL_UNION_ID")->SetValue(0);
    anketa->FieldByName("IS_MET_UNION_LEADER")->SetValue(0);
    anketa->FieldByName("IS_LIBRARY_WORKER")->SetValue(0);
    anketa->FieldByName("DEPARTMENT_ID")->Clear();
    anketa->FieldByName("DEPARTMENT_NAME")->Clear();
    for (ora::TOracleDataSetEx* ds : {card_->dm_->odsEmpDivision, card_->dm_->odsDisciplineEmp}) {
      if (!ds->Active()) continue;
      if (ds->state() == ora::TOracleDataSet::dsEdit || ds->state() == ora::TOracleDataSet::dsInsert)
        ds->Cancel();
      ds->First();
      while (!ds->IsEmpty()) ds->Delete();
    }
    ShowDisciplineTab(false);
    card_->SetDepartmentMinusButton();
    return;
  }
  if (oldType == 2 && newType == 2) {
    card_->dbchbTeachUkr->setEnabled(false);
    return;
  }
  if (oldType == 2 && newType != 2) {
    ShowDisciplineTab(true);
    card_->editRecord();
    typeField->SetValue(newType);
    card_->dbchbTeachUkr->setEnabled(!card_->ViewOnly());
  }
}

void TEmpUserInterface::RefreshItems() {
  TfrmEmployeeAnketa* c = card_;
  TdmEmpAnketa* dm = c->dm_;
  const bool general = c->pageIs(c->tsGeneralData);
  const bool education = c->pageIs(c->tsEducation);
  const bool state = c->pageIs(c->tsEmpState);
  const bool position = c->pageIs(c->tsPosition);
  const bool discipline = c->pageIs(c->tsDiscipline);
  const bool anketaEditable = c->canEdit(c->anketa_);
  c->biChangePhoto->setEnabled(general && anketaEditable);
  c->biDeletePhoto->setEnabled(general && anketaEditable && c->anketa_->Active() &&
                               !c->anketa_->IsEmpty() &&
                               !c->anketa_->FieldByName("PHOTO")->IsNull());
  const prefs::TPreference* preference = c->GetPreference();
  c->biEditEmpHistory->setVisible(preference && preference->IsAdministrator());
  c->biEditEmpHistory->setEnabled(preference && preference->IsAdministrator() &&
                                  shell::AnketaExists("EMPLOYEE", "EMPLOYEE_ID", c->EmployeeId()) &&
                                  !c->EmployeeId().isEmpty() &&
                                  c->anketa_->state() != ora::TOracleDataSet::dsInsert);
  c->biAddEducation->setEnabled(education && c->canEdit(dm->odsEmpEducation));
  c->biDeleteEducation->setEnabled(education && c->canEdit(dm->odsEmpEducation) &&
                                   !c->listEmpty(dm->odsEmpEducation));
  // Disciplines by education follow the education's type: none for types 0 and 20.
  const bool admits = !c->listEmpty(dm->odsEmpEducation) &&
                      TfrmEmployeeAnketa::TypeAdmitsDisciplines(
                          dm->odsEmpEducation->FieldByName("EDUCATION_TYPE_ID")->Value());
  const bool educDisc = education && c->canEdit(dm->odsEmpEducDiscipline) && admits;
  c->dbgEducDiscipline->setEnabled(admits);
  c->biAddEducDiscipline->setEnabled(educDisc);
  c->biDeleteEducDiscipline->setEnabled(educDisc && !c->listEmpty(dm->odsEmpEducDiscipline));
  c->btnEducationTypeClear->setVisible(c->dbcbEducationType->findData(QStringLiteral("0")) >= 0 &&
                                       c->canEdit(dm->odsEmpEducation));
  c->btnInstitutionPick->setEnabled(c->canEdit(dm->odsEmpEducation) &&
                                    !c->listEmpty(dm->odsEmpEducation) &&
                                    c->rbInstRegistry->isChecked());
  c->biAddState->setEnabled(state && c->canEdit(dm->odsEmployeeState));
  const bool newState = state && c->canEdit(dm->odsEmployeeState) &&
                        !c->listEmpty(dm->odsEmployeeState) &&
                        dm->odsEmployeeState->FieldByName("IS_OLD_STATE")->AsInteger() == 0;
  c->biEditState->setEnabled(newState);
  c->biDeleteState->setEnabled(newState);
  c->biAddAward->setEnabled(position && c->canEdit(dm->odsEmpAward));
  c->biDeleteAward->setEnabled(position && c->canEdit(dm->odsEmpAward) &&
                               !c->listEmpty(dm->odsEmpAward));
  c->biAddDivision->setEnabled(discipline && c->canEdit(dm->odsEmpDivision));
  c->biDeleteDivision->setEnabled(discipline && c->canEdit(dm->odsEmpDivision) &&
                                  !c->listEmpty(dm->odsEmpDivision));
  c->biAddDiscipline->setEnabled(discipline && c->canEdit(dm->odsDisciplineEmp));
  c->biDeleteDiscipline->setEnabled(discipline && c->canEdit(dm->odsDisciplineEmp) &&
                                    !c->listEmpty(dm->odsDisciplineEmp));
  const int line = c->clbPrivileges->currentRow();
  c->biChangePrivDoc->setEnabled(c->pageIs(c->tsPrivileges) && c->canEdit(dm->odsEmpPrivileges) &&
                                 line >= 0 && !c->clbPrivileges->IsHeader(line) &&
                                 c->clbPrivileges->item(line)->checkState() == Qt::Checked);
}

// ---- the window -----------------------------------------------------------------------------

TfrmEmployeeAnketa::TfrmEmployeeAnketa(QWidget* parent, TEmpCardMode mode)
    : grids::TfrmTemplateEditorTavn(parent), mode_(mode) {
  setObjectName("frmEmployeeAnketa");
  setWindowTitle(kObjectName);
  setToolTip(kObjectName);
  HelpContext = 8;
  resize(780, 560);
  setMinimumSize(640, 455);
  // The close question posts a field being edited first.
  OnCloseQuery = [this](bool& canClose) {
    pcEmpAnketa->setFocus();
    FormCloseQuery(canClose);
  };
  if (mode == TEmpCardMode::Live)
    strategy_ = std::make_unique<TEmpUserInterface>(this);
  else
    strategy_ = std::make_unique<TEmpAdminInterface>(this);
  strategy_->CreateDataObjects();
  buildToolbar();
  buildPages();
  bindRecord();
  bindEducation();
  tmRecordTimer = new QTimer(this);
  tmRecordTimer->setObjectName("tmRecordTimer");
  tmRecordTimer->setInterval(1000);
  connect(tmRecordTimer, &QTimer::timeout, this, [this] { tmRecordTimerTimer(); });
}

TfrmEmployeeAnketa::~TfrmEmployeeAnketa() {
  // The record and the data module are children too and close their lists as they go, after
  // this destructor: their signals must no longer reach the card, which is then no card.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
  // The grids go before the lists they show.
  for (grids::TDBGridComboEh* grid : findChildren<grids::TDBGridComboEh*>()) delete grid;
}

QString TfrmEmployeeAnketa::EmployeeId() const {
  if (!anketa_ || !anketa_->Active() || anketa_->IsEmpty()) return {};
  return anketa_->FieldByName("EMPLOYEE_ID")->AsString();
}

void TfrmEmployeeAnketa::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  setSaveItem(false);
  if (ora::TOracleSession* session = mainSession(); session && session->Connected())
    serverDate_ = GetServerDate(session);
  if (!serverDate_.isValid()) serverDate_ = QDate::currentDate();
  fillCombos();
  strategy_->LoadPickLists();
  strategy_->HookDataSetEvents();
  hookRecordEvents();
  SetBaseCaption(kObjectName);
  gbEmpPosition->setMinimumHeight(130);
  gbEmpDivision->setMinimumHeight(170);
  gbEmpPosition->resize(gbEmpPosition->width(), std::max(130, ReadRegInteger("GB_EMP_POSITION", 130)));
  gbEmpDivision->resize(gbEmpDivision->width(), std::max(170, ReadRegInteger("GB_EMP_DIVISION", 170)));
  SetButtonsKind(11);
  const int page = ReadRegInteger("PAGE_INDEX", 0);
  pcEmpAnketa->setCurrentIndex(
      page >= 0 && page < pcEmpAnketa->count() && pcEmpAnketa->isTabVisible(page) ? page : 0);
}

void TfrmEmployeeAnketa::FormClose() {
  grids::TfrmTemplateEditorTavn::FormClose();
  WriteRegInteger("PAGE_INDEX", pcEmpAnketa->currentIndex());
  WriteRegInteger("GB_EMP_POSITION", gbEmpPosition->height());
  WriteRegInteger("GB_EMP_DIVISION", gbEmpDivision->height());
  tmRecordTimer->stop();
  strategy_->CancelChanges();
  anketa_->Close();
  strategy_->FreeDataObjects();
}

void TfrmEmployeeAnketa::setSaveItem(bool enabled) {
  if (!biSaveAnketa) return;
  biSaveAnketa->setEnabled(enabled && !ViewOnly());
  ConfirmSave = biSaveAnketa->isEnabled();
}

bool TfrmEmployeeAnketa::pageIs(QWidget* page) const {
  return pcEmpAnketa && pcEmpAnketa->currentWidget() == page;
}

bool TfrmEmployeeAnketa::canEdit(ora::TOracleDataSet* ds) const {
  return ds && !ds->ReadOnly && !ViewOnly();
}

bool TfrmEmployeeAnketa::listEmpty(ora::TOracleDataSet* ds) const {
  return !ds || !ds->Active() || ds->IsEmpty();
}

void TfrmEmployeeAnketa::editRecord() {
  if (anketa_->state() == ora::TOracleDataSet::dsBrowse && !anketa_->IsEmpty()) anketa_->Edit();
}

void TfrmEmployeeAnketa::RefreshItemsState() {
  if (!biSaveAnketa || !strategy_) return;
  strategy_->RefreshItems();
}

// ---- loading ----------------------------------------------------------------------------------

void TfrmEmployeeAnketa::LoadAnketa(const QString& id, const QDate& date) {
  loading_ = true;
  anketa_->Close();
  anketa_->SetVariable("employee_id", id);
  strategy_->SetActualFrom(date);
  anketa_->Open();
  loading_ = false;
  StartRecordTimer(true, true);
  if (anketa_->IsEmpty()) return;
  const bool ukrainian = anketa_->FieldByName("COUNTRY_ID")->AsInteger() == 380;
  chbUkr->setChecked(ukrainian);
  dbcbCountry->setEnabled(!ukrainian && !ViewOnly());
  strategy_->ShowDisciplineTab(anketa_->FieldByName("EMPLOYEE_TYPE_ID")->AsInteger() != 2);
}

void TfrmEmployeeAnketa::BindEmployee(const QString& givenId) {
  QString id = givenId.left(12);
  if (id.isEmpty()) {
    anketa_->Insert();
    id = tavn::GenerateRecordKey(12);
  }
  InstanceKey = id + "EmpAnketa";
  // The key of a row just read is no change of the card.
  ora::TField* key = anketa_->FieldByName("EMPLOYEE_ID");
  if (key->AsString() != id) key->SetValue(id);
  strategy_->OpenAnketa(id);
  addCurrentValues();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::NewAnketa() {
  LoadAnketa(QString(), IsHistory() ? serverDate_ : QDate());
  BindEmployee(QString());
  pcEmpAnketa->setCurrentIndex(0);
  addCurrentValues();
  chbUkr->setChecked(true);
  dbcbCountry->setEnabled(false);
  strategy_->ShowDisciplineTab(true);
  focusSex();
  setSaveItem(true);
  RefreshItemsState();
}

void TfrmEmployeeAnketa::ApplyHistoryDate(const QDate& date) {
  const QDate actual = date.isValid() ? date : serverDate_;
  // The platform's day number of the date keeps two versions of one employee apart.
  InstanceKey = EmployeeId().isEmpty() ? InstanceKey : EmployeeId() + "EmpAnketa";
  InstanceKey += QString::number(QDate(1899, 12, 30).daysTo(actual));
  if (anketa_->Active() && !anketa_->IsEmpty()) {
    ora::TField* field = anketa_->FieldByName("ACTUAL_FROM");
    if (field->AsDate() != actual) {
      editRecord();
      field->SetValue(actual);
    }
  }
}

void TfrmEmployeeAnketa::ApplyHistoryLayout() {
  lblActualFrom->setVisible(true);
  dbdteActualFrom->setVisible(true);
  for (QWidget* page : {tsEducation, tsEmpState, tsPrivileges, tsAdvSalary}) {
    const int index = pcEmpAnketa->indexOf(page);
    pcEmpAnketa->setTabEnabled(index, page != tsEducation && page != tsEmpState);
    pcEmpAnketa->setTabVisible(index, false);
  }
  for (QWidget* hidden : std::initializer_list<QWidget*>{
           dbgEmpPosition, dbgDiscipline, gbEducDiscipline, dbgEducDiscipline, gbEmpPosition,
           gbEmpDivision, gbDiscipline, gbEmpAward, dbiPhoto})
    hidden->setVisible(false);
  dbiPhoto->SetDataSource(nullptr);
  for (QAction* item : bicContainer->findChildren<QAction*>())
    item->setVisible(item == biSaveAnketa);
}

void TfrmEmployeeAnketa::ApplyViewOnlyRules() {
  serverReadOnly_ = false;
  const QString id = EmployeeId();
  if (!id.isEmpty())
    serverReadOnly_ = OraQueryGetValue(kReadOnlySQL, {"RESULT"}, mainSession(), {id},
                                       {"i_employee_id"})
                          .toInt() > 0;
  SetViewOnly(shell::IsNotSchool() || serverReadOnly_);
  // Whatever the mode, these are filled by the card, never typed.
  for (QLineEdit* edit : {dbeDepartment, dbeInstitution}) edit->setReadOnly(true);
  dbcbCountry->setEnabled(!chbUkr->isChecked() && !ViewOnly());
}

void TfrmEmployeeAnketa::SetViewOnly(bool value) {
  strategy_->SetReadOnly(value);
  grids::TfrmTemplateEditorTavn::SetViewOnly(value);
  for (QLineEdit* edit : {dbdteWorkBegin, dbeGeneralRec, dbePedagogicRec}) edit->setReadOnly(true);
  if (value) setSaveItem(false);
  SetDepartmentMinusButton();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::SetDepartmentMinusButton() {
  const bool hasClass = anketa_->Active() && !anketa_->IsEmpty() &&
                        !anketa_->FieldByName("DEPARTMENT_ID")->IsNull();
  btnDepartmentClear->setVisible(hasClass && !serverReadOnly_ && !ViewOnly());
  btnDepartmentPick->setVisible(!ViewOnly());
}

void TfrmEmployeeAnketa::SetCallerDataSet(ora::TOracleDataSet* caller) { caller_ = caller; }

// ---- length of service -------------------------------------------------------------------------

void TfrmEmployeeAnketa::StartRecordTimer(bool general, bool pedagogic) {
  countGeneral_ = countGeneral_ || general;
  countPedagogic_ = countPedagogic_ || pedagogic;
  tmRecordTimer->start();
}

void TfrmEmployeeAnketa::tmRecordTimerTimer() {
  ora::TOracleSession* session = mainSession();
  if (session && session->Busy()) return;
  tmRecordTimer->stop();
  if (!anketa_->Active() || anketa_->IsEmpty()) {
    countGeneral_ = countPedagogic_ = false;
    return;
  }
  auto count = [&](const char* begin, const char* years, const char* months, const char* days,
                   QLineEdit* shown) {
    ora::TField* start = anketa_->FieldByName(begin);
    // Without a start the figure on screen stays as it was.
    if (start->IsNull()) return;
    auto value = [&](const char* name) {
      ora::TField* f = anketa_->FieldByName(name);
      return f->IsNull() ? 0 : f->AsInteger();
    };
    const QVariant text = OraQueryGetValue(
        kCountRecordSQL, {"COUNT_RECORD"}, session,
        {start->AsDate(), value(years), value(months), value(days)},
        {"start_date", "years", "months", "days"});
    shown->setText(text.toString());
  };
  if (countGeneral_)
    count("GENERAL_RECORD_BEGIN", "GENERAL_RECORD_YEAR", "GENERAL_RECORD_MONTH",
          "GENERAL_RECORD_DAY", dbeGeneralRec);
  if (countPedagogic_)
    count("PEDAGOGIC_RECORD_BEGIN", "PEDAGOGIC_RECORD_YEAR", "PEDAGOGIC_RECORD_MONTH",
          "PEDAGOGIC_RECORD_DAY", dbePedagogicRec);
  countGeneral_ = countPedagogic_ = false;
}

// ---- the close question --------------------------------------------------------------------

bool TfrmEmployeeAnketa::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && strategy_->IsModified() &&
         !ViewOnly();
}

bool TfrmEmployeeAnketa::CloseQueryYes() {
  pcEmpAnketa->setFocus();
  if (!strategy_->SaveAnketa()) return false;
  ConfirmSave = false;
  if (ora::TOracleSession* session = mainSession(); session && session->InTransaction())
    session->Commit();
  return true;
}

// ---- openers --------------------------------------------------------------------------------------

namespace {

bool sessionOpen() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
  return false;
}

} // namespace

void EmployeeAnketaExecute(const QString& id, const QString& subCaption, QAction* item) {
  if (!sessionOpen()) return;
  const QString key = id.left(12);
  if (ShowOpenedForm(key + "EmpAnketa")) return;
  if (!shell::CheckAnketaExists("EMPLOYEE", "EMPLOYEE_ID", key)) return;
  std::unique_ptr<TfrmEmployeeAnketa> form(
      forms::CreateForm<TfrmEmployeeAnketa>(nullptr, TEmpCardMode::Live));
  if (item) forms::LoadItemIcon(form.get(), item);
  form->SetSubCaption(subCaption);
  form->LoadAnketa(key, QDate());
  form->BindEmployee(key);
  form->ApplyViewOnlyRules();
  form->SetDepartmentMinusButton();
  form->MarkRequiredColumns();
  form.release()->SetFormStyle(forms::fsMDIChild);
}

TfrmEmployeeAnketa* EmployeeAnketaViewExecute(const QString& id, bool show) {
  if (!sessionOpen()) return nullptr;
  auto* form = forms::CreateForm<TfrmEmployeeAnketa>(nullptr, TEmpCardMode::Live);
  try {
    form->LoadAnketa(id.left(12), QDate());
    form->BindEmployee(id.left(12));
    form->SetViewOnly(true);
  } catch (...) {
    delete form;
    throw;
  }
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (show) {
    form->setSizeGripEnabled(true);
    form->ShowModal();
    return nullptr;
  }
  return form;
}

TfrmEmployeeAnketa* EmployeeAnketaAddExecute(QAction* item) {
  if (!sessionOpen()) return nullptr;
  std::unique_ptr<TfrmEmployeeAnketa> form(
      forms::CreateForm<TfrmEmployeeAnketa>(nullptr, TEmpCardMode::Live));
  if (item) forms::LoadItemIcon(form.get(), item);
  form->NewAnketa();
  form->ApplyViewOnlyRules();
  form->MarkRequiredColumns();
  form->setSaveItem(true);
  TfrmEmployeeAnketa* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  shown->focusSex();
  return shown;
}

TfrmEmployeeAnketa* EmployeeAnketaHistExecute(const QString& id, const QString& subCaption,
                                              QAction* item, const QDate& date,
                                              ora::TOracleDataSet* caller) {
  if (!sessionOpen()) return nullptr;
  const QString key = id.left(12);
  const QString instance = key + "EmpAnketa" + QString::number(QDate(1899, 12, 30).daysTo(date));
  if (ShowOpenedForm(instance)) return nullptr;
  if (!shell::CheckAnketaExists("EMPLOYEE", "EMPLOYEE_ID", key)) return nullptr;
  std::unique_ptr<TfrmEmployeeAnketa> form(
      forms::CreateForm<TfrmEmployeeAnketa>(nullptr, TEmpCardMode::History));
  if (item) forms::LoadItemIcon(form.get(), item);
  if (qobject_cast<ora::TOracleDataSetEx*>(caller)) form->SetCallerDataSet(caller);
  form->SetSubCaption(subCaption);
  form->ApplyHistoryLayout();
  form->LoadAnketa(key, date);
  form->BindEmployee(key);
  form->ApplyHistoryDate(date);
  form->ApplyViewOnlyRules();
  form->SetDepartmentMinusButton();
  form->SetButtonsKind(10);
  TfrmEmployeeAnketa* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

TfrmEmployeeAnketa* EmployeeAnketaHistAddExecute(ora::TOracleDataSet* caller, QAction* item) {
  if (!sessionOpen() || !caller || !caller->Active() || caller->IsEmpty()) return nullptr;
  std::unique_ptr<TfrmEmployeeAnketa> form(
      forms::CreateForm<TfrmEmployeeAnketa>(nullptr, TEmpCardMode::History));
  if (item) forms::LoadItemIcon(form.get(), item);
  if (qobject_cast<ora::TOracleDataSetEx*>(caller)) form->SetCallerDataSet(caller);
  form->ApplyHistoryLayout();
  form->NewAnketa();
  form->ApplyHistoryDate(QDate());
  form->ApplyViewOnlyRules();
  TEmpAnketa* anketa = form->Anketa();
  const QStringList skip{"ACTUAL_FROM",     "PIB",          "METHODICAL_UNION_NAME",
                         "DEGREE_NAME",     "QUALIFICATION_LEVEL_NAME", "ACADEMIC_STATUS_NAME",
                         "COUNTRY_NAME",    "WORK_BEGIN",   "ROW_VERSION"};
  for (ora::TField* source : caller->Fields()) {
    if (skip.contains(source->FieldName, Qt::CaseInsensitive)) continue;
    if (ora::TField* target = anketa->FindField(source->FieldName);
        target && target->Kind == ora::FieldKind::Data && !target->ReadOnly)
      target->SetValue(source->Value());
  }
  form->InstanceKey = anketa->FieldByName("EMPLOYEE_ID")->AsString() + "EmpAnketa" +
                      QString::number(QDate(1899, 12, 30).daysTo(form->ServerDate()));
  form->SetButtonsKind(10);
  form->SetSubCaption(anketa->FieldByName("PIB")->AsString());
  TfrmEmployeeAnketa* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace staff
