#include "fSzCorrelation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fSchoolPassportEditor.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uOracleDOA.h"
#include "uSzItem.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace reports {

namespace {

// One row per rule of the item's template and per paragraph the rule comes from (a rule
// without a paragraph once), with the item's result where it was checked.
const char kMainSQL[] =
    "select p.* from (select dzr.rule_id, zrr.user_rule_view, zrr.values_str, "
    "case when zrr.check_result is null then 'не перевірялося' "
    "when zrr.check_result = 1 then 'коректно' "
    "when pck_interpretator.Is_rule_strict(dzr.rule_id) = 1 then 'з помилками' "
    "else 'з зауваженнями' end as check_result, "
    "case when dzh.sort_order is not null then 'п.' || dzh.sort_order || ' Інструкції' "
    "else dzh.help_name end as help_name, dzh.sort_order "
    "from znz_item zi "
    "join dict_znz_rule dzr on dzr.report_id = zi.report_id "
    "left join znz_rule_result zrr on zrr.rule_id = dzr.rule_id and zrr.item_id = zi.item_id "
    "left join znz_link_rule_help zlrh on zlrh.rule_id = dzr.rule_id "
    "left join dict_znz_help dzh on dzh.help_id = zlrh.help_id "
    "where zi.item_id = :A_ITEM_ID) p "
    "where (:HIDE_CORRECT = 0 or p.check_result <> 'коректно')";

// The help of a rule: the paragraphs of the instruction the rule comes from, one line each.
const char kRuleHelpSQL[] =
    "select '  ' || coalesce(dzh.help_name, '') || '. ' || dzh.help_text as text "
    "from dict_znz_help dzh "
    "join znz_link_rule_help zlrh on zlrh.help_id = dzh.help_id "
    "where zlrh.rule_id::text = :A_CELL_ID "
    "order by dzh.sort_order nulls first, dzh.help_name";

} // namespace

TfrmSzCorrelation::TfrmSzCorrelation(QWidget* parent) : grids::TfrmTemplGNTavn(parent) {
  setObjectName("frmSzCorrelation");
  setWindowTitle("Протокол перевірки коректності звіту");
  resize(820, 420);
  setMinimumSize(420, 200);

  odsMain_ = new ora::TOracleDataSet(this);
  odsMain_->setObjectName("odsMain");
  odsMain_->SQL = {kMainSQL, ":order_by"};
  odsMain_->DeclareVariable("A_ITEM_ID", ora::VarType::String);
  odsMain_->DeclareVariable("HIDE_CORRECT", ora::VarType::Integer);
  odsMain_->SetVariable("HIDE_CORRECT", 1);
  odsMain_->DeclareVariable("order_by", ora::VarType::Substitution);
  odsMain_->SetVariable("order_by",
                        QVariant::fromValue(ora::SqlFragment{"order by p.rule_id, p.sort_order"}));
  dbgMain()->SetDataSet(odsMain_);
  dbgMain()->SetColumns(
      {grids::TColumn("RULE_ID").Title("№ п/п").Hidden(),
       grids::TColumn("USER_RULE_VIEW").Title("Формула").Width(220).ReadOnly(),
       grids::TColumn("VALUES_STR").Title("Підстановка чисел").Width(160).ReadOnly(),
       grids::TColumn("CHECK_RESULT").Title("Результат").Width(90).ReadOnly(),
       grids::TColumn("HELP_NAME").Title("За яким правилом").Width(120).ReadOnly(),
       grids::TColumn("SORT_ORDER").Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);

  pnlSchool_ = new QWidget(this);
  pnlSchool_->setObjectName("pnlSchool");
  auto* schoolRow = new QHBoxLayout(pnlSchool_);
  schoolRow->setContentsMargins(4, 2, 4, 2);
  schoolRow->addWidget(new QLabel("Назва школи:", pnlSchool_));
  eSchool_ = new QLineEdit(pnlSchool_);
  eSchool_->setObjectName("eSchool");
  schoolRow->addWidget(eSchool_, 1);
  pnlSchool_->setVisible(false);
  GridAreaLayout()->insertWidget(0, pnlSchool_);

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biHideCorrect_ =
      new forms::TTBItem("biHideCorrect", "Показати коректні перевірки", -1, bicContainer_);
  biHideCorrect_->setCheckable(true);
  biPassport_ = new forms::TTBItem("biPassport", "Паспорт школи", -1, bicContainer_);
  biExport_ =
      new forms::TTBItem("biExport", "Експортувати виділені записи в Excel", -1, bicContainer_);
  biExport_->setShortcut(QKeySequence("Ctrl+E"));
  biHelp_ = new forms::TTBItem("biHelp", "Допомога", -1, bicContainer_);
  biHelp_->setToolTip("Допомога (F1)");
  for (forms::TTBItem* item : {biHideCorrect_, biPassport_, biExport_, biHelp_})
    bicContainer_->Add(item);
  biExport_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(biExport_);
  tbtContainer_ = new forms::TTBToolbar("tbtContainer", this);
  tbtContainer_->SetImages(forms::dmImagesShared().ilMain);
  tbtContainer_->ShowItems(bicContainer_);
  FormLayout()->insertWidget(0, tbtContainer_);


  quHelper_ = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, this);
  quHelper_->setObjectName("quHelper");
  quHelper_->SQL = QStringList{kRuleHelpSQL};
  quHelper_->DeclareVariable("A_CELL_ID", ora::VarType::String);
  // The help follows the current rule once the row rests.
  odsMain_->AfterScroll = [this](ora::TOracleDataSet*) {
    if (help_) help_->CellChanged();
  };

  connect(biHelp_, &QAction::triggered, this, [this] {
    grids::RunShowingErrors(this, [this] {
      if (help_) help_->Show();
    });
  });
  connect(biHideCorrect_, &QAction::triggered, this, [this] { applyFilter(); });
  connect(biPassport_, &QAction::triggered, this, [this] {
    school::SchoolPassportEditorExecute(TItem::SchoolOfItem(itemId_), biPassport_);
  });
  connect(biExport_, &QAction::triggered, this,
          [this] { grids::ExportGridToExcel(dbgMain(), &smeXLS()); });
}

TfrmSzCorrelation::~TfrmSzCorrelation() {
  odsMain_->AfterScroll = nullptr;
  help_.reset();
}

void TfrmSzCorrelation::FormCreate() {
  grids::TfrmTemplGNTavn::FormCreate();
  SetBaseCaption("Протокол перевірки коректності звіту");
  // The correct rules are hidden unless the user chose to see them.
  biHideCorrect_->setChecked(ReadRegInteger("IS_SHOW_CORRECT", 0) != 1);
  biHideCorrect_->setText(biHideCorrect_->isChecked() ? "Показати коректні перевірки"
                                                      : "Сховати коректні перевірки");
  odsMain_->SetVariable("HIDE_CORRECT", biHideCorrect_->isChecked() ? 1 : 0);
}

void TfrmSzCorrelation::applyFilter() {
  // Ticked: the correct rows are hidden, and the item offers to show them.
  biHideCorrect_->setText(biHideCorrect_->isChecked() ? "Показати коректні перевірки"
                                                      : "Сховати коректні перевірки");
  odsMain_->SetVariable("HIDE_CORRECT", biHideCorrect_->isChecked() ? 1 : 0);
  if (odsMain_->Active()) RefreshData();
}

void TfrmSzCorrelation::FormClose() {
  WriteRegInteger("IS_SHOW_CORRECT", biHideCorrect_->isChecked() ? 0 : 1);
  grids::TfrmTemplGNTavn::FormClose();
}

QString TfrmSzCorrelation::CurrentHelpKey() {
  if (!odsMain_->Active() || odsMain_->IsEmpty()) return {};
  return odsMain_->FieldByName("RULE_ID")->AsString();
}

void TfrmSzCorrelation::HelpWindowClosed() {
  if (help_) help_->Forget();
}

bool TfrmSzCorrelation::FormKeyDown(QKeyEvent* event) {
  // F1 is the rule's help here; Ctrl+F1 the help's contents.
  if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ControlModifier) && help_) {
    grids::RunShowingErrors(this, [this] { help_->Show(); });
    return true;
  }
  return grids::TfrmTemplGNTavn::FormKeyDown(event);
}

void TfrmSzCorrelation::FormActivate() {
  grids::TfrmTemplGNTavn::FormActivate();
  if (!help_) return;
  // Not shown here (a message box would take the activation and bring it back); the help
  // makes the item current again before it reads.
  try {
    if (!dmMain->ossnMain->Busy()) help_->MakeItemCurrent();
  } catch (const std::exception&) {
  }
  help_->OwnerActivated(QApplication::activeWindow());
}

void TfrmSzCorrelation::FormDeactivate() {
  grids::TfrmTemplGNTavn::FormDeactivate();
  if (help_) help_->OwnerDeactivated(QApplication::activeWindow());
}

void TfrmSzCorrelation::Open(const QString& itemId, const QString& itemName) {
  itemId_ = itemId;
  help_ = std::make_unique<THelp>(this, quHelper_, itemId, this);
  odsMain_->Session = dmMain->ossnMain;
  odsMain_->SetVariable("A_ITEM_ID", itemId);
  odsMain_->Open();
  SetBaseCaption(QString("Протокол перевірки коректності звіту \"%1\"").arg(itemName));
  if (shell::IsNotSchool()) {
    eSchool_->setText(OraQueryGetValue("select ds.school_name as SCHOOL_NAME from znz_item zi, "
                                       "dict_school ds where zi.item_id = :item_id "
                                       "and ds.school_id = zi.school_id",
                                       {"SCHOOL_NAME"}, dmMain->ossnMain, {itemId},
                                       {"item_id"})
                          .toString());
    SetReadOnly({eSchool_}, true);
    pnlSchool_->setVisible(true);
  }
}

TfrmSzCorrelation* SzCorrelationExecute(const QString& itemId, const QString& itemName,
                                        QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не активна", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmSzCorrelation>();
  try {
    forms::LoadItemIcon(form, item);
    form->Open(itemId, itemName);
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace reports
