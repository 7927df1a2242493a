// The pupil card's tabs: relatives, states, employment, privileges, achievements, foreign
// languages, the micro-district link, and the record helpers of the first pages (class, study
// plan, citizenship, photo, a new card from a child card).
#include "fPupilAnketa.h"
#include "fPupilAnketaControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBCheckListBoxAdv.h"
#include "cMakerJPEGImage.h"
#include "cPictures.h"
#include "cPupilAnketa.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "fAlienAnketa.h"
#include "fAlienTree.h"
#include "fChangeState.h"
#include "fDepartmentTree.h"
#include "fDocInfoEditor.h"
#include "fStudyPlanTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "uDB.h"
#include "uFileDialogs.h"
#include "uForms.h"
#include "uNames.h"
#include "uRealizeMainFormInterfaces.h"
#include "uNames.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace pupils {

using namespace card;

namespace {

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

void error(const QString& text) { klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK}); }
void inform(const QString& text) {
  klarn::MessageDlg(text, klarn::mtInformation, {klarn::mbOK});
}

bool isEditing(const ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

// The class's plan name, plan and study year (a personal plan's name when one is given).
const char kStudyPlanNameSQL[] =
    "select coalesce((select sp.study_plan_name from study_plan sp "
    "where sp.study_plan_id = :STUDY_PLAN_ID), (select d_sp.study_plan_name from department d "
    "join study_plan d_sp on d_sp.study_plan_id = d.study_plan_id "
    "where d.department_id = :DEPARTMENT_ID)) study_plan_name, "
    "(select d.study_plan_id from department d where d.department_id = :DEPARTMENT_ID) "
    "study_plan_dep_id, "
    "(select d.study_year_id from department d where d.department_id = :DEPARTMENT_ID) "
    "study_year_id from dual";

const char kClassChangeQuestion[] =
    "Увага! При зміні класу може змінитися навчальний план, \n\r що призведе до видалення "
    "оцінок з дисциплін, \n\r які відсутні в новому навчальному плані. \n\r \n\r Також можуть "
    "бути видалені дані про попереднє \n\r працевлаштування випускників. Продовжити?";
const char kPlanChangeQuestion[] =
    "Увага! Оцінки учня з дисциплін,\n\r що не входять до нового навчального плану,\n\rбудуть "
    "видалені. Продовжити?";

} // namespace

// ---- relatives ------------------------------------------------------------------------------------

QString TfrmPupilAnketa::currentParentId() const {
  if (listEmpty(odsPupilParents)) return {};
  return odsPupilParents->FieldByName("PUPIL_PARENT_ID")->AsString();
}

void TfrmPupilAnketa::BuildParentTabs() {
  const QSignalBlocker quiet(tbcParents);
  while (tbcParents->count() > 0) tbcParents->removeTab(0);
  parentIds_.clear();
  for (odsPupilParents->First(); !odsPupilParents->Eof(); odsPupilParents->Next()) {
    tbcParents->addTab(odsPupilParents->FieldByName("PARENT_TYPE_NAME")->AsString());
    parentIds_ << odsPupilParents->FieldByName("PUPIL_PARENT_ID")->AsString();
  }
  if (parentIds_.isEmpty()) tbcParents->addTab("Не визначено");
  odsPupilParents->First();
  tbcParents->setCurrentIndex(0);
  gbParent->setEnabled(!parentIds_.isEmpty());
}

void TfrmPupilAnketa::SelectParentTab(int index) {
  if (index < 0 || index >= parentIds_.size()) return;
  if (tbcParents->currentIndex() != index) {
    const QSignalBlocker quiet(tbcParents);
    tbcParents->setCurrentIndex(index);
  }
  if (currentParentId() != parentIds_.at(index))
    odsPupilParents->Locate("PUPIL_PARENT_ID", {parentIds_.at(index)});
  RefreshItemsState();
}

bool TfrmPupilAnketa::CheckParents() {
  if (pageIs(tsParents)) tbcParents->setFocus();
  if (!isEditing(odsPupilParents)) return true;
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsPupilParents, label, control)) {
    error(QString("Необхідно заповнити поле \"%1\"").arg(label));
    if (control) FocusControlOnPage(control);
    return false;
  }
  odsPupilParents->Post();
  return true;
}

void TfrmPupilAnketa::RenumberParents() {
  if (listEmpty(odsPupilParents) || odsPupilParents->ReadOnly) return;
  const QString current = currentParentId();
  for (int i = 0; i < parentIds_.size(); ++i) {
    if (!odsPupilParents->Locate("PUPIL_PARENT_ID", {parentIds_.at(i)})) continue;
    ora::TField* order = odsPupilParents->FieldByName("PARENT_ORDER");
    if (!order->IsNull() && order->AsInteger() == i) continue;
    odsPupilParents->Edit();
    order->SetValue(i);
    odsPupilParents->Post();
  }
  if (!current.isEmpty()) odsPupilParents->Locate("PUPIL_PARENT_ID", {current});
}

void TfrmPupilAnketa::biAddParentClick() {
  if (!canEdit(odsPupilParents) || !CheckParents()) return;
  const QString lastName = anketa_->FieldByName("LAST_NAME")->IsNull()
                               ? dbeLastName->text()
                               : anketa_->FieldByName("LAST_NAME")->AsString();
  odsPupilParents->Append();
  const QString id = tavn::GenerateRecordKey(12);
  odsPupilParents->FieldByName("PUPIL_PARENT_ID")->SetValue(id);
  odsPupilParents->FieldByName("PUPIL_ID")->SetValue(PupilId());
  if (parentIds_.isEmpty()) {
    const QSignalBlocker quiet(tbcParents);
    while (tbcParents->count() > 0) tbcParents->removeTab(0);
  }
  parentIds_ << id;
  {
    const QSignalBlocker quiet(tbcParents);
    tbcParents->addTab(QString());
    tbcParents->setCurrentIndex(tbcParents->count() - 1);
  }
  odsPupilParents->FieldByName("PARENT_ORDER")->SetValue(tbcParents->currentIndex());
  if (!lastName.isEmpty()) odsPupilParents->FieldByName("LAST_NAME")->SetValue(lastName);
  gbParent->setEnabled(true);
  dbcbParentType->setFocus();
  RefreshItemsState();
}

void TfrmPupilAnketa::biDeleteParentClick() {
  if (!canEdit(odsPupilParents) || listEmpty(odsPupilParents)) return;
  auto text = [this](const char* f) { return odsPupilParents->FieldByName(f)->AsString(); };
  const QString name = "[" + dbcbParentType->currentText() + ": " + text("LAST_NAME") + " " +
                       text("FIRST_NAME") + " " + text("MIDDLE_NAME") + "]";
  if (klarn::ConfirmDeleteDlg(name) != klarn::mrYes) return;
  const int index = tbcParents->currentIndex();
  if (isEditing(odsPupilParents) &&
      odsPupilParents->state() == ora::TOracleDataSet::dsInsert)
    odsPupilParents->Cancel();
  else
    odsPupilParents->Delete();
  odsPupilParents->SetModified(true);
  {
    const QSignalBlocker quiet(tbcParents);
    if (index >= 0 && index < parentIds_.size()) {
      parentIds_.removeAt(index);
      tbcParents->removeTab(index);
    }
    if (parentIds_.isEmpty()) tbcParents->addTab("Не визначено");
  }
  gbParent->setEnabled(!parentIds_.isEmpty());
  if (!parentIds_.isEmpty()) SelectParentTab(index > 0 ? index - 1 : 0);
  EnableSave();
}

// ---- states ----------------------------------------------------------------------------------------

void TfrmPupilAnketa::ShowState(int mode) {
  if (!canEdit(odsPupilState)) return;
  const bool edit = mode == 2;
  if (edit && (listEmpty(odsPupilState) ||
               odsPupilState->FieldByName("IS_OLD_STATE")->AsInteger() != 0))
    return;
  TfrmChangeState dialog(this);
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection())
    dialog.SetStates(dictionaries->GetDictionary("PUPIL_STATE"));
  dialog.DeleteItemsByID({"2", "3", "4", "5", "9", "10", "11", "12", "13", "16", "17", "18"});
  dialog.SetAttachedToClass(!anketa_->FieldByName("DEPARTMENT_ID")->IsNull());
  if (edit) {
    dialog.SetReactToStateChanges(false);
    dialog.SetStateText(odsPupilState->FieldByName("PUPIL_STATE_NAME")->AsString());
    dialog.SetReactToStateChanges(true);
    dialog.SetActualFrom(odsPupilState->FieldByName("ACTUAL_FROM")->AsDateTime());
    dialog.SetComments(odsPupilState->FieldByName("NOTE")->AsString());
  } else {
    dialog.SetActualFrom(QDateTime(GetServerDate(mainSession()), QTime()));
  }
  if (dialog.ShowModal() != klarn::mrOk) return;
  const QDateTime from = dialog.ActualFrom();
  // The row is posted before the edited one goes: a refused post loses nothing.
  const QString oldRow = edit ? odsPupilState->FieldByName("ACTUAL_FROM")->AsString() : QString();
  // The list runs latest first: the new row goes before the first one that is earlier.
  const QString next = GetLastValueNotLess(odsPupilState, "ACTUAL_FROM", from.toString(Qt::ISODate));
  if (odsPupilState->IsEmpty() || odsPupilState->Eof())
    odsPupilState->Append();
  else
    odsPupilState->Insert();
  odsPupilState->FieldByName("PUPIL_STATE_ID")->SetValue(dialog.ChosenKey().toInt());
  odsPupilState->FieldByName("PUPIL_STATE_NAME")->SetValue(dialog.StateText());
  odsPupilState->FieldByName("ACTUAL_FROM")->SetValue(from);
  if (!next.isEmpty()) {
    const QDateTime to = QDateTime::fromString(next, Qt::ISODate);
    if (to.isValid()) odsPupilState->FieldByName("ACTUAL_TO")->SetValue(to.date());
  }
  odsPupilState->FieldByName("NOTE")->SetValue(dialog.Comments().isEmpty()
                                                   ? QVariant()
                                                   : QVariant(dialog.Comments()));
  odsPupilState->FieldByName("PUPIL_ID")->SetValue(PupilId());
  odsPupilState->FieldByName("IS_OLD_STATE")->SetValue(0);
  try {
    odsPupilState->Post();
  } catch (...) {
    if (isEditing(odsPupilState)) odsPupilState->Cancel();
    throw;
  }
  const QVariant posted = odsPupilState->FieldByName("ACTUAL_FROM")->Value();
  if (edit) {
    for (odsPupilState->First(); !odsPupilState->Eof(); odsPupilState->Next())
      if (odsPupilState->FieldByName("IS_OLD_STATE")->AsInteger() == 0 &&
          odsPupilState->FieldByName("ACTUAL_FROM")->AsString() == oldRow &&
          odsPupilState->FieldByName("ACTUAL_FROM")->Value() != posted) {
        odsPupilState->Delete();
        break;
      }
  }
  odsPupilState->Locate("ACTUAL_FROM", {posted});
  odsPupilState->SetModified(true);
  EnableSave();
}

void TfrmPupilAnketa::biDeleteStateClick() {
  if (!canEdit(odsPupilState) || listEmpty(odsPupilState) ||
      odsPupilState->FieldByName("IS_OLD_STATE")->AsInteger() != 0)
    return;
  const QString text = " стан [" + odsPupilState->FieldByName("PUPIL_STATE_NAME")->AsString() +
                       " від " +
                       odsPupilState->FieldByName("ACTUAL_FROM")->AsDate().toString("dd.MM.yyyy") +
                       "]";
  if (klarn::ConfirmDeleteDlg(text) != klarn::mrYes) return;
  odsPupilState->Delete();
  odsPupilState->SetModified(true);
  EnableSave();
}

// ---- employment after finishing -----------------------------------------------------------------

void TfrmPupilAnketa::RefreshForwEmp() {
  if (IsVersion()) return;
  const int parallel = classParallel();
  int state = -1;
  if (!listEmpty(odsPupilState)) {
    const int row = odsPupilState->RecNo();
    odsPupilState->First();
    state = odsPupilState->FieldByName("PUPIL_STATE_ID")->AsInteger();
    odsPupilState->SetRecNo(row);
  }
  const bool available = parallel == 9 || parallel == 11 || parallel == 12 || state == 5 ||
                         state == 18;
  const int index = pcAnketa->indexOf(tsPupForwEmp);
  pcAnketa->setTabEnabled(index, available);
  pcAnketa->setTabVisible(index, available);
  biAddForwEmp->setVisible(available);
  biDeleteForwEmp->setVisible(available);
  if (!available) return;
  QStringList parallels{"9"};
  if (parallel > 10) parallels << "11";
  ora::GridColumn& column = dbgPupForwEmp->Column(1);
  column.pickList = parallels;
  int rowParallel = parallel;
  if (!listEmpty(odsPupForwEmp) && !odsPupForwEmp->FieldByName("PARALLEL_ID")->IsNull())
    rowParallel = odsPupForwEmp->FieldByName("PARALLEL_ID")->AsInteger();
  FillForwEmpNames(rowParallel);
}

void TfrmPupilAnketa::FillForwEmpNames(int parallel) {
  if (parallel > 9 && parallel <= 10) parallel = 9;
  if (parallel > 11) parallel = 11;
  QStringList names;
  if (odsDictForwEmp->Active())
    for (odsDictForwEmp->First(); !odsDictForwEmp->Eof(); odsDictForwEmp->Next())
      if (!odsDictForwEmp->FieldByName("PARALLEL_ID")->IsNull() &&
          odsDictForwEmp->FieldByName("PARALLEL_ID")->AsInteger() == parallel)
        names << odsDictForwEmp->FieldByName("FORWARD_EMPLOYMENT_NAME")->AsString();
  dbgPupForwEmp->Column(0).pickList = names;
  dbgPupForwEmp->ColumnsChanged();
}

void TfrmPupilAnketa::biAddForwEmpClick() {
  if (!canEdit(odsPupForwEmp) || !PostIfEditing(odsPupForwEmp, dbgPupForwEmp)) return;
  odsPupForwEmp->Append();
  odsPupForwEmp->FieldByName("PUPIL_ID")->SetValue(PupilId());
  odsPupForwEmp->FieldByName("PUPIL_FORW_EMP_ID")->SetValue(tavn::GenerateRecordKey(12));
  FocusControlOnPage(dbgPupForwEmp);
  RefreshItemsState();
}

void TfrmPupilAnketa::biDeleteForwEmpClick() {
  if (!canEdit(odsPupForwEmp) || listEmpty(odsPupForwEmp)) return;
  if (klarn::ConfirmDeleteDlg("дані про попереднє працевлаштування") != klarn::mrYes) return;
  odsPupForwEmp->Delete();
  RefreshItemsState();
}

// ---- achievements ------------------------------------------------------------------------------------

void TfrmPupilAnketa::biAddCompetitionClick() {
  if (!canEdit(odsPupilCompetition) || !PostIfEditing(odsPupilCompetition, dbgCompetition)) return;
  odsPupilCompetition->Append();
  odsPupilCompetition->FieldByName("PUPIL_COMPETITION_ID")->SetValue(tavn::GenerateRecordKey(12));
  odsPupilCompetition->FieldByName("PUPIL_ID")->SetValue(PupilId());
  FocusControlOnPage(dbgCompetition);
  RefreshItemsState();
}

void TfrmPupilAnketa::biDeleteCompetitionClick() {
  if (!canEdit(odsPupilCompetition) || listEmpty(odsPupilCompetition)) return;
  if (klarn::ConfirmDeleteDlg(" дані про участь у конкурсах") != klarn::mrYes) return;
  odsPupilCompetition->Delete();
  RefreshItemsState();
}

// ---- privileges ----------------------------------------------------------------------------------------

void TfrmPupilAnketa::ShowPrivilegeDoc() {
  for (QLineEdit* e : {edtDocSeries, edtDocNumber, edtDocDate}) e->clear();
  memDocName->clear();
  const int row = dblPrivileges->currentRow();
  const int id = dblPrivileges->GetSelectedID();
  if (row >= 0 && id >= 0 && dblPrivileges->item(row)->checkState() == Qt::Checked &&
      odsPupilPrivileges->Active() && odsPupilPrivileges->Locate("PRIVILEGE_ID", {id})) {
    edtDocSeries->setText(odsPupilPrivileges->FieldByName("DOC_SERIES")->AsString());
    edtDocNumber->setText(odsPupilPrivileges->FieldByName("DOC_NUMBER")->AsString());
    ora::TField* date = odsPupilPrivileges->FieldByName("DOC_DATE");
    edtDocDate->setText(date->IsNull() ? QString() : date->AsDate().toString("dd.MM.yyyy"));
    memDocName->setPlainText(odsPupilPrivileges->FieldByName("DOC_NAME")->AsString());
  }
  RefreshItemsState();
}

void TfrmPupilAnketa::biChangePrivDocClick() {
  const int id = dblPrivileges->GetSelectedID();
  if (id < 0 || !canEdit(odsPupilPrivileges) ||
      !odsPupilPrivileges->Locate("PRIVILEGE_ID", {id}))
    return;
  QString series = odsPupilPrivileges->FieldByName("DOC_SERIES")->AsString();
  QString number = odsPupilPrivileges->FieldByName("DOC_NUMBER")->AsString();
  QDate date = odsPupilPrivileges->FieldByName("DOC_DATE")->AsDate();
  QString name = odsPupilPrivileges->FieldByName("DOC_NAME")->AsString();
  if (DocInfoEditorExecute(series, number, date, name) != klarn::mrOk) return;
  odsPupilPrivileges->Edit();
  odsPupilPrivileges->FieldByName("PUPIL_ID")->SetValue(PupilId());
  odsPupilPrivileges->FieldByName("DOC_SERIES")->SetValue(series.isEmpty() ? QVariant() : QVariant(series));
  odsPupilPrivileges->FieldByName("DOC_NUMBER")->SetValue(number.isEmpty() ? QVariant() : QVariant(number));
  odsPupilPrivileges->FieldByName("DOC_DATE")->SetValue(date.isValid() ? QVariant(date) : QVariant());
  odsPupilPrivileges->FieldByName("DOC_NAME")->SetValue(name.isEmpty() ? QVariant() : QVariant(name));
  odsPupilPrivileges->Post();
  ShowPrivilegeDoc();
}

// ---- foreign languages --------------------------------------------------------------------------------

void TfrmPupilAnketa::FillLanguagePicks() {
  languageIds_.clear();
  QStringList names;
  if (listEmpty(odsPupilDiscLink)) return;
  QStringList chosen;
  const QString current = odsPupilDiscLink->FieldByName("OVER_DISCIPLINE_ID")->AsString();
  const int row = odsPupilDiscLink->RecNo();
  {
    const QSignalBlocker quiet(odsPupilDiscLink);
    for (int i = 1; i <= odsPupilDiscLink->RecordCount(); ++i) {
      odsPupilDiscLink->SetRecNo(i);
      const QString name = odsPupilDiscLink->FieldByName("SUB_DISCIPLINE_NAME")->AsString();
      if (!name.isEmpty() && i != row) chosen << name;
    }
    odsPupilDiscLink->SetRecNo(row);
  }
  odsDictSubDiscipline->Close();
  odsDictSubDiscipline->SetVariable("over_discipline_id", current.toInt());
  odsDictSubDiscipline->Open();
  for (odsDictSubDiscipline->First(); !odsDictSubDiscipline->Eof(); odsDictSubDiscipline->Next()) {
    const QString name = odsDictSubDiscipline->FieldByName("SUB_DISCIPLINE_NAME")->AsString();
    if (chosen.contains(name)) continue;
    names << name;
    languageIds_ << odsDictSubDiscipline->FieldByName("SUB_DISCIPLINE_ID")->AsString();
  }
  dbgPupilDiscLink->Column(1).pickList = names;
  dbgPupilDiscLink->ColumnsChanged();
}

void TfrmPupilAnketa::writeLanguageRow(ora::TOracleDataSet* ds, QChar action, bool& applied) {
  applied = true;
  if (action != 'U') return;
  ora::TField* oldId = ds->FieldByName("OLD_SUB_DISCIPLINE_ID");
  ora::TField* newId = ds->FieldByName("NEW_SUB_DISCIPLINE_ID");
  const bool hadOld = !oldId->IsNull() && oldId->AsInteger() != 0;
  const bool hasNew = !newId->IsNull() && newId->AsInteger() != 0;
  ora::TOracleSession* session = mainSession();
  if (!hadOld && hasNew)
    OraQueryExecute("begin pck_pupil.pupil_discipline_link_insert(i_pupil_id => :pupil_id, "
                    "i_over_discipline_id =>:over_discipline_id, i_sub_discipline_id => "
                    ":sub_discipline_id ); end;",
                    {"pupil_id", "over_discipline_id", "sub_discipline_id"}, session,
                    {PupilId(), ds->FieldByName("OVER_DISCIPLINE_ID")->AsInteger(),
                     newId->AsInteger()});
  else if (hadOld && hasNew && oldId->AsInteger() != newId->AsInteger())
    OraQueryExecute("begin pck_pupil.pupil_discipline_link_update(i_pupil_discipline_link_id "
                    "=> :pupil_discipline_link_id, i_over_discipline_id => :over_discipline_id, "
                    "i_sub_discipline_id => :sub_discipline_id); end;",
                    {"pupil_discipline_link_id", "over_discipline_id", "sub_discipline_id"},
                    session,
                    {ds->FieldByName("PUPIL_DISCIPLINE_LINK_ID")->AsString(),
                     ds->FieldByName("OVER_DISCIPLINE_ID")->AsInteger(), newId->AsInteger()});
  else if (hadOld && !hasNew)
    OraQueryExecute("begin pck_pupil.pupil_discipline_link_delete(i_pupil_discipline_link_id "
                    "=> :pupil_discipline_link_id); end;",
                    {"pupil_discipline_link_id"}, session,
                    {ds->FieldByName("PUPIL_DISCIPLINE_LINK_ID")->AsString()});
}

// ---- the lists' events --------------------------------------------------------------------------

void TfrmPupilAnketa::hookLists() {
  // Any value the user changes, in the record or a list, is a change to save (a list's flag
  // is set only when its row is posted).
  for (ora::TOracleDataSet* ds :
       {static_cast<ora::TOracleDataSet*>(anketa_), static_cast<ora::TOracleDataSet*>(odsPupilParents),
        static_cast<ora::TOracleDataSet*>(odsPupilDivision), static_cast<ora::TOracleDataSet*>(odsPupForwEmp),
        static_cast<ora::TOracleDataSet*>(odsPupilCompetition),
        static_cast<ora::TOracleDataSet*>(odsPupilDiscLink)})
    connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this] {
      if (!loading_ && !ViewOnly()) EnableSave();
    });
  for (ora::TOracleDataSetEx* ds :
       {odsPupilState, odsPupilParents, odsPupilDivision, odsPupForwEmp, odsPupilCompetition,
        odsPupilDiscLink, odsPupilPrivileges})
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx* changed) {
      if (changed->IsModified()) EnableSave();
    };
  for (ora::TOracleDataSetEx* ds : {odsPupilState, odsPupForwEmp, odsPupilCompetition,
                                    odsPupilParents, odsPupilDivision})
    connect(ds, &ora::TOracleDataSet::CurrentChanged, this, [this] { RefreshItemsState(); });
  // Relatives: the tab follows the type; a tab change or a drag checks the current one.
  connect(tbcParents, &QTabBar::currentChanged, this, [this](int index) {
    if (loading_ || index < 0 || index >= parentIds_.size()) return;
    if (isEditing(odsPupilParents) && currentParentId() != parentIds_.at(index) &&
        !CheckParents()) {
      const QSignalBlocker quiet(tbcParents);
      tbcParents->setCurrentIndex(int(parentIds_.indexOf(currentParentId())));
      return;
    }
    SelectParentTab(index);
  });
  connect(tbcParents, &QTabBar::tabMoved, this, [this](int from, int to) {
    if (from < 0 || to < 0 || from >= parentIds_.size() || to >= parentIds_.size()) return;
    parentIds_.move(from, to);
    odsPupilParents->SetModified(true);
    EnableSave();
  });
  connect(odsPupilParents, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (!f || f->FieldName.compare("PARENT_TYPE_ID", Qt::CaseInsensitive) != 0) return;
    const int index = int(parentIds_.indexOf(currentParentId()));
    if (index >= 0) tbcParents->setTabText(index, dbcbParentType->currentText());
    odsPupilParents->FieldByName("PARENT_TYPE_NAME")->SetValue(dbcbParentType->currentText());
    int sex = -1;
    if (!f->IsNull())
      if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
        const TStrings& sexes = dictionaries->GetDictionary("PARENT_SEX");
        for (int i = 0; i < sexes.Count(); ++i)
          if (sexes.Objects(i).toString() == f->AsString()) sex = sexes.Strings(i).toInt();
      }
    if (sex < 0) {
      parentSex_ = -2;
    } else if (sex != parentSex_) {
      parentSex_ = sex;
      FillNameLists(dbcbParentFirstName, dbcbParentMiddleName, sex == 0);
    }
  });
  // States: stored rows are history.
  odsPupilState->BeforeEdit = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("IS_OLD_STATE")->AsInteger() == 1) throw ora::EAbort();
  };
  odsPupilState->BeforeDelete = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("IS_OLD_STATE")->AsInteger() == 1) throw ora::EAbort();
  };
  // Clubs: a tick belongs to the pupil.
  connect(odsPupilDivision, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (!f || f->FieldName.compare("IS_DIVISION", Qt::CaseInsensitive) != 0) return;
    if (f->AsInteger() == 1 && odsPupilDivision->FieldByName("PUPIL_DIVISION_ID")->IsNull()) {
      odsPupilDivision->FieldByName("PUPIL_DIVISION_ID")
          ->SetValue(odsPupilDivision->FieldByName("DIVISION_ID")->AsString());
      odsPupilDivision->FieldByName("PUPIL_ID")->SetValue(PupilId());
    }
  });
  // Employment: the name names a dictionary row of the row's parallel.
  connect(odsPupForwEmp, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (!f || loading_) return;
    if (f->FieldName.compare("FORWARD_EMPLOYMENT_NAME", Qt::CaseInsensitive) == 0) {
      ora::TField* parallel = odsPupForwEmp->FieldByName("PARALLEL_ID");
      if (parallel->IsNull()) parallel->SetValue(classParallel() == 11 ? 11 : 9);
      QVariant id;
      for (odsDictForwEmp->First(); !odsDictForwEmp->Eof(); odsDictForwEmp->Next())
        if (odsDictForwEmp->FieldByName("FORWARD_EMPLOYMENT_NAME")->AsString() == f->AsString() &&
            odsDictForwEmp->FieldByName("PARALLEL_ID")->AsInteger() == parallel->AsInteger())
          id = odsDictForwEmp->FieldByName("FORWARD_EMPLOYMENT_ID")->Value();
      odsPupForwEmp->FieldByName("FORWARD_EMPLOYMENT_ID")->SetValue(id);
    } else if (f->FieldName.compare("PARALLEL_ID", Qt::CaseInsensitive) == 0) {
      const QSignalBlocker quiet(odsPupForwEmp);
      odsPupForwEmp->FieldByName("FORWARD_EMPLOYMENT_ID")->Clear();
      odsPupForwEmp->FieldByName("FORWARD_EMPLOYMENT_NAME")->Clear();
      FillForwEmpNames(f->AsInteger());
    }
  });
  connect(odsPupForwEmp, &ora::TOracleDataSet::CurrentChanged, this, [this] {
    if (loading_ || listEmpty(odsPupForwEmp)) return;
    ora::TField* p = odsPupForwEmp->FieldByName("PARALLEL_ID");
    FillForwEmpNames(p->IsNull() ? classParallel() : p->AsInteger());
  });
  // Privileges: a document is asked for before the tick, and shown for the selected line.
  dblPrivileges->OnIsNeedAddInfo = [this](QObject*, bool& canCheck) {
    canCheck = DocInfoEditorAddExecute(docSeries_, docNumber_, docDate_, docName_) == klarn::mrOk;
    takeDoc_ = canCheck;
  };
  odsPupilPrivileges->AfterInsert = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("PUPIL_ID")->SetValue(PupilId());
    if (!takeDoc_) return;
    takeDoc_ = false;
    ds->FieldByName("DOC_SERIES")->SetValue(docSeries_.isEmpty() ? QVariant() : QVariant(docSeries_));
    ds->FieldByName("DOC_NUMBER")->SetValue(docNumber_.isEmpty() ? QVariant() : QVariant(docNumber_));
    ds->FieldByName("DOC_DATE")->SetValue(docDate_.isValid() ? QVariant(docDate_) : QVariant());
    ds->FieldByName("DOC_NAME")->SetValue(docName_.isEmpty() ? QVariant() : QVariant(docName_));
  };
  odsPupilPrivileges->AfterPost = [this](ora::TOracleDataSet*) { ShowPrivilegeDoc(); };
  connect(dblPrivileges, &QListWidget::currentRowChanged, this, [this] { ShowPrivilegeDoc(); });
  connect(dblPrivileges, &QListWidget::itemClicked, this, [this] { ShowPrivilegeDoc(); });
  connect(dblPrivileges, &QListWidget::itemChanged, this, [this] {
    if (!loading_) ShowPrivilegeDoc();
  });
  // Languages: the pick list of the row, and the id of the name chosen.
  connect(odsPupilDiscLink, &ora::TOracleDataSet::CurrentChanged, this, [this] {
    if (!loading_) FillLanguagePicks();
  });
  connect(odsPupilDiscLink, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (!f || f->FieldName.compare("SUB_DISCIPLINE_NAME", Qt::CaseInsensitive) != 0) return;
    const int index = dbgPupilDiscLink->Column(1).pickList.indexOf(f->AsString());
    ora::TField* id = odsPupilDiscLink->FieldByName("NEW_SUB_DISCIPLINE_ID");
    if (f->IsNull()) id->Clear();
    else if (index >= 0 && index < languageIds_.size()) id->SetValue(languageIds_.at(index).toInt());
  });
}

// ---- class and study plan -----------------------------------------------------------------------

void TfrmPupilAnketa::refreshStudyPlan() {
  if (!anketa_->Active() || anketa_->IsEmpty()) return;
  const QString department = anketa_->FieldByName("DEPARTMENT_ID")->AsString();
  QVariantList values;
  if (!department.isEmpty())
    values = OraQueryGetValue(kStudyPlanNameSQL,
                              {"STUDY_PLAN_NAME", "STUDY_PLAN_DEP_ID", "STUDY_YEAR_ID"},
                              mainSession(), {QString(), department},
                              {"STUDY_PLAN_ID", "DEPARTMENT_ID"})
                 .toList();
  editRecord();
  anketa_->FieldByName("STUDY_PLAN_DEP_NAME")->SetValue(values.size() == 3 ? values.at(0) : QVariant());
  anketa_->FieldByName("STUDY_PLAN_DEP_ID")->SetValue(values.size() == 3 ? values.at(1) : QVariant());
  anketa_->FieldByName("STUDY_YEAR_ID")->SetValue(values.size() == 3 ? values.at(2) : QVariant());
}

bool TfrmPupilAnketa::askClassChange() {
  ora::TField* stored = anketa_->FieldByName("DEPARTMENT_ID");
  if (dbeDepartment->text().isEmpty() || stored->IsNull() || stored->OldValue().isNull())
    return true;
  return klarn::MessageDlg(kClassChangeQuestion, klarn::mtConfirmation,
                           {klarn::mbYes, klarn::mbNo}) == klarn::mrYes;
}

void TfrmPupilAnketa::dbeDepartmentButtonClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  if (firstStateId_ == "15") {
    error("Неможливо призначити клас учню, що навчається екстерном");
    return;
  }
  if (!askClassChange()) return;
  TStrings picked;
  QString parallel;
  const bool sameLevel = !dbeDepartment->text().isEmpty() &&
                         anketa_->state() != ora::TOracleDataSet::dsInsert;
  const int result =
      sameLevel ? school::DepartmentTreeModalExecuteEx(
                      picked, parallel, false, {"dp.study_year_id", "dp.parallel_id"},
                      {"study_year_id", "parallel_id"},
                      {anketa_->FieldByName("STUDY_YEAR_ID")->AsInteger(), classParallel()})
                : school::DepartmentTreeModalExecute(picked, parallel, false);
  if (result != klarn::mrOk || picked.Count() == 0) return;
  editRecord();
  anketa_->FieldByName("DEPARTMENT_ID")->SetValue(picked.Objects(0).toString());
  anketa_->FieldByName("PARALLEL_ID")->SetValue(parallel.isEmpty() ? QVariant() : QVariant(parallel.toInt()));
  anketa_->FieldByName("DEPARTMENT_NAME")->SetValue(picked.Strings(0));
  RefreshForwEmp();
  RefreshItemsState();
}

void TfrmPupilAnketa::dbeDepartmentMinusClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  if (!anketa_->FieldByName("DEPARTMENT_ID")->OldValue().isNull() &&
      klarn::MessageDlg(kClassChangeQuestion, klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  editRecord();
  for (const char* f : {"DEPARTMENT_ID", "DEPARTMENT_NAME", "STUDY_YEAR_ID", "PARALLEL_ID"})
    anketa_->FieldByName(f)->Clear();
  RefreshItemsState();
}

void TfrmPupilAnketa::dbeStudyPlanIndButtonClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  if (!anketa_->FieldByName("STUDY_PLAN_DEP_ID")->IsNull() &&
      klarn::MessageDlg(kPlanChangeQuestion, klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  QString id, name;
  if (!school::StudyPlanTreeModalExecute(id, name) || id.isEmpty()) return;
  editRecord();
  anketa_->FieldByName("STUDY_PLAN_IND_ID")->SetValue(id);
  anketa_->FieldByName("STUDY_PLAN_IND_NAME")->SetValue(name);
  anketa_->FieldByName("IS_PERSONAL_STUDY_PLAN")->SetValue(1);
  RefreshItemsState();
}

void TfrmPupilAnketa::dbeStudyPlanIndMinusClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  if (klarn::MessageDlg(kPlanChangeQuestion, klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  editRecord();
  anketa_->FieldByName("STUDY_PLAN_IND_ID")->Clear();
  anketa_->FieldByName("IS_PERSONAL_STUDY_PLAN")->SetValue(0);
  anketa_->FieldByName("STUDY_PLAN_IND_NAME")->Clear();
  RefreshItemsState();
}

// ---- citizenship --------------------------------------------------------------------------------------

void TfrmPupilAnketa::dbcbCountryChange() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  const QVariant chosen = dbcbCountry->currentData();
  editRecord();
  anketa_->FieldByName("COUNTRY_ID")->SetValue(chosen);
  const bool ukraine = chosen.toInt() == 380;
  {
    const QSignalBlocker quiet(dbchUkranian);
    dbchUkranian->setChecked(ukraine);
  }
  dbcbCountry->setEnabled(!ukraine);
}

void TfrmPupilAnketa::dbchUkranianClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  editRecord();
  ora::TField* country = anketa_->FieldByName("COUNTRY_ID");
  if (dbchUkranian->isChecked()) {
    if (country->IsNull() || country->AsInteger() != 380) country->SetValue(380);
    dbcbCountry->setEnabled(false);
  } else {
    country->SetValue(0);
    dbcbCountry->setEnabled(true);
  }
}

// ---- photo ----------------------------------------------------------------------------------------------

void TfrmPupilAnketa::biChangePhotoClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  QString file;
  if (!controls::PromptForFileName(this, "jpg", "Зображення|*.gif;*.jpg;*.jpeg;*.bmp", true,
                                   file, "Змінити фото учня", QString()))
    return;
  editRecord();
  if (forms::LoadImageToBlobField(file, anketa_->FieldByName("PHOTO"), 50, true))
    anketa_->FieldByName("IS_NEW_PHOTO")->SetValue(1);
  RefreshItemsState();
}

void TfrmPupilAnketa::biDeletePhotoClick() {
  if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
  if (klarn::ConfirmDeleteDlg(" фото учня") != klarn::mrYes) return;
  editRecord();
  anketa_->FieldByName("IS_NEW_PHOTO")->SetValue(2);
  anketa_->FieldByName("PHOTO")->Clear();
  RefreshItemsState();
}

// ---- a card from a child card ----------------------------------------------------------------------------

int TfrmPupilAnketa::GuessSex(const QString& firstName, const QString& patronymic) {
  const QString first = firstName.trimmed();
  const QString middle = patronymic.trimmed();
  if (first.isEmpty() && middle.isEmpty()) return -1;
  if (first == "Микола" || first == "Ілля") return 1;
  if (middle.endsWith("а")) return 0;
  if (middle.endsWith("ч")) return 1;
  if (first.endsWith("а") || first.endsWith("я")) return 0;
  if (first == "Любов") return 0;
  return 1;
}

QString TfrmPupilAnketa::CodeFromChild(const QString& lastName, const QDate& birth) {
  QString code = lastName.trimmed().left(1);
  if (birth.isValid()) {
    const QString shown = birth.toString("dd.MM.yyyy");
    code += "-" + shown.mid(3, 2) + shown.mid(8, 2);
  }
  return code;
}

void TfrmPupilAnketa::CopyFromAlien(const QString& alienId) {
  TdmAlienPupil* dm = GetDmAlienPupil();
  ora::TOracleDataSetEx* child = dm->odsImportAlien();
  child->Close();
  child->SetVariable("mc_alien_id", alienId);
  child->Open();
  if (child->IsEmpty()) return;
  alienId_ = alienId;
  editRecord();
  for (const char* f : {"LAST_NAME", "FIRST_NAME", "MIDDLE_NAME", "DATE_OF_BIRTH",
                        "ADDRESS_OF_LOCATION", "SEX_ID"})
    anketa_->FieldByName(f)->SetValue(child->FieldByName(f)->Value());
  const QDate birth = child->FieldByName("DATE_OF_BIRTH")->AsDate();
  anketa_->FieldByName("ANKETA_CODE")
      ->SetValue(CodeFromChild(child->FieldByName("LAST_NAME")->AsString(),
                               child->FieldByName("DATE_OF_BIRTH")->IsNull() ? QDate() : birth));
  pupilSex_ = child->FieldByName("SEX_ID")->AsInteger();
  FillNameLists(dbcbFirstName, dbcbMiddleName, pupilSex_ == 0);
  const QString parentLast = child->FieldByName("PARENT_LAST_NAME")->AsString();
  const QString parentFirst = child->FieldByName("PARENT_FIRST_NAME")->AsString();
  const QString parentMiddle = child->FieldByName("PARENT_MIDDLE_NAME")->AsString();
  child->Close();
  if (parentLast.isEmpty() || parentFirst.isEmpty()) return;
  biAddParentClick();
  if (!isEditing(odsPupilParents)) return;
  odsPupilParents->FieldByName("LAST_NAME")->SetValue(parentLast);
  odsPupilParents->FieldByName("FIRST_NAME")->SetValue(parentFirst);
  odsPupilParents->FieldByName("MIDDLE_NAME")
      ->SetValue(parentMiddle.isEmpty() ? QVariant() : QVariant(parentMiddle));
  const QString type = GuessSex(parentFirst, parentMiddle) == 0 ? "Мати" : "Батько";
  const int index = dbcbParentType->findText(type);
  if (index >= 0) {
    dbcbParentType->setCurrentIndex(index);
    odsPupilParents->FieldByName("PARENT_TYPE_ID")->SetValue(dbcbParentType->itemData(index));
  }
}

// ---- the micro-district -----------------------------------------------------------------------------------

void TfrmPupilAnketa::setAlienMask(int mask) {
  if (mask != 0) alienMask_ = mask;
  RefreshItemsState();
}

void TfrmPupilAnketa::RefreshAlienState() {
  if (IsVersion() || !anketa_->Active() || anketa_->IsEmpty()) return;
  odsMcInterview->Close();
  QVariantList link;
  if (anketa_->state() != ora::TOracleDataSet::dsInsert) {
    // The child card's version as read, for its deletion from here.
    auto query = OraQueryOpen("select mc.mc_child_id, mc.mc_alien_id, ma.xmin::text "
                              "from mc_child mc "
                              "left join mc_alien ma on ma.mc_alien_id = mc.mc_alien_id "
                              "where mc.pupil_id = :pupil_id",
                              {"pupil_id"}, mainSession(), {PupilId()});
    if (!query->Eof()) link = {query->Field(0), query->Field(1), query->Field(2)};
  }
  if (link.isEmpty()) {
    dbgInterview->setVisible(false);
    if (anketa_->state() == ora::TOracleDataSet::dsInsert) {
      lblAlienState->setText("  Поки не підтверджено, що ця дитина мікрорайону є учнем, "
                             "сторінка є неактивною");
      setAlienMask(0);
    } else {
      lblAlienState->setText("  Не проживає в мікрорайоні");
      setAlienMask(1);
    }
    return;
  }
  if (!link.at(1).isNull() && !link.at(1).toString().isEmpty()) {
    alienId_ = link.at(1).toString();
    alienVersion_ = link.at(2).toString();
    odsMcInterview->SetVariable("mc_child_id", link.at(0).toString());
    odsMcInterview->Open();
    dbgInterview->setVisible(true);
    lblAlienState->setText("  Має власну анкету дитини мікрорайону (історію місць навчання)");
    setAlienMask(240);
  } else {
    dbgInterview->setVisible(false);
    lblAlienState->setText("  Проживає в мікрорайоні. Не мав анкети дитини мікрорайону з "
                           "історією про місця навчання до вступу в навчальний заклад.");
    setAlienMask(14);
  }
}

void TfrmPupilAnketa::biPupilRegisterAlienClick() {
  ora::TOracleSession* session = mainSession();
  try {
    OraQueryExecute("begin pck_child.pupil_register_alien(i_pupil_id => :pupil_id); end;",
                    {"pupil_id"}, session, {PupilId()});
    session->Commit();
  } catch (...) {
    if (session->InTransaction()) session->Rollback();
    throw;
  }
  inform("Реєстрація учня як такого, що проживає в мікрорайоні школи, пройшла успішно");
  RefreshAlienState();
}

void TfrmPupilAnketa::biPupilDeRegisterAlienClick() {
  if (!PupilDeRegisterAlien(PupilId())) return;
  alienId_.clear();
  inform("Зняття з реєстрації учня як такого, що проживає в мікрорайоні школи, пройшло успішно");
  RefreshAlienState();
}

void TfrmPupilAnketa::biPupilCopyAlienClick() {
  if (klarn::MessageDlg(
          "Впевнені, що хочете створити на цього учня ще й анкету дитини мікрорайону?\r\n"
          "Операція призведе, зокрема, до дублювання спільних особистих даних.\r\n"
          "Це має зміст лише за бажання додати в звіт по всеобучу місця навчання учня до нашої "
          "школи.\r\nУ загальному ж випадку, учні, які проживають в мікрорайоні школи "
          "(зокрема, цей учень),\r\nі так автоматично потрапляють у звіт по всеобучу з роками "
          "навчання у нашій школі.",
          klarn::mtInformation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleSession* session = mainSession();
  QString alien;
  try {
    OraQueryExecute("begin pck_child.pupil_copy_alien(i_pupil_id => :pupil_id); end;",
                    {"pupil_id"}, session, {PupilId()});
    session->Commit();
    auto query = OraQueryOpen("select mc_alien_id from mc_child where pupil_id = :pupil_id",
                              {"pupil_id"}, session, {PupilId()});
    if (!query->Eof()) alien = query->Field(0).toString();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    if (ShowSuspectedError(e, {QStringLiteral("AK_MC_ALIEN_AVOID_DOUBLES")})) return;
    throw;
  }
  if (alien.isEmpty()) {
    error("Помилка при створенні історії по всеобучу учня");
    return;
  }
  alienId_ = alien;
  RefreshAlienState();
  if (klarn::MessageDlg("Створення історії по всеобучу учня пройшло успішно.\r\nВідкрити форму "
                        "редагування історії всеобучу дитини мікрорайону?",
                        klarn::mtInformation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    AlienAnketaExecute(alienId_);
}

void TfrmPupilAnketa::biPupilMergeAlienClick() {
  if (!alienId_.isEmpty()) {
    klarn::ShowError("Помилка",
                     "На цього учня вже заведено анкету дитини мікрорайону. Спочатку видаліть "
                     "стару.",
                     QString());
    return;
  }
  QString alien, name;
  if (!AlienTreeModalExecute(nullptr, alien, name, true) || alien.isEmpty()) return;
  ora::TOracleSession* session = mainSession();
  try {
    OraQueryExecute("begin pck_child.pupil_merge_alien( :pupil_id, :mc_alien_id); end;",
                    {"pupil_id", "mc_alien_id"}, session, {PupilId(), alien});
    session->Commit();
  } catch (...) {
    if (session->InTransaction()) session->Rollback();
    error("Помилка при приписуванні учневі анкети дитини мікрорайону");
    throw;
  }
  alienId_ = alien;
  inform("Під'єднання існуючої анкети \r\nдитини мікрорайону " + name + "\r\nучневі " +
         anketa_->CaptionText() + "\r\nпройшло успішно");
  RefreshAlienState();
}

void TfrmPupilAnketa::biEditAlienClick() {
  if (!alienId_.isEmpty()) AlienAnketaExecute(alienId_);
}

void TfrmPupilAnketa::biDeleteAlienClick() {
  if (alienId_.isEmpty() || !DeleteAlienAnketa(alienId_, alienVersion_)) return;
  inform("Анкету дитини мікрорайону, яка відповідала цьому учневі, видалено");
  alienId_.clear();
  RefreshAlienState();
}

// In the save's transaction: the child of the register became this pupil.
void TfrmPupilAnketa::linkChildAfterSave() {
  if (alienId_.isEmpty()) return;
  if (PupilId().isEmpty()) {
    inform("Не ініціалізовано код учня при копіюванні даних з бази дітей мікрорайону");
    return;
  }
  OraQueryExecute("begin pck_child.alien_became_pupil( i_mc_alien_id => :mc_alien_id, "
                  "i_pupil_id => :pupil_id ); end;",
                  {"mc_alien_id", "pupil_id"}, mainSession(), {alienId_, PupilId()});
}

} // namespace pupils
