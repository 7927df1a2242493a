#include "fAtestationTree.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fAtestationEditors.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uForms.h"
#include "uToolbar.h"

namespace staff {

namespace {

// The three kinds of event as one union, each with its organisation's school and whether it
// was planned: an attestation less than 60 months after an earlier one of the employee, or a
// retraining ending less than 60 months after the start of one that ended before it began,
// was not.
const char kUnionSQL[] =
    "select ea.emp_attestation_id uni_id, ea.employee_id emp_id, "
    "e.last_name||' '||e.first_name||' '||e.middle_name PIB, ea.org_attestation_id org_id, "
    "o.org_attestation_name org_name, 1 proceeding_type_id, 'Атестація' proceeding_type_name, "
    "(select case when min(months_between(ea.attestation_date, eain.attestation_date)) < 60 "
    "then 'Незапланована' else 'Запланована' end from emp_attestation eain "
    "where eain.attestation_date < ea.attestation_date and ea.employee_id = eain.employee_id) "
    "planned, coalesce(o.school_id, ea.school_id) school_id, ea.attestation_date uni_date, "
    "ea.xmin::text row_version "
    "from emp_attestation ea join employee e on e.employee_id = ea.employee_id "
    "join dict_org_attestation o on o.org_attestation_id = ea.org_attestation_id "
    "union all "
    "select er.emp_retraining_id, er.employee_id, "
    "e.last_name||' '||e.first_name||' '||e.middle_name, er.org_retraining_id, "
    "o.org_retraining_name, 2, 'Перепідготовка', "
    "(select case when min(months_between(er.date_end, eain.date_begin)) < 60 "
    "then 'Незапланована' else 'Запланована' end from emp_retraining eain "
    "where eain.date_end < er.date_begin and er.employee_id = eain.employee_id), "
    "coalesce(o.school_id, er.school_id), er.date_begin, er.xmin::text "
    "from emp_retraining er join employee e on e.employee_id = er.employee_id "
    "join dict_org_retraining o on o.org_retraining_id = er.org_retraining_id "
    "union all "
    "select eac.emp_course_id, eac.employee_id, "
    "e.last_name||' '||e.first_name||' '||e.middle_name, eac.course_id, o.att_course_name, 3, "
    "'Курси', null, coalesce(o.school_id, eac.school_id), eac.course_date, eac.xmin::text "
    "from emp_att_course eac join employee e on e.employee_id = eac.employee_id "
    "join dict_att_course o on o.att_course_id = eac.course_id";

// A record belongs to the study year from 1 July of its year to 30 June of the next; records
// on or before 1 January of the filter's year are left out. The tree takes the same years.
QString listSQL() {
  return QString("select * from (select unitable.uni_id, unitable.emp_id, unitable.pib, "
                 "unitable.org_id, unitable.org_name, unitable.proceeding_type_id, "
                 "unitable.proceeding_type_name, unitable.planned, unitable.uni_date, "
                 "unitable.row_version, dsy.study_year_name, dsy.study_year_id, "
                 "ds.district_id, ds.school_id from dict_study_year dsy, dict_school ds, (%1) "
                 "unitable where unitable.uni_date > to_date('01.01.' || "
                 "to_char(coalesce(:study_year_filter, 0)), 'DD.MM.YYYY') and "
                 "unitable.uni_date between to_date('01.07.' || to_char(dsy.study_year_id), "
                 "'DD.MM.YYYY') and to_date('30.06.' || to_char(dsy.study_year_id + 1), "
                 "'DD.MM.YYYY') and ds.school_id = unitable.school_id) att")
      .arg(kUnionSQL);
}

QString treeSQL() {
  return QString("select * from (select unitable.proceeding_type_id, unitable.org_id, "
                 "dsy.study_year_id, ds.district_id, ds.school_id from dict_study_year dsy, "
                 "dict_school ds, (%1) unitable where unitable.uni_date > to_date('01.01.' || "
                 "to_char(coalesce(:study_year_filter, 0)), 'DD.MM.YYYY') and "
                 "unitable.uni_date between to_date('01.07.' || to_char(dsy.study_year_id), "
                 "'DD.MM.YYYY') and to_date('30.06.' || to_char(dsy.study_year_id + 1), "
                 "'DD.MM.YYYY') and ds.school_id = unitable.school_id) att")
      .arg(kUnionSQL);
}

const char* const kDeleteSQL[] = {
    "begin pck_emp_attestation.emp_attestation_delete(i_emp_attestation_id => :UNI_ID, "
    "i_row_version => :ROW_VERSION); end;",
    "begin pck_emp_attestation.emp_retraining_delete(i_emp_retraining_id => :UNI_ID, "
    "i_row_version => :ROW_VERSION); end;",
    "begin pck_emp_attestation.emp_att_course_delete(i_emp_course_id => :UNI_ID, "
    "i_row_version => :ROW_VERSION); end;"};

constexpr int kImageNew = 51;
constexpr int kImageEdit = 1;
constexpr int kImageDelete = 6;

} // namespace

TfrmAtestationTree::TfrmAtestationTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmAtestationTree");
  setWindowTitle("Атестації вчителів");
  setToolTip("Атестації вчителів");
  HelpContext = 12;
  FormKey = "NMTXEX0MWQZ5";
  resize(820, 460);
  setMinimumSize(360, 300);
  ftFilterTree()->SetTreeID(1100);
  ftFilterTree()->SQLBaseTableAlias = "att";
  ftFilterTree()->SetSQL({treeSQL()});
  ftFilterTree()->setMinimumWidth(100);

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {listSQL(), ":filter_str", ":order_by"};
  list->DeclareVariable("study_year_filter", ora::VarType::Integer);
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by pib, uni_date"}));
  list->CachedUpdates = true;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied, QString&) {
    if (action == 'D') deleteApplyRecord();
    applied = true;
  };
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("PIB").Title("Прізвище, ім'я та по батькові").Width(200).ReadOnly(),
       grids::TColumn("PROCEEDING_TYPE_NAME").Title("Тип заходу ").Width(100).ReadOnly(),
       // The full names of institutions of postgraduate education run past the usual
       // bound of a widened column.
       grids::TColumn("ORG_NAME").Title("Назва організації").Width(640).ReadOnly(),
       grids::TColumn("PLANNED").Title("Запланованість").Width(100).ReadOnly(),
       grids::TColumn("UNI_DATE").Title("Дата").Width(80).ReadOnly(),
       grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Width(80).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biAttestationEditClick(); };

  oqryDelete_ = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, this);
  oqryDelete_->setObjectName("oqryDelete");
  oqryDelete_->DeclareVariable("UNI_ID", ora::VarType::String);
  oqryDelete_->DeclareVariable("ROW_VERSION", ora::VarType::String);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  auto* submenu = new forms::TTBSubmenuItem("bisNew", "Новий запис", kImageNew, bicContainer());
  bisNew = submenu;
  biRetrainingAdd = item("biRetrainingAdd", "Перепідготовка", -1);
  biAttestationAdd = item("biAttestationAdd", "Атестація", -1);
  biAtestationCourseAdd = item("biAtestationCourseAdd", "Курси", -1);
  biAttestationEdit = item("biAttestationEdit", "Редагувати цей запис", kImageEdit);
  biAttestationEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biAttestationDelete = item("biAttestationDelete", "Видалити цей запис", kImageDelete);
  biAttestationDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  for (forms::TTBItem* add : {biRetrainingAdd, biAttestationAdd, biAtestationCourseAdd})
    submenu->Add(add);
  bicContainer()->Add(submenu);
  bicContainer()->Add(biAttestationEdit);
  bicContainer()->Add(biAttestationDelete);

  connect(biRetrainingAdd, &QAction::triggered, this,
          [this] { AtestationRetrainingEditorExecute(QString(), biAttestationEdit); });
  connect(biAttestationAdd, &QAction::triggered, this,
          [this] { AtestationEditorExecute(QString(), biAttestationEdit); });
  connect(biAtestationCourseAdd, &QAction::triggered, this,
          [this] { AtestationCourseEditorExecute(QString(), biAttestationEdit); });
  connect(biAttestationEdit, &QAction::triggered, this, [this] { biAttestationEditClick(); });
  connect(biAttestationDelete, &QAction::triggered, this, [this] { biAttestationDeleteClick(); });
}

void TfrmAtestationTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetObjectName("Атестаціі");
  SetBaseCaption("Атестації вчителів");
  InstanceKey = "Attestation";
  const prefs::TPreference* preference = GetPreference();
  const QVariant filter =
      preference ? QVariant(int(preference->GetFloatParamByName("STUDY_YEAR_FILTER"))) : QVariant();
  odsList()->Close();
  odsList()->SetVariable("study_year_filter", filter);
  isTreePipelineDOA()->SetVariable("study_year_filter", filter);
}

void TfrmAtestationTree::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  odsList()->Close();
}

void TfrmAtestationTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

bool TfrmAtestationTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

void TfrmAtestationTree::odsListAfterOpen() {
  shell::TfrmTemplateTreeGridDatasetTavn::odsListAfterOpen();
  // The kind of event has no column; its label names it where the fields are listed.
  if (ora::TField* kind = odsList()->FindField("PROCEEDING_TYPE_ID"))
    kind->DisplayLabel = "Заход підвищення";
}

void TfrmAtestationTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!bisNew) return;
  const bool empty = listEmpty();
  for (forms::TTBItem* add : {bisNew, biRetrainingAdd, biAttestationAdd, biAtestationCourseAdd})
    add->setEnabled(!ViewOnly());
  biAttestationEdit->setEnabled(!empty);
  biAttestationDelete->setEnabled(!empty && !ViewOnly());
}

bool TfrmAtestationTree::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
    ftFilterTree()->setFocus();
    return true;
  }
  return shell::TfrmTemplateTreeGridDatasetTavn::dbgMainKeyDown(grid, key);
}

void TfrmAtestationTree::biAttestationEditClick() {
  if (listEmpty()) return;
  const QString id = odsList()->FieldByName("UNI_ID")->AsString();
  switch (odsList()->FieldByName("PROCEEDING_TYPE_ID")->AsInteger()) {
    case 1: AtestationEditorExecute(id, biAttestationEdit); break;
    case 2: AtestationRetrainingEditorExecute(id, biAttestationEdit); break;
    case 3: AtestationCourseEditorExecute(id, biAttestationEdit); break;
    default: break;
  }
}

void TfrmAtestationTree::deleteApplyRecord() {
  const int kind = int(odsList()->FieldByName("PROCEEDING_TYPE_ID")->OldValue().toInt());
  if (kind < 1 || kind > 3) return;
  oqryDelete_->SQL = QStringList{QString::fromUtf8(kDeleteSQL[kind - 1])};
  oqryDelete_->SetVariable("UNI_ID", odsList()->FieldByName("UNI_ID")->OldValue());
  oqryDelete_->SetVariable("ROW_VERSION", odsList()->FieldByName("ROW_VERSION")->OldValue());
  oqryDelete_->Execute();
}

void TfrmAtestationTree::biAttestationDeleteClick() {
  if (listEmpty() || ViewOnly()) return;
  ora::TOracleDataSetEx* list = odsList();
  if (klarn::ConfirmDeleteDlg("запис про атестацію співробітника " +
                              list->FieldByName("PIB")->AsString() + " ") == klarn::mrYes) {
    list->Delete();
    if (!ApplyUpdatesWithMessage({list}, true, true)) {
      // The record shows again as the server has it now.
      CancelDataSetUpdates({list});
      ReopenDataSet(list);
    }
  }
  if (list->Active() && list->IsEmpty()) {
    ftFilterTree()->SetActive(false);
    ftFilterTree()->SetActive(true);
    dbgMain()->viewport()->update();
  }
  biRefreshTreeClick();
  RefreshItemsState();
}

TfrmAtestationTree* AtestationTreeExecute(QAction* item) {
  auto* form = forms::CreateForm<TfrmAtestationTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace staff
