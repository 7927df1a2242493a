#include "fAskDate.h"

#include <memory>

#include <QDateEdit>
#include <QLabel>

#include "uUtils.h"

namespace controls {

TfrmAskDate::TfrmAskDate(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName("frmAskDate");
  lblDate_ = new QLabel(ClientArea());
  lblDate_->setObjectName("lblDate");
  lblDate_->setGeometry(8, 8, 211, 16);
  dcbDate_ = new QDateEdit(ClientArea());
  dcbDate_->setObjectName("dcbDate");
  dcbDate_->setDisplayFormat(util::ShortDateFormat);
  dcbDate_->setCalendarPopup(true);
  dcbDate_->setGeometry(8, 28, 211, 22);
  ClientArea()->setFixedSize(227, 105 - pnlFooter()->height());
}

void TfrmAskDate::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  dcbDate_->setDate(QDate::currentDate());
  setFixedSize(sizeHint());
  dcbDate_->setFocus();
}

int AskDate(const QString& caption, const QString& label, QDate& date) {
  std::unique_ptr<TfrmAskDate> form(forms::CreateForm<TfrmAskDate>());
  form->SetBaseCaption(caption);
  form->lblDate()->setText(label);
  const int result = form->ShowModal();
  date = form->dcbDate()->date();
  return result;
}

} // namespace controls
