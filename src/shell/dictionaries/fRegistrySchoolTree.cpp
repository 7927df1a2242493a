#include "fRegistrySchoolTree.h"

#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "DBNavigator.h"
#include "OracleDataSet.h"
#include "isTree.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uGridErrors.h"

namespace shell {

namespace {

// The schools of the register that teach pupils (the accreditation levels of general
// education), with the keys the tree filters by; a school of no district stands under
// district 0.
const char kTreeSQL[] =
    "select ds.school_id, ds.region_id, coalesce(dd.district_id, 0) as district_id, "
    "ds.school_kind_id, ds.ownership_type_id, ds.school_number "
    "from dict_school ds join dict_region dr on dr.region_id = ds.region_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "join dict_school_kind dsk on dsk.school_kind_id = ds.school_kind_id "
    "join dict_ownership_type dot on dot.ownership_type_id = ds.ownership_type_id "
    "where ds.accreditation_level_id in (0, 1, 2, 10, 11, 12)";

// The list: the same rows with what the grid shows; a school is listed under its short name
// when it has one. :search_str is empty or kSearchCondition.
const char kListSQL[] =
    "select rs.* from (select ds.school_id, "
    "coalesce(ds.school_short_name, ds.school_name) as school_name, ds.post_index_id, "
    "ds.school_number, ds.region_id, coalesce(dd.district_id, 0) as district_id, "
    "ds.school_kind_id, dsk.school_kind_name, ds.ownership_type_id "
    "from dict_school ds join dict_region dr on dr.region_id = ds.region_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "join dict_school_kind dsk on dsk.school_kind_id = ds.school_kind_id "
    "join dict_ownership_type dot on dot.ownership_type_id = ds.ownership_type_id "
    "where ds.accreditation_level_id in (0, 1, 2, 10, 11, 12)";

// The typed text is a bound value looked for as it stands, in any letter case, anywhere in the
// school's full or short name.
const char kSearchCondition[] =
    "and (strpos(upper(ds.school_name), upper(:search_text)) > 0 "
    "or strpos(upper(coalesce(ds.school_short_name, '')), upper(:search_text)) > 0)";

const char kShowSearch[] = "Показати пошук";
const char kHideSearch[] = "Сховати пошук";

} // namespace

TfrmRegistrySchool::TfrmRegistrySchool(QWidget* parent) : TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmRegistrySchool");
  setWindowTitle("Реєстр шкіл");
  setToolTip("Реєстр шкіл");
  ftFilterTree()->SetTreeID(700);
  ftFilterTree()->SQLBaseTableAlias = "rs";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":search_str", ") rs", ":filter_str", ":order_by"};
  list->DeclareVariable("search_str", ora::VarType::Substitution);
  list->SetVariable("search_str", QVariant::fromValue(ora::SqlFragment{QString()}));
  list->DeclareVariable("search_text", ora::VarType::String);
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by school_name"}));
  list->ReadOnly = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns({grids::TColumn("SCHOOL_NAME").Title("Школа").Width(300),
                         grids::TColumn("SCHOOL_KIND_NAME").Title("Тип школи").Width(160),
                         grids::TColumn("POST_INDEX_ID").Title("Поштовий індекс").Width(70),
                         grids::TColumn("SCHOOL_NUMBER").Title("Номер школи").Width(70)});
  dbgMain()->SetEditing(false);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A double click chooses the school as "Зберегти" does.
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (bbtnSave()->isVisible() && bbtnSave()->isEnabled()) bbtnSave()->click();
  };

  // The search panel above the grid, hidden until asked for.
  pnlFindParam_ = new QWidget(ClientArea());
  pnlFindParam_->setObjectName("pnlFindParam");
  auto* panel = new QVBoxLayout(pnlFindParam_);
  auto* title = new QLabel("Параметри пошуку", pnlFindParam_);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  panel->addWidget(title);
  auto* row = new QHBoxLayout();
  auto* label = new QLabel("Назва школи", pnlFindParam_);
  edtSchoolName_ = new QLineEdit(pnlFindParam_);
  edtSchoolName_->setObjectName("edtSchoolName");
  edtSchoolName_->setMaxLength(251);
  label->setBuddy(edtSchoolName_);
  btnFind_ = new QPushButton("Знайти", pnlFindParam_);
  btnFind_->setObjectName("btnFind");
  btnFind_->setAutoDefault(false);
  row->addWidget(label);
  row->addWidget(edtSchoolName_, 1);
  row->addWidget(btnFind_);
  panel->addLayout(row);
  GridAreaLayout()->insertWidget(0, pnlFindParam_);
  pnlFindParam_->hide();
  connect(edtSchoolName_, &QLineEdit::returnPressed, this, [this] { findClick(); });
  connect(btnFind_, &QPushButton::clicked, this, [this] { findClick(); });
  connect(bbtnSelectZero(), &QPushButton::clicked, this, [this] { searchToggleClick(); });
}

void TfrmRegistrySchool::PreparePicker() {
  // Outside a school the product's list is read-only; a picker takes its row all the same.
  SetViewOnly(false);
  SetFormStyle(forms::fsNormal);
  // Nothing to edit here: the grid's navigator would only offer what the list refuses.
  dbnMain()->hide();
  if (width() < 700) resize(800, 500);
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  SetButtonsKind(2);
  // The third button shows and hides the search panel and never closes the window.
  bbtnSelectZero()->SetModalResult(klarn::mrNone);
  bbtnSelectZero()->setText(kShowSearch);
  bbtnSelectZero()->setVisible(true);
  bbtnSelectZero()->setEnabled(true);
  searchShown_ = false;
  RefreshItemsState();
}

void TfrmRegistrySchool::RefreshItemsState() {
  TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  // Nothing to take from an empty list.
  if (ButtonsKind() == 2 && !ViewOnly())
    bbtnSave()->setEnabled(odsList()->Active() && !odsList()->IsEmpty());
}

bool TfrmRegistrySchool::CurrentSchool(int& schoolId, QString& schoolName) const {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active() || list->IsEmpty()) return false;
  schoolId = int(list->FieldByName("SCHOOL_ID")->AsInteger());
  schoolName = list->FieldByName("SCHOOL_NAME")->AsString();
  return true;
}

void TfrmRegistrySchool::searchToggleClick() {
  searchShown_ = !searchShown_;
  pnlFindParam_->setVisible(searchShown_);
  bbtnSelectZero()->setText(searchShown_ ? kHideSearch : kShowSearch);
  if (searchShown_) {
    edtSchoolName_->setFocus();
    return;
  }
  // Hidden search narrows nothing.
  grids::RunShowingErrors(this, [this] { applySearch(QString()); });
}

void TfrmRegistrySchool::findClick() {
  grids::RunShowingErrors(this, [this] { applySearch(edtSchoolName_->text().trimmed()); });
}

void TfrmRegistrySchool::applySearch(const QString& text) {
  ora::TOracleDataSetEx* list = odsList();
  list->Close();
  list->SetVariable("search_str",
                    QVariant::fromValue(ora::SqlFragment{text.isEmpty() ? QString()
                                                                        : QString(kSearchCondition)}));
  list->SetVariable("search_text", text);
  OpenList();
  RefreshItemsState();
}

bool SelectSchoolFromRegistry(int& schoolId, QString& schoolName) {
  std::unique_ptr<TfrmRegistrySchool> form(forms::CreateForm<TfrmRegistrySchool>());
  form->PreparePicker();
  if (form->ShowModal() != klarn::mrOk) return false;
  int id = 0;
  QString name;
  if (!form->CurrentSchool(id, name)) return false;
  schoolId = id;
  schoolName = name;
  return true;
}

} // namespace shell
