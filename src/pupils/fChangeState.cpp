#include "fChangeState.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "cStrings.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uOracleDOA.h"
#include "uFormComponents.h"

namespace pupils {

namespace {

// The date edit's empty value: Delphi's zero date, below which no date is taken.
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

} // namespace

TfrmChangeState::TfrmChangeState(QWidget* parent) : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmChangeState");
  setWindowTitle("Зміна стану");
  lblState_ = new QLabel("Стан", ClientArea());
  lblState_->setGeometry(8, 8, 260, 16);
  dbcbState_ = new QComboBox(ClientArea());
  dbcbState_->setObjectName("dbcbState");
  dbcbState_->setGeometry(8, 26, 300, 22);
  lblActualFrom_ = new QLabel("Актуальний з", ClientArea());
  lblActualFrom_->setGeometry(8, 54, 260, 16);
  dbdtpActualFrom_ = new QDateTimeEdit(ClientArea());
  dbdtpActualFrom_->setObjectName("dbdtpActualFrom");
  dbdtpActualFrom_->setDisplayFormat("dd/MM/yyyy");
  dbdtpActualFrom_->setCalendarPopup(true);
  dbdtpActualFrom_->setMinimumDateTime(kZeroDate);
  dbdtpActualFrom_->setSpecialValueText(" ");
  dbdtpActualFrom_->setDateTime(kZeroDate);
  dbdtpActualFrom_->setGeometry(8, 72, 140, 22);
  lblComments_ = new QLabel("Коментар", ClientArea());
  lblComments_->setGeometry(8, 100, 260, 16);
  dbeComments_ = new QLineEdit(ClientArea());
  dbeComments_->setObjectName("dbeComments");
  dbeComments_->setMaxLength(500);
  dbeComments_->setGeometry(8, 118, 300, 22);
  ClientArea()->setFixedSize(316, 148);
  lblState_->setBuddy(dbcbState_);
  lblActualFrom_->setBuddy(dbdtpActualFrom_);
  lblComments_->setBuddy(dbeComments_);

  connect(dbcbState_, &QComboBox::currentIndexChanged, this,
          [this](int index) { stateChanged(index); });
  connect(dbdtpActualFrom_, &QDateTimeEdit::dateTimeChanged, this, [this] { refreshSave(); });
  connect(dbdtpActualFrom_, &QDateTimeEdit::editingFinished, this, [this] { actualFromExit(); });
}

void TfrmChangeState::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(2);
  setFixedSize(sizeHint());
  reactToStateChanges_ = true;
  refreshSave();
}

void TfrmChangeState::SetStates(const TStrings& dictionary) {
  QStringList names, ids;
  for (int i = 0; i < dictionary.Count(); ++i) {
    names << dictionary.Strings(i);
    ids << dictionary.Objects(i).toString();
  }
  SetStates(names, ids);
}

void TfrmChangeState::SetStates(const QStringList& names, const QStringList& ids) {
  const QScopedValueRollback<bool> quiet(reactToStateChanges_, false);
  dbcbState_->clear();
  ids_ = ids;
  dbcbState_->addItems(names);
  dbcbState_->setCurrentIndex(-1);
  refreshSave();
}

void TfrmChangeState::DeleteItemsByID(const QStringList& ids) {
  const QScopedValueRollback<bool> quiet(reactToStateChanges_, false);
  for (const QString& id : ids) {
    const int index = ids_.indexOf(id);
    if (index < 0) continue;
    ids_.removeAt(index);
    dbcbState_->removeItem(index);
  }
  refreshSave();
}

void TfrmChangeState::SetStateText(const QString& text) {
  dbcbState_->setCurrentIndex(dbcbState_->findText(text));
}

void TfrmChangeState::SetActualFrom(const QDateTime& value) {
  dbdtpActualFrom_->setDateTime(value.isValid() ? value : kZeroDate);
}

void TfrmChangeState::SetComments(const QString& text) { dbeComments_->setText(text); }

QString TfrmChangeState::ChosenKey() const {
  const int index = dbcbState_->currentIndex();
  return index >= 0 && index < ids_.size() ? ids_[index] : QString();
}

QString TfrmChangeState::StateText() const { return dbcbState_->currentText(); }

QDateTime TfrmChangeState::ActualFrom() const {
  const QDateTime value = dbdtpActualFrom_->dateTime();
  return value <= kZeroDate ? QDateTime() : value;
}

QString TfrmChangeState::Comments() const { return dbeComments_->text(); }

void TfrmChangeState::showEvent(QShowEvent* event) {
  forms::TfrmTemplatePBOkTavn::showEvent(event);
  rememberedIndex_ = dbcbState_->currentIndex() >= 0 ? dbcbState_->currentIndex()
                                                     : dbcbState_->findText("невизначений");
  refreshSave();
}

void TfrmChangeState::refreshSave() {
  bbtnSave()->setEnabled(!dbcbState_->currentText().isEmpty() && ActualFrom().isValid());
}

void TfrmChangeState::stateChanged(int index) {
  refreshSave();
  if (!reactToStateChanges_ || !attachedToClass_ || index < 0) return;
  if (ChosenKey() != QString::number(kExternalStudy)) return;
  if (klarn::MessageDlg("При зміні стану на екстернат учень буде видалений з класу та на нього\r\n"
                        " не буде діяти навчальний план цього класу. Продовжити?",
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbCancel}) ==
      klarn::mrCancel) {
    const QScopedValueRollback<bool> quiet(reactToStateChanges_, false);
    dbcbState_->setCurrentIndex(rememberedIndex_);
  }
  refreshSave();
}

void TfrmChangeState::actualFromExit() {
  const QDateTime value = dbdtpActualFrom_->dateTime();
  if (value <= kZeroDate) return;
  const QDateTime now = GetServerDateTime(dmMain->ossnMain);
  if (value > now) {
    klarn::MessageDlg("Дата початку дії не може буде більшою за поточну", klarn::mtError,
                      {klarn::mbOK});
    dbdtpActualFrom_->setDateTime(now);
  }
}

} // namespace pupils
