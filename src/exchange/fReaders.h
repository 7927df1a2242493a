// TfrmReaders: the smart card's dialog of three pages: the list of readers, the PIN (and the
// signing PIN of cards that have one) and the unblocking by PUK. InstallSmartCardDialogs makes
// it the answer to the card cryptographer's questions.
#pragma once

#include <QListWidget>
#include <QStackedWidget>

#include <string>
#include <vector>

#include "fTempl.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tavn::crypto {
class TSmartCard;
}

namespace exchange {

class TfrmReaders : public forms::TfrmAnyForm {
  Q_OBJECT

 public:
  enum TPage { pageDevices = 0, pagePIN = 1, pageUnlockPin = 2 };

  // `owner`: the card the dialog asks for (its kind and EnableUnlock shape the PIN page);
  // none for a dialog on its own.
  explicit TfrmReaders(QWidget* parent = nullptr, tavn::crypto::TSmartCard* owner = nullptr);
  ~TfrmReaders() override;

  void SetActivePage(TPage page);
  TPage ActivePage() const;
  void SetReaders(const std::vector<std::string>& readers);
  // Checks whether OK may be pressed on the page shown.
  void CheckOk();

  QStackedWidget* notebook = nullptr;
  QWidget* pageDevicesWidget = nullptr;
  QWidget* pagePINWidget = nullptr;
  QWidget* pageUnlockPinWidget = nullptr;
  QListWidget* listSmartCard = nullptr;
  QLabel* labelPIN = nullptr;
  QLineEdit* txtPIN = nullptr;
  QToolButton* speedUnlock = nullptr;
  QLabel* labelSignPIN = nullptr;
  QLineEdit* txtSignPIN = nullptr;
  QLineEdit* txtPuk = nullptr;
  QLineEdit* txtNewPin = nullptr;
  QLineEdit* txtConfirmPin = nullptr;
  QPushButton* buttonOk = nullptr;
  QPushButton* buttonCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UnlockClicked();
  tavn::crypto::TSmartCard* owner_;
};

// Sets the card cryptographer's hooks to this dialog and the message dialogs, its watch's end
// to the main thread's event loop, and the cryptography's errors to the error dialog.
void InstallSmartCardDialogs();

} // namespace exchange
