// The account editor "Обліковий запис <login>": the remark and the active flag of a user or
// group, and the dialogs of its password, groups and rights. The product's editor also keeps
// the holder's short name and, in a school, the employee the user is.
#pragma once

#include <QGroupBox>
#include <QPlainTextEdit>

#include <memory>

#include "cUMUserUserGroupInfo.h"
#include "fTemplateEditor.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace shell {

class TfrmUMUserPrivTemplEditor : public grids::TfrmTemplateEditor {
  Q_OBJECT

 public:
  explicit TfrmUMUserPrivTemplEditor(QWidget* parent = nullptr);
  ~TfrmUMUserPrivTemplEditor() override;

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QLineEdit* dbeUserName;
  QPlainTextEdit* dbmComments;
  QCheckBox* dbcbIsUserActive;
  forms::TTBItemContainer* bicContainer;
  forms::TTBItem* biSave;
  forms::TTBItem* biChangePassword;
  forms::TTBItem* biAccessOperation;
  forms::TTBItem* biSubmitToGroup;
  ora::TOracleDataSetEx* odsUser;

  virtual void ShowUserItems(bool isUser);
  virtual void LoadAccount(const QString& key);
  virtual std::shared_ptr<IUserUserGroupInfo> CreateAccountObject(
      const TUserOrGroupInitRec& init);

  // Reads the account and makes its account object (icon from the item).
  void Initialize(QAction* item, const TUserOrGroupInfoRec& account);
  IUserUserGroupInfo* Account() const { return account_.get(); }
  QString AccountKey() const { return key_; }

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void FormCreate() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;

 protected:
  // The datasets that hold the account's unsaved changes.
  virtual bool HasChanges() const;
  virtual void ApplyChanges();

  QString key_;
  bool isUser_ = true;
  std::shared_ptr<IUserUserGroupInfo> account_;
};

class TfrmUMUserPrivilegesEditor : public TfrmUMUserPrivTemplEditor {
  Q_OBJECT

 public:
  explicit TfrmUMUserPrivilegesEditor(QWidget* parent = nullptr);
  ~TfrmUMUserPrivilegesEditor() override;

  QWidget* pnlFIO;
  QLineEdit* dbeFIO;
  QWidget* tsEmployee;
  QLabel* lblLastName;
  QLabel* lblFirstName;
  QLabel* lblMiddleName;
  forms::TTBItem* biSelectEmployee;
  forms::TTBItem* biClearEmployee;
  forms::TTBItem* biShowEmployee;
  ora::TOracleDataSet* odsUserEmployee;

  void ShowUserItems(bool isUser) override;
  void LoadAccount(const QString& key) override;
  std::shared_ptr<IUserUserGroupInfo> CreateAccountObject(
      const TUserOrGroupInitRec& init) override;
  void RefreshItemsState() override;

  void SelectEmployee();
  void ClearEmployee();
  void ShowEmployee();
  // Whether the employee page and its items are offered: a user, in a school, with the
  // staff records' picker there.
  bool EmployeeLinkOffered() const { return employeeLink_; }

 private:
  void openEmployee(const QVariant& employeeId);
  void showEmployee();

  bool notSchool_ = false;
  bool employeeLink_ = false;
};

void UserPrivTemplEditorExecute(QAction* item, const TUserOrGroupInfoRec& account);
void UserPrivilegesEditorExecute(QAction* item, const TUserOrGroupInfoRec& account);

} // namespace shell
