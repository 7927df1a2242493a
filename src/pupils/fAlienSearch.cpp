#include "fAlienSearch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fAlienAnketa.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uString.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace pupils {

namespace {

// The same columns as the children tree's base query, so that a node's condition applies.
const char kSearchSQL[] =
    "select * from (select concat_ws(' ', ma.last_name, ma.first_name, ma.middle_name) as "
    "full_name, ma.mc_alien_id, ma.last_name, ma.first_name, ma.date_of_birth, ds.street_id, "
    "ds.street_name, concat_ws(' ', ds.street_name, ma.house_and_appt_name) as address, "
    "pck_child.mc_year(ma.date_of_birth) as year, pck_child.mc_age(ma.date_of_birth) as age, "
    "mi.study_school_id, ma.school_id, mi.why_not_study_id, dsc1.district_id, dd.district_name, "
    "coalesce(dsc.school_short_name, concat(dsc.school_number || ': ', dsc.school_name)) as "
    "school_name, ma.rowid "
    "from mc_alien ma join dict_street ds on ds.street_id = ma.street_id "
    "join mc_child mc on mc.mc_alien_id = ma.mc_alien_id "
    "join dict_school dsc1 on dsc1.school_id = ma.school_id "
    "left join dict_district dd on dd.district_id = dsc1.district_id "
    "left join lateral (select mi1.study_school_id, mi1.why_not_study_id from mc_interview mi1 "
    "where mi1.mc_child_id = mc.mc_child_id order by mi1.study_year_id desc limit 1) mi on true "
    "left join dict_school dsc on dsc.school_id = mi.study_school_id) al";

} // namespace

TfrmAlienSearch::TfrmAlienSearch(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmAlienSearch");
  setWindowTitle("Пошук дитини мікрорайону");
  setToolTip("Пошук дитини");
  resize(720, 460);

  odsAlienSearch_ = std::make_unique<ora::TOracleDataSetEx>();
  odsAlienSearch_->setObjectName("odsAlienSearch");
  odsAlienSearch_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsAlienSearch_->SQL = QStringList{kSearchSQL, ":filter_str", ":order_by"};
  odsAlienSearch_->DeclareVariable("filter_str", ora::VarType::Substitution);
  odsAlienSearch_->DeclareVariable("order_by", ora::VarType::Substitution);
  odsAlienSearch_->SetVariable("order_by",
                               QVariant::fromValue(ora::SqlFragment{"order by full_name"}));
  odsAlienSearch_->ReadOnly = true;
  odsAlienSearch_->AfterOpen = [this](ora::TOracleDataSet*) { RefreshItemsState(); };

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biAlienSearch_ = new forms::TTBItem("biAlienSearch", "Знайти", -1, bicContainer_);
  biAlienSearch_->setToolTip("Знайти (Enter)");
  biAlienEdit_ = new forms::TTBItem("biAlienEdit", "Редагувати анкету дитини", 1, bicContainer_);
  biAlienEdit_->setToolTip("Редагувати анкету дитини (Ctrl+Enter)");
  biAlienEdit_->setEnabled(false);
  bicContainer_->Add(biAlienSearch_);
  bicContainer_->Add(biAlienEdit_);
  connect(biAlienSearch_, &QAction::triggered, this, [this] { biAlienSearchClick(); });
  connect(biAlienEdit_, &QAction::triggered, this, [this] { biAlienEditClick(); });

  auto* fields = new QWidget(ClientArea());
  auto* grid = new QGridLayout(fields);
  auto edit = [fields](const char* name, int length) {
    auto* created = new QLineEdit(fields);
    created->setObjectName(name);
    created->setMaxLength(length);
    return created;
  };
  edtLastName_ = edit("edtLastName", 30);
  edtFirstName_ = edit("edtFirstName", 30);
  edtStreet_ = edit("edtStreet", 30);
  edtYear_ = edit("edtYear", 4);
  edtYear_->setValidator(new QIntValidator(1900, 2100, edtYear_));
  edtAge_ = edit("edtAge", 3);
  edtAge_->setValidator(new QIntValidator(0, 100, edtAge_));
  cbCurrentNode_ = new QCheckBox("Шукати в поточному вузлі", fields);
  cbCurrentNode_->setObjectName("cbCurrentNode");
  cbCurrentNode_->setChecked(true);
  auto place = [fields, grid](int row, int column, const char* caption, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), fields);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
  };
  place(0, 0, "Прізвище", edtLastName_);
  place(0, 2, "Ім'я", edtFirstName_);
  place(1, 0, "Вулиця", edtStreet_);
  place(1, 2, "Рік народження", edtYear_);
  place(2, 0, "Вік", edtAge_);
  grid->addWidget(cbCurrentNode_, 2, 2, 1, 2);
  GridAreaLayout()->insertWidget(0, fields);
  for (QLineEdit* field : {edtLastName_, edtFirstName_, edtStreet_, edtYear_, edtAge_})
    connect(field, &QLineEdit::returnPressed, this, [this] { biAlienSearchClick(); });

  dbgMain()->SetDataSet(odsAlienSearch_.get());
  dbgMain()->SetEditing(false);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetColumns({grids::TColumn("FULL_NAME").Title("П.І.Б.").Width(200),
                         grids::TColumn("DATE_OF_BIRTH").Title("Дата народження").Width(90),
                         grids::TColumn("ADDRESS").Title("Адреса").Width(180),
                         grids::TColumn("DISTRICT_NAME").Title("Район").Width(120),
                         grids::TColumn("SCHOOL_NAME").Title("Школа").Width(160)});
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biAlienEditClick(); };
  dbgMain()->installEventFilter(this);
}

TfrmAlienSearch::~TfrmAlienSearch() = default;

void TfrmAlienSearch::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption("Пошук дитини мікрорайону");
  pnlFooter()->setVisible(false);
  const bool school = !shell::IsNotSchool();
  for (const char* hidden : {"DISTRICT_NAME", "SCHOOL_NAME"}) {
    const int column = dbgMain()->FindColumn(hidden);
    if (column >= 0) dbgMain()->SetColumnVisible(column, !school);
  }
}

QString TfrmAlienSearch::BuildCondition() {
  QStringList parts;
  auto pattern = [&](QLineEdit* field, const char* column, const char* variable) {
    const QString like = util::MaskToLikePattern(field->text()).toUpper();
    if (like.isEmpty()) return;
    odsAlienSearch_->DeclareVariable(variable, ora::VarType::String);
    odsAlienSearch_->SetVariable(variable, "%" + like + "%");
    parts << QString("upper(%1) like :%2").arg(column, variable);
  };
  auto number = [&](QLineEdit* field, const char* column, const char* variable) {
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    if (!ok) return;
    odsAlienSearch_->DeclareVariable(variable, ora::VarType::Integer);
    odsAlienSearch_->SetVariable(variable, value);
    parts << QString("%1 = :%2").arg(column, variable);
  };
  pattern(edtLastName_, "last_name", "s_last_name");
  pattern(edtFirstName_, "first_name", "s_first_name");
  pattern(edtStreet_, "street_name", "s_street_name");
  number(edtYear_, "year", "s_year");
  number(edtAge_, "age", "s_age");
  if (cbCurrentNode_->isChecked() && !treeCondition_.IsEmpty()) {
    treeCondition_.DeclareOn(*odsAlienSearch_);
    parts << "(" + treeCondition_.Text + ")";
  }
  return parts.isEmpty() ? QString() : " where " + parts.join(" and ");
}

void TfrmAlienSearch::biAlienSearchClick() {
  odsAlienSearch_->Close();
  odsAlienSearch_->SetVariable("filter_str", QVariant::fromValue(ora::SqlFragment{BuildCondition()}));
  // The server keeps the register of the micro-district from users without the right.
  readRefusal_.Read(odsAlienSearch_.get(), [&] { odsAlienSearch_->Open(); });
  dbgMain()->setFocus();
  RefreshItemsState();
}

void TfrmAlienSearch::biAlienEditClick() {
  if (!odsAlienSearch_->Active() || odsAlienSearch_->IsEmpty()) return;
  AlienAnketaExecute(odsAlienSearch_->FieldByName("MC_ALIEN_ID")->AsString(), nullptr);
}

void TfrmAlienSearch::RefreshItemsState() {
  biAlienEdit_->setEnabled(odsAlienSearch_->Active() && !odsAlienSearch_->IsEmpty());
}

bool TfrmAlienSearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbgMain() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & Qt::ControlModifier)) {
      biAlienEditClick();
      return true;
    }
  }
  return grids::TfrmTemplGN::eventFilter(watched, event);
}

TfrmAlienSearch* AlienSearchExecute(const tree::TTreeCondition& condition, QAction* item) {
  auto* form = forms::CreateForm<TfrmAlienSearch>();
  form->SetTreeCondition(condition);
  if (item) forms::LoadItemIcon(form, item);
  form->SetFormStyle(forms::fsMDIChild);
  form->edtLastName()->setFocus();
  return form;
}

} // namespace pupils
