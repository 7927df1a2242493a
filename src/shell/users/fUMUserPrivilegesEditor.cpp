#include "fUMUserPrivilegesEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "OraErrors.h"
#include "cDBControls.h"
#include "cExceptions.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace shell {

namespace {

// The length of an account's remark (um_valid_user.comments).
constexpr int kCommentsLength = 500;

const char kUserSQL[] =
    "select rowid, login, comments, fio, pck_um_admin_shared.is_user_active(login) "
    "is_user_active, user_usergroup_id, is_user, is_centralized, employee_id, "
    "xmin::text row_version from um_valid_user where user_usergroup_id = :USER_USERGROUP_ID";

const char kUpdateSQL[] =
    "begin pck_um_admin_shared.edit_user(i_user_usergroup_id => :user_usergroup_id, "
    "i_comments => :comments, i_is_user_active => :is_user_active, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

const char kUpdateTavnSQL[] =
    "begin pck_um_admin_tavn.edit_user(i_user_usergroup_id => :user_usergroup_id, "
    "i_comments => :comments, i_fio => :fio, i_employee_id => :employee_id, "
    "i_is_user_active => :is_user_active, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

const char kEmployeeSQL[] =
    "select e.employee_id, e.last_name, e.first_name, e.middle_name from employee e "
    "where e.employee_id = :employee_id";

// The server's refusals of a save that the editor shows as they are.
const QVariantList kSaveErrors{"cnstErrNoAdmins",    "cnstErrorUserLogin", "cnstErrorCreateUser",
                               "cnstErrUserPass",    "cnstErrSameUser",    "cnstErrChangePass",
                               "cnstErrChangeState", "cnstErrChangePrives"};

} // namespace

TfrmUMUserPrivTemplEditor::TfrmUMUserPrivTemplEditor(QWidget* parent)
    : grids::TfrmTemplateEditor(parent) {
  setObjectName("frmUMUserPrivTemplEditor");
  setWindowTitle("Обліковий запис ");
  resize(460, 360);

  odsUser = new ora::TOracleDataSetEx(this);
  odsUser->setObjectName("odsUser");
  odsUser->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsUser->SQL = {kUserSQL};
  odsUser->DeclareVariable("USER_USERGROUP_ID", ora::VarType::String);
  odsUser->CachedUpdates = true;
  odsUser->CommitOnPost = false;
  odsUser->SQLUpdate = kUpdateSQL;
  odsUser->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  odsUser->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  // An edit in progress counts as a change too.
  connect(odsUser, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });

  bicContainer = new forms::TTBItemContainer("bicContainer", this);
  bicContainer->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, const char* hint) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption), -1,
                                       bicContainer);
    created->setToolTip(QString::fromUtf8(hint));
    bicContainer->Add(created);
    return created;
  };
  biSave = item("biSave", "Зберегти", "Зберегти зміни");
  biSave->setShortcut(QKeySequence("Ctrl+S"));
  biSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSave->setEnabled(false);
  addAction(biSave);
  biChangePassword = item("biChangePassword", "Змінити пароль",
                          "Зміна пароля дозволяє змінити пароль користувача");
  biAccessOperation = item("biAccessOperation", "Перелік операцій",
                           "Користувачу чи групі  дозволяє призначити доступність тих чи інших "
                           "операцій");
  biSubmitToGroup = item("biSubmitToGroup", "Включити до групи",
                         "Дозволяє включити користувача до групи чи груп");
  connect(biSave, &QAction::triggered, this, [this] { isSaveChanges(); });
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  connect(biChangePassword, &QAction::triggered, this, [this] {
    if (account_) account_->ChangePassword();
  });
  connect(biAccessOperation, &QAction::triggered, this, [this] {
    if (account_) account_->EditPrivileges();
  });
  connect(biSubmitToGroup, &QAction::triggered, this, [this] {
    if (account_) account_->SubmitToGroups();
  });

  auto* layout = new QVBoxLayout(ClientArea());
  pcMain = new QTabWidget(ClientArea());
  pcMain->setObjectName("pcMain");
  layout->addWidget(pcMain);
  tsGeneral = new QWidget(pcMain);
  tsGeneral->setObjectName("tsGeneral");
  pcMain->addTab(tsGeneral, "Загальна інформація");
  auto* form = new QFormLayout(tsGeneral);
  dbeUserName = new QLineEdit(tsGeneral);
  dbeUserName->setObjectName("dbeUserName");
  form->addRow("Користувач/Група", dbeUserName);
  dbmComments = new QPlainTextEdit(tsGeneral);
  dbmComments->setObjectName("dbmComments");
  form->addRow("Примітки", dbmComments);
  dbcbIsUserActive = new QCheckBox("Чи активний", tsGeneral);
  dbcbIsUserActive->setObjectName("dbcbIsUserActive");
  form->addRow(QString(), dbcbIsUserActive);
  controls::BindLineEdit(dbeUserName, odsUser, "LOGIN");
  controls::BindCheckBox(dbcbIsUserActive, odsUser, "IS_USER_ACTIVE");
  // The remark: the memo follows the record, and what is typed goes into the field, never
  // longer than its column (what goes past it is cut off as it comes in).
  connect(dbmComments, &QPlainTextEdit::textChanged, this, [this] {
    if (!odsUser->Active() || odsUser->IsEmpty()) return;
    QString text = dbmComments->toPlainText();
    if (text.size() > kCommentsLength) {
      text.truncate(kCommentsLength);
      const QSignalBlocker quiet(dbmComments);
      dbmComments->setPlainText(text);
      dbmComments->moveCursor(QTextCursor::End);
    }
    if (odsUser->FieldByName("COMMENTS")->AsString() == text) return;
    odsUser->FieldByName("COMMENTS")->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
  });
  odsUser->AfterOpen = [this](ora::TOracleDataSet* ds) {
    const QSignalBlocker quiet(dbmComments);
    dbmComments->setPlainText(ds->FieldByName("COMMENTS")->AsString());
  };
}

TfrmUMUserPrivTemplEditor::~TfrmUMUserPrivTemplEditor() { account_.reset(); }

void TfrmUMUserPrivTemplEditor::FormCreate() {
  grids::TfrmTemplateEditor::FormCreate();
  SetButtonsKind(11);
}

void TfrmUMUserPrivTemplEditor::LoadAccount(const QString& key) {
  odsUser->Close();
  odsUser->SetVariable("USER_USERGROUP_ID", key);
  odsUser->Open();
  TAVN_DEVELOPER_CHECK(!odsUser->IsEmpty(), "Обліковий запис не знайдено: " + key);
  for (const char* name : {"LOGIN", "USER_USERGROUP_ID", "IS_USER", "IS_CENTRALIZED"})
    odsUser->FieldByName(name)->Required = true;
  odsUser->FieldByName("LOGIN")->DisplayLabel = "Логін";
  if (!key.isEmpty()) {
    dbeUserName->setReadOnly(true);
    QPalette palette = dbeUserName->palette();
    palette.setColor(QPalette::Base, GetReadOnlyColor());
    dbeUserName->setPalette(palette);
  }
  const QString login = odsUser->FieldByName("LOGIN")->AsString();
  setWindowTitle("Обліковий запис " + login);
  SetBaseCaption("Обліковий запис " + login);
}

std::shared_ptr<IUserUserGroupInfo> TfrmUMUserPrivTemplEditor::CreateAccountObject(
    const TUserOrGroupInitRec& init) {
  if (init.IsUser) return std::make_shared<TUserInfo>(init);
  return std::make_shared<TUserGroupInfo>(init);
}

void TfrmUMUserPrivTemplEditor::ShowUserItems(bool isUser) {
  biChangePassword->setVisible(isUser);
  biSubmitToGroup->setVisible(isUser);
  dbcbIsUserActive->setVisible(isUser);
}

void TfrmUMUserPrivTemplEditor::Initialize(QAction* item, const TUserOrGroupInfoRec& account) {
  if (item) forms::LoadItemIcon(this, item);
  key_ = account.Key;
  isUser_ = account.IsUser;
  LoadAccount(account.Key);
  account_ = CreateAccountObject({odsUser, account.Key, account.IsUser});
}

bool TfrmUMUserPrivTemplEditor::HasChanges() const {
  return odsUser->IsModified() || odsUser->state() == ora::TOracleDataSet::dsEdit;
}

void TfrmUMUserPrivTemplEditor::RefreshItemsState() {
  biSave->setEnabled(HasChanges());
  ConfirmSave = biSave->isEnabled();
}

void TfrmUMUserPrivTemplEditor::ApplyChanges() { ApplyDataSetUpdates({odsUser}, true, true); }

bool TfrmUMUserPrivTemplEditor::isSaveChanges() {
  const QString name = odsUser->Active() ? odsUser->FieldByName("LOGIN")->AsString() : QString();
  if (name.trimmed().isEmpty() || (!name.isEmpty() && name.at(0).isDigit())) {
    klarn::MessageDlg(name.trimmed().isEmpty()
                          ? QString("Не задано ім'я користувача")
                          : QString("Ім'я користувача повинно починатися з латинського символу!"),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  try {
    if (odsUser->state() == ora::TOracleDataSet::dsEdit) odsUser->Post();
    ApplyChanges();
  } catch (const ora::EOracleError& e) {
    // Another administrator saved the account meanwhile (or holds it): the message, and the
    // editor keeps what was typed for a save after reading anew.
    if (ShowSuspectedError(e, kSaveErrors) ||
        (!ora::IsConnectionLostCode(e.ErrorCode()) && HandleCommonExceptions(this, e))) {
      RefreshItemsState();
      return false;
    }
    throw;
  }
  odsUser->SetModified(false);
  RefreshItemsState();
  return true;
}

bool TfrmUMUserPrivTemplEditor::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditor::IsShowConfirmSaveDlg() && HasChanges();
}

bool TfrmUMUserPrivTemplEditor::CloseQueryYes() {
  const bool saved = isSaveChanges();
  if (saved) ConfirmSave = false;
  return saved;
}

// ---- the product's editor ----------------------------------------------------------------------

TfrmUMUserPrivilegesEditor::TfrmUMUserPrivilegesEditor(QWidget* parent)
    : TfrmUMUserPrivTemplEditor(parent) {
  setObjectName("frmUMUserPrivilegesEditor");
  odsUser->SQLUpdate = kUpdateTavnSQL;

  odsUserEmployee = new ora::TOracleDataSet(this);
  odsUserEmployee->setObjectName("odsUserEmployee");
  odsUserEmployee->Session = odsUser->Session;
  odsUserEmployee->SQL = {kEmployeeSQL};
  odsUserEmployee->ReadOnly = true;
  odsUserEmployee->DeclareVariable("employee_id", ora::VarType::String);

  auto* form = static_cast<QFormLayout*>(tsGeneral->layout());
  pnlFIO = new QWidget(tsGeneral);
  pnlFIO->setObjectName("pnlFIO");
  auto* fio = new QFormLayout(pnlFIO);
  fio->setContentsMargins(0, 0, 0, 0);
  dbeFIO = new QLineEdit(pnlFIO);
  dbeFIO->setObjectName("dbeFIO");
  fio->addRow("Прізвище І.Б.", dbeFIO);
  form->insertRow(1, pnlFIO);
  controls::BindLineEdit(dbeFIO, odsUser, "FIO");

  tsEmployee = new QWidget(pcMain);
  tsEmployee->setObjectName("tsEmployee");
  auto* page = new QFormLayout(tsEmployee);
  lblLastName = new QLabel(tsEmployee);
  lblFirstName = new QLabel(tsEmployee);
  lblMiddleName = new QLabel(tsEmployee);
  page->addRow("Прізвище:", lblLastName);
  page->addRow("Ім'я:", lblFirstName);
  page->addRow("По батькові:", lblMiddleName);
  pcMain->addTab(tsEmployee, "Інформація про співробітника");

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer);
    bicContainer->Add(created);
    return created;
  };
  biSelectEmployee = item("biSelectEmployee", "Обрати користувача зі співробітників", 125);
  biClearEmployee = item("biClearEmployee", "Очистити дані про користувача", 127);
  biShowEmployee = item("biShowEmployee", "Переглянути анкету користувача", 44);
  connect(biSelectEmployee, &QAction::triggered, this, [this] { SelectEmployee(); });
  connect(biClearEmployee, &QAction::triggered, this, [this] { ClearEmployee(); });
  connect(biShowEmployee, &QAction::triggered, this, [this] { ShowEmployee(); });
  notSchool_ = IsNotSchool();
}

TfrmUMUserPrivilegesEditor::~TfrmUMUserPrivilegesEditor() = default;

void TfrmUMUserPrivilegesEditor::openEmployee(const QVariant& employeeId) {
  odsUserEmployee->Close();
  odsUserEmployee->SetVariable("employee_id", employeeId);
  odsUserEmployee->Open();
  showEmployee();
}

void TfrmUMUserPrivilegesEditor::showEmployee() {
  const bool found = odsUserEmployee->Active() && !odsUserEmployee->IsEmpty();
  auto value = [&](const char* name) {
    return found ? odsUserEmployee->FieldByName(name)->AsString() : QString();
  };
  lblLastName->setText(value("LAST_NAME"));
  lblFirstName->setText(value("FIRST_NAME"));
  lblMiddleName->setText(value("MIDDLE_NAME"));
}

void TfrmUMUserPrivilegesEditor::LoadAccount(const QString& key) {
  TfrmUMUserPrivTemplEditor::LoadAccount(key);
  odsUser->FieldByName("EMPLOYEE_ID")->Size = 12;
  openEmployee(odsUser->FieldByName("EMPLOYEE_ID")->Value());
  RefreshItemsState();
}

std::shared_ptr<IUserUserGroupInfo> TfrmUMUserPrivilegesEditor::CreateAccountObject(
    const TUserOrGroupInitRec& init) {
  if (init.IsUser) return std::make_shared<TUserInfoTavn>(init);
  return std::make_shared<TUserGroupInfo>(init);
}

void TfrmUMUserPrivilegesEditor::ShowUserItems(bool isUser) {
  TfrmUMUserPrivTemplEditor::ShowUserItems(isUser);
  // The link to an employee needs a school and the staff records' picker.
  employeeLink_ = isUser && !notSchool_ && bool(EmployeeWindows().Pick);
  pnlFIO->setVisible(isUser && !notSchool_);
  pcMain->setTabVisible(pcMain->indexOf(tsEmployee), employeeLink_);
  for (forms::TTBItem* item : {biSelectEmployee, biClearEmployee, biShowEmployee}) {
    item->setVisible(employeeLink_);
    item->setEnabled(employeeLink_);
  }
  RefreshItemsState();
}

void TfrmUMUserPrivilegesEditor::RefreshItemsState() {
  TfrmUMUserPrivTemplEditor::RefreshItemsState();
  if (!biShowEmployee) return;
  const bool linked = odsUser->Active() && !odsUser->IsEmpty() &&
                      !odsUser->FieldByName("EMPLOYEE_ID")->IsNull();
  biShowEmployee->setEnabled(employeeLink_ && linked && bool(EmployeeWindows().ShowCard));
  biClearEmployee->setEnabled(employeeLink_ && linked);
  biSelectEmployee->setEnabled(employeeLink_);
  dbeFIO->setReadOnly(linked);
  QPalette palette = dbeFIO->palette();
  palette.setColor(QPalette::Base, linked ? GetReadOnlyColor() : QPalette().color(QPalette::Base));
  dbeFIO->setPalette(palette);
}

void TfrmUMUserPrivilegesEditor::SelectEmployee() {
  auto* select = dynamic_cast<IUserEmployeeSelect*>(account_.get());
  TAVN_DEVELOPER_CHECK(select, "Обліковий запис не вміє обирати співробітника");
  QString employeeId;
  if (select->SelectEmployee(employeeId) && !employeeId.isEmpty()) {
    openEmployee(employeeId);
    if (!odsUserEmployee->IsEmpty()) {
      odsUser->FieldByName("EMPLOYEE_ID")->SetValue(employeeId);
      odsUser->FieldByName("FIO")->SetValue(
          odsUserEmployee->FieldByName("LAST_NAME")->AsString() + " " +
          odsUserEmployee->FieldByName("FIRST_NAME")->AsString() + " " +
          odsUserEmployee->FieldByName("MIDDLE_NAME")->AsString());
    }
  }
  RefreshItemsState();
}

void TfrmUMUserPrivilegesEditor::ClearEmployee() {
  odsUser->FieldByName("EMPLOYEE_ID")->Clear();
  openEmployee(QVariant());
  odsUser->FieldByName("FIO")->Clear();
  RefreshItemsState();
}

void TfrmUMUserPrivilegesEditor::ShowEmployee() {
  const QString employeeId = odsUser->FieldByName("EMPLOYEE_ID")->AsString();
  if (employeeId.isEmpty() || !EmployeeWindows().ShowCard) return;
  EmployeeWindows().ShowCard(employeeId);
  activateWindow();
}

// ---- openers -----------------------------------------------------------------------------------

namespace {

template <class Editor>
void openEditor(QAction* item, const TUserOrGroupInfoRec& account, const QString& windowKey) {
  TAVN_DEVELOPER_CHECK(dmMain && dmMain->ossnMain->Connected(),
                       "Редактор облікового запису: немає з'єднання з базою даних");
  std::unique_ptr<Editor> form(forms::CreateForm<Editor>());
  form->Initialize(item, account);
  form->SetFormStyle(forms::fsMDIChild);
  form->InstanceKey = windowKey;
  form->ShowUserItems(account.IsUser);
  form->RefreshItemsState();
  form.release();
}

} // namespace

void UserPrivTemplEditorExecute(QAction* item, const TUserOrGroupInfoRec& account) {
  openEditor<TfrmUMUserPrivTemplEditor>(item, account, "TfrmUMUserPrivTemplEditor" + account.Key);
}

void UserPrivilegesEditorExecute(QAction* item, const TUserOrGroupInfoRec& account) {
  const QString windowKey = "frmUMUserPrivilegesEditor/" + account.Key;
  if (ShowOpenedForm(windowKey)) return;
  openEditor<TfrmUMUserPrivilegesEditor>(item, account, windowKey);
}

} // namespace shell
