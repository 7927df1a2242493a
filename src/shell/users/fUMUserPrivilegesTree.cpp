#include "fUMUserPrivilegesTree.h"

#include <QStyledItemDelegate>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fUMUserGroupCreateWizard.h"
#include "fUMUserPrivilegesEditor.h"
#include "isTree.h"
#include "libDialogs.h"
#include "uColors.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uToolbar.h"
#include "uUMShared.h"

namespace shell {

namespace {

// Every user with each group he belongs to (none: a null group), and every group.
const char kTreeSQL[] =
    "select vu.user_usergroup_id user_id, ug.user_par_group_id user_group_id "
    "from um_valid_user vu left join um_user_group ug on ug.user_usergroup_id = "
    "vu.user_usergroup_id where vu.is_user = 1 "
    "union all "
    "select null, g.user_usergroup_id from um_valid_user g where g.is_user = 0";

const char kListSQL[] =
    "select t.* from (select vu.user_usergroup_id user_id, ug.user_par_group_id user_group_id, "
    "vu.is_user, vu.login from um_valid_user vu left join um_user_group ug "
    "on ug.user_usergroup_id = vu.user_usergroup_id) t";

const char kAccountSQL[] =
    "select rowid, login, user_usergroup_id, is_user from um_valid_user "
    "where user_usergroup_id = :USER_USERGROUP_ID";

const char kDeleteSQL[] =
    "begin pck_um_admin_shared.drop_user(i_user_usergroup_id => :user_usergroup_id); end;";

// The main window's administrators drawn in their colour.
class TAdminDelegate : public QStyledItemDelegate {
 public:
  TAdminDelegate(TfrmUMUserTavnPrivilegesTree* window, tree::TisTree* tree)
      : QStyledItemDelegate(tree), window_(window), tree_(tree) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (window_->IsAdminNode(tree_->itemFromIndex(index))) {
      const QColor colour = window_->AdminColor();
      option->palette.setColor(QPalette::Text, colour);
      option->palette.setColor(QPalette::HighlightedText, colour);
    }
  }

 private:
  TfrmUMUserTavnPrivilegesTree* window_;
  tree::TisTree* tree_;
};

} // namespace

TfrmUMUserPrivilegesTree::TfrmUMUserPrivilegesTree(QWidget* parent)
    : grids::TfrmTemplateTreeGridDataset(parent) {
  setObjectName("frmUMUserPrivilegesTree");
  setWindowTitle("Користувачі та групи користувачів");
  ftFilterTree()->SetTreeID(2100);
  ftFilterTree()->SQLBaseTableAlias = "t";
  ftFilterTree()->SetSQL({kTreeSQL});
  odsList()->SQL = {kListSQL, ":filter_str", ":order_by"};
  odsList()->ReadOnly = true;
  odsList()->SQLDelete = kDeleteSQL;
  dbgMain()->SetColumns({grids::TColumn("LOGIN").Title("LOGIN").Width(150),
                         grids::TColumn("IS_USER").Title("Чи користувач").Width(80)});
  // The tree is the window: the list, the splitter and the item that hides the tree are not.
  dbgMain()->hide();
  pnlGrid()->hide();
  splVertical()->setHandleWidth(0);
  biShowHideTree()->setVisible(false);

  odsUserOrGroup = new ora::TOracleDataSet(this);
  odsUserOrGroup->setObjectName("odsUserOrGroup");
  odsUserOrGroup->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsUserOrGroup->SQL = {kAccountSQL};
  odsUserOrGroup->ReadOnly = true;
  odsUserOrGroup->DeclareVariable("USER_USERGROUP_ID", ora::VarType::String);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return created;
  };
  biAddUserGroup = item("biAddUserGroup", "Додати користувача/групу", 19);
  biAddUserGroup->setShortcut(QKeySequence(Qt::Key_Insert));
  biEditUserGroup = item("biEditUserGroup", "Редагувати користувача/групу", 20);
  biEditUserGroup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDelUserGroup = item("biDelUserGroup", "Видалити користувача/групу", 21);
  biDelUserGroup->setShortcut(QKeySequence(Qt::Key_Delete));
  bicContainer()->AddSeparator();
  biAccessOperation = item("biAccessOperation", "Перелік операцій", 67);
  addActions({biAddUserGroup, biEditUserGroup, biDelUserGroup});
  connect(biAddUserGroup, &QAction::triggered, this, [this] { AddAccount(); });
  connect(biEditUserGroup, &QAction::triggered, this, [this] { EditAccount(); });
  connect(biDelUserGroup, &QAction::triggered, this, [this] { DeleteAccount(); });
  connect(biAccessOperation, &QAction::triggered, this, [this] { EditAccountPrivileges(); });
  connect(ftFilterTree(), &QTreeWidget::currentItemChanged, this, [this] { RefreshItemsState(); });
  connect(ftFilterTree(), &QTreeWidget::itemDoubleClicked, this, [this] {
    if (biEditUserGroup->isEnabled()) EditAccount();
  });
}

TfrmUMUserPrivilegesTree::~TfrmUMUserPrivilegesTree() {
  account_.reset();
}

void TfrmUMUserPrivilegesTree::FormCreate() {
  grids::TfrmTemplateTreeGridDataset::FormCreate();
  // The tree is all there is: a hidden tree kept from elsewhere does not apply.
  SetTreeVisible(true);
  SetBaseCaption(windowTitle());
}

bool TfrmUMUserPrivilegesTree::SelectedAccount(QString& key, QString& name, bool& isUser) const {
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  const tree::TisFilterNode* data = tree::TisTree::GetFilterNode(node);
  if (!data || data->IsTypeNode) return false;
  key = data->NodeValue;
  name = node->text(0);
  isUser = data->NodeField.compare("USER_NAME", Qt::CaseInsensitive) == 0;
  return true;
}

void TfrmUMUserPrivilegesTree::RefreshItemsState() {
  grids::TfrmTemplateTreeGridDataset::RefreshItemsState();
  if (!biEditUserGroup) return;
  QString key, name;
  bool isUser = false;
  const bool account = SelectedAccount(key, name, isUser);
  biEditUserGroup->setEnabled(account);
  biDelUserGroup->setEnabled(account);
  biAccessOperation->setEnabled(account);
}

void TfrmUMUserPrivilegesTree::AddAccount() {
  TUserOrGroupInfoRec account;
  bool openEditor = false;
  if (UserGroupCreateWizardExecute(biAddUserGroup, account, openEditor) && openEditor)
    OpenAccountEditor(biEditUserGroup, account);
}

void TfrmUMUserPrivilegesTree::OpenAccountEditor(QAction* item,
                                                 const TUserOrGroupInfoRec& account) {
  UserPrivTemplEditorExecute(item, account);
}

bool TfrmUMUserPrivilegesTree::IsLastAdminAccount(const QString&) { return false; }

void TfrmUMUserPrivilegesTree::EditAccount() {
  TUserOrGroupInfoRec account;
  QString name;
  if (!SelectedAccount(account.Key, name, account.IsUser)) return;
  OpenAccountEditor(biEditUserGroup, account);
}

void TfrmUMUserPrivilegesTree::DeleteAccount() {
  QString key, name;
  bool isUser = false;
  if (!SelectedAccount(key, name, isUser)) return;
  // Logins name roles, which know no case.
  if (isUser && dmMain &&
      name.compare(dmMain->ossnMain->LogonUsername, Qt::CaseInsensitive) == 0) {
    klarn::MessageDlg("Увага! Не можна видаляти користувача під яким зараз працюєте",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  if (IsLastAdminAccount(key)) {
    klarn::MessageDlg(isUser ? QString("Увага! Не можна видаляти користувача \"%1\",\r\nякий є "
                                       "останнім з правами адміністратора")
                                   .arg(name)
                             : QString("Увага! Не можна видаляти групу \"%1\",\r\nяка є "
                                       "останньою з правами адміністратора і\r\nдо якої "
                                       "входять користувачі")
                                   .arg(name),
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  if (name.isEmpty()) return;
  if (klarn::MessageDlg("Ви впевнені, що хочете видалити " +
                            QString(isUser ? "користувача" : "групу") + " '" + name + "'?",
                        klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  ora::TOracleSession* session = ListSession();
  try {
    OraQueryExecute(kDeleteSQL, {"user_usergroup_id"}, session, {key});
    session->Commit();
  } catch (const ora::EOracleError& e) {
    if (session->InTransaction()) session->Rollback();
    RefreshTree(ftFilterTree());
    if (ShowSuspectedError(e, {"cnstErrNoAdmins", "cnstErrorDropUser",
                               "cnstErrCanNotDelUserGroup"}))
      return;
    throw;
  }
  RefreshTree(ftFilterTree());
}

void TfrmUMUserPrivilegesTree::EditAccountPrivileges() {
  QString key, name;
  bool isUser = false;
  if (!SelectedAccount(key, name, isUser)) return;
  if (odsUserOrGroup->Active()) odsUserOrGroup->Close();
  const TUserOrGroupInitRec init{odsUserOrGroup, key, isUser};
  if (isUser)
    account_ = std::make_shared<TUserInfo>(init);
  else
    account_ = std::make_shared<TUserGroupInfo>(init);
  account_->EditPrivileges();
}

// ---- the product's window ----------------------------------------------------------------------

TfrmUMUserTavnPrivilegesTree::TfrmUMUserTavnPrivilegesTree(QWidget* parent)
    : TfrmUMUserPrivilegesTree(parent) {
  setObjectName("frmUMUserTavnPrivilegesTree");
  setWindowTitle("Групи та користувачі");
  ftFilterTree()->setItemDelegate(new TAdminDelegate(this, ftFilterTree()));
}

void TfrmUMUserTavnPrivilegesTree::FormCreate() {
  TfrmUMUserPrivilegesTree::FormCreate();
  RefreshAdminUsers();
  biRefreshFooterWithCount()->setVisible(false);
}

QColor TfrmUMUserTavnPrivilegesTree::AdminColor() const {
  const prefs::TPreference* preference = GetPreference();
  return preference ? util::ColorToQColor(preference->GetIntParamByNam("CL_UM_ADMIN"))
                    : QColor(Qt::red);
}

bool TfrmUMUserTavnPrivilegesTree::IsAdminNode(QTreeWidgetItem* node) const {
  const tree::TisFilterNode* data = tree::TisTree::GetFilterNode(node);
  if (!data || data->IsTypeNode) return false;
  const TfrmMainTavn* main = frmMainTavn();
  return main && main->AdminUsers().contains(data->NodeValue);
}

bool TfrmUMUserTavnPrivilegesTree::IsLastAdminAccount(const QString& key) {
  return IsLastAdministrator(key, {1}, cmChangeRight, ListSession());
}

void TfrmUMUserTavnPrivilegesTree::OpenAccountEditor(QAction* item,
                                                     const TUserOrGroupInfoRec& account) {
  TAVN_DEVELOPER_CHECK(item, "Редактор облікового запису відкривається з пункту меню");
  UserPrivilegesEditorExecute(item, account);
}

void TfrmUMUserTavnPrivilegesTree::RefreshTree(tree::TisTree* tree) {
  TfrmUMUserPrivilegesTree::RefreshTree(tree);
  RefreshAdminUsers();
  ftFilterTree()->viewport()->update();
}

void UMUserPrivilegesTreeExecute(QAction* item) {
  if (ShowOpenedForm("frmUMUserTavnPrivilegesTree")) return;
  TAVN_DEVELOPER_CHECK(dmMain && dmMain->ossnMain->Connected(),
                       "UMUserPrivilegesTreeExecute: немає з'єднання з базою даних");
  auto* form = forms::CreateForm<TfrmUMUserTavnPrivilegesTree>();
  try {
    if (item) forms::LoadItemIcon(form, item);
    form->InstanceKey = "frmUMUserTavnPrivilegesTree";
    form->SetButtonsKind(11);
    form->ftFilterTree()->SetActive(true);
    form->RestoreTreePosition(form->ftFilterTree());
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
}

} // namespace shell
