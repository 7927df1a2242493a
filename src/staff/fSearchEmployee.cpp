#include "fSearchEmployee.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fEmployeeAnketa.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uString.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace staff {

namespace {

// Each employee once, with the state whose date is the latest before now; one without such a
// state is not listed. The personal data comes from emp_personal, which the server shows only
// to those who may read it.
const char kSearchSQL[] =
    "select * from (select emp.employee_id, "
    "emp.last_name || ' ' || coalesce(emp.first_name, '') || ' ' || "
    "coalesce(emp.middle_name, '') as emp_name, emp.last_name, emp.first_name, "
    "emp.middle_name, hes.employee_state_id, des.employee_state_name, "
    "ep.passport_serial || ep.passport_number as emp_passport, ep.identification_code, "
    "emp.clock_number, emp.school_id, emp.department_id, emp.employee_type_id, "
    "ep.passport_number, ep.passport_serial, ds.district_id, dd.district_name, "
    "coalesce(ds.school_short_name, case when ds.school_number is not null then "
    "ds.school_number || ': ' else '' end || ds.school_name) school_name "
    "from employee emp "
    "left join emp_personal ep on ep.employee_id = emp.employee_id "
    "join hist_emp_state hes on hes.employee_id = emp.employee_id "
    "join dict_employee_state des on des.employee_state_id = hes.employee_state_id "
    "left join dict_school ds on ds.school_id = emp.school_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "where hes.actual_from = (select max(hes2.actual_from) from hist_emp_state hes2 "
    "where hes2.actual_from < sysdate() and hes2.employee_id = hes.employee_id)) emp";

// The searched fields in the order their conditions are written: the column and its bind.
struct SearchField {
  const char* column;
  const char* bind;
};
constexpr SearchField kFields[] = {{"last_name", "P_LAST_NAME"},
                                   {"first_name", "P_FIRST_NAME"},
                                   {"passport_serial", "P_PASSPORT_SERIAL"},
                                   {"passport_number", "P_PASSPORT_NUMBER"},
                                   {"clock_number", "P_CLOCK_NUMBER"},
                                   {"identification_code", "P_IDENTIFICATION_CODE"}};

const char kCaption[] = "Пошук співробітника";

QString dictionaryName(const char* dictionary, const std::function<int(const TStrings&)>& find) {
  dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection();
  if (!dictionaries) return {};
  const TStrings& list = dictionaries->GetDictionary(QString::fromLatin1(dictionary));
  const int index = find(list);
  return index >= 0 ? list.Strings(index) : QString();
}

} // namespace

TfrmSearchEmployee::TfrmSearchEmployee(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmSearchEmployee");
  setWindowTitle(kCaption);
  setToolTip(kCaption);
  HelpContext = 21;
  resize(760, 460);
  setMinimumSize(650, 420);

  auto* ds = new ora::TOracleDataSet(this);
  ds->setObjectName("odsSearchEmp");
  ds->Session = dmMain ? dmMain->ossnMain : nullptr;
  ds->SQL = QStringList{kSearchSQL, ":filterstring", "order by emp_name"};
  ds->DeclareVariable("filterstring", ora::VarType::Substitution);
  ds->ReadOnly = true;
  odsSearchEmp = ds;
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  gbSearch = new QGroupBox("Параметри пошуку", ClientArea());
  gbSearch->setObjectName("gbSearch");
  auto* form = new QGridLayout(gbSearch);
  auto edit = [this](const char* name) {
    auto* created = new QLineEdit(gbSearch);
    created->setObjectName(QString::fromLatin1(name));
    return created;
  };
  edLastName = edit("edLastName");
  edFirstName = edit("edFirstName");
  edPassportSerial = edit("edPassportSerial");
  edPassportNumber = edit("edPassportNumber");
  edClockNumber = edit("edClockNumber");
  edIdentificationCode = edit("edIdentificationCode");
  // The series is typed in capitals.
  connect(edPassportSerial, &QLineEdit::textEdited, this, [this](const QString& text) {
    const int at = edPassportSerial->cursorPosition();
    edPassportSerial->setText(text.toUpper());
    edPassportSerial->setCursorPosition(at);
  });
  chbCurrentNode = new QCheckBox("Шукати в поточному вузлі", gbSearch);
  chbCurrentNode->setObjectName("chbCurrentNode");
  chbCurrentNode->setChecked(true);
  connect(chbCurrentNode, &QCheckBox::clicked, this, [this] { ChangeCaption(); });
  auto add = [&](int row, int column, const char* caption, QLineEdit* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), gbSearch);
    label->setBuddy(control);
    form->addWidget(label, row, column);
    form->addWidget(control, row, column + 1);
  };
  add(0, 0, "Прізвище", edLastName);
  add(1, 0, "Ім'я", edFirstName);
  add(2, 0, "Серія паспорта", edPassportSerial);
  add(0, 2, "Номер  паспорта", edPassportNumber);
  add(1, 2, "Табельний номер", edClockNumber);
  add(2, 2, "Ідентифікаційний податковий номер", edIdentificationCode);
  form->addWidget(chbCurrentNode, 3, 0, 1, 4);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  GridAreaLayout()->insertWidget(0, gbSearch);

  dbgMain()->SetDataSet(ds);
  dbgMain()->SetColumns(
      {grids::TColumn("EMP_NAME").Title("П.І.Б").Width(200).ReadOnly(),
       grids::TColumn("EMP_PASSPORT").Title("Паспорт").Width(90).ReadOnly(),
       grids::TColumn("EMPLOYEE_STATE_NAME").Title("Стан").Width(100).ReadOnly(),
       grids::TColumn("IDENTIFICATION_CODE").Title("ІПН").Width(90).ReadOnly(),
       grids::TColumn("CLOCK_NUMBER").Title("Табельний номер").Width(90).ReadOnly(),
       grids::TColumn("DISTRICT_NAME").Title("Район").Width(120).ReadOnly().Hidden(),
       grids::TColumn("SCHOOL_NAME").Title("Школа").Width(293).ReadOnly().Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { OpenCard(); };

  bicContainer = new forms::TTBItemContainer("bicContainer", this);
  bicContainer->SetImages(forms::dmImagesShared().ilMain);
  biSearchEmployee = new forms::TTBItem("biSearchEmployee", "Знайти", 12, bicContainer);
  biSearchEmployee->setToolTip("Знайти (Enter)");
  bicContainer->Add(biSearchEmployee);
  biEmployeeEdit =
      new forms::TTBItem("biEmployeeEdit", "Редагувати анкету співробітника", 1, bicContainer);
  biEmployeeEdit->setToolTip("Редагувати анкету співробітника (Ctrl+Enter)");
  bicContainer->Add(biEmployeeEdit);
  connect(biSearchEmployee, &QAction::triggered, this, [this] { Search(); });
  connect(biEmployeeEdit, &QAction::triggered, this, [this] { OpenCard(); });
}

void TfrmSearchEmployee::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
  RefreshItemsState();
  setObjectName(kCaption);
  if (shell::IsNotSchool()) {
    dbgMain()->SetColumnVisible(dbgMain()->FindColumn("DISTRICT_NAME"), true);
    dbgMain()->SetColumnVisible(dbgMain()->FindColumn("SCHOOL_NAME"), true);
  }
}

void TfrmSearchEmployee::FormClose() {
  grids::TfrmTemplGN::FormClose();
  odsSearchEmp->Close();
}

void TfrmSearchEmployee::SetNodeFilter(const tree::TTreeCondition& condition) {
  node_ = condition;
  ChangeCaption();
}

void TfrmSearchEmployee::ChangeCaption() {
  QString caption = QString::fromUtf8(kCaption) + " -";
  if (chbCurrentNode->isChecked() && !node_.IsEmpty()) {
    auto value = [this](const char* field) {
      const auto found = node_.Variables.constFind(
          tree::TisFilterNode::VariableNameFor(QString::fromLatin1(field)).toUpper());
      return found == node_.Variables.constEnd() ? QString() : found->Value;
    };
    bool ok = false;
    const int state = value("EMPLOYEE_STATE_ID").toInt(&ok);
    if (ok && state >= 0)
      caption += " Стан: " +
                 dictionaryName("EMPLOYEE_STATE",
                                [state](const TStrings& l) { return IndexOfIntID(l, state); }) +
                 ";";
    const QString department = value("DEPARTMENT_ID");
    if (!department.isEmpty())
      caption += " " +
                 dictionaryName("DEPARTMENT", [department](const TStrings& l) {
                   return IndexOfKey(l, department);
                 }) +
                 ";";
    const int type = value("EMPLOYEE_TYPE_ID").toInt(&ok);
    if (ok && type >= 0)
      caption += " " +
                 dictionaryName("EMPLOYEE_TYPE",
                                [type](const TStrings& l) { return IndexOfIntID(l, type); }) +
                 ";";
  }
  caption.chop(1);
  setWindowTitle(caption);
}

QString TfrmSearchEmployee::BuildFilter() const {
  const QLineEdit* edits[] = {edLastName,       edFirstName,   edPassportSerial,
                              edPassportNumber, edClockNumber, edIdentificationCode};
  QStringList terms;
  for (int i = 0; i < 6; ++i) {
    if (util::MaskToLikePattern(edits[i]->text()).isEmpty()) continue;
    terms << QString(" upper(%1) like :%2 ").arg(QString::fromLatin1(kFields[i].column),
                                                 QString::fromLatin1(kFields[i].bind));
  }
  if (chbCurrentNode->isChecked() && !node_.IsEmpty()) terms << " " + node_.Text + " ";
  return terms.isEmpty() ? QString() : (" where " + terms.join(" and ")).toUpper();
}

void TfrmSearchEmployee::Search() {
  odsSearchEmp->Close();
  const QLineEdit* edits[] = {edLastName,       edFirstName,   edPassportSerial,
                              edPassportNumber, edClockNumber, edIdentificationCode};
  // Only the variables the filter names are bound.
  odsSearchEmp->DeleteVariables();
  odsSearchEmp->DeclareVariable("filterstring", ora::VarType::Substitution);
  for (int i = 0; i < 6; ++i) {
    const QString pattern = util::MaskToLikePattern(edits[i]->text());
    if (pattern.isEmpty()) continue;
    const QString bind = QString::fromLatin1(kFields[i].bind);
    odsSearchEmp->DeclareVariable(bind, ora::VarType::String);
    odsSearchEmp->SetVariable(bind, "%" + pattern.toUpper() + "%");
  }
  if (chbCurrentNode->isChecked()) node_.DeclareOn(*odsSearchEmp);
  odsSearchEmp->SetVariable("filterstring", QVariant::fromValue(ora::SqlFragment{BuildFilter()}));
  dbgMain()->setFocus();
  odsSearchEmp->Open();
  RefreshItemsState();
}

void TfrmSearchEmployee::OpenCard() {
  if (!odsSearchEmp->Active() || odsSearchEmp->IsEmpty()) return;
  EmployeeAnketaExecute(odsSearchEmp->FieldByName("EMPLOYEE_ID")->AsString(),
                        odsSearchEmp->FieldByName("EMP_NAME")->AsString(), nullptr);
}

void TfrmSearchEmployee::RefreshItemsState() {
  if (!biEmployeeEdit) return;
  biSearchEmployee->setEnabled(true);
  biEmployeeEdit->setEnabled(odsSearchEmp->Active() && !odsSearchEmp->IsEmpty());
}

bool TfrmSearchEmployee::FormKeyDown(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && modifiers == Qt::ControlModifier) {
    OpenCard();
    return true;
  }
  if (enter && modifiers == Qt::NoModifier) {
    Search();
    return true;
  }
  if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    close();
    return true;
  }
  return grids::TfrmTemplGN::FormKeyDown(event);
}

void SearchEmployeeExecute(const tree::TTreeCondition& nodeFilter, QAction* item) {
  std::unique_ptr<TfrmSearchEmployee> form(forms::CreateForm<TfrmSearchEmployee>());
  form->SetNodeFilter(nodeFilter);
  if (item) forms::LoadItemIcon(form.get(), item);
  TfrmSearchEmployee* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  shown->edLastName->setFocus();
}

} // namespace staff
