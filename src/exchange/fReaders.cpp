#include "fReaders.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Errors.h"
#include "Klarn.h"
#include "SmrtCard.h"

namespace exchange {

using tavn::crypto::TSCardType;
using tavn::crypto::TSmartCard;

namespace {

QLineEdit* maskedEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  // The mask shows "*" for every character, as the system's other PIN fields do.
  edit->setStyleSheet("lineedit-password-character: 42");
  return edit;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setBuddy(buddy);
  return l;
}

// A secret taken out of an edit: the edit forgets it.
std::string takeText(QLineEdit* edit) {
  std::string text = edit->text().toStdString();
  edit->clear();
  return text;
}

} // namespace

TfrmReaders::TfrmReaders(QWidget* parent, TSmartCard* owner)
    : forms::TfrmAnyForm(parent), owner_(owner) {
  setObjectName("frmReaders");
  setWindowTitle("Оберіть пристрій");
  SetPosition(forms::poScreenCenter);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  notebook = new QStackedWidget(this);
  notebook->setObjectName("notebook");

  pageDevicesWidget = new QWidget(notebook);
  pageDevicesWidget->setObjectName("pageDevices");
  listSmartCard = new QListWidget(pageDevicesWidget);
  listSmartCard->setObjectName("listSmartCard");
  auto* devicesLayout = new QVBoxLayout(pageDevicesWidget);
  devicesLayout->setContentsMargins(0, 0, 0, 0);
  devicesLayout->addWidget(listSmartCard);

  pagePINWidget = new QWidget(notebook);
  pagePINWidget->setObjectName("pagePIN");
  txtPIN = maskedEdit(pagePINWidget, "txtPIN");
  labelPIN = label(pagePINWidget, "labelPIN", "PIN код:", txtPIN);
  speedUnlock = new QToolButton(pagePINWidget);
  speedUnlock->setObjectName("speedUnlock");
  speedUnlock->setAutoRaise(true);
  speedUnlock->setText("PUK");
  speedUnlock->setToolTip("Розблокувати картку");
  txtSignPIN = maskedEdit(pagePINWidget, "txtSignPIN");
  labelSignPIN = label(pagePINWidget, "labelSignPIN", "PIN підпису:", txtSignPIN);
  auto* pinLayout = new QGridLayout(pagePINWidget);
  pinLayout->addWidget(labelPIN, 0, 0);
  pinLayout->addWidget(txtPIN, 0, 1);
  pinLayout->addWidget(speedUnlock, 0, 2);
  pinLayout->addWidget(labelSignPIN, 1, 0);
  pinLayout->addWidget(txtSignPIN, 1, 1);
  pinLayout->setRowStretch(2, 1);

  pageUnlockPinWidget = new QWidget(notebook);
  pageUnlockPinWidget->setObjectName("pageUnlockPin");
  txtPuk = maskedEdit(pageUnlockPinWidget, "txtPuk");
  txtNewPin = maskedEdit(pageUnlockPinWidget, "txtNewPin");
  txtConfirmPin = maskedEdit(pageUnlockPinWidget, "txtConfirmPin");
  auto* unlockLayout = new QGridLayout(pageUnlockPinWidget);
  unlockLayout->addWidget(label(pageUnlockPinWidget, "labelPuk", "PUK:", txtPuk), 0, 0);
  unlockLayout->addWidget(txtPuk, 0, 1);
  unlockLayout->addWidget(label(pageUnlockPinWidget, "labelNewPin", "Новий PIN:", txtNewPin), 1, 0);
  unlockLayout->addWidget(txtNewPin, 1, 1);
  unlockLayout->addWidget(
      label(pageUnlockPinWidget, "labelConfirmPin", "Новий PIN ще раз:", txtConfirmPin), 2, 0);
  unlockLayout->addWidget(txtConfirmPin, 2, 1);
  unlockLayout->setRowStretch(3, 1);

  notebook->addWidget(pageDevicesWidget);
  notebook->addWidget(pagePINWidget);
  notebook->addWidget(pageUnlockPinWidget);

  buttonOk = new QPushButton("Ok", this);
  buttonOk->setObjectName("buttonOk");
  buttonOk->setDefault(true);
  buttonCancel = new QPushButton("Відмова", this);
  buttonCancel->setObjectName("buttonCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(notebook);
  layout->addLayout(buttons);
  setFixedSize(320, 190);

  connect(buttonOk, &QPushButton::clicked, this, [this] {
    CheckOk();
    if (buttonOk->isEnabled()) SetModalResult(klarn::mrOk);
  });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { SetModalResult(klarn::mrCancel); });
  connect(listSmartCard, &QListWidget::itemSelectionChanged, this, &TfrmReaders::CheckOk);
  connect(listSmartCard, &QListWidget::itemClicked, this, &TfrmReaders::CheckOk);
  connect(listSmartCard, &QListWidget::itemDoubleClicked, this, [this] {
    CheckOk();
    if (buttonOk->isEnabled()) SetModalResult(klarn::mrOk);
  });
  for (QLineEdit* edit : {txtPIN, txtSignPIN, txtPuk, txtNewPin, txtConfirmPin}) {
    connect(edit, &QLineEdit::textChanged, this, &TfrmReaders::CheckOk);
  }
  connect(speedUnlock, &QToolButton::clicked, this, &TfrmReaders::UnlockClicked);

  // The card shapes the PIN page: the signing PIN only for cards that have one, the unlock
  // button only where the card allows it.
  const bool signPin = owner_ != nullptr && owner_->SCardType == TSCardType::sctCSK;
  txtSignPIN->setVisible(signPin);
  labelSignPIN->setVisible(signPin);
  speedUnlock->setVisible(owner_ != nullptr && owner_->EnableUnlock);
  SetActivePage(pageDevices);
}

TfrmReaders::~TfrmReaders() {
  for (QLineEdit* edit : {txtPIN, txtSignPIN, txtPuk, txtNewPin, txtConfirmPin}) edit->clear();
}

void TfrmReaders::SetActivePage(TPage page) {
  notebook->setCurrentIndex(int(page));
  switch (page) {
    case pageDevices: setWindowTitle("Перелік пристроїв"); break;
    case pagePIN: setWindowTitle("Введіть PIN"); break;
    case pageUnlockPin: setWindowTitle("Розблокування картки"); break;
  }
  CheckOk();
}

TfrmReaders::TPage TfrmReaders::ActivePage() const { return TPage(notebook->currentIndex()); }

void TfrmReaders::SetReaders(const std::vector<std::string>& readers) {
  listSmartCard->clear();
  for (const std::string& name : readers) listSmartCard->addItem(QString::fromStdString(name));
  CheckOk();
}

void TfrmReaders::CheckOk() {
  bool ok = false;
  switch (ActivePage()) {
    case pageDevices: ok = listSmartCard->currentRow() >= 0 && !listSmartCard->selectedItems().isEmpty(); break;
    case pagePIN:
      ok = !txtPIN->text().isEmpty() && (txtSignPIN->isHidden() || !txtSignPIN->text().isEmpty());
      break;
    case pageUnlockPin:
      ok = !txtPuk->text().isEmpty() && !txtNewPin->text().isEmpty() &&
           !txtConfirmPin->text().isEmpty() && txtNewPin->text() == txtConfirmPin->text();
      break;
  }
  buttonOk->setEnabled(ok);
}

void TfrmReaders::showEvent(QShowEvent* event) {
  forms::TfrmAnyForm::showEvent(event);
  CheckOk();
  switch (ActivePage()) {
    case pageDevices: listSmartCard->setFocus(); break;
    case pagePIN: txtPIN->setFocus(); break;
    case pageUnlockPin: txtPuk->setFocus(); break;
  }
}

void TfrmReaders::UnlockClicked() {
  if (owner_ == nullptr) return;
  try {
    if (owner_->Connect(-1)) owner_->UnlockCardDialog();
  } catch (const tavn::crypto::EKovrelException& e) {
    klarn::MessageDlg(QString::fromStdString(e.what()), klarn::mtError, {klarn::mbOK});
  }
  txtPIN->setFocus();
}

// --- The card's questions ---------------------------------------------------------------------

void InstallSmartCardDialogs() {
  tavn::crypto::TSmartCardHooks hooks;
  hooks.SelectReader = [](TSmartCard& card, const std::string& caption,
                          const std::vector<std::string>& readers) {
    std::unique_ptr<TfrmReaders> form(forms::CreateForm<TfrmReaders>(nullptr, &card));
    form->SetReaders(readers);
    form->SetActivePage(TfrmReaders::pageDevices);
    if (!caption.empty()) form->setWindowTitle(QString::fromStdString(caption));
    if (form->ShowModal() != klarn::mrOk) return -1;
    return form->listSmartCard->currentRow();
  };
  hooks.AskPIN = [](TSmartCard& card, std::string& pin, std::string& signPin) {
    std::unique_ptr<TfrmReaders> form(forms::CreateForm<TfrmReaders>(nullptr, &card));
    form->SetActivePage(TfrmReaders::pagePIN);
    form->txtPIN->setText(QString::fromStdString(pin));
    if (form->ShowModal() != klarn::mrOk) return false;
    pin = takeText(form->txtPIN);
    if (!form->txtSignPIN->isHidden()) signPin = takeText(form->txtSignPIN);
    return true;
  };
  hooks.AskUnlock = [](TSmartCard& card, std::string& puk, std::string& newPin) {
    std::unique_ptr<TfrmReaders> form(forms::CreateForm<TfrmReaders>(nullptr, &card));
    form->SetActivePage(TfrmReaders::pageUnlockPin);
    if (form->ShowModal() != klarn::mrOk) return false;
    puk = takeText(form->txtPuk);
    newPin = takeText(form->txtNewPin);
    form->txtConfirmPin->clear();
    return true;
  };
  hooks.AskOkCancel = [](const std::string& text) {
    return klarn::MessageDlg(QString::fromStdString(text), klarn::mtWarning,
                             {klarn::mbOK, klarn::mbCancel}) == klarn::mrOk;
  };
  hooks.PostToMainThread = [](std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    }
  };
  tavn::crypto::SetSmartCardHooks(std::move(hooks));
  tavn::crypto::SetSecurityMessageHandler([](std::string_view text) {
    klarn::MessageDlg(QString::fromUtf8(text.data(), qsizetype(text.size())), klarn::mtError,
                      {klarn::mbOK});
  });
}

} // namespace exchange
