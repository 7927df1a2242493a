#include "cUMUserPrivileges.h"

#include <QListWidget>
#include <QSet>
#include <QTreeWidget>

#include "PasswordVerifier.h"
#include "cRightsTreeBuilder.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uUMShared.h"

namespace shell {

namespace {

// The operations in tree order: roots first, every operation right after its parent's
// subtree begins (siblings by their ids).
const char kTreeCTE[] =
    "with recursive tree as ("
    "select o.operation_id, 1 lvl, array[o.operation_id] path from um_operation o "
    "where o.par_operation_id is null "
    "union all "
    "select o.operation_id, t.lvl + 1, t.path || o.operation_id from um_operation o "
    "join tree t on o.par_operation_id = t.operation_id) ";

// A user's access: an own record decides; without one an allowing group gives 1; without
// that a member of a group sees 0 and a user without groups 2 (not set).
const char kUserRightsSQL[] =
    "select o.operation_id, o.par_operation_id, o.operation_name, o.operation_group_id, "
    "og.operation_group_name, t.lvl, a.is_access, a.is_access is_access_old, "
    "a.is_user_operation, a.is_group_oper_also, "
    "pck_user_management_shared.operation_version(:user_usergroup_id, o.operation_id) "
    "row_version "
    "from tree t join um_operation o on o.operation_id = t.operation_id "
    "left join um_operation_group og on og.operation_group_id = o.operation_group_id "
    "cross join lateral (select "
    "case when g.v = 2 and u.v = 3 then case when m.member then 0 else 2 end "
    "when g.v >= u.v then u.v else g.v end is_access, "
    "case when u.v <> 3 then 1 else 0 end is_user_operation, "
    "case when m.member then 1 else 0 end is_group_oper_also "
    "from (select coalesce(min(coalesce(go.is_access, 2)), 2) v from um_user_group ug "
    "join um_valid_user_operation go on go.user_usergroup_id = ug.user_par_group_id "
    "where ug.user_usergroup_id = :user_usergroup_id and go.operation_id = o.operation_id) g, "
    "(select coalesce((select uo.is_access from um_valid_user_operation uo "
    "where uo.user_usergroup_id = :user_usergroup_id and uo.operation_id = o.operation_id), "
    "3) v) u, "
    "(select exists (select from um_user_group ug "
    "where ug.user_usergroup_id = :user_usergroup_id) member) m) a "
    "order by t.path";

const char kGroupRightsSQL[] =
    "select o.operation_id, o.par_operation_id, o.operation_name, o.operation_group_id, "
    "og.operation_group_name, t.lvl, coalesce(go.is_access, 0) is_access, "
    "coalesce(go.is_access, 0) is_access_old, 0 is_user_operation, 1 is_group_oper_also, "
    "go.xmin::text row_version "
    "from tree t join um_operation o on o.operation_id = t.operation_id "
    "left join um_operation_group og on og.operation_group_id = o.operation_group_id "
    "left join um_valid_user_operation go on go.operation_id = o.operation_id "
    "and go.user_usergroup_id = :user_usergroup_id "
    "order by t.path";

const char kMembershipSQL[] =
    "select uvu.user_usergroup_id, uvu.login, m.is_exists, m.is_exists is_exists_old "
    "from um_valid_user uvu cross join lateral (select case when exists (select from "
    "um_user_group uug where uug.user_par_group_id = uvu.user_usergroup_id "
    "and uug.user_usergroup_id = :user_usergroup_id) then 1 else 0 end is_exists) m "
    "where uvu.is_user = 0 order by uvu.login";

const char kDependenciesSQL[] =
    "select udo.slave_operation_id, udo.master_operation_id from um_dependent_operation udo";

const char kInsertRight[] =
    "begin\r\n  pck_user_management_shared.ins_um_valid_user_operation(\r\n"
    "    o_doa__rowid => :rowid_,\r\n    i_user_usergroup_id => :user_usergroup_id,\r\n"
    "    i_operation_id => :operation_id,\r\n    i_is_access => :is_access,\r\n"
    "    i_row_version => :row_version);\r\nend;";
const char kUpdateRight[] =
    "begin\r\n  pck_user_management_shared.upd_um_valid_user_operation(\r\n"
    "    i_user_usergroup_id => :user_usergroup_id,\r\n    i_operation_id => :operation_id,\r\n"
    "    i_is_access => :is_access,\r\n    i_row_version => :row_version);\r\nend;";
const char kDeleteRight[] =
    "begin\r\n  pck_user_management_shared.del_um_valid_user_operation(\r\n"
    "    i_user_usergroup_id => :user_usergroup_id,\r\n    i_operation_id => :operation_id,"
    "\r\n    i_row_version => :row_version);\r\nend;";
const char kInsertMember[] =
    "begin\r\n  pck_user_management_shared.ins_um_user_group(\r\n    o_doa__rowid => :rowid_,\r\n"
    "    i_user_usergroup_id => :user_usergroup_id,\r\n"
    "    i_user_par_group_id => :user_par_group_id);\r\nend;";
const char kDeleteMember[] =
    "begin\r\n  pck_user_management_shared.del_um_user_group(\r\n"
    "    i_user_usergroup_id => :user_usergroup_id,\r\n"
    "    i_user_par_group_id => :user_par_group_id);\r\nend;";

const char kAddUser[] =
    "begin\r\npck_um_admin_shared.add_user(\r\n  i_login => :login,\r\n"
    "  i_new_password => :new_password,\r\n  i_comments => NULL,\r\n  i_is_user_active => 1,\r\n"
    "  i_user_usergroup_id => :user_usergroup_id,\r\n  i_is_user => :is_user\r\n  );\r\nend;";

int intField(const ora::TOracleDataSet* ds, const char* name) {
  return int(ds->FieldByName(name)->AsInteger());
}

} // namespace

// ---- TBaseUserOperations ---------------------------------------------------------------------

TBaseUserOperations::TBaseUserOperations(QObject* owner, const TUserPrivilegesParams& params)
    : ora::TOracleDataSet(owner), params_(params) {
  Session = params.Session;
  CachedUpdates = true;
  CommitOnPost = false;
  QueryAllRecords = true;
  DeclareVariable("user_usergroup_id", ora::VarType::String);
  SetVariable("user_usergroup_id", params.Key);
  OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied, QString&) {
    ApplyRecord(action, applied);
  };
}

void TBaseUserOperations::ApplyRecord(QChar, bool& applied) { applied = false; }

void TBaseUserOperations::RunScript(const QString& block, const QStringList& names,
                                    const QVariantList& values) {
  OraQueryExecute(block, names, Session, values);
}

// ---- TUserPrivileges -------------------------------------------------------------------------

TUserPrivileges::TUserPrivileges(QObject* owner, const TUserPrivilegesParams& params)
    : TBaseUserOperations(owner, params) {
  SQL = QStringList{TUserPrivileges::GetSelectSQL()};
}

QString TUserPrivileges::GetSelectSQL() const {
  return QString::fromUtf8(kTreeCTE) + QString::fromUtf8(kUserRightsSQL);
}

QString TUserPrivileges::GetApplyScript(const QString& action) const {
  if (action == "ins") return QString::fromUtf8(kInsertRight);
  if (action == "upd") return QString::fromUtf8(kUpdateRight);
  return QString::fromUtf8(kDeleteRight);
}

void TUserPrivileges::runAction(const QString& action, int access) {
  const QString operation = FieldByName("OPERATION_ID")->AsString();
  // The account's record of the operation as the dialog read it (null: it had none); the
  // server refuses the write when another administrator changed it meanwhile.
  const QVariant version = FieldByName("ROW_VERSION")->OldValue();
  if (action == "ins")
    RunScript(GetApplyScript(action),
              {"rowid_", "user_usergroup_id", "operation_id", "is_access", "row_version"},
              {QVariant(), params_.Key, operation.toInt(), access, version});
  else if (action == "upd")
    RunScript(GetApplyScript(action),
              {"user_usergroup_id", "operation_id", "is_access", "row_version"},
              {params_.Key, operation.toInt(), access, version});
  else
    RunScript(GetApplyScript(action), {"user_usergroup_id", "operation_id", "row_version"},
              {params_.Key, operation.toInt(), version});
}

void TUserPrivileges::ApplyRecord(QChar action, bool& applied) {
  applied = true;
  if (action != 'U') return;
  const int oldAccess = intField(this, "IS_ACCESS_OLD");
  const int access = intField(this, "IS_ACCESS");
  const bool ownRecord = intField(this, "IS_USER_OPERATION") == 1;
  if ((oldAccess == oaDenied && access == oaAllowed) ||
      (oldAccess == oaAllowed && access == oaDenied))
    runAction(ownRecord ? "upd" : "ins", access);
  else if (oldAccess == oaNotSet && (access == oaDenied || access == oaAllowed))
    runAction("ins", access);
  else if ((oldAccess == oaDenied || oldAccess == oaAllowed) && access == oaNotSet)
    runAction("del", access);
}

// ---- TGroupPrivileges ------------------------------------------------------------------------

TGroupPrivileges::TGroupPrivileges(QObject* owner, const TUserPrivilegesParams& params)
    : TUserPrivileges(owner, params) {
  SQL = QStringList{TGroupPrivileges::GetSelectSQL()};
}

QString TGroupPrivileges::GetSelectSQL() const {
  return QString::fromUtf8(kTreeCTE) + QString::fromUtf8(kGroupRightsSQL);
}

void TGroupPrivileges::ApplyRecord(QChar action, bool& applied) {
  applied = true;
  if (action != 'U') return;
  const int oldAccess = intField(this, "IS_ACCESS_OLD");
  const int access = intField(this, "IS_ACCESS");
  if (oldAccess == oaDenied && access == oaAllowed)
    runAction("ins", oaAllowed);
  else if (oldAccess == oaAllowed && access == oaDenied)
    runAction("del", oaDenied);
}

// ---- TSubmitUserToGroup ----------------------------------------------------------------------

TSubmitUserToGroup::TSubmitUserToGroup(QObject* owner, const TUserPrivilegesParams& params)
    : TGroupPrivileges(owner, params) {
  SQL = QStringList{TSubmitUserToGroup::GetSelectSQL()};
}

QString TSubmitUserToGroup::GetSelectSQL() const { return QString::fromUtf8(kMembershipSQL); }

void TSubmitUserToGroup::FillLists(QListWidget* withoutUser, QListWidget* withUser) {
  if (!Active()) Open();
  withoutUser->clear();
  withUser->clear();
  for (First(); !Eof(); Next()) {
    auto* item = new QListWidgetItem(FieldByName("LOGIN")->AsString());
    item->setData(Qt::UserRole, FieldByName("USER_USERGROUP_ID")->AsString());
    (intField(this, "IS_EXISTS") == 1 ? withUser : withoutUser)->addItem(item);
  }
  First();
}

void TSubmitUserToGroup::SetMembership(bool member, const QString& groupKey) {
  if (!Locate("USER_USERGROUP_ID", {groupKey})) return;
  Edit();
  FieldByName("IS_EXISTS")->SetValue(member ? 1 : 0);
  Post();
}

void TSubmitUserToGroup::ApplyRecord(QChar action, bool& applied) {
  applied = true;
  if (action != 'U') return;
  const int exists = intField(this, "IS_EXISTS");
  const int existed = intField(this, "IS_EXISTS_OLD");
  const QString group = FieldByName("USER_USERGROUP_ID")->AsString();
  const QString groupName = FieldByName("LOGIN")->AsString();
  // One refused change undoes the whole save (EAbort rolls the transaction back); the user is
  // told which change it was and keeps his changes in the dialog.
  const auto refuse = [](const QString& text, const QString& details) {
    klarn::ShowError(QStringLiteral("Включення в групу"), text, details);
    throw ora::EAbort();
  };
  const auto run = [&](const QString& sql, const QStringList& names, const QVariantList& values,
                       const QString& change) {
    try {
      RunScript(sql, names, values);
    } catch (const ora::EOracleError& e) {
      if (ora::IsConnectionLostCode(e.ErrorCode())) throw;
      QString reason;
      GetDatabaseErrorText(e, reason);
      refuse(change + QStringLiteral("\r\n") + reason, e.fullText());
    }
  };
  if (exists == 1 && existed == 0) {
    run(QString::fromUtf8(kInsertMember), {"rowid_", "user_usergroup_id", "user_par_group_id"},
        {QVariant(), params_.Key, group},
        QString("Не вдалося включити користувача \"%1\" до групи \"%2\". Жодну зміну не "
                "збережено.")
            .arg(params_.Name, groupName));
  } else if (exists == 0 && existed == 1) {
    if (IsLastAdministrator(group, {1}, cmLeaveGroup, Session)) {
      klarn::MessageDlg(QString("Увага! Не можна виключити користувача \"%1\"\r\nіз групи "
                                "\"%2\", яка є останньою з правами адміністратора")
                            .arg(params_.Name, groupName),
                        klarn::mtWarning, {klarn::mbOK});
      throw ora::EAbort();
    }
    run(QString::fromUtf8(kDeleteMember), {"user_usergroup_id", "user_par_group_id"},
        {params_.Key, group},
        QString("Не вдалося виключити користувача \"%1\" із групи \"%2\". Жодну зміну не "
                "збережено.")
            .arg(params_.Name, groupName));
  }
}

bool TSubmitUserToGroup::Save() {
  bool applied = false;
  try {
    applied = ApplyUpdatesWithMessage({this}, true);
  } catch (const ora::EAbort&) {
    // A refused change, shown already: nothing was written.
    applied = false;
  }
  RefreshAdminUsers();
  return applied;
}

// ---- TDependOperAccessController -------------------------------------------------------------

TDependOperAccessController::TDependOperAccessController(QObject* owner,
                                                         const TUserPrivilegesParams& params)
    : TBaseUserOperations(owner, params) {
  SQL = QStringList{TDependOperAccessController::GetSelectSQL()};
  ReadOnly = true;
  AfterOpen = [this](ora::TOracleDataSet*) { load(); };
}

QString TDependOperAccessController::GetSelectSQL() const {
  return QString::fromUtf8(kDependenciesSQL);
}

void TDependOperAccessController::load() {
  masters_.clear();
  slaves_.clear();
  for (First(); !Eof(); Next()) {
    const QString slave = FieldByName("SLAVE_OPERATION_ID")->AsString();
    const QString master = FieldByName("MASTER_OPERATION_ID")->AsString();
    masters_.insert(slave, master);
    slaves_.insert(master, slave);
  }
  First();
}

QStringList TDependOperAccessController::Masters(const QString& operationId) const {
  return masters_.values(operationId);
}

QStringList TDependOperAccessController::Slaves(const QString& operationId) const {
  return slaves_.values(operationId);
}

// ---- propagation -----------------------------------------------------------------------------

namespace {

void setAccess(QTreeWidgetItem* node, int access) {
  NodeInfo(node)->SetAccess(access);
  SetNodeImage(node, AccessImage(access));
}

void allow(QTreeWidgetItem* node, const IOperationDependencies& dependencies,
           QSet<QString>& visited) {
  TTreeNodeInfo* info = NodeInfo(node);
  if (!info || visited.contains(info->Key)) return;
  visited.insert(info->Key);
  setAccess(node, oaAllowed);
  for (const QString& master : dependencies.Masters(info->Key))
    if (QTreeWidgetItem* masterNode = FindOperationNode(node->treeWidget(), master))
      allow(masterNode, dependencies, visited);
  // The parent, unless it is the group node at the top.
  if (QTreeWidgetItem* parent = node->parent(); parent && NodeInfo(parent))
    allow(parent, dependencies, visited);
}

void denyOrClear(QTreeWidgetItem* node, int access, const IOperationDependencies& dependencies,
                 QSet<QString>& visited) {
  TTreeNodeInfo* info = NodeInfo(node);
  if (!info || visited.contains(info->Key)) return;
  visited.insert(info->Key);
  setAccess(node, access);
  for (const QString& slave : dependencies.Slaves(info->Key))
    if (QTreeWidgetItem* slaveNode = FindOperationNode(node->treeWidget(), slave))
      denyOrClear(slaveNode, access, dependencies, visited);
  for (int i = 0; i < node->childCount(); ++i)
    denyOrClear(node->child(i), access, dependencies, visited);
}

} // namespace

void SetAllowed(QTreeWidgetItem* node, int access, const IOperationDependencies& dependencies) {
  if (access != oaAllowed) return;
  QSet<QString> visited;
  allow(node, dependencies, visited);
}

void SetDeniedOrCleared(QTreeWidgetItem* node, int access,
                        const IOperationDependencies& dependencies) {
  if (access != oaDenied && access != oaNotSet) return;
  QSet<QString> visited;
  denyOrClear(node, access, dependencies, visited);
}

// ---- TUserPrivsManager -----------------------------------------------------------------------

TUserPrivsManager::TUserPrivsManager(QTreeWidget* tree, const TUserPrivilegesParams& params)
    : tree_(tree), params_(params) {
  dependencies_ = std::make_unique<TDependOperAccessController>(nullptr, params);
  dependencies_->Open();
  if (params.Kind == 1)
    rights_ = std::make_unique<TUserPrivileges>(nullptr, params);
  else if (params.Kind == 0)
    rights_ = std::make_unique<TGroupPrivileges>(nullptr, params);
  if (rights_) builder_ = std::make_unique<TUserPrivsTreeBuilder>(tree, rights_.get());
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TUserPrivsManager::~TUserPrivsManager() = default;

void TUserPrivsManager::BuildTree() {
  if (builder_) builder_->Build();
}

bool TUserPrivsManager::SyncFromTree() {
  TUserPrivileges* ds = rights_.get();
  // "Адміністрування" is refused first and written last: an administrator who gives up his own
  // right may still write his other changes before it goes.
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (ds->FieldByName("OPERATION_ID")->AsString() != "1") continue;
    QTreeWidgetItem* node = FindOperationNode(tree_, "1");
    const int access = node ? NodeInfo(node)->Access() : oaAllowed;
    if ((access == oaDenied || access == oaNotSet) &&
        intField(ds, "IS_ACCESS_OLD") == oaAllowed &&
        IsLastAdministrator(params_.Key, {1}, cmChangeRight, params_.Session)) {
      klarn::MessageDlg(
          params_.Kind == 1
              ? QString("Увага! Не можна заборонити чи зняти операцію \"Адміністрування\"\r\nу "
                        "користувача \"%1\", який є останнім з правами адміністратора")
                    .arg(params_.Name)
              : QString("Увага! Не можна заборонити чи зняти операцію \"Адміністрування\"\r\nу "
                        "групи \"%1\", яка є останньою з правами адміністратора\r\nі до якої "
                        "входять користувачі")
                    .arg(params_.Name),
          klarn::mtWarning, {klarn::mbOK});
      return false;
    }
  }
  for (const bool administration : {false, true}) {
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const QString operation = ds->FieldByName("OPERATION_ID")->AsString();
      if ((operation == "1") != administration) continue;
      QTreeWidgetItem* node = FindOperationNode(tree_, operation);
      if (!node) continue;
      const int access = NodeInfo(node)->Access();
      if (intField(ds, "IS_ACCESS") != access) {
        ds->Edit();
        ds->FieldByName("IS_ACCESS")->SetValue(access);
        ds->Post();
      }
    }
  }
  return true;
}

bool TUserPrivsManager::Save() {
  if (!rights_) return false;
  if (!SyncFromTree()) {
    rights_->CancelUpdates();
    return false;
  }
  const bool applied = ApplyUpdatesWithMessage({rights_.get()}, true);
  RefreshAdminUsers();
  return applied;
}

// ---- AddUserOrGroup --------------------------------------------------------------------------

bool AddUserOrGroup(const TUserOrGroupCreateRec& account, ora::TOracleSession* session) {
  if (!session) session = dmMain->ossnMain;
  // The password leaves this side only as its verifier: no statement or log holds it.
  const QString verifier =
      account.IsUser ? ora::ScramPasswordVerifier(account.Password) : QString();
  OraQueryExecute(QString::fromUtf8(kAddUser),
                  {"login", "new_password", "user_usergroup_id", "is_user"}, session,
                  {account.Login, verifier, account.Key, account.IsUser ? 1 : 0});
  session->Commit();
  return true;
}

} // namespace shell
