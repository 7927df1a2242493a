// The logon dialog "Підключення": user name and password, the connection string shown read-only
// on demand, and whether to remember the user (name and connection, never the password).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "TPOK.h"

namespace shell {

class TfrmConnect : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmConnect(QWidget* parent = nullptr);

  QLabel* lblUserName;
  QLineEdit* etUserName;
  QLabel* lblUserPassword;
  QLineEdit* etUserPassword;
  QLabel* lblServerName;
  QLineEdit* etServer;
  QCheckBox* cbPasswordSave;

  int Mode = 0;  // kept for the caller; changes nothing in the dialog

  void FormCreate() override;
  bool FormKeyDown(QKeyEvent* event) override;

  // "Параметри >>": shows or hides the connection string.
  void ToggleServer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void updateConfirm();
};

// Shows the dialog with the given values. On "Підключити": the user name trimmed and in upper
// case, the password and the connection string trimmed, the box's state; result 0. Any other
// close: result 1, the arguments unchanged.
int ConnectDialogExecute(QString& userName, QString& password, QString& database, int mode,
                         bool& remember);

} // namespace shell
