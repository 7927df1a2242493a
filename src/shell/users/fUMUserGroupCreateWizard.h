// The wizard "Майстер створення користувача чи групи": asks the kind of account, its name and,
// for a user, the password, checks them with the server and makes the account.
#pragma once

#include <QPlainTextEdit>
#include <QRadioButton>

#include "cUMUserPrivileges.h"
#include "fTemplateWizardSmall.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace shell {

class TfrmUMUserGroupCreateWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmUMUserGroupCreateWizard(QWidget* parent = nullptr);

  QWidget* tsUMInit;
  QRadioButton* rbUser;
  QRadioButton* rbGroup;
  QLabel* lblUserGroupName;
  QLineEdit* dbeUserGroupName;
  QLabel* lblNewPassword1;
  QLineEdit* dbeNewPassword1;
  QLabel* lblNewPassword2;
  QLineEdit* dbeNewPassword2;
  QCheckBox* chbOpenEditor;
  QPlainTextEdit* mmResult;
  QPlainTextEdit* memResult;

  const TUserOrGroupInfoRec& Result() const { return result_; }
  bool OpenEditor() const { return openEditor_; }

  void FormCreate() override;
  void RefreshButtons() override;
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void FinishWizard() override;
  void CompleteWizard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isUser() const;
  void kindChanged();
  bool checkInput();
  QString accountWord(bool accusative) const;

  TUserOrGroupCreateRec create_;
  TUserOrGroupInfoRec result_;
  bool openEditor_ = false;
};

// The character a key of the name field gives: lower-case Latin and Cyrillic letters become
// upper case; upper-case letters, "Є", "Ї", "І" and digits pass; anything else gives a null
// character (the key is dropped).
QChar UserNameKeyChar(QChar c);

// Runs the wizard; true on OK, with the new account and whether to open its editor.
bool UserGroupCreateWizardExecute(QAction* item, TUserOrGroupInfoRec& result, bool& openEditor);

} // namespace shell
