#include "fMainAllTemplate.h"

#include <QSettings>

#include "cMainFormPluginsHelper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QMetaProperty>
#include <QShortcutEvent>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "PasswordVerifier.h"
#include "PgConnect.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "fBaseCheckProtocol.h"
#include "fChangeUserPassword.h"
#include "fConnParameters.h"
#include "fFormThread.h"
#include "fTempl.h"
#include "uFormComponents.h"
#include "uHelp.h"
#include "uLocalServer.h"
#include "uOpeners.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRegistry.h"
#include "uUtils.h"
#include "UtilsZELVO.h"
#include "uVersionInfo.h"

namespace shell {

namespace {

// The connection settings' value naming the file of the CA the server's certificate must come
// from.
const QString kCaFileValue = QStringLiteral("SSL_CA_FILE");

// The message the window posts itself at the end of its creation: plug-ins, then the logon.
const QEvent::Type kLoadPluginsAndLogon = QEvent::Type(QEvent::registerEventType());

constexpr int kMessagePanel = 1;
constexpr int kMessagePanelWidth = 175;
const QString kVersionPanel = QStringLiteral("VERSION");
const QKeySequence kConnectShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_D);

forms::TTBItem* item(const char* name, const QString& caption, int image, QObject* parent) {
  return new forms::TTBItem(QString::fromLatin1(name), caption, image, parent);
}

forms::TTBSubmenuItem* submenu(const char* name, const QString& caption, QObject* parent) {
  return new forms::TTBSubmenuItem(QString::fromLatin1(name), caption, -1, parent);
}

bool isDeveloperChord(const QKeyEvent* key) {
  return (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
         (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
}

// The text of an exception for a details pane.
QString errorText(const std::exception& e) {
  if (const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e)) return oracle->fullText();
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

QString errorMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

} // namespace

TLogonErrorText LogonErrorText(int oraCode, const QString& userName) {
  const QString reasons = QStringLiteral("Помилка підключення. Можливі причини:\r\n - ");
  switch (oraCode) {
    case ora::code::LogonDenied:
      return {true, QStringLiteral("Користувача [") + userName +
                        QStringLiteral("] не знайдено та/або введений пароль невірний. Будь "
                                       "ласка, спробуйте ще раз.")};
    case ora::code::AccountLocked:
      return {true, QStringLiteral("Користувач [") + userName +
                        QStringLiteral("] у не активному станi.")};
    case ora::code::CannotResolve:
      return {false, reasons + QStringLiteral("комп'ютер, на якому встановлено сервер бази "
                                              "даних, відсутній в локальній мережі\r\n")};
    case ora::code::ConnectTimeout:
      return {false,
              reasons + QStringLiteral("підключення до серверу блокується брандмауером\r\n")};
    case ora::code::UnknownService:
      return {false,
              reasons + QStringLiteral("на сервері бази даних немає вказаної бази даних\r\n")};
    case ora::code::NoListener:
      return {false, reasons + QStringLiteral("на сервері не запущений сервер бази даних\r\n")};
    case ora::code::NoMatchingAuthentication:
      return {false, reasons + QStringLiteral("сервер бази даних не підтвердив, що він справжній "
                                              "(потрібен вхід SCRAM через TLS із прив'язкою "
                                              "каналу), тому пароль йому не надіслано\r\n")};
    default:
      return {false, QStringLiteral("ZLV-0001. Помилка підключення до бази данних %1. "
                                    "Перевірте параметри підключення")
                         .arg(QStringLiteral("DOA"))};
  }
}

// ---- creation ---------------------------------------------------------------------------------

TfrmMainAllTemplate::TfrmMainAllTemplate(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMainAllTemplate"));
  buildComponents();
}

TfrmMainAllTemplate::~TfrmMainAllTemplate() {
  FormDestroy();
  pluginsHelper_.reset();
  if (forms::ApplicationMainForm() == this) forms::SetApplicationMainForm(nullptr);
}

void TfrmMainAllTemplate::buildComponents() {
  mdiMain = new QMdiArea(this);
  mdiMain->setObjectName(QStringLiteral("mdiMain"));
  mdiMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiMain->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiMain);

  sbMain = new QStatusBar(this);
  sbMain->setObjectName(QStringLiteral("sbMain"));
  sbMain->setSizeGripEnabled(false);
  setStatusBar(sbMain);
  SetStatusPanels({250, 150, 150, 50}, 3);

  tbtMainMenu = new QMenuBar(this);
  tbtMainMenu->setObjectName(QStringLiteral("tbtMainMenu"));
  setMenuBar(tbtMainMenu);

  tbtConnect = new forms::TTBToolbar(QStringLiteral("tbtConnect"), this);
  tbtConnect->setWindowTitle(QStringLiteral("Підключення до БД"));
  biUserConnect = item("biUserConnect", QStringLiteral("Підключитися"), imgConnect, this);
  biUserDisconnect = item("biUserDisconnect", QStringLiteral("Відключитися"), imgDisconnect, this);
  tbtConnect->addAction(biUserConnect);
  tbtConnect->addAction(biUserDisconnect);
  DockToolbar(tbtConnect);

  bsiUser = submenu("bsiUser", QStringLiteral("&Користувач"), this);
  biUserLogon = item("biUserLogon", QStringLiteral("Підключитися..."), imgConnect, this);
  biUserLogoff = item("biUserLogoff", QStringLiteral("Відключитися"), imgDisconnect, this);
  biUserChangePassword = item("biUserChangePassword",
                              QStringLiteral("Зміна паролю користувача..."), imgPassword, this);
  biConnParameters =
      item("biConnParameters", QStringLiteral("Параметри підключення"), imgConnParameters, this);
  biUserExit = item("biUserExit", QStringLiteral("Вийти"), imgExit, this);
  for (QAction* a : {static_cast<QAction*>(biUserLogon), static_cast<QAction*>(biUserLogoff),
                     static_cast<QAction*>(biUserChangePassword),
                     static_cast<QAction*>(biConnParameters)})
    bsiUser->Add(a);
  bsiUser->AddSeparator();
  bsiUser->Add(biUserExit);

  bsiChild = submenu("bsiChild", QStringLiteral("Child"), this);
  bsiChild->setVisible(false);

  bsiWindows = submenu("bsiWindows", QStringLiteral("&Вікна"), this);
  BiCascade = item("BiCascade", QStringLiteral("Каскадом"), imgCascade, this);
  biTile = item("biTile", QStringLiteral("Розділити"), imgTile, this);
  bsiWindows->Add(BiCascade);
  bsiWindows->Add(biTile);
  windowListSeparator_ = bsiWindows->AddSeparator();

  bsiHelp = submenu("bsiHelp", QStringLiteral("&Допомога"), this);
  biHelpHelp = item("biHelpHelp", QStringLiteral("Довідка"), imgHelp, this);
  biHelpTip = item("biHelpTip", QStringLiteral("Порада дня..."), imgTip, this);
  biHelpHistory = item("biHelpHistory", QStringLiteral("Зміни..."), imgHistory, this);
  biHelpAbout = item("biHelpAbout", QStringLiteral("Про програму..."), imgAbout, this);
  bsiHelp->Add(biHelpHelp);
  bsiHelp->Add(biHelpTip);
  bsiHelp->Add(biHelpHistory);
  bsiHelp->AddSeparator();
  bsiHelp->Add(biHelpAbout);
  // F1 and Ctrl+F1 stay the windows' own keys (their help); the main window answers them
  // only where no window of the framework does (eventFilter), so the items only show them.
  biHelpHelp->setShortcut(QKeySequence(Qt::Key_F1));
  biHelpHelp->setShortcutContext(Qt::WidgetShortcut);
  biHelpAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
  biHelpAbout->setShortcutContext(Qt::WidgetShortcut);

  tbtMain = new forms::TTBToolbar(QStringLiteral("tbtMain"), this);
  tbtMain->setWindowTitle(QStringLiteral("Головні інструменти"));
  DockToolbar(tbtMain);

  tbtMainMenu->addAction(bsiUser);
  tbtMainMenu->addAction(bsiChild);
  tbtMainMenu->addAction(bsiWindows);
  tbtMainMenu->addAction(bsiHelp);

  connect(biUserConnect, &QAction::triggered, this, [this] { aUserLogOnExecute(); });
  connect(biUserLogon, &QAction::triggered, this, [this] { aUserLogOnExecute(); });
  connect(biUserDisconnect, &QAction::triggered, this, [this] { aUserLogOffExecute(); });
  connect(biUserLogoff, &QAction::triggered, this, [this] { aUserLogOffExecute(); });
  connect(biUserChangePassword, &QAction::triggered, this,
          [this] { aUserChangePasswordExecute(); });
  connect(biConnParameters, &QAction::triggered, this, [this] { aConnParametersExecute(); });
  connect(biUserExit, &QAction::triggered, this, [this] { aUserExitExecute(); });
  connect(BiCascade, &QAction::triggered, mdiMain, &QMdiArea::cascadeSubWindows);
  connect(biTile, &QAction::triggered, mdiMain, &QMdiArea::tileSubWindows);
  connect(bsiWindows->menu(), &QMenu::aboutToShow, this, [this] { fillWindowList(); });
  connect(biHelpHelp, &QAction::triggered, this,
          [this] { forms::ShowHelpOrMessage(MainHelpContext); });
  BindOpener(biHelpTip, QStringLiteral("TipExecute"));
  BindOpener(biHelpHistory, QStringLiteral("HistoryExecute"));
}

void TfrmMainAllTemplate::AfterConstruction() {
  if (created_) return;
  created_ = true;
  FormCreate();
}

void TfrmMainAllTemplate::FormCreate() {
  // A step of the program's replacement by a newer one: this process only does its part.
  if (ApplyUpdateHandshake(QCoreApplication::arguments())) return;
  forms::SetApplicationMainForm(this);
  LinkPreference();
  previousHandler_ = SetApplicationExceptionHandler(
      [this](QObject* sender, const std::exception& e) { HandleAppException(sender, e); });
  qApp->installEventFilter(this);
  // A long server call shows the wait window, so the program never looks hung.
  forms::ShowWaitFormDuringLongCalls(Session());
  ShowVersionInStatus();
  productTitle_ = QGuiApplication::applicationDisplayName().section(QStringLiteral(", "), 0, 0);
  setWindowTitle(QGuiApplication::applicationDisplayName());
  // The program's own picture for the main window and every window without one of its own
  // (not the toolkit's).
  QApplication::setWindowIcon(forms::ProgramEmblem());
  SetConnected(false);
  FormResize();
  ChangeImagesSize(16, 16);
  AfterMainFormCreate();
  // The items' shortcuts work wherever the focus is in the window, also while their menu is
  // closed.
  for (forms::TTBItem* item : findChildren<forms::TTBItem*>()) addAction(item);
  QCoreApplication::postEvent(this, new QEvent(kLoadPluginsAndLogon));
}

QString TfrmMainAllTemplate::PluginFolder() const {
  QString folder;
  if (preference_) {
    QSettings ini(preference_->IniFileName(), QSettings::IniFormat);
    folder = ini.value(prefs::TPreference::IniSection + QStringLiteral("/PLUGIN_DIRECTORY"))
                 .toString()
                 .trimmed();
  }
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
  return folder;
}

void TfrmMainAllTemplate::LoadPlugins() {
  if (pluginsHelper_) return;
  pluginsHelper_ = std::make_unique<TMainFormPluginsHelper>(
      this, bsiHelp, [this]() -> void* { return Session(); });
  const QString key = preference_ ? preference_->IniName() : QStringLiteral("TAVN");
  pluginsHelper_->LoadPlugins(PluginFolder(), QLatin1Char('"') + key + QLatin1Char('"'));
}

const forms::IPlugin* TfrmMainAllTemplate::GetPluginInfo(int index) const {
  Q_ASSERT(pluginsHelper_);
  return pluginsHelper_->Plugins().GetPluginInfo(index);
}

int TfrmMainAllTemplate::GetCount() const {
  return pluginsHelper_ ? pluginsHelper_->Plugins().GetCount() : 0;
}

void TfrmMainAllTemplate::LinkPreference() {
  if (preference_) return;
  preference_ = prefs::TPreference::Create<prefs::TPreference>(Session(), QStringLiteral("TAVN"),
                                                               QStringLiteral("TAVN"));
}

void TfrmMainAllTemplate::SetPreference(std::unique_ptr<prefs::TPreference> preference) {
  preference_ = std::move(preference);
}

void TfrmMainAllTemplate::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The other windows go before the preferences they keep their placement in. A window takes
  // the windows it owns along, so each is looked at only while it is still there. A child goes
  // before its sub-window, whose placement it keeps.
  QList<QPointer<QWidget>> windows;
  for (QMdiSubWindow* sub : mdiMain->subWindowList()) windows << sub->widget() << sub;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<forms::TfrmAnyForm*>(widget)) windows << widget;
  }
  for (const QPointer<QWidget>& window : std::as_const(windows)) delete window.data();
  qApp->removeEventFilter(this);
  SetApplicationExceptionHandler(previousHandler_);
  forms::CloseHelpWindow();
  dictVarCollection_.reset();
}

// ---- the session and the two states -----------------------------------------------------------

ora::TOracleSession* TfrmMainAllTemplate::Session() const {
  return dmMain ? dmMain->ossnMain : nullptr;
}

bool TfrmMainAllTemplate::IsConnected() const { return Session() && Session()->Connected(); }

void TfrmMainAllTemplate::SetConnected(bool connected) {
  ora::TOracleSession* session = Session();
  if (!connected && session) {
    try {
      if (session->Connected() && session->CheckConnection(false))
        session->ExecSQL(QStringLiteral("select dbms_random.terminate() from dual"));
      session->LogOff();
    } catch (const std::exception& e) {
      klarn::ShowError(productTitle_, QStringLiteral("Ошибочка"), errorText(e));
    }
  }

  biUserConnect->setEnabled(!connected);
  biUserLogon->setEnabled(!connected);
  biUserDisconnect->setEnabled(connected);
  biUserLogoff->setEnabled(connected);
  biUserChangePassword->setEnabled(connected);
  // One shortcut per state: two enabled actions sharing it would make it ambiguous.
  biUserLogon->setShortcut(connected ? QKeySequence() : kConnectShortcut);
  biUserLogoff->setShortcut(connected ? kConnectShortcut : QKeySequence());

  // The title names the user only while he is connected.
  QString title = QGuiApplication::applicationDisplayName();
  const qsizetype comma = title.indexOf(QStringLiteral(", "));
  if (comma >= 0) title = title.left(comma);
  if (!connected || !session || !session->CheckConnection(false)) {
    SetUserStatusText(QStringLiteral("Користувач: ???"));
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
  } else {
    const QString userText = session->LogonDatabase.isEmpty()
                                 ? session->LogonUsername
                                 : session->LogonUsername + '@' + session->LogonDatabase;
    QString status = QStringLiteral("Користувач: ") + userText;
    if (preference_) status += QStringLiteral(" Схема: ") + preference_->IniName();
    SetUserStatusText(status);

    QGuiApplication::setApplicationDisplayName(title + QStringLiteral(", ") + userText);
    setWindowTitle(QGuiApplication::applicationDisplayName());

    forms::TFileVersionInfo info;
    try {
      if (forms::GetExeVersionInfo(info)) {
        OraQueryExecute(QStringLiteral("begin pck_log_logons.log_logon(i_program_version => "
                                       ":program_version, i_program_name => :program_name); "
                                       "end;"),
                        {QStringLiteral("program_version"), QStringLiteral("program_name")},
                        session, {info.FileVersion, info.ProductName});
        session->Commit();
      }
    } catch (const std::exception&) {
      // The journal of logons must never stop a logon.
    }

    if (preference_) {
      CheckProgramVersion(preference_->IniName());
      if (UseCurrentSchema() || UseCurrentSchemaEx()) CreateSynonyms();
      preference_->LoadSettings();
      ChangeImagesSize(16, preference_->GetIconSize());
      ApplyAccessToMenus();
      // Shown once the whole logon is done (completeLogon): a product's own steps of the
      // logon (a new installation's setup wizard) come first.
      tipPending_ = preference_->GetBoolParamByName(QStringLiteral("SHOW_TIP_AT_STARTUP")) &&
                    DBTableExists(QStringLiteral("DICT_TIP"), session);
    }
  }
  if (!connected) dictVarCollection_.reset();
  emit ConnectedChanged(connected);
}

void TfrmMainAllTemplate::SetUserStatusText(const QString& text) {
  if (TStatusPanel* panel = StatusPanel(0)) {
    panel->setText(text);
    panel->setToolTip(text);
  }
  FormResize();
}

// ---- logon -------------------------------------------------------------------------------------

void TfrmMainAllTemplate::aUserLogOnExecute() {
  ora::TOracleSession* session = Session();
  if (!session) return;
  if (!preference_) LinkPreference();
  QString userName;
  QString database;
  util::LoadLogonSettings(preference_->RegistryBase(), userName, database);
  QString password;  // never stored: always asked
  bool remember = false;
  if (!GetLogonParams(userName, password, database, remember, 0)) return;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct CursorRestore {
    ~CursorRestore() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  session->LogOff();
  // Program users are login roles of the server, whose names are kept in lower case.
  session->LogonUsername = userName.toLower();
  session->setLogonPassword(password);
  ora::ForgetPassword(password);
  session->LogonDatabase = ResolveConnectString(database, GetDefaultServiceName());
  // Over the network the server's certificate comes from the CA of the connection settings,
  // else it must be the one of the first logon there.
  ora::SetServerTrust({util::RegReadString(util::HKEY_CURRENT_USER, preference_->RegistryBase(),
                                           kCaFileValue),
                       QString()});
  try {
    session->LogOn();
    QString message;
    if (!CheckDatabase(message)) {
      session->LogOff();
      klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
      return;
    }
    completeLogon(userName, database, remember, false);
  } catch (const ora::EAbort&) {
    // Ended on purpose (the program is being replaced by a newer one): nothing to report.
  } catch (const ora::EOracleError& e) {
    if (e.ErrorCode() == ora::code::PasswordExpired) {
      QApplication::restoreOverrideCursor();
      ChangeExpiredPassword(userName, database, remember);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return;
    }
    reportLogonError(e);
  } catch (const std::exception& e) {
    reportLogonError(e);
  }
}

void TfrmMainAllTemplate::completeLogon(const QString& userName, const QString& database,
                                        bool remember, bool alwaysRemember) {
  if (NeedCreateSynonyms() && !UseCurrentSchema() && !UseCurrentSchemaEx()) CreateSynonyms();
  if (!CanCompleteLogon() && !alwaysRemember) {
    Session()->LogOff();
    return;
  }
  if (remember || alwaysRemember)
    util::SaveLogonSettings(preference_->RegistryBase(), userName, database);
  SetConnected(true);
  if (alwaysRemember && !CanCompleteLogon()) SetConnected(false);
  const bool showTip = tipPending_ && IsConnected();
  tipPending_ = false;
  if (showTip) RunOpener(QStringLiteral("TipExecute"));
}

void TfrmMainAllTemplate::reportLogonError(const std::exception& e) {
  int code = 0;
  if (!GetOraErrorCode(e, code)) code = 0;
  const TLogonErrorText shown = LogonErrorText(code, Session()->LogonUsername);
  if (shown.isMessage) {
    klarn::MessageDlg(shown.text, klarn::mtError, {klarn::mbOK});
  } else {
    klarn::ShowError(productTitle_, shown.text, errorText(e));
  }
}

bool TfrmMainAllTemplate::ChangeExpiredPassword(const QString& userName,
                                                const QString& database, bool remember) {
  ora::TOracleSession* session = Session();
  QString newPassword;
  if (ChangeOraclePasswordExecute(session, 0, QString(), session->LogonUsername,
                                  session->LogonDatabase, newPassword) != klarn::mrOk ||
      newPassword.isEmpty())
    return false;
  try {
    session->setLogonPassword(newPassword);
    ora::ForgetPassword(newPassword);
    session->LogOn();
    completeLogon(userName, database, remember, true);
    return true;
  } catch (const ora::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    reportLogonError(e);
    return false;
  }
}

bool TfrmMainAllTemplate::CheckDatabase(QString& message) {
  if (!preference_ || preference_->IniName().isEmpty()) return true;
  // Asked of the server's catalogue, which every database has: the application's own objects
  // may be what is missing.
  const auto query = OraQueryOpen(
      QStringLiteral("select 1 from pg_catalog.pg_namespace n where n.nspname = lower(:SCHEM)"),
      {QStringLiteral("SCHEM")}, Session(), {preference_->IniName()});
  if (!query->Eof()) return true;
  message =
      GetProductTitle(preference_->IniName()) + QStringLiteral(" не встановлена на сервері!");
  return false;
}

void TfrmMainAllTemplate::CreateSynonyms() {
  ShowStatusText(300, QStringLiteral("Створення синонімів для словників"));
  QCoreApplication::processEvents();
  struct StatusClear {
    TfrmMainAllTemplate* form;
    ~StatusClear() { form->ShowStatusText(-1, QString()); }
  } clearStatus{this};
  try {
    OraQueryExecute(dmSynonym ? dmSynonym->scSynonimSQL : TdmSynonym::SynonymStatement(),
                    {QStringLiteral("STORAGE_SCHEMA")}, Session(),
                    {preference_ ? preference_->IniName() : QStringLiteral("TAVN")});
  } catch (const std::exception& e) {
    klarn::ShowError(QStringLiteral("Помилка підключення"),
                     QStringLiteral("Не можу створити синоніми"), errorText(e));
    Session()->LogOff();
    throw;
  }
}

// ---- logoff and closing ------------------------------------------------------------------------

bool TfrmMainAllTemplate::LogOff() {
  if (loggingOff_) return false;
  loggingOff_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{loggingOff_};

  // The windows, the last opened first; one that refuses to close stops the logoff there.
  QList<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // A check protocol only hides when closed; it belongs to the session and goes with it.
    if (auto* protocol = qobject_cast<checks::TfrmBaseCheckProtocol*>(widget)) {
      protocol->deleteLater();
      continue;
    }
    auto* form = qobject_cast<forms::TfrmAnyForm*>(widget);
    if (form && !form->IsModal() && form->isVisible()) windows.prepend(form);
  }
  const QList<QWidget*> children = MdiChildren();
  for (QWidget* child : children) windows.prepend(child);
  // Closing a window may take others with it.
  for (const QPointer<QWidget>& window : std::as_const(windows)) {
    if (!window) continue;
    QWidget* placed = window;
    if (auto* form = qobject_cast<forms::TfrmAnyForm*>(window)) placed = form->PlacementWidget();
    if (!placed->close()) return false;
    if (placed == window) window->deleteLater();
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetConnected(false);
  return true;
}

void TfrmMainAllTemplate::aUserLogOffExecute() { LogOff(); }

void TfrmMainAllTemplate::aUserExitExecute() { close(); }

bool TfrmMainAllTemplate::FormClose() {
  if (!LogOff()) return false;
  SetConnected(false);
  return true;
}

void TfrmMainAllTemplate::closeEvent(QCloseEvent* event) {
  if (!FormClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// ---- the other actions -------------------------------------------------------------------------

void TfrmMainAllTemplate::aConnParametersExecute() {
  if (!preference_) LinkPreference();
  const QString key = preference_->RegistryBase();
  QString host;
  QString port;
  QString service;
  util::LoadConnParameters(key, host, port, service);
  QString caFile = util::RegReadString(util::HKEY_CURRENT_USER, key, kCaFileValue);
  if (ConnParametersExecute(host, port, service, preference_->IniFileName(), &caFile) != 0)
    return;
  QString server;
  if (!host.isEmpty() && !port.isEmpty()) {
    server = host + ':' + port + '/' + service;
  } else if (host.isEmpty() && port.isEmpty()) {
    server = service;  // a database of the local server
  } else {
    return;  // half a server address is no address
  }
  util::SaveConnParameters(key, server, host, port, service);
  util::RegWriteString(util::HKEY_CURRENT_USER, key, kCaFileValue, caFile, true);
}

void TfrmMainAllTemplate::aUserChangePasswordExecute() {
  ora::TOracleSession* session = Session();
  if (!session || !session->Connected()) return;
  QString newPassword;
  ChangeOraclePasswordExecute(session, 1, QString(), session->LogonUsername,
                              session->LogonDatabase, newPassword);
}

// ---- exceptions --------------------------------------------------------------------------------

bool TfrmMainAllTemplate::TryHandleException(QObject* sender, const std::exception& e) {
  return HandleCommonExceptions(sender, e) || CheckLostConnection(e);
}

void TfrmMainAllTemplate::HandleAppException(QObject* sender, const std::exception& e) {
  if (TryHandleException(sender, e)) return;
  if (previousHandler_) {
    previousHandler_(sender, e);
  } else if (const auto* ukr = dynamic_cast<const EUkrException*>(&e)) {
    klarn::MessageDlg(ukr->message(), klarn::mtError, {klarn::mbOK});
  } else {
    klarn::ShowError(productTitle_,
                     QStringLiteral("Виникла непередбачена помилка. Зверніться до розробника."),
                     errorMessage(e));
  }
}

bool TfrmMainAllTemplate::CheckLostConnection(const std::exception& e) {
  int code = 0;
  if (const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e)) {
    code = oracle->ErrorCode();
  } else {
    const QString text = errorMessage(e);
    for (int lost : {1012, 28, 3113, 3114}) {
      if (text.startsWith(ora::OraText(lost, QString()).left(9))) code = lost;
    }
  }
  if (code != ora::code::NotLoggedOn && code != ora::code::SessionKilled &&
      code != ora::code::EndOfFile && code != ora::code::NotConnected)
    return false;
  klarn::MessageDlg(QStringLiteral("Підключення скасоване. Програму буде закрито"),
                    klarn::mtError, {klarn::mbOK});
  QCoreApplication::exit(0);
  return true;
}

// ---- keys --------------------------------------------------------------------------------------

bool TfrmMainAllTemplate::isAdministrator() const {
  return preference_ && preference_->IsAdministrator();
}

bool TfrmMainAllTemplate::AppMessage(QObject*, QKeyEvent* key) {
  const bool developer = isDeveloperChord(key) && isAdministrator();
  if (developer) {
    switch (key->key()) {
      case Qt::Key_F9:
        toggleSqlTrace();
        return true;
      case Qt::Key_F11:
        toggleSessionDebug();
        return true;
      case Qt::Key_Backspace:
        if (!ActiveMdiChild()) break;
        showActiveFormProperties();
        return true;
      default:
        break;
    }
    if (klarn::virtualKeyOf(*key) == 'K' && QApplication::activeWindow()) showActiveFormClass();
  }
  if (key->modifiers() == Qt::ControlModifier && klarn::virtualKeyOf(*key) == 'W') {
    QWidget* child = ActiveMdiChild();
    if (child && child == forms::ScreenActiveForm()) {
      if (auto* form = qobject_cast<forms::TfrmAnyForm*>(child)) form->PlacementWidget()->close();
    }
  }
  return false;
}

void TfrmMainAllTemplate::toggleSqlTrace() {
  auto* session = qobject_cast<ora::TOracleSessionEx*>(Session());
  if (!session) return;
  session->SqlTrace = !session->SqlTrace;
  try {
    session->Debug = session->SqlTrace;
    if (session->Connected())
      session->ExecSQL(QStringLiteral("select pck_admin.set_sql_trace(:enabled) from dual"),
                       {session->SqlTrace ? 1 : 0});
  } catch (const std::exception&) {
    // A session that cannot trace keeps working without.
  }
  klarn::MessageDlg(
      session->objectName() + (session->SqlTrace ? QStringLiteral(" - Trace включено")
                                                 : QStringLiteral(" - Trace виключено")),
      klarn::mtInformation, {klarn::mbOK});
}

void TfrmMainAllTemplate::toggleSessionDebug() {
  ora::TOracleSession* session = Session();
  if (!session) return;
  session->Debug = !session->Debug;
  klarn::MessageDlg(
      session->objectName() + (session->Debug ? QStringLiteral(" - Debug включено")
                                              : QStringLiteral(" - Debug виключено")),
      klarn::mtInformation, {klarn::mbOK});
}

void TfrmMainAllTemplate::showActiveFormProperties() {
  QWidget* child = ActiveMdiChild();
  if (!child) return;
  // The window's own properties: those its classes declare beyond Qt's dialog, and the
  // values set on it by name.
  QStringList lines;
  const QMetaObject* meta = child->metaObject();
  for (int i = QDialog::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    lines << QStringLiteral("%1:%2").arg(QString::fromLatin1(property.name()),
                                          property.read(child).toString());
  }
  for (const QByteArray& name : child->dynamicPropertyNames()) {
    if (!name.startsWith("_q_"))
      lines << QStringLiteral("%1:%2").arg(QString::fromLatin1(name),
                                            child->property(name.constData()).toString());
  }
  klarn::ShowMessageMemo(QStringLiteral("Form properties"), lines.join(QStringLiteral("\r\n")));
}

void TfrmMainAllTemplate::showActiveFormClass() {
  QWidget* form = forms::ScreenActiveForm();
  if (!form) form = this;
  QString name = QString::fromLatin1(form->metaObject()->className());
  name = name.mid(name.lastIndexOf(':') + 1);
  klarn::ShowMessageMemo(QStringLiteral("Клас активної форми"), name);
}

bool TfrmMainAllTemplate::eventFilter(QObject* watched, QEvent* event) {
  // A key travels up from the focused widget to its parents; it counts once, where it starts.
  const bool keyStarts =
      watched->isWidgetType() &&
      (watched == QApplication::focusWidget() ||
       (!QApplication::focusWidget() && static_cast<QWidget*>(watched)->isWindow()));
  if (event->type() == QEvent::KeyPress && keyStarts) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (AppMessage(watched, key)) return true;
    // F1 and Ctrl+F1 of the main window itself (windows of the framework take them first).
    if (static_cast<QWidget*>(watched)->window() == this && !forms::ParentForm(watched)) {
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        biHelpHelp->trigger();
        return true;
      }
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::ControlModifier) {
        biHelpAbout->trigger();
        return true;
      }
    }
  } else if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
             static_cast<QWidget*>(watched)->window() == this) {
    // A child that handles a main-menu shortcut itself gets the key instead of the menu.
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    bool menuShortcut = false;
    for (QAction* action : findChildren<QAction*>()) {
      if (action->isEnabled() && action->shortcut() == pressed &&
          action->shortcutContext() != Qt::WidgetShortcut)
        menuShortcut = true;
    }
    if (menuShortcut && !isDeveloperChord(key) && forms::ActiveFormShortCut(*key)) {
      event->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TfrmMainAllTemplate::event(QEvent* event) {
  if (event->type() == kLoadPluginsAndLogon) {
    LoadPlugins();
    aUserLogOnExecute();
    return true;
  }
  return QMainWindow::event(event);
}

void TfrmMainAllTemplate::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

// ---- toolbars ----------------------------------------------------------------------------------

void TfrmMainAllTemplate::DockToolbar(forms::TTBToolbar* toolbar, forms::TTBToolbar* before) {
  const qsizetype at = before ? dockedToolbars_.indexOf(before) : -1;
  if (at < 0) {
    addToolBar(Qt::TopToolBarArea, toolbar);
    dockedToolbars_.append(toolbar);
  } else {
    insertToolBar(before, toolbar);
    dockedToolbars_.insert(at, toolbar);
  }
}

QList<forms::TTBToolbar*> TfrmMainAllTemplate::DockedToolbars() const {
  QList<forms::TTBToolbar*> toolbars;
  for (const QPointer<forms::TTBToolbar>& toolbar : dockedToolbars_) {
    if (toolbar) toolbars << toolbar;
  }
  return toolbars;
}

// ---- status bar --------------------------------------------------------------------------------

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void TStatusPanel::SetPanelWidth(int width) {
  if (width == panelWidth_) return;
  panelWidth_ = width;
  updateGeometry();
}

// A panel is as wide as designed, or as its text when that is longer: nothing it says is cut.
QSize TStatusPanel::sizeHint() const {
  const QSize text = QLabel::sizeHint();
  return {qMax(panelWidth_, text.width()), text.height()};
}

QSize TStatusPanel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TfrmMainAllTemplate::SetStatusPanels(const QList<int>& widths, int versionPanel) {
  for (TStatusPanel* panel : statusPanels_) {
    sbMain->removeWidget(panel);
    delete panel;
  }
  statusPanels_.clear();
  for (int i = 0; i < widths.size(); ++i) {
    auto* panel = new TStatusPanel(sbMain);
    panel->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
    panel->SetPanelWidth(widths.at(i));
    if (i == versionPanel) {
      panel->setText(kVersionPanel);
      panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    sbMain->addWidget(panel, i == versionPanel ? 1 : 0);
    statusPanels_.append(panel);
  }
}

TStatusPanel* TfrmMainAllTemplate::StatusPanel(int index) const {
  return index >= 0 && index < statusPanels_.size() ? statusPanels_.at(index) : nullptr;
}

void TfrmMainAllTemplate::ShowVersionInStatus() {
  for (TStatusPanel* panel : statusPanels_) {
    if (panel->text() != kVersionPanel) continue;
    forms::TFileVersionInfo info;
    try {
      panel->setText(forms::GetExeVersionInfo(info)
                         ? info.ProductName + ' ' + info.FileVersion
                         : QString());
    } catch (const std::exception&) {
      panel->clear();
    }
  }
}

// ---- IMainFormServices -------------------------------------------------------------------------

void TfrmMainAllTemplate::ChangeImagesSize(int oldSize, int newSize) {
  for (forms::TTBToolbar* toolbar : DockedToolbars())
    forms::SetToolbarImagesSize(toolbar, oldSize, newSize);
  for (forms::TTBItemContainer* container : findChildren<forms::TTBItemContainer*>()) {
    if (!forms::ParentForm(container))  // the children's come below
      forms::SetItemContainerImagesSize(container, oldSize, newSize);
  }
  for (QWidget* child : MdiChildren()) {
    for (forms::TTBItemContainer* container : child->findChildren<forms::TTBItemContainer*>())
      forms::SetItemContainerImagesSize(container, oldSize, newSize);
  }
}

dict::TDictVarCollection* TfrmMainAllTemplate::GetDictVarCollection() {
  return dictVarCollection_.get();
}

void TfrmMainAllTemplate::SetDictVarCollection(
    std::unique_ptr<dict::TDictVarCollection> collection) {
  dictVarCollection_ = std::move(collection);
}

void TfrmMainAllTemplate::ShowStatusText(int width, const QString& text) {
  TStatusPanel* panel = StatusPanel(kMessagePanel);
  if (!panel) return;
  if (width < 0) panel->SetPanelWidth(kMessagePanelWidth);
  if (width > 0) panel->SetPanelWidth(width);
  panel->setText(text);
}

void TfrmMainAllTemplate::ShowFormToolbar(forms::TTBItemContainer* items) {
  tbtMain->ShowItems(items);
  QMenu* menu = bsiChild->menu();
  menu->clear();
  if (!items) {
    bsiChild->setVisible(false);
    return;
  }
  menu->addActions(items->Items());
  QString caption;
  if (QWidget* owner = qobject_cast<QWidget*>(items->parent())) {
    caption = owner->toolTip();
    if (caption.isEmpty()) {
      auto* dialog = qobject_cast<forms::TfrmTemplatePBOk*>(owner);
      caption = dialog ? dialog->GetTitle() : owner->windowTitle();
    }
  }
  bsiChild->setText(caption);
  menu->setTitle(caption);
  bsiChild->setVisible(true);
}

QString TfrmMainAllTemplate::GetDefaultServiceName() { return QStringLiteral("tavn"); }

// ---- IMdiHost ----------------------------------------------------------------------------------

QMdiSubWindow* TfrmMainAllTemplate::AddMdiChild(QWidget* form) {
  return mdiMain->addSubWindow(form);
}

QList<QWidget*> TfrmMainAllTemplate::MdiChildren() const {
  QList<QWidget*> children;
  for (QMdiSubWindow* sub : mdiMain->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->widget()) children << sub->widget();
  }
  return children;
}

QWidget* TfrmMainAllTemplate::ActiveMdiChild() const {
  QMdiSubWindow* sub = mdiMain->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

void TfrmMainAllTemplate::fillWindowList() {
  QMenu* menu = bsiWindows->menu();
  const QList<QAction*> actions = menu->actions();
  const qsizetype first = actions.indexOf(windowListSeparator_.data()) + 1;
  for (qsizetype i = first; i < actions.size(); ++i) {
    menu->removeAction(actions.at(i));
    actions.at(i)->deleteLater();
  }
  windowListSeparator_->setVisible(!mdiMain->subWindowList().isEmpty());
  int number = 0;
  for (QMdiSubWindow* sub : mdiMain->subWindowList(QMdiArea::CreationOrder)) {
    QAction* entry =
        menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(sub->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(sub == mdiMain->activeSubWindow());
    connect(entry, &QAction::triggered, sub, [this, sub] {
      mdiMain->setActiveSubWindow(sub);
      // The menu gives the keyboard back to where it was as it closes: the window takes it
      // after that, so that its shortcuts answer at once.
      QTimer::singleShot(0, sub, [this, sub] {
        QWidget* form = sub->widget();
        if (!form || mdiMain->activeSubWindow() != sub) return;
        (form->focusWidget() ? form->focusWidget() : form)->setFocus(Qt::ActiveWindowFocusReason);
      });
    });
  }
}

// ---- small operations --------------------------------------------------------------------------

void TfrmMainAllTemplate::ShowMenuItem(QAction* item, bool flag) {
  item->setEnabled(flag);
  item->setVisible(flag && !OpenerMissing(item));
}

bool TfrmMainAllTemplate::HasVisibleItems(const QAction* submenu) {
  if (!submenu->menu()) return false;
  const QList<QAction*> items = submenu->menu()->actions();
  return std::any_of(items.cbegin(), items.cend(), [](const QAction* action) {
    return action->isVisible() && !action->isSeparator();
  });
}

void TfrmMainAllTemplate::HideEmptySubmenu(QAction* submenu) {
  if (submenu->isVisible() && !HasVisibleItems(submenu)) submenu->setVisible(false);
}

} // namespace shell
