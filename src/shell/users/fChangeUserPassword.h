// The password dialog: the logged-on user's own password (the old one checked first), an
// expired password at logon (no old password), or another user's password through a server
// block. The server only ever receives the new password as a SCRAM verifier: a block gets it in
// :new_password (and the user in :user).
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "TPOK.h"

namespace ora {
class TOracleSession;
} // namespace ora

namespace shell {

class TfrmChangeOraclePassword : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  // mode 1: change with the old password; 0: without (expired password, another user).
  TfrmChangeOraclePassword(ora::TOracleSession* session, int mode, const QString& block,
                           const QString& userName, const QString& database,
                           QWidget* parent = nullptr);

  QWidget* pnlTop;
  QLabel* lblOldPassword;
  QLineEdit* etOldPassword;
  QLabel* lblNewPassword;
  QLineEdit* etNewPassword;
  QLabel* lblPassConfirm;
  QLineEdit* etPassConfirm;

  void FormCreate() override;
  // The checks and the change ("Зберегти").
  void Save();
  QString NewPassword() const { return newPassword_; }

 private:
  bool check();
  bool refuse(QLineEdit* field, const QString& message);

  ora::TOracleSession* session_;
  int mode_;
  QString block_;
  QString userName_;
  QString database_;
  QString newPassword_;
};

// Shows the dialog; klarn::mrOk with the new password when it was changed, anything else
// (the password left empty) when the user gave up or the server refused the change.
int ChangeOraclePasswordExecute(ora::TOracleSession* session, int mode, const QString& block,
                                const QString& userName, const QString& database,
                                QString& newPassword);
// The same with the old password asked unless withoutOldPassword.
int ChangeOraclePasswordExecuteEx(ora::TOracleSession* session, const QString& userName,
                                  const QString& database, const QString& block,
                                  bool withoutOldPassword, QString& newPassword);

} // namespace shell
