#include "fMainTavn.h"

#include <memory>

#include <QApplication>
#include <QDir>

#include "Klarn.h"
#include "cEventMessager.h"
#include "OracleQuery.h"
#include "cPictures.h"
#include "cPreferenceTavn.h"
#include "cVarsShared.h"
#include "dmImages.h"
#include "dmMain.h"
#include "fAbout.h"
#include "fConnect.h"
#include "fRightsSetComponent.h"
#include "uDictionaryMenu.h"
#include "uIniFile.h"
#include "uLocalServer.h"
#include "uOpeners.h"
#include "uUMShared.h"
#include "UtilsZELVO.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"

namespace shell {

namespace {

QPointer<TfrmMainTavn> mainTavn;

const QString kProductTitle = QStringLiteral("АС \"Тарвін\"");
const QString kSystemLogReports = QStringLiteral("T12IW22M4S6P");

// The main window's own report key by the kind of organisation; empty before the set-up.
QString organizationReportKey(int kind) {
  switch (kind) {
    case 0: return QStringLiteral("ZKIEKVBE8QUY");
    case 1: return QStringLiteral("DKVOHZ6R33TK");
    case 2: return QStringLiteral("1");
    default: return {};
  }
}

} // namespace

TfrmMainTavn* frmMainTavn() { return mainTavn; }

TfrmMainTavn::TfrmMainTavn(QWidget* parent) : TfrmMainFormTemplate(parent) {
  setObjectName(QStringLiteral("frmMainTavn"));
  mainTavn = this;

  bicModule = new forms::TTBItemContainer(QStringLiteral("bicModule"), this);
  tbtModule = new forms::TTBToolbar(QStringLiteral("tbtModule"), this);
  tbtModule->setWindowTitle(QStringLiteral("Модулі"));
  DockToolbar(tbtModule, tbtMain);
  bsiModule = new forms::TTBSubmenuItem(QStringLiteral("bsiModule"), QStringLiteral("Модулі"),
                                        -1, this);
  tbtMainMenu->insertAction(bsiChild, bsiModule);
  tbtMainMenu->setWindowTitle(QStringLiteral("Головне меню"));

  bsiLogReport = new forms::TTBSubmenuItem(QStringLiteral("bsiLogReport"),
                                           QStringLiteral("Системні журнали"), -1, this);
  bsiAdministration->menu()->insertAction(biPreferences, bsiLogReport);
  bsiAdministration->menu()->insertSeparator(biPreferences);
  bsiDictionaries = BuildDictionaryMenu(
      this, [this](QObject* item) { miPreferencesDictionariesClick(item); });
  bsiAdministration->menu()->insertAction(bsiLogReport, bsiDictionaries);
  bsiAdministration->menu()->insertSeparator(bsiLogReport);
  bsiDataBackupRestore = new forms::TTBSubmenuItem(
      QStringLiteral("bsiDataBackupRestore"), QStringLiteral("Збереження/відновлення бази"), -1,
      this);
  biBackUpDatabase = new forms::TTBItem(QStringLiteral("biBackUpDatabase"),
                                        QStringLiteral("Зробити резервну копію бази..."), -1, this);
  biRestoreDatabase = new forms::TTBItem(QStringLiteral("biRestoreDatabase"),
                                         QStringLiteral("Відновити базу з резервної копії..."), -1,
                                         this);
  bsiDataBackupRestore->menu()->addAction(biBackUpDatabase);
  bsiDataBackupRestore->menu()->addAction(biRestoreDatabase);
  bsiAdministration->menu()->insertAction(bsiLogReport, bsiDataBackupRestore);
  BindOpener(biBackUpDatabase, QStringLiteral("BkpBackupWizardExecute"));
  BindOpener(biRestoreDatabase, QStringLiteral("BkpRestoreWizardExecute"));
  bsiService->setVisible(false);

  BindOpener(biUsersManagerAccess, QStringLiteral("UMUserPrivilegesTreeExecute"));
  BindOpener(biPreferences, QStringLiteral("PreferenceTavnExecute"));
  connect(biHelpAbout, &QAction::triggered, this, [this] { biHelpAboutClick(); });

  rcMain = new TRightsSetComponent(this);
  rcMain->setObjectName(QStringLiteral("rcMain"));
  rcMain->SetOraSession(Session());
  rcMain->OnSetComponentAccess = [this](QObject*, bool) { rcMainSetComponentAccess(); };
}

TfrmMainTavn::~TfrmMainTavn() {
  // The messenger's handler calls into this window.
  if (messenger_) messenger_->OnReceive = nullptr;
}

void TfrmMainTavn::FormCreate() {
  if (dmImages) {
    for (forms::TTBToolbar* toolbar : {tbtConnect, tbtModule, tbtMain, tbtView})
      toolbar->SetImages(dmImages->ilMain);
    for (forms::TTBItem* item : findChildren<forms::TTBItem*>()) {
      if (!item->Images()) item->SetImages(dmImages->ilMain);
    }
    bicModule->SetImages(dmImages->ilMain);
  }
  TfrmMainFormTemplate::FormCreate();
  tbtModule->ShowItems(bicModule);
  bsiModule->menu()->addActions(bicModule->Items());
  UpdateModuleMenu();
}

void TfrmMainTavn::LinkPreference() {
  if (!Preference())
    SetPreference(prefs::TPreference::Create<TPreferenceTavn>(Session(), QStringLiteral("TAVN"),
                                                              QStringLiteral("TAVN")));
  TfrmMainFormTemplate::LinkPreference();
}

bool TfrmMainTavn::GetLogonParams(QString& userName, QString& password, QString& database,
                                  bool& remember, int mode) {
  return ConnectDialogExecute(userName, password, database, mode, remember) == 0;
}

QString TfrmMainTavn::GetProductTitle(const QString&) { return kProductTitle; }

bool TfrmMainTavn::TryHandleException(QObject* sender, const std::exception& e) {
  return TfrmMainFormTemplate::TryHandleException(sender, e) || ShowDatabaseError(e);
}

int TfrmMainTavn::OrganizationKind() const {
  if (!Preference() || !TfrmMainAllTemplate::IsConnected()) return -1;
  try {
    return Preference()->GetIntParamByNam(QStringLiteral("ORGANIZATION_KIND"));
  } catch (const ora::Exception&) {
    return -1;  // a setting never set up counts as not yet set up
  }
}

bool TfrmMainTavn::IsAdministrator() const {
  return Preference() && Preference()->IsAdministrator();
}

// ---- connect and disconnect --------------------------------------------------------------------

void TfrmMainTavn::SetConnected(bool connected) {
  TfrmMainFormTemplate::SetConnected(connected);
  if (connected) {
    rightsPending_ = true;
    CreateDictionaryModule();
    SetModuleItemsDisabled(false);
    SetDictVarCollection(MakeDictVarCollection());
    RegisterDictionaries(GetDictVarCollection()->DictionaryList());
    // A new installation learns first which organisation it serves; given up, or refused to
    // a user who may not set it up, the logon is undone.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    int setup = 2;
    try {
      setup = RunOrganizationSetup();
    } catch (...) {
      QApplication::restoreOverrideCursor();
      aUserLogOffExecute();
      throw;
    }
    QApplication::restoreOverrideCursor();
    if (setup != 0 && setup != 1) {
      aUserLogOffExecute();
      return;
    }
    if (dmImages) forms::StretchImageList(dmImages->ilReportButtons, dmImages->ilReportButtons24);
    BuildReportsMenu();
    rcMain->ApplyRights();
    StartDataEventListening();
  } else {
    SetModuleItemsDisabled(true);
    FreeDictionaryModules();
  }
  UpdateAdministrationMenu();
}

QString TfrmMainTavn::BackupDirectory() const {
  if (Preference() && TfrmMainAllTemplate::IsConnected()) {
    try {
      const QString folder = Preference()->GetStrParamByName(QStringLiteral("BACKUP_DIRECTORY"));
      if (!folder.isEmpty()) return folder;
    } catch (const std::exception&) {
      // settings not loaded: the home folder
    }
  }
  return QDir::homePath();
}

void TfrmMainTavn::UpdateAdministrationMenu() {
  // Backup and restore: administrators while connected, and whoever runs the program on the
  // server's computer while disconnected (the server's files are theirs already); the items
  // work only where a local server is installed.
  const bool installed = IsServerInstalled();
  const bool mayBackUp = !TfrmMainAllTemplate::IsConnected() || IsAdministrator();
  for (QAction* item : {static_cast<QAction*>(biBackUpDatabase),
                        static_cast<QAction*>(biRestoreDatabase)}) {
    ShowMenuItem(item, mayBackUp);
    item->setEnabled(installed && !OpenerMissing(item));
  }
  bsiDataBackupRestore->setVisible(mayBackUp && HasVisibleItems(bsiDataBackupRestore));
  bsiDataBackupRestore->setEnabled(true);
  // A submenu with nothing to offer does not stand in the menu.
  if (!HasVisibleItems(bsiLogReport)) bsiLogReport->setVisible(false);
  updateDictionaryMenu();
  bsiAdministration->setVisible(HasVisibleItems(bsiAdministration));
}

void TfrmMainTavn::aUserLogOffExecute() {
  LogOff();
  ClearDataEventListeners();
  // The next user listens as himself.
  if (messenger_ && !IsConnected()) messenger_->Deactivate();
}

void TfrmMainTavn::Disconnect() {
  if (IsConnected()) aUserLogOffExecute();
}

void TfrmMainTavn::SetModuleItemsDisabled(bool disabled) {
  if (forms::ApplicationMainForm() != this) return;
  bsiModule->setEnabled(!disabled);
  for (QAction* item : bicModule->Items()) item->setEnabled(!disabled && !OpenerMissing(item));
}

void TfrmMainTavn::UpdateModuleMenu() {
  const bool any = HasVisibleItems(bsiModule);
  bsiModule->setVisible(any);
  // The toolbar stands as the user chose, as long as it has modules to show.
  bool chosen = true;
  for (QAction* item : bicToolbars ? bicToolbars->Items() : QList<QAction*>()) {
    if (ItemHint(item) == tbtModule->objectName()) chosen = item->isChecked();
  }
  tbtModule->setVisible(any && chosen);
}

void TfrmMainTavn::ToggleToolbarClick(QAction* item) {
  TfrmMainFormTemplate::ToggleToolbarClick(item);
  UpdateModuleMenu();
}

void TfrmMainTavn::ApplyAccessToMenus() {
  const bool admin = IsAdministrator();
  ShowMenuItem(biUsersManagerAccess, admin);
  biAdministrationSep1->setVisible(admin && biUsersManagerAccess->isVisible());
  ShowMenuItem(bsiLogReport, admin);
  updateDictionaryMenu();
}

void TfrmMainTavn::updateDictionaryMenu() {
  // The dictionary items stand while there is an editor to open them; the orders' own
  // dictionaries only where the installation serves a school.
  const bool editor = bool(DictionaryOpener());
  for (QAction* item : DictionaryItems(bsiDictionaries)) ShowMenuItem(item, editor);
  for (QAction* sub : bsiDictionaries->SubItems()) {
    if (sub->objectName() == QLatin1StringView("bsiOrder"))
      sub->setVisible(OrganizationKind() == 2 && HasVisibleItems(sub));
    else if (!sub->menu() || sub->menu()->actions().isEmpty())
      continue;
    else
      sub->setVisible(HasVisibleItems(sub));
  }
  bsiDictionaries->setVisible(HasVisibleItems(bsiDictionaries));
}

void TfrmMainTavn::SetMenusEnabled(bool enabled) {
  TfrmMainFormTemplate::SetMenusEnabled(enabled);
  // The administration menu stays open while disconnected: backup and restore need no logon.
  bsiAdministration->setEnabled(true);
  bsiDictionaries->setEnabled(enabled);
  for (QAction* item : {static_cast<QAction*>(bsiLogReport), static_cast<QAction*>(biPreferences),
                        static_cast<QAction*>(biUsersManagerAccess)})
    item->setEnabled(enabled && !OpenerMissing(item));
  if (!enabled) bsiLogReport->setVisible(false);
}

// ---- reports -----------------------------------------------------------------------------------

void TfrmMainTavn::BuildReportsMenu() {
  IReportMenuBuilder* builder = ReportMenuBuilder();
  const QString readRole =
      QStringLiteral("UM_") + Preference()->IniName().toUpper() + QStringLiteral("_REPORT_RO");
  if (!builder || !Preference()->HasAnyRole({readRole})) {
    bsiReport->setEnabled(false);
    return;
  }
  bsiReport->setEnabled(true);
  for (QAction* item : bsiReport->SubItems()) item->setVisible(false);
  forms::TImageList* images = nullptr;
  if (dmImages)
    images = Preference()->GetIconSize() == 16 ? dmImages->ilReportButtons
                                               : dmImages->ilReportButtons24;
  FormKey = organizationReportKey(OrganizationKind());
  const TReportItemClick click = [this](QAction* item) { RunReportItem(item); };
  if (!FormKey.isEmpty())
    builder->BuildReportMenu(bsiReport, Session(), FormKey, this, images, click);
  if (IsAdministrator())
    builder->BuildReportMenu(bsiLogReport, Session(), kSystemLogReports, this, images, click);
  bsiReport->setVisible(HasVisibleItems(bsiReport));
}

void TfrmMainTavn::rcMainSetComponentAccess() {
  // The first notice after a logon decides the main window's own reports by operation 9.
  if (!rightsPending_) return;
  rightsPending_ = false;
  bool allowed = false;
  try {
    allowed = IsOperationAllowed(9);
  } catch (const std::exception&) {
    allowed = false;  // an installation without the reports' operation shows none of them
  }
  for (QAction* folder : bsiReport->SubItems()) {
    const QString key = ItemHint(folder);
    if (key == QStringLiteral("1") || key == QStringLiteral("DKVOHZ6R33TK") ||
        key == QStringLiteral("ZKIEKVBE8QUY"))
      folder->setEnabled(allowed);
  }
}

// ---- change notices ----------------------------------------------------------------------------

void TfrmMainTavn::SendDataEvent(const util::TDataEventMessage& message) {
  StartEventMessenger();
  if (messenger_) messenger_->SendMessage(message);
}

void TfrmMainTavn::StartEventMessenger() {
  if (messenger_ || !Session()) return;
  try {
    messenger_ = std::make_unique<TEventMessager>(Session());
  } catch (const std::exception& e) {
    // Without a computer name the workstation neither sends nor hears notices; it still works.
    klarn::DebugLog(QString::fromUtf8(e.what()));
    return;
  }
  messenger_->OnReceive = [this](const util::TDataEventMessage& message) {
    DispatchDataEvent(message);
  };
}

void TfrmMainTavn::DispatchDataEvent(const util::TDataEventMessage& message) {
  const QList<std::shared_ptr<IDataEventListener>> listeners = listeners_;
  for (const std::shared_ptr<IDataEventListener>& listener : listeners)
    listener->HandleDataEvent(message);
}

void TfrmMainTavn::RegisterDataEventListener(std::shared_ptr<IDataEventListener> listener) {
  listeners_ << std::move(listener);
}

void TfrmMainTavn::StartDataEventListening() {
  RegisterDataEventListener(std::make_shared<TDictionaryListener>());
  StartEventMessenger();
  if (!messenger_) return;
  try {
    messenger_->Activate();
  } catch (const std::exception& e) {
    // Notices from the others are missed until the next send starts listening again.
    klarn::DebugLog(QStringLiteral("Зміни довідників інших робочих місць не відстежуються: ") +
                    QString::fromUtf8(e.what()));
  }
}

void TfrmMainTavn::ClearDataEventListeners() { listeners_.clear(); }

// ---- openers -----------------------------------------------------------------------------------

void TfrmMainTavn::OpenDictionary(const QString& dictionaryName, QAction* item) {
  const TDictionaryOpener& opener = DictionaryOpener();
  if (!opener) return;
  const bool editable = dictionaryName != QStringLiteral("WEEK_EDITOR") && IsAdministrator() &&
                        OrganizationKind() == 2;
  opener(dictionaryName, item, !editable);
}

void TfrmMainTavn::CreateDictionaryModule() { CreateDictionaryModules(); }

void TfrmMainTavn::OpenPreferences(QAction* item) {
  // The item is bound to its opener (BindOpener), which runs when it is triggered: running it
  // here as well opened the settings dialog twice.
  Q_UNUSED(item);
}

void TfrmMainTavn::biHelpAboutClick() {
  // The support contacts are the installation's own, kept in the program's ini file.
  util::TIniFile ini(Preference() ? Preference()->IniFileName()
                                  : util::IniFileName(QStringLiteral("TAVN")));
  const QString section = QStringLiteral("SUPPORT");
  forms::ShowAboutBox(ini.ReadString(section, QStringLiteral("EMAIL"), QString()),
                      ini.ReadString(section, QStringLiteral("WWW"), QString()),
                      ini.ReadString(section, QStringLiteral("PHONE"), QString()));
}

// ---- self-update -------------------------------------------------------------------------------

bool TfrmMainTavn::ConfirmAutoUpdate() {
  klarn::MessageDlg(QStringLiteral("Версію програми було оновлено до %1.\r\nПісля закриття цього "
                                   "повідомлення буде виконане автоматичне\r\n оновлення "
                                   "головного виконуючого файлу та запуск нової версії.")
                        .arg(ReadDictSetting(QStringLiteral("PROGRAM_VERSION_TAVN"))),
                    klarn::mtInformation, {klarn::mbOK});
  return true;
}

// ---- administrators ----------------------------------------------------------------------------

void TfrmMainTavn::RefreshAdminUsers() {
  // The accounts that hold operation 1 "Адміністрування": users by their own right (in a group
  // or not), users without a right of their own through a group that has it, and the groups.
  static const QString sql = QStringLiteral(
      "select vu.user_usergroup_id from um_valid_user vu "
      "where vu.is_user = 1 and exists (select null from um_valid_user_operation uo "
      "where uo.user_usergroup_id = vu.user_usergroup_id and uo.is_access = 1 "
      "and uo.operation_id = any (string_to_array(:operation_id, ',')::integer[])) "
      "union "
      "select ug.user_usergroup_id from um_user_group ug "
      "join um_valid_user_operation go on go.user_usergroup_id = ug.user_par_group_id "
      "where go.operation_id = any (string_to_array(:operation_id, ',')::integer[]) "
      "and not exists (select null from um_valid_user_operation uo "
      "where uo.user_usergroup_id = ug.user_usergroup_id and uo.operation_id = go.operation_id) "
      "union "
      "select vu.user_usergroup_id from um_valid_user vu "
      "where vu.is_user = 0 and exists (select null from um_valid_user_operation go "
      "where go.user_usergroup_id = vu.user_usergroup_id "
      "and go.operation_id = any (string_to_array(:operation_id, ',')::integer[]))");
  try {
    const auto query =
        OraQueryOpen(sql, {QStringLiteral("operation_id")}, Session(), {QStringLiteral("1")});
    QStringList users;
    for (; !query->Eof(); query->Next())
      users << query->Field(QStringLiteral("USER_USERGROUP_ID")).toString();
    adminUsers_ = users;
  } catch (const ora::EDatabaseError&) {
    // The list stays as it was.
  }
}

} // namespace shell
