#include "fMainTavn.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include "Klarn.h"
#include "cEventMessager.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "cPreferenceTavn.h"
#include "cVarsShared.h"
#include "dmImages.h"
#include "dmMain.h"
#include "fAbout.h"
#include "fConnect.h"
#include "fRightsSetComponent.h"
#include "fTempl.h"
#include "uBaseCheckProtocolTavn.h"
#include "uHelp.h"
#include "uDictionaryMenu.h"
#include "uIniFile.h"
#include "uLocalServer.h"
#include "uOpeners.h"
#include "uUMShared.h"
#include "UtilsZELVO.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"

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

  buildModuleMenu();
  buildAdministrationMenu();
  bsiService->setVisible(false);

  BindOpener(biUsersManagerAccess, QStringLiteral("UMUserPrivilegesTreeExecute"));
  connect(biHelpAbout, &QAction::triggered, this, [this] { biHelpAboutClick(); });

  rcMain = new TRightsSetComponent(this);
  rcMain->setObjectName(QStringLiteral("rcMain"));
  rcMain->SetOraSession(Session());
  rcMain->OnSetComponentAccess = [this](QObject*, bool) { rcMainSetComponentAccess(); };
  SetOpenerClickFilter([this](QAction* item) { return SchoolOnlyClickAllowed(item); });
  forms::SetHelpContextResolver([this](const QWidget* form) { return HelpContextOfForm(form); });
}

TfrmMainTavn::~TfrmMainTavn() {
  SetOpenerClickFilter(nullptr);
  forms::SetHelpContextResolver(nullptr);
  // The messenger's handler calls into this window.
  if (messenger_) {
    messenger_->OnReceive = nullptr;
    messenger_->OnResumed = nullptr;
  }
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
  updateSubmenus();
  loadHelpContexts();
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
    CheckImageListPairs();
    StartDataEventListening();
    // Set up now: the settings are read again and the menus follow the kind just chosen.
    if (setup == 1 && Preference()) {
      Preference()->LoadSettings();
      ApplyAccessToMenus();
      SetMenusEnabled(true);
    }
    BuildReportsMenu();
    BuildSchoolOnlyItems();
    ApplySchoolOnlyItems();
    UpdateAdministrationMenu();
    CheckOrgKindSetting();
    CheckServerDate();
    rcMain->ApplyRights();
  } else {
    SetModuleItemsDisabled(true);
    biOrderNumerator->setVisible(false);
    FreeDictionaryModules();
    dateRecalcMode_ = false;
    biRecalcActualDate->setVisible(false);
    biAdministrationSep4->setVisible(false);
    UpdateAdministrationMenu();
  }
}

void TfrmMainTavn::CheckOrgKindSetting() {
  // The check writes nothing: the transaction its call opened ends here.
  const bool inTransaction = Session()->InTransaction();
  struct EndTransaction {
    ora::TOracleSession* session;
    bool keep;
    ~EndTransaction() {
      if (!keep && session->InTransaction()) session->Rollback();
    }
  } endTransaction{Session(), inTransaction};
  try {
    OraQueryExecute(QStringLiteral("begin pck_setting.check_org_kind_setting; end;"), {},
                    Session(), {});
  } catch (const ora::EOracleError& e) {
    QString message;
    if (GetSuspectedErrorMessage(e,
                                 {QStringLiteral("cnstErrorNotFoundOrgKind"),
                                  QStringLiteral("cnstErrorParOrgKind"),
                                  QStringLiteral("cnstErrorAllParOrgKind"),
                                  QStringLiteral("cnstErrorExcessOrgKind")},
                                 message))
      klarn::MessageDlg(message + QStringLiteral("\rПродовження роботи може призвести до появи "
                                                 "некоректних даних.\rБудь ласка, зверніться в "
                                                 "службу підтримки."),
                        klarn::mtError, {klarn::mbOK});
    // Any other error of the check does not stop the work either.
  }
}

bool TfrmMainTavn::CheckServerDate() {
  const int correct =
      OraQueryGetValue(QStringLiteral("select pck_time_control.is_correct_date() is_correct_date "
                                      "from dual"),
                       {QStringLiteral("IS_CORRECT_DATE")}, Session())
          .toInt();
  if (correct >= 0) return true;
  klarn::MessageDlg(QStringLiteral("Некоректна дата сервера або дати налаштування.\r\nРобота "
                                   "програми неможлива.\r\nПроведіть процедуру визначення дати "
                                   "налаштування"),
                    klarn::mtError, {klarn::mbOK});
  SetModuleItemsDisabled(true);
  SetDateRecalcMode(true);
  return false;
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
  bsiDataBackupRestore->setEnabled(!dateRecalcMode_);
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

// ---- reports -----------------------------------------------------------------------------------

void TfrmMainTavn::BuildReportsMenu() {
  IReportMenuBuilder* builder = ReportMenuBuilder();
  const QString readRole =
      QStringLiteral("UM_") + Preference()->IniName().toUpper() + QStringLiteral("_REPORT_RO");
  reportsAllowed_ = builder && Preference()->HasAnyRole({readRole});
  if (!reportsAllowed_) {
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
  messenger_->OnResumed = [this] {
    const QList<std::shared_ptr<IDataEventListener>> listeners = listeners_;
    for (const std::shared_ptr<IDataEventListener>& listener : listeners)
      listener->HandleMissedEvents();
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

// ---- help contexts -----------------------------------------------------------------------------

void TfrmMainTavn::loadHelpContexts() {
  // The map lies beside the help file: one line per window class, "TfrmClassName=context".
  helpContexts_.clear();
  const QFileInfo help(QDir(forms::ProgramFolder()).filePath(forms::ApplicationHelpFile()));
  QFile file(help.dir().filePath(QStringLiteral("HelpContext.txt")));
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    klarn::MessageDlg(QStringLiteral("Не знайдено HelpContext.txt, або файл пощкоджено"),
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    const qsizetype separator = line.indexOf(QLatin1Char('='));
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || separator <= 0) continue;
    bool isNumber = false;
    const int context = line.mid(separator + 1).trimmed().toInt(&isNumber);
    // A line whose context is no number is left out: F1 then opens the help's first page.
    const QString className = line.left(separator).trimmed();
    if (isNumber && !helpContexts_.contains(className)) helpContexts_.insert(className, context);
  }
}

int TfrmMainTavn::HelpContextOf(const QString& className) const {
  return helpContexts_.value(className, 0);
}

int TfrmMainTavn::HelpContextOfForm(const QWidget* form) const {
  QString className = QString::fromLatin1(form->metaObject()->className());
  return HelpContextOf(className.mid(className.lastIndexOf(QLatin1Char(':')) + 1));
}

bool TfrmMainTavn::AppMessage(QObject* watched, QKeyEvent* key) {
  if (TfrmMainFormTemplate::AppMessage(watched, key)) return true;
  if (key->key() != Qt::Key_F1 ||
      (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
    return false;
  // The windows of the framework ask the map themselves (ResolveHelpContext), whichever sees
  // the key first; here the main window's own context.
  QWidget* form = forms::ScreenActiveForm();
  if (!form) form = this;
  const int context = HelpContextOfForm(form);
  if (context != 0) {
    if (auto* any = qobject_cast<forms::TfrmAnyForm*>(form))
      any->HelpContext = context;
    else if (form == this)
      MainHelpContext = context;
  }
  // The key goes on to the window, which opens the help at its context.
  return false;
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
