#include "fSearchPupil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cStrings.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fDepartmentTree.h"
#include "fPupilAnketa.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uString.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace pupils {

namespace {

// Each pupil once, with his current state (the latest dated not after now), and the columns
// of the pupil list's tree: a class of "-1" for a pupil without one, as the list shows him, so
// that the node's condition applies unchanged. A school without a district keeps its pupils.
const char kSearchSQL[] =
    "select * from (select p.pupil_id, "
    "concat_ws(' ', p.last_name, p.first_name, p.middle_name) as full_name, p.first_name, "
    "p.last_name, d.department_name, p.birth_certificate_series, p.birth_certificate_number, "
    "coalesce(p.department_id, '-1') department_id, hps.pupil_state_id, d.study_year_id, "
    "p.school_id, ds.district_id, dd.district_name, "
    "coalesce(ds.school_short_name, case when ds.school_number is not null "
    "then ds.school_number || ': ' else '' end || ds.school_name) school_name, p.rowid "
    "from pupil p "
    "left join department d on d.department_id = p.department_id "
    "join dict_school ds on ds.school_id = p.school_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "join lateral (select hps1.pupil_state_id from hist_pupil_state hps1 "
    "where hps1.pupil_id = p.pupil_id and hps1.actual_from <= localtimestamp "
    "order by hps1.actual_from desc limit 1) hps on true) pl";

const char kDocumentSQL[] =
    "select pup_privilege_id, case pup_group_privilege_id when 3 then '9 кл.: ' "
    "else '11 кл.: ' end || pup_privilege_name as pup_privilege_name "
    "from dict_pup_privilege where pup_group_privilege_id in (3, 4) "
    "order by pup_group_privilege_id, pup_privilege_order";

// The languages: the used disciplines under the first, second or third foreign language.
const char kForeignSQL[] =
    "select dd.discipline_id, dd.discipline_name from dict_discipline dd "
    "where dd.is_used = 1 and exists (select 1 from dict_discipline_link ddl "
    "where ddl.sub_discipline_id = dd.discipline_id and ddl.over_discipline_id in (66, 67, 68)) "
    "order by dd.discipline_name";

// The pupil has the leaving document.
const char kDocumentCondition[] =
    "exists (select 1 from pupil_privilege pp where pp.pupil_id = pl.pupil_id "
    "and pp.privilege_id = :s_privilege_id)";

// The pupil learns the language under the number (66 first, 67 second, 68 third).
const char* const kForeignCondition[3] = {
    "exists (select 1 from pupil_discipline_link pdl join dict_discipline_link ddl "
    "on ddl.discipline_link_id = pdl.discipline_link_id where pdl.pupil_id = pl.pupil_id "
    "and ddl.sub_discipline_id = :s_foreign_1 and ddl.over_discipline_id = 66)",
    "exists (select 1 from pupil_discipline_link pdl join dict_discipline_link ddl "
    "on ddl.discipline_link_id = pdl.discipline_link_id where pdl.pupil_id = pl.pupil_id "
    "and ddl.sub_discipline_id = :s_foreign_2 and ddl.over_discipline_id = 67)",
    "exists (select 1 from pupil_discipline_link pdl join dict_discipline_link ddl "
    "on ddl.discipline_link_id = pdl.discipline_link_id where pdl.pupil_id = pl.pupil_id "
    "and ddl.sub_discipline_id = :s_foreign_3 and ddl.over_discipline_id = 68)"};
const char* const kForeignVariable[3] = {"s_foreign_1", "s_foreign_2", "s_foreign_3"};

// The pupil list's words for the same refusal.
const char kCaption[] = "Пошук учнів";

constexpr int kNoItem = -1;

} // namespace

TfrmSearchPupil::TfrmSearchPupil(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmSearchPupil");
  setWindowTitle(kCaption);
  setToolTip(kCaption);
  HelpContext = 20;
  setMinimumSize(640, 480);
  resize(760, 540);

  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  odsSearchPupil_ = std::make_unique<ora::TOracleDataSet>();
  odsSearchPupil_->setObjectName("odsSearchPupil");
  odsSearchPupil_->Session = session;
  odsSearchPupil_->SQL = QStringList{kSearchSQL, ":filter_str", ":order_by"};
  odsSearchPupil_->DeclareVariable("filter_str", ora::VarType::Substitution);
  odsSearchPupil_->DeclareVariable("order_by", ora::VarType::Substitution);
  odsSearchPupil_->SetVariable("order_by",
                               QVariant::fromValue(ora::SqlFragment{"order by full_name"}));
  for (const char* text : {"s_last_name", "s_first_name", "s_series", "s_number",
                           "s_department_id"})
    odsSearchPupil_->DeclareVariable(text, ora::VarType::String);
  odsSearchPupil_->DeclareVariable("s_privilege_id", ora::VarType::Integer);
  for (const char* language : kForeignVariable)
    odsSearchPupil_->DeclareVariable(language, ora::VarType::Integer);
  odsSearchPupil_->ReadOnly = true;

  odsDocument_ = std::make_unique<ora::TOracleDataSet>();
  odsDocument_->setObjectName("odsDocument");
  odsDocument_->Session = session;
  odsDocument_->SQL = QStringList{kDocumentSQL};
  odsDocument_->ReadOnly = true;
  odsForeign_ = std::make_unique<ora::TOracleDataSet>();
  odsForeign_->setObjectName("odsForeign");
  odsForeign_->Session = session;
  odsForeign_->SQL = QStringList{kForeignSQL};
  odsForeign_->ReadOnly = true;

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biSearchPupil_ = new forms::TTBItem("biSearchPupil", "Знайти", 12, bicContainer_);
  biSearchPupil_->setToolTip("Знайти(Enter)");
  biPupilEdit_ = new forms::TTBItem("biPupilEdit", "Редагувати анкету учня", 1, bicContainer_);
  biPupilEdit_->setToolTip("Редагувати анкету учня(Ctrl+Enter)");
  biPupilEdit_->setEnabled(false);
  bicContainer_->Add(biSearchPupil_);
  bicContainer_->Add(biPupilEdit_);
  connect(biSearchPupil_, &QAction::triggered, this, [this] { biSearchPupilClick(); });
  connect(biPupilEdit_, &QAction::triggered, this, [this] { biPupilEditClick(); });

  auto* fields = new QWidget(ClientArea());
  auto* columns = new QGridLayout(fields);
  columns->setContentsMargins(0, 0, 0, 0);
  auto group = [fields](const char* caption) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), fields);
    return std::make_pair(box, new QGridLayout(box));
  };
  auto edit = [](QWidget* owner, const char* name, int length) {
    auto* created = new QLineEdit(owner);
    created->setObjectName(name);
    created->setMaxLength(length);
    return created;
  };
  auto label = [](QGridLayout* layout, int row, const char* caption, QWidget* control) {
    auto* created = new QLabel(QString::fromUtf8(caption), control->parentWidget());
    created->setBuddy(control);
    layout->addWidget(created, row, 0);
  };

  auto [personal, personalLayout] = group("Особисті дані");
  edtLastName_ = edit(personal, "edtLastName", 30);
  edtFirstName_ = edit(personal, "edtFirstName", 30);
  label(personalLayout, 0, "Прізвище", edtLastName_);
  personalLayout->addWidget(edtLastName_, 0, 1);
  label(personalLayout, 1, "Ім'я", edtFirstName_);
  personalLayout->addWidget(edtFirstName_, 1, 1);

  auto [certificate, certificateLayout] = group("Свідоцтво про народження");
  edtSeries_ = edit(certificate, "edtSeries", 10);
  edtNumber_ = edit(certificate, "edtNumber", 10);
  label(certificateLayout, 0, "Серія", edtSeries_);
  certificateLayout->addWidget(edtSeries_, 0, 1);
  label(certificateLayout, 1, "Номер", edtNumber_);
  certificateLayout->addWidget(edtNumber_, 1, 1);

  auto [study, studyLayout] = group("Дані про навчання");
  edtDepartment_ = edit(study, "edtDepartment", 100);
  edtDepartment_->setReadOnly(true);
  btnDepartment_ = new QToolButton(study);
  btnDepartment_->setObjectName("btnDepartment");
  btnDepartment_->setText("...");
  btnDepartment_->setToolTip("Вибрати навч. клас");
  btnDepartmentClear_ = new QToolButton(study);
  btnDepartmentClear_->setObjectName("btnDepartmentClear");
  btnDepartmentClear_->setText("X");
  btnDepartmentClear_->setToolTip("Видалити");
  auto* department = new QHBoxLayout;
  department->setSpacing(2);
  department->addWidget(edtDepartment_, 1);
  department->addWidget(btnDepartment_);
  department->addWidget(btnDepartmentClear_);
  label(studyLayout, 0, "Навчальний клас", edtDepartment_);
  studyLayout->addLayout(department, 0, 1, 1, 2);
  cmbDocument_ = new QComboBox(study);
  cmbDocument_->setObjectName("cmbDocument");
  chbDocument_ = new QCheckBox("Отримав", study);
  chbDocument_->setObjectName("chbDocument");
  chbDocument_->setChecked(true);
  label(studyLayout, 1, "Документ про освіту", cmbDocument_);
  studyLayout->addWidget(cmbDocument_, 1, 1);
  studyLayout->addWidget(chbDocument_, 1, 2);
  studyLayout->setColumnStretch(1, 1);
  connect(btnDepartment_, &QToolButton::clicked, this, [this] { btnDepartmentClick(); });
  connect(btnDepartmentClear_, &QToolButton::clicked, this, [this] { btnDepartmentClearClick(); });

  auto [foreign, foreignLayout] = group("Іноземна мова");
  const char* const numbers[3] = {"Перша", "Друга", "Третя"};
  for (int i = 0; i < 3; ++i) {
    cmbForeign_[i] = new QComboBox(foreign);
    cmbForeign_[i]->setObjectName(QString("cmbForeign%1").arg(i + 1));
    chbForeign_[i] = new QCheckBox("Вивчає", foreign);
    chbForeign_[i]->setObjectName(QString("chbForeign%1").arg(i + 1));
    chbForeign_[i]->setChecked(true);
    label(foreignLayout, i, numbers[i], cmbForeign_[i]);
    foreignLayout->addWidget(cmbForeign_[i], i, 1);
    foreignLayout->addWidget(chbForeign_[i], i, 2);
    followCombo(cmbForeign_[i], chbForeign_[i]);
  }
  foreignLayout->setColumnStretch(1, 1);
  followCombo(cmbDocument_, chbDocument_);

  chbCurrentNode_ = new QCheckBox("Шукати в поточному вузлі", fields);
  chbCurrentNode_->setObjectName("chbCurrentNode");
  chbCurrentNode_->setChecked(true);

  columns->addWidget(personal, 0, 0);
  columns->addWidget(certificate, 1, 0);
  columns->addWidget(study, 0, 1);
  columns->addWidget(foreign, 1, 1);
  columns->addWidget(chbCurrentNode_, 2, 0, 1, 2);
  columns->setColumnStretch(0, 2);
  columns->setColumnStretch(1, 3);
  GridAreaLayout()->insertWidget(0, fields);

  dbgMain()->SetDataSet(odsSearchPupil_.get());
  dbgMain()->SetColumns(
      {grids::TColumn("FULL_NAME").Title("П.І.Б.").Width(200).ReadOnly(),
       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(70).ReadOnly(),
       grids::TColumn("BIRTH_CERTIFICATE_SERIES").Title("Свідоцтво|Серія").Width(60).ReadOnly(),
       grids::TColumn("BIRTH_CERTIFICATE_NUMBER").Title("Свідоцтво|№").Width(70).ReadOnly(),
       grids::TColumn("DISTRICT_NAME").Title("Район").Width(120).ReadOnly().Hidden(),
       grids::TColumn("SCHOOL_NAME").Title("Школа").Width(200).ReadOnly().Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->AllowAppend = false;
  dbgMain()->SetUseMultiTitle(true);
  dbgMain()->SetTitleLines(2);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biPupilEditClick(); };
  connect(odsSearchPupil_.get(), &ora::TOracleDataSet::DataSetReset, this,
          [this] { RefreshItemsState(); });
}

TfrmSearchPupil::~TfrmSearchPupil() = default;

void TfrmSearchPupil::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption(kCaption);
  setObjectName(kCaption);
  pnlFooter()->setVisible(false);
  const bool school = !shell::IsNotSchool();
  for (const char* hidden : {"DISTRICT_NAME", "SCHOOL_NAME"}) {
    const int column = dbgMain()->FindColumn(hidden);
    if (column >= 0) dbgMain()->SetColumnVisible(column, !school);
  }
  fillCombo(cmbDocument_, odsDocument_.get(), "PUP_PRIVILEGE_ID", "PUP_PRIVILEGE_NAME");
  for (QComboBox* combo : cmbForeign_)
    fillCombo(combo, odsForeign_.get(), "DISCIPLINE_ID", "DISCIPLINE_NAME");
  RefreshItemsState();
}

void TfrmSearchPupil::fillCombo(QComboBox* combo, ora::TOracleDataSet* source,
                                const QString& keyField, const QString& nameField) {
  combo->clear();
  combo->addItem(QString(), kNoItem);
  if (!source->Active()) source->Open();
  for (source->First(); !source->Eof(); source->Next())
    combo->addItem(source->FieldByName(nameField)->AsString(),
                   source->FieldByName(keyField)->AsInteger());
  combo->setCurrentIndex(0);
}

void TfrmSearchPupil::followCombo(QComboBox* combo, QCheckBox* check) {
  auto follow = [combo, check] { check->setEnabled(chosenKey(combo) != kNoItem); };
  follow();
  QObject::connect(combo, &QComboBox::currentIndexChanged, check, follow);
}

int TfrmSearchPupil::chosenKey(const QComboBox* combo) {
  const QVariant key = combo->currentData();
  return key.isValid() ? key.toInt() : kNoItem;
}

QString TfrmSearchPupil::BuildCondition() {
  QStringList parts;
  auto pattern = [&](const QLineEdit* field, const char* column, const char* variable) {
    // The mask's "*" and "?" are its only wildcards: a "%", "_" or "\" typed is dropped by
    // the conversion, so it never widens the match.
    const QString like = util::MaskToLikePattern(field->text());
    if (like.isEmpty()) return;
    odsSearchPupil_->SetVariable(variable, "%" + like.toUpper() + "%");
    parts << QString("upper(%1) like :%2").arg(column, variable);
  };
  pattern(edtLastName_, "last_name", "s_last_name");
  pattern(edtFirstName_, "first_name", "s_first_name");
  if (!departmentId_.isEmpty()) {
    odsSearchPupil_->SetVariable("s_department_id", departmentId_);
    parts << "department_id = :s_department_id";
  }
  pattern(edtSeries_, "birth_certificate_series", "s_series");
  pattern(edtNumber_, "birth_certificate_number", "s_number");
  if (const int document = chosenKey(cmbDocument_); document != kNoItem) {
    odsSearchPupil_->SetVariable("s_privilege_id", document);
    parts << QString(chbDocument_->isChecked() ? "" : "not ") + kDocumentCondition;
  }
  for (int i = 0; i < 3; ++i) {
    const int language = chosenKey(cmbForeign_[i]);
    if (language == kNoItem) continue;
    odsSearchPupil_->SetVariable(kForeignVariable[i], language);
    parts << QString(chbForeign_[i]->isChecked() ? "" : "not ") + kForeignCondition[i];
  }
  if (chbCurrentNode_->isChecked() && !treeCondition_.IsEmpty()) {
    treeCondition_.DeclareOn(*odsSearchPupil_);
    parts << "(" + treeCondition_.Text + ")";
  }
  return parts.isEmpty() ? QString() : " where " + parts.join(" and ");
}

void TfrmSearchPupil::biSearchPupilClick() {
  odsSearchPupil_->Close();
  odsSearchPupil_->SetVariable("filter_str",
                               QVariant::fromValue(ora::SqlFragment{BuildCondition()}));
  // The server keeps minors' personal data from users without the right.
  readRefusal_.Read(odsSearchPupil_.get(), [&] { odsSearchPupil_->Open(); });
  dbgMain()->setFocus();
  RefreshItemsState();
}

void TfrmSearchPupil::biPupilEditClick() {
  if (!odsSearchPupil_->Active() || odsSearchPupil_->IsEmpty()) return;
  PupilAnketaExecute(odsSearchPupil_->FieldByName("PUPIL_ID")->AsString(), nullptr);
}

void TfrmSearchPupil::btnDepartmentClick() {
  TStrings picked;
  QString parallel;
  if (school::DepartmentTreeModalExecute(picked, parallel, false) != klarn::mrOk ||
      picked.Count() == 0)
    return;
  departmentId_ = picked.Objects(0).toString();
  edtDepartment_->setText(picked.Strings(0));
}

void TfrmSearchPupil::btnDepartmentClearClick() {
  departmentId_.clear();
  edtDepartment_->clear();
}

void TfrmSearchPupil::RefreshItemsState() {
  if (!biPupilEdit_) return;
  biSearchPupil_->setEnabled(true);
  biPupilEdit_->setEnabled(odsSearchPupil_->Active() && !odsSearchPupil_->IsEmpty());
}

bool TfrmSearchPupil::FormKeyDown(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && modifiers == Qt::ControlModifier) {
    biPupilEditClick();
    return true;
  }
  // Enter searches from the fields and check boxes; in the grid it keeps its own meaning.
  QWidget* focused = focusWidget();
  const bool inGrid = focused && (focused == dbgMain() || dbgMain()->isAncestorOf(focused));
  if (enter && modifiers == Qt::NoModifier && !inGrid) {
    biSearchPupilClick();
    return true;
  }
  return grids::TfrmTemplGN::FormKeyDown(event);
}

TfrmSearchPupil* SearchPupilExecute(const tree::TTreeCondition& condition, QAction* item) {
  auto* form = forms::CreateForm<TfrmSearchPupil>();
  try {
    form->SetTreeCondition(condition);
    if (item) forms::LoadItemIcon(form, item);
    form->SetFormStyle(forms::fsMDIChild);
  } catch (...) {
    delete form;
    throw;
  }
  form->edtLastName()->setFocus();
  return form;
}

} // namespace pupils
