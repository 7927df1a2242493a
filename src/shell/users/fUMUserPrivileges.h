// The rights dialog "Права": allows, denies or clears the operations of one user or group on
// the tree of operations; the changes stay in the tree until "Зберегти".
#pragma once

#include <QMenu>
#include <QTreeWidget>

#include <memory>

#include "TPOK.h"
#include "cUMUserPrivileges.h"

class QAction;
class QMenu;
class QTreeWidget;

namespace shell {

class TfrmUMUserPrivileges : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmUMUserPrivileges(const TUserPrivilegesParams& params, QWidget* parent = nullptr);
  ~TfrmUMUserPrivileges() override;

  QTreeWidget* tvUserPrivs;
  QMenu* pmOperAccess;
  QAction* miAllow;
  QAction* miDeny;
  QAction* miClear;

  TUserPrivsManager* Manager() const { return manager_.get(); }
  // Shows or hides the menu's items for the selected node.
  void RefreshMenu();
  void SetAccess(int access);
  void Save();

  void FormCreate() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setModified(bool modified);
  bool saveChanges();

  TUserPrivilegesParams params_;
  std::unique_ptr<TUserPrivsManager> manager_;
  bool built_ = false;
};

// The modal result of the rights dialog for the account.
int UserPrivilegesModalExecute(const TUserPrivilegesParams& params);

// The information after a successful save: the account must log on again.
void ShowReconnectInformation(const TUserPrivilegesParams& params);

} // namespace shell
