// The membership dialog "Включення в групу": puts a user into groups or takes him out; the
// changes are written only by "Зберегти", all in one transaction or none (the dialog then says
// which change was refused and stays open), and a group moved there and back writes nothing.
#pragma once

#include <QListWidget>

#include <memory>

#include "TPOK.h"
#include "cUMUserPrivileges.h"

class QListWidget;
class QPushButton;

namespace shell {

class TfrmUMSubmitUserToGroup : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmUMSubmitUserToGroup(const TUserPrivilegesParams& params, QWidget* parent = nullptr);
  ~TfrmUMSubmitUserToGroup() override;

  QListWidget* lvNoneUserGroup;
  QListWidget* lvUserGroup;
  QPushButton* btMoveRight;
  QPushButton* btMoveLeft;
  QPushButton* btAllMoveRight;
  QPushButton* btAllMoveLeft;

  TSubmitUserToGroup* Membership() const { return membership_.get(); }
  // Moves the selected items (the first one when none is selected), or all of them.
  void MoveItems(bool toGroups, bool all);
  void Save();

  void FormCreate() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refreshButtons();
  bool saveChanges();

  TUserPrivilegesParams params_;
  std::unique_ptr<TSubmitUserToGroup> membership_;
};

int SubmitUserToGroupModalExecute(const TUserPrivilegesParams& params);

} // namespace shell
