// The model of the users' administration: the rights of one user or group on the program's
// operations, read into a dataset and written back change by change through
// pck_user_management_shared; the membership of a user in groups; the dependencies between
// operations and the propagation of a change along the tree and along them; the making of a
// new account on the server. The rights and membership dialogs drive it.
#pragma once

#include <memory>

#include <QListWidget>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariantList>

#include "OracleDataSet.h"

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

class TUserPrivsTreeBuilder;

// The account whose rights are edited.
struct TUserPrivilegesParams {
  ora::TOracleSession* Session = nullptr;
  QString Key;    // user_usergroup_id
  QString Name;   // the login
  int Kind = 1;   // 1 user, 0 group
};

struct TUserOrGroupInitRec {
  ora::TOracleDataSet* DataSet = nullptr;  // reads the account's row by :USER_USERGROUP_ID
  QString Key;
  bool IsUser = true;
};

struct TUserOrGroupInfoRec {
  QString Key;
  bool IsUser = true;
};

struct TUserOrGroupCreateRec {
  QString Key;
  QString Login;
  bool IsUser = true;
  QString Password;  // a user's; it leaves this side only as its SCRAM verifier
};

// Which operations an operation depends on (its masters) and which depend on it (its slaves).
class IOperationDependencies {
 public:
  virtual ~IOperationDependencies() = default;
  virtual QStringList Masters(const QString& operationId) const = 0;
  virtual QStringList Slaves(const QString& operationId) const = 0;
};

// A dataset of one account's operations, with cached updates that its ApplyRecord writes
// through the server's routines.
class TBaseUserOperations : public ora::TOracleDataSet {
  Q_OBJECT

 public:
  TBaseUserOperations(QObject* owner, const TUserPrivilegesParams& params);
  const TUserPrivilegesParams& Params() const { return params_; }

 protected:
  virtual QString GetSelectSQL() const { return {}; }
  // Writes the current logged change; the base writes nothing.
  virtual void ApplyRecord(QChar action, bool& applied);
  // Runs a block of the server's routines with its values bound.
  void RunScript(const QString& block, const QStringList& names, const QVariantList& values);

  TUserPrivilegesParams params_;
};

// A user's rights: for each operation the access he has (IS_ACCESS, as read in IS_ACCESS_OLD),
// whether he has an own record (IS_USER_OPERATION), whether he is a member of a group
// (IS_GROUP_OPER_ALSO).
class TUserPrivileges : public TBaseUserOperations {
  Q_OBJECT

 public:
  TUserPrivileges(QObject* owner, const TUserPrivilegesParams& params);

 protected:
  QString GetSelectSQL() const override;
  void ApplyRecord(QChar action, bool& applied) override;
  // The block of the action "ins", "upd" or "del".
  virtual QString GetApplyScript(const QString& action) const;
  void runAction(const QString& action, int access);
};

// A group's rights: a group keeps records for allowed operations only.
class TGroupPrivileges : public TUserPrivileges {
  Q_OBJECT

 public:
  TGroupPrivileges(QObject* owner, const TUserPrivilegesParams& params);

 protected:
  QString GetSelectSQL() const override;
  void ApplyRecord(QChar action, bool& applied) override;
};

// The groups a user belongs to (IS_EXISTS, as read in IS_EXISTS_OLD), one row per group.
class TSubmitUserToGroup : public TGroupPrivileges {
  Q_OBJECT

 public:
  TSubmitUserToGroup(QObject* owner, const TUserPrivilegesParams& params);

  // Groups without the user into the first list, groups with him into the second; each item
  // keeps the group's key (Qt::UserRole).
  void FillLists(QListWidget* withoutUser, QListWidget* withUser);
  void SetMembership(bool member, const QString& groupKey);
  // Writes every change and commits, or nothing: false when a change was refused (the user is
  // told which) or the apply failed; the changes then stay for another try.
  bool Save();

 protected:
  QString GetSelectSQL() const override;
  void ApplyRecord(QChar action, bool& applied) override;
};

// The dependencies between operations, read once.
class TDependOperAccessController : public TBaseUserOperations, public IOperationDependencies {
  Q_OBJECT

 public:
  TDependOperAccessController(QObject* owner, const TUserPrivilegesParams& params);
  QStringList Masters(const QString& operationId) const override;
  QStringList Slaves(const QString& operationId) const override;

 protected:
  QString GetSelectSQL() const override;

 private:
  void load();
  QMultiHash<QString, QString> masters_;  // slave -> master
  QMultiHash<QString, QString> slaves_;   // master -> slave
};

// Allows the operation of the node, its ancestors up to the group node and every operation
// it depends on (and theirs). Each operation is handled once, so a cycle ends.
void SetAllowed(QTreeWidgetItem* node, int access, const IOperationDependencies& dependencies);
// Denies (0) or clears (2) the operation of the node, its whole subtree and every operation
// that depends on it (and theirs). Each operation is handled once, so a cycle ends.
void SetDeniedOrCleared(QTreeWidgetItem* node, int access,
                        const IOperationDependencies& dependencies);

// The rights of one account on its tree view: built, changed in the tree, saved.
class TUserPrivsManager {
 public:
  TUserPrivsManager(QTreeWidget* tree, const TUserPrivilegesParams& params);
  ~TUserPrivsManager();

  void BuildTree();
  // Copies the tree into the dataset (refusing to take administration from the last
  // administrator) and writes it in one transaction; false when nothing was saved.
  bool Save();
  // Changes the server refused stay pending, for the user to see until he reads anew.
  bool UpdatesPending() const { return rights_ && rights_->UpdatesPending(); }

  TDependOperAccessController* Dependencies() const { return dependencies_.get(); }
  TUserPrivileges* Rights() const { return rights_.get(); }
  const TUserPrivilegesParams& Params() const { return params_; }

 private:
  bool SyncFromTree();

  QTreeWidget* tree_;
  TUserPrivilegesParams params_;
  std::unique_ptr<TDependOperAccessController> dependencies_;
  std::unique_ptr<TUserPrivileges> rights_;
  std::unique_ptr<TUserPrivsTreeBuilder> builder_;
};

// Makes the account on the server (a user with its login role and password, or a group); true
// when it was made. Server errors pass on.
bool AddUserOrGroup(const TUserOrGroupCreateRec& account, ora::TOracleSession* session = nullptr);

} // namespace shell
