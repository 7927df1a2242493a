// The accounts window "Користувачі та групи користувачів" (the product's "Групи та
// користувачі"): groups and users in the filter tree 2100; adds, edits and deletes accounts
// and opens their rights.
#pragma once

#include <QTreeWidgetItem>

#include <memory>

#include "TGDTree.h"
#include "cUMUserUserGroupInfo.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace shell {

class TfrmUMUserPrivilegesTree : public grids::TfrmTemplateTreeGridDataset {
  Q_OBJECT

 public:
  explicit TfrmUMUserPrivilegesTree(QWidget* parent = nullptr);
  ~TfrmUMUserPrivilegesTree() override;

  forms::TTBItem* biAddUserGroup;
  forms::TTBItem* biEditUserGroup;
  forms::TTBItem* biDelUserGroup;
  forms::TTBItem* biAccessOperation;
  ora::TOracleDataSet* odsUserOrGroup;

  virtual void AddAccount();
  virtual void OpenAccountEditor(QAction* item, const TUserOrGroupInfoRec& account);
  virtual bool IsLastAdminAccount(const QString& key);

  // The account of the selected node; false on a level heading or nothing.
  bool SelectedAccount(QString& key, QString& name, bool& isUser) const;
  void EditAccount();
  void DeleteAccount();
  void EditAccountPrivileges();

  void RefreshItemsState() override;
  void FormCreate() override;

 private:
  std::shared_ptr<IUserUserGroupInfo> account_;
};

class TfrmUMUserTavnPrivilegesTree : public TfrmUMUserPrivilegesTree {
  Q_OBJECT

 public:
  explicit TfrmUMUserTavnPrivilegesTree(QWidget* parent = nullptr);

  void OpenAccountEditor(QAction* item, const TUserOrGroupInfoRec& account) override;
  bool IsLastAdminAccount(const QString& key) override;
  void RefreshTree(tree::TisTree* tree) override;
  void FormCreate() override;
  // Whether the node is drawn as an administrator's.
  bool IsAdminNode(QTreeWidgetItem* node) const;
  QColor AdminColor() const;
};

// Opens the accounts window of the administration menu (or brings it to the front).
void UMUserPrivilegesTreeExecute(QAction* item);

} // namespace shell
