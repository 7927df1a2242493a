#include "fOrderWizard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "cPictures.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "dataOrder.h"
#include "dmImages.h"
#include "dmMain.h"
#include "fOrder.h"
#include "libDOA.h"
#include "uFormComponents.h"
#include "uOrderRights.h"

namespace orders {

namespace {

const char kTypeSQL[] =
    "select dot.order_type_id, dot.order_type_name from dict_order_type dot "
    "where dot.is_used = 1 and dot.school_id is not distinct from pck_setting.get_school_id() "
    "order by dot.order_type_name";

} // namespace

TfrmOrderWizard::TfrmOrderWizard(QWidget* parent) : wizards::TfrmTemplateWizardSmall(parent) {
  setObjectName("frmOrderWizard");
  setWindowTitle("Майстер створення наказів");
  odsOrderType_ = std::make_unique<ora::TOracleDataSet>();
  odsOrderType_->setObjectName("odsOrderType");
  odsOrderType_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsOrderType_->SQL = QStringList{kTypeSQL};
  odsOrderType_->ReadOnly = true;
  dm_ = std::make_unique<TdmOrder>();

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Виберіть тип наказу", tsStart(), true));
  dbgOrderType_ = new grids::TDBGridComboEh(tsStart());
  dbgOrderType_->setObjectName("dbgOrderType");
  dbgOrderType_->SetDataSet(odsOrderType_.get());
  dbgOrderType_->SetColumns(
      {grids::TColumn("ORDER_TYPE_NAME").Title("Тип наказу").Width(280).ReadOnly()});
  dbgOrderType_->SetEditing(false);
  dbgOrderType_->AllowInsert = false;
  dbgOrderType_->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgOrderType_->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (odsOrderType_->Active() && !odsOrderType_->IsEmpty()) btnNextClick();
  };
  start->addWidget(dbgOrderType_, 1);

  tsDetails_ = AddPage("tsDetails");
  auto* details = new QVBoxLayout(tsDetails_);
  details->addWidget(PageLabel("Визначте атрибути наказу", tsDetails_, true));
  auto* form = new QFormLayout();
  details->addLayout(form);
  teNumber_ = new QLineEdit(tsDetails_);
  teNumber_->setObjectName("teNumber");
  teNumber_->setMaxLength(10);
  teSeries_ = new QLineEdit(tsDetails_);
  teSeries_->setObjectName("teSeries");
  teSeries_->setMaxLength(10);
  dtpOrder_ = new QDateEdit(tsDetails_);
  dtpOrder_->setObjectName("dtpOrder");
  dtpOrder_->setDisplayFormat("dd.MM.yyyy");
  dtpOrder_->setCalendarPopup(true);
  teName_ = new QLineEdit(tsDetails_);
  teName_->setObjectName("teName");
  teName_->setMaxLength(200);
  dbcbInternal_ = new QCheckBox("Внутрішній наказ", tsDetails_);
  dbcbInternal_->setObjectName("dbcbInternal");
  // The fields "Далі >" waits for carry the mark of a required field, and the line below
  // names those still empty.
  form->addRow("Номер наказу *", teNumber_);
  form->addRow("Серія наказу *", teSeries_);
  form->addRow("Дата створення", dtpOrder_);
  form->addRow("Назва наказу *", teName_);
  form->addRow(QString(), dbcbInternal_);
  details->addStretch(1);
  lblRequired_ = new QLabel(tsDetails_);
  lblRequired_->setObjectName("lblRequired");
  lblRequired_->setWordWrap(true);
  details->addWidget(lblRequired_);
  for (QLineEdit* text : {teNumber_, teSeries_, teName_})
    connect(text, &QLineEdit::textChanged, this, [this] { textsChanged(); });
  connect(dtpOrder_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    detailsReady_ = date.isValid();
    RefreshButtons();
  });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Вибрані опції", tsFinish(), true));
  mmResult_ = PageMemo("mmResult", tsFinish());
  finish->addWidget(mmResult_, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] { pageShown(); });
}

TfrmOrderWizard::~TfrmOrderWizard() {
  delete dbgOrderType_;
  dbgOrderType_ = nullptr;
}

void TfrmOrderWizard::FormCreate() {
  wizards::TfrmTemplateWizardSmall::FormCreate();
  // The picture of "Накази", as the order editor it opens.
  if (dmImages && dmImages->ilMain) setWindowIcon(dmImages->ilMain->Icon(shell::imgOrders));
  imgWizard()->SetResourseName("WIZ_S6");
  SetShowResultPage(false);
  dtpOrder_->setDate(QDate::currentDate());
  odsOrderType_->Open();
  RefreshButtons();
}

void TfrmOrderWizard::pageShown() {
  if (ActivePage() == tsStart() && !odsOrderType_->Active()) odsOrderType_->Open();
  if (ActivePage() == tsDetails_) {
    detailsReady_ = !teNumber_->text().isEmpty() && !teSeries_->text().isEmpty();
  }
  if (ActivePage() == tsFinish()) summary();
  RefreshButtons();
}

void TfrmOrderWizard::textsChanged() {
  detailsReady_ = !teNumber_->text().isEmpty() && !teSeries_->text().isEmpty() &&
                  !teName_->text().isEmpty();
  RefreshButtons();
}

void TfrmOrderWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardSmall::RefreshButtons();
  if (ActivePage() == tsStart())
    btnNext()->setEnabled(odsOrderType_->Active() && !odsOrderType_->IsEmpty());
  else if (ActivePage() == tsDetails_)
    btnNext()->setEnabled(detailsReady_);
  if (!lblRequired_) return;
  QStringList missing;
  if (teNumber_->text().isEmpty()) missing << "номер наказу";
  if (teSeries_->text().isEmpty()) missing << "серію наказу";
  if (teName_->text().isEmpty()) missing << "назву наказу";
  lblRequired_->setText(ActivePage() == tsDetails_ && !btnNext()->isEnabled() && !missing.isEmpty()
                            ? "Щоб перейти далі, заповніть " + missing.join(", ") + "."
                            : QString("* — обов'язкові поля."));
}

int TfrmOrderWizard::GetNextPage(int index) {
  if (ActivePage() == tsStart()) {
    if (!odsOrderType_->Active() || odsOrderType_->IsEmpty()) return index;
    typeId_ = odsOrderType_->FieldByName("ORDER_TYPE_ID")->AsString();
    typeName_ = odsOrderType_->FieldByName("ORDER_TYPE_NAME")->AsString();
  }
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

void TfrmOrderWizard::summary() {
  mmResult_->setPlainText(
      QString("\r\nВ системі буде сформовано %1 наказ \r\nНазва: \"%2\"\r\nНомер: \"%3\"\r\n"
              "Серія: \"%4\"\r\nДата створення: \"%5\"")
          .arg(dbcbInternal_->isChecked() ? "внутрішній" : "", teName_->text(),
               teNumber_->text(), teSeries_->text(), dtpOrder_->date().toString("dd.MM.yyyy")));
}

void TfrmOrderWizard::FinishWizard() {
  IsFinished = false;
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  if (!order->Active()) {
    // Opened only to insert the one record.
    order->SetVariable("ORDER_ID", QString());
    order->Open();
  }
  if (order->state() != ora::TOracleDataSet::dsInsert &&
      order->state() != ora::TOracleDataSet::dsEdit)
    order->Insert();
  order->FieldByName("ORDER_NUMBER")->SetValue(teNumber_->text());
  order->FieldByName("ORDER_SERIES")->SetValue(teSeries_->text());
  order->FieldByName("ORDER_DATE")->SetValue(QDateTime(dtpOrder_->date(), QTime(0, 0)));
  order->FieldByName("ORDER_DESCR")->SetValue(teName_->text());
  order->FieldByName("IS_TEMPLATE")->SetValue(0);
  order->FieldByName("IS_INTERNAL")->SetValue(dbcbInternal_->isChecked() ? 1 : 0);
  order->FieldByName("ORDER_TYPE_ID")->SetValue(typeId_);
  // The names the record shows (the server keeps the ids).
  order->FieldByName("ORDER_TYPE_NAME")->SetValue(typeName_);
  order->FieldByName("ORDER_STATE_NAME")->SetValue(QStringLiteral("Готується"));
  order->Post();
  // A refused insert stays in the wizard, on its finish page, for another try.
  if (!ApplyUpdatesWithMessage({order}, true, true)) return;
  createdId_ = order->FieldByName("ORDER_ID")->AsString();
  IsFinished = true;
  hide();
  OrderExecute(createdId_);
  CompleteWizard();
}

void OrderWizardExecute() {
  if (!OrderRights().prepare) {
    klarn::MessageDlg("Створювати накази можуть лише користувачі з правом \"Підготовка "
                      "наказів\".",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  std::unique_ptr<TfrmOrderWizard> wizard(forms::CreateForm<TfrmOrderWizard>());
  wizard->ShowModal();
}

} // namespace orders
