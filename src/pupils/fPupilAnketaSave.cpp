// The pupil card's save: the checks of the card in the order the user meets them, the write of
// the record and every list in one transaction closed by the server's check of the whole
// pupil, and the server's refusals turned into their words with the focus on the control
// concerned. A refused save keeps every change on the card.
#include "fPupilAnketa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPupilAnketa.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uDB.h"
#include "uEditValidators.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"

namespace pupils {

namespace {

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

void error(const QString& text) { klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK}); }

bool isEditing(const ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

const char kCodeUniqueSQL[] =
    "select count(1) as IS_UNIQ\r\n  from pupil p\r\n where p.anketa_code = :ANKETA_CODE\r\n"
    "   and (p.pupil_id <> :PUPIL_ID or :PUPIL_ID is null)";

struct NamedError {
  int group;  // 1 the server check's first, 2 its second, 3 any step's
  const char* name;
  const char* control;  // null: none
};

// Tried in this order, each group on its own.
const NamedError kNamedErrors[] = {
    {1, "cnstErrOtherPupil", nullptr},
    {1, "cnstErrPupilIsAlready", nullptr},
    {2, "cnstErrorSameState", nullptr},
    {2, "cnstErrorDuplicateFieldValue", nullptr},
    {2, "cnstErrorStateMoveNumber", nullptr},
    {2, "cnstErrorExternDepartment", nullptr},
    {2, "cnstErrorExternStudyPlan", nullptr},
    {2, "cnstErrFathers", nullptr},
    {2, "cnstErrMothers", nullptr},
    {2, "cnstErrDenyEditPupilState", nullptr},
    {2, "cnstErrLessThenOnePupilState", nullptr},
    {3, "cnstErrorStateMoveNumber", nullptr},
    {3, "cnstErrorDuplicateFieldValue", nullptr},
    {3, "cnstErrorExternDepartment", nullptr},
    {3, "cnstErrorExternStudyPlan", nullptr},
    {3, "cnstErrorSameState", nullptr},
    {3, "AK_IDENTIFICATION_CODE", "dbeIPN"},
    {3, "CH_PUPIL_SCHOOL_FINISH_UNIQUE", "dbcbEducCommissionID12"},
    {3, "CH_PUPIL_BIRTH_CERTIF_DATE", "dbdteBirthdate"},
    {3, "CH_PUPIL_PASSPORT_DATE", "dbdteBirthdate"},
    {3, "CH_PUPIL_SCHOOL_FINISH_10_12", "dbcbEducCommissionID"},
    {3, "CH_PUPIL_TICKET_SERIES_NUMBER", "dbePupilTicketSeries"},
    {3, "CH_PUPIL_PSSPRT_SERIES_NUMBER", "dbePassportSeria"},
    {3, "CH_PUPIL_BIRTH_SERIES_NUMBER", "dbeBirthCerificateSeria"},
    {3, "CH_PUPIL_SCHOOL_FINISH_10", "dbeSchoolFinishNumber"},
    {3, "CH_PUPIL_SCHOOL_FINISH_12", "dbeSchoolFinishNumber12"},
    {3, "PK_HIST_PUPIL", "dbdtpAnketaDate"},
};

} // namespace

QStringList TfrmPupilAnketa::ErrorNames(int group) {
  QStringList names;
  for (const NamedError& e : kNamedErrors)
    if (e.group == group) names << QString::fromLatin1(e.name);
  return names;
}

QWidget* TfrmPupilAnketa::ErrorControl(const QString& name) const {
  for (const NamedError& e : kNamedErrors)
    if (e.group == 3 && name.compare(QString::fromLatin1(e.name), Qt::CaseInsensitive) == 0)
      return e.control ? findChild<QWidget*>(QString::fromLatin1(e.control)) : nullptr;
  return nullptr;
}

bool TfrmPupilAnketa::ShowNamedError(const std::exception& e, int group) {
  for (const NamedError& row : kNamedErrors) {
    if (row.group != group) continue;
    const QString name = QString::fromLatin1(row.name);
    if (!IsSuspectedError(e, {name})) continue;
    if (name == "CH_PUPIL_SCHOOL_FINISH_10" || name == "CH_PUPIL_SCHOOL_FINISH_12") {
      // The card's own words: which class's record is half filled.
      error(QString("Мають бути заповнені або всі поля запису про закінчення %1 класу, або "
                    "жодне з них.")
                .arg(name.endsWith("10") ? 9 : 11));
    } else {
      ShowSuspectedError(e, {name});
    }
    if (row.control) {
      if (QWidget* control = findChild<QWidget*>(QString::fromLatin1(row.control))) {
        FocusControlOnPage(control);
        if (control == dbdtpAnketaDate) control->setFocus();
      }
    }
    return true;
  }
  return false;
}

// ---- the client's checks ------------------------------------------------------------------------

bool TfrmPupilAnketa::CheckDocumentFields() {
  using forms::TCharSet;
  // The sets of code page 1251: "Ґ" is not among the Cyrillic capitals.
  const TCharSet cyrillic = forms::CharSetOf(
      QString::fromUtf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁЄЇІ"));
  const TCharSet digits = forms::DigitSet();
  const TCharSet latin = forms::CharSetOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const TCharSet document = cyrillic | digits | latin | forms::CharSetOf("-");
  const bool ukrainian = dbchUkranian->isChecked();
  struct Rule {
    QLineEdit* edit;
    TCharSet chars;
    int length;
    const char* message;
    bool applies;
  };
  const Rule rules[] = {
      {dbePassportSeria, cyrillic, 2,
       "Серія українського паспорта має бути довжиною 2 символи\r\nі містити лише великі літери "
       "кирилиці",
       ukrainian},
      {dbePassportNumber, digits, 6,
       "Номер українського паспорта має бути довжиною 6 символів\r\nі містити лише цифри",
       ukrainian},
      {dbePassportSeria, document, 0,
       "Серія паспорта має складатися з великих літер і не може бути довшою за 10 символів",
       !ukrainian},
      {dbePassportNumber, digits, 0,
       "Номер паспорта не може бути довшим за 10 символів\r\nі повинен містити лише цифри",
       !ukrainian},
      {dbePupilTicketSeries, latin, 2,
       "Серія учнівського має бути довжиною 2 символи і містити лише великі літери латинського "
       "алфавіту",
       true},
      {dbePupilTicketNumber, digits, 6,
       "Номер учнівського має бути довжиною 6 символів і містити лише цифри", true},
      {dbePostCode, digits, 5, "Поштовий індекс складається з 5 цифр", true},
      {dbeIPN, digits, 10,
       "Ідентифікаційний код має бути довжиною 10 символів і містити лише цифри", true},
      {dbeBirthCerificateSeria, document, 0,
       "Серія свідоцтва про народження має містити лише великі літери, цифри та знак \"-\"",
       true},
      {dbeBirthCerificateNumber, digits, 0,
       "Номер свідоцтва про народження має містити лише цифри", true},
  };
  for (const Rule& rule : rules) {
    if (!rule.applies) continue;
    if (!forms::ValidateEditChars(rule.edit, rule.chars, rule.length,
                                  QString::fromUtf8(rule.message), rule.length > 0))
      return false;
  }
  return true;
}

bool TfrmPupilAnketa::CheckAnketaCodeUnique() {
  const QVariant count =
      OraQueryGetValue(kCodeUniqueSQL, {"IS_UNIQ"}, mainSession(),
                       {dbeAnketaCode->text(), PupilId()}, {"ANKETA_CODE", "PUPIL_ID"});
  if (count.toInt() == 0) return true;
  if (klarn::MessageDlg("В базі вже існує учень з таким кодом анкети. Продовжити?",
                        klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    return true;
  pcAnketa->setCurrentWidget(tsEducation);
  dbeAnketaCode->setFocus();
  return false;
}

bool TfrmPupilAnketa::CheckRequiredOf(ora::TOracleDataSet* ds) {
  if (listEmpty(ds)) return true;
  QString label;
  QWidget* control = nullptr;
  if (!FindEmptyRequiredField(this, ds, label, control)) return true;
  error(QString("Необхідно заповнити поле \"%1\"").arg(label));
  if (control) FocusControlOnPage(control);
  return false;
}

bool TfrmPupilAnketa::isStatusCorrect() {
  if (IsVersion()) return true;
  bool correct = true;
  if (HasDuplicateValues(odsPupilState, "ACTUAL_FROM")) {
    pcAnketa->setCurrentWidget(tsPupilState);
    error("На одну дату не може бути зареєстровано два статуси!");
    correct = false;
  }
  // Ordered by date, latest first.
  QString previous;
  bool same = false;
  for (odsPupilState->First(); !odsPupilState->Eof(); odsPupilState->Next()) {
    const QString state = odsPupilState->FieldByName("PUPIL_STATE_ID")->AsString();
    if (!previous.isNull() && state == previous) same = true;
    previous = state;
  }
  odsPupilState->First();
  if (same) {
    pcAnketa->setCurrentWidget(tsPupilState);
    error("Однакові статуси не можуть йти один за одним!");
    correct = false;
  }
  return correct;
}

bool TfrmPupilAnketa::CheckDatesOfLists() {
  bool passed = true;
  if (!anketa_->FieldByName("DEPARTMENT_ID")->IsNull() &&
      HasDuplicateValues(odsPupForwEmp, "ACTUAL_FROM")) {
    pcAnketa->setCurrentWidget(tsPupForwEmp);
    error("На одну дату не може бути зареєстровано два записи про працевлаштування!");
    passed = false;
  }
  if (HasDuplicateValues(odsPupilCompetition, "COMPETITION_DATE")) {
    pcAnketa->setCurrentWidget(tsCompetition);
    error("На одну дату не може бути зареєстровано два конкурси!");
    passed = false;
  }
  return passed;
}

bool TPupilInterface::HasInvalidData() {
  card_->pcAnketa->setFocus();
  QString label;
  QWidget* control = nullptr;
  if (!FindEmptyRequiredField(card_, card_->anketa_, label, control)) return false;
  error(QString("Необхідно заповнити поле \"%1\"").arg(label));
  if (control) FocusControlOnPage(control);
  return true;
}

bool TPupilUserInterface::HasInvalidData() {
  TfrmPupilAnketa* c = card_;
  if (TPupilInterface::HasInvalidData()) return true;
  if (!c->CheckParents()) return true;
  if (!c->listEmpty(c->odsPupilState) && !c->CheckRequiredOf(c->odsPupilState)) return true;
  if (!c->isStatusCorrect()) return true;
  if (!c->CheckRequiredOf(c->odsPupForwEmp)) return true;
  if (!c->CheckRequiredOf(c->odsPupilCompetition)) return true;
  if (!c->CheckDatesOfLists()) return true;
  if (c->listEmpty(c->odsPupilState)) {
    c->pcAnketa->setCurrentWidget(c->tsPupilState);
    error("Необхідно ввести хоча б один стан учня.");
    return true;
  }
  c->RenumberParents();
  return false;
}

bool TPupilAdminInterface::HasInvalidData() {
  if (TPupilInterface::HasInvalidData()) return true;
  ora::TField* date = card_->anketa_->FieldByName("ACTUAL_FROM");
  if (!date->IsNull() && date->AsDateTime() <= GetServerDateTime(mainSession())) return false;
  error("Неможливо вставляти запис з пустою датою чи датою більшою за сьогоднішню!");
  FocusControlOnPage(card_->dbdtpAnketaDate);
  card_->dbdtpAnketaDate->setFocus();
  return true;
}

// ---- the save ---------------------------------------------------------------------------------

QVariant TfrmPupilAnketa::touchPupil(ora::TOracleSession* session) {
  ora::TOracleQuery query(session);
  query.SQL << "begin pck_pupil.pupil_touch(i_pupil_id => :pupil_id, "
               "i_row_version => :old_row_version, o_row_version => :row_version); end;";
  query.DeclareVariable("pupil_id", ora::VarType::String);
  query.DeclareVariable("old_row_version", ora::VarType::String);
  query.DeclareVariable("row_version", ora::VarType::String);
  query.SetVariable("pupil_id", PupilId());
  query.SetVariable("old_row_version",
                    anketa_->ora::TOracleDataSet::FieldByName("ROW_VERSION")->OldValue());
  query.Execute();
  return query.GetVariable("row_version");
}

void TfrmPupilAnketa::biSavePupilClick() {
  pcAnketa->setFocus();
  if (!CheckAnketaCodeUnique()) return;
  isSaveChanges();
}

bool TfrmPupilAnketa::isSaveChanges() {
  if (ViewOnly()) return false;
  savingAttempted_ = false;
  bool saved = false;
  try {
    saved = saveChanges();
  } catch (...) {
    if (savingAttempted_ && !IsVersion()) {
      RefreshForwEmp();
      WriteRegInteger("LAST_PLACETYPEID", anketa_->FieldByName("PLACE_TYPE_ID")->AsInteger());
      WriteRegString("LAST_DEPARTMENTID", anketa_->FieldByName("DEPARTMENT_ID")->AsString());
    }
    RefreshItemsState();
    throw;
  }
  if (savingAttempted_ && !IsVersion()) {
    RefreshForwEmp();
    WriteRegInteger("LAST_PLACETYPEID", anketa_->FieldByName("PLACE_TYPE_ID")->AsInteger());
    WriteRegString("LAST_DEPARTMENTID", anketa_->FieldByName("DEPARTMENT_ID")->AsString());
  }
  RefreshItemsState();
  if (IsVersion() && caller_ && caller_->Active()) ReopenDataSet(caller_);
  if (saved) SetSubCaption(anketa_->CaptionText());
  return saved;
}

bool TfrmPupilAnketa::saveChanges() {
  pcAnketa->setFocus();
  // 1-3: the client's checks.
  if (!CheckDocumentFields()) return false;
  if (strategy_->HasInvalidData()) return false;
  if (!IsVersion()) {
    for (const auto& [state, word] : {std::pair{5, "неповну"}, std::pair{18, "повну"}}) {
      int count = 0;
      for (odsPupilState->First(); !odsPupilState->Eof(); odsPupilState->Next())
        if (odsPupilState->FieldByName("PUPIL_STATE_ID")->AsInteger() == state) ++count;
      odsPupilState->First();
      if (count > 1) {
        pcAnketa->setCurrentWidget(tsPupilState);
        error(QString("Увага! Не може бути два статуси \"отримав %1 середню освіту\"").arg(word));
        return false;
      }
    }
  }
  savingAttempted_ = true;
  // 4: an external pupil leaves his class.
  if (!IsVersion()) {
    odsPupilState->First();
    firstStateId_ = odsPupilState->FieldByName("PUPIL_STATE_ID")->AsString();
    if (firstStateId_ == "15" && !anketa_->FieldByName("DEPARTMENT_ID")->IsNull()) {
      editRecord();
      for (const char* f : {"DEPARTMENT_ID", "DEPARTMENT_NAME", "STUDY_YEAR_ID"})
        anketa_->FieldByName(f)->Clear();
    }
  }
  // 5: what is being edited is posted.
  if (isEditing(anketa_)) anketa_->Post();
  for (ora::TOracleDataSet* ds : DetailLists())
    if (isEditing(ds)) ds->Post();
  if (isEditing(odsPupilState)) odsPupilState->Post();
  ora::TOracleSession* session = mainSession();
  // The lists are guarded by the pupil's version, which only a write of the record checks: a
  // save of lists alone checks and renews it by itself, or another card of the pupil that read
  // the same version would overwrite them unawares.
  bool listsOnly = false;
  if (!IsVersion() && !anketa_->UpdatesPending()) {
    QList<ora::TOracleDataSet*> lists = DetailLists();
    lists << odsPupilState;
    for (ora::TOracleDataSet* ds : lists)
      if (ds->UpdatesPending()) listsOnly = true;
  }
  QVariant touchedVersion;
  try {
    // 6-8: every write in one transaction, nothing committed yet.
    ApplyDataSetUpdates({anketa_}, false, false);
    if (listsOnly) touchedVersion = touchPupil(session);
    if (!IsVersion()) {
      ApplyDataSetUpdates(DetailLists(), false, false);
      ApplyDataSetUpdates({odsPupilState}, false, false);
    }
    try {
      // 9: the whole pupil; with a child card, the child became this pupil, in the same
      // transaction, so a refusal leaves nothing saved.
      OraQueryExecute("begin pck_pupil.check_pupil_befor_commit(:PUPIL_ID); end;", {"PUPIL_ID"},
                      session, {PupilId()});
      if (!IsVersion()) linkChildAfterSave();
      // 10: one commit, then the lists count as read.
      session->Commit();
      QList<ora::TOracleDataSet*> all{anketa_};
      if (!IsVersion()) all << odsPupilParents << odsPupilState << odsPupilDiscLink
                            << odsPupilDivision << odsPupForwEmp << odsPupilCompetition
                            << odsPupilPrivileges;
      // The commit ends the lists' cached writes.
      for (ora::TOracleDataSet* ds : all)
        if (auto* ex = qobject_cast<ora::TOracleDataSetEx*>(ds)) ex->SetModified(false);
    } catch (const ora::EAbort&) {
      throw;
    } catch (const std::exception& e) {
      if (session->InTransaction()) session->Rollback();
      if (ShowNamedError(e, 1) || ShowNamedError(e, 2)) return false;
      throw;
    }
  } catch (const ora::EAbort&) {
    if (session->InTransaction()) session->Rollback();
    throw;
  } catch (const ora::TOracleErrorEx& e) {
    if (session->InTransaction()) session->Rollback();
    if (ShowNamedError(e, 3)) return false;
    if (HandleCommonExceptions(this, e)) return false;
    throw;
  } catch (const std::exception& e) {
    // A pupil another user saved meanwhile, or holds in his save: the card keeps its changes.
    if (session->InTransaction()) session->Rollback();
    if (HandleCommonExceptions(this, e)) return false;
    throw;
  } catch (...) {
    if (session->InTransaction()) session->Rollback();
    throw;
  }
  // 11: the lists read anew.
  if (!IsVersion()) {
    for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsPupilState),
                                    static_cast<ora::TOracleDataSet*>(odsPupilDiscLink),
                                    static_cast<ora::TOracleDataSet*>(odsPupForwEmp)})
      ReopenDataSet(ds);
    odsPupilDivision->Close();
    odsPupilDivision->SetVariable(
        "action", newCard_ || anketa_->FieldByName("DEPARTMENT_ID")->IsNull() ? "INS" : "UPD");
    odsPupilDivision->Open();
  }
  if (listsOnly) {
    // The record was not written, yet its next save must send the version the lists' save
    // gave it; kept as read, not as a change.
    anketa_->Edit();
    anketa_->ora::TOracleDataSet::FieldByName("ROW_VERSION")->SetValue(touchedVersion);
    anketa_->CommitUpdates();
    anketa_->SetModified(false);
  }
  ora::TField* from = anketa_->FieldByName("ACTUAL_FROM");
  ora::TField* old = anketa_->FieldByName("ACTUAL_FROM_OLD");
  if (IsVersion() && from->AsDate() != old->AsDate()) {
    anketa_->Edit();
    old->SetValue(from->AsDate());
    anketa_->Post();
    anketa_->CommitUpdates();
    anketa_->SetModified(false);
    InstanceKey = PupilId();
  }
  // Last: the bookkeeping above writes fields of the record, which is no change of the user's.
  DisableSave();
  return true;
}

} // namespace pupils
