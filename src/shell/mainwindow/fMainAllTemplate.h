// TfrmMainAllTemplate: the first level of the main window. An MDI parent that owns the logon and
// logoff of the program's one database session, switches the whole interface between the
// disconnected and the connected state, notices a lost connection (and then ends the program
// in order), handles every exception that reaches the event loop, and carries the status bar,
// the user menu, the window list and the help menu. The levels below add the menus
// (TfrmMainFormTemplate) and the product (TfrmMainTavn).
//
// Creation has two steps, as the set-up calls operations the levels below override:
//   auto* main = shell::CreateMainForm<TfrmMainTavn>();
// The window then posts itself the start message: the first logon begins once the window is
// shown and the event loop runs.
#pragma once

#include <exception>
#include <memory>

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include "uApplication.h"
#include "uPluginList.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace ora {
class TOracleSession;
} // namespace ora

namespace prefs {
class TPreference;
} // namespace prefs

namespace dict {
class TDictVarCollection;
} // namespace dict

namespace shell {

// A panel of the status bar: it keeps the width it is given while the window has room and
// gives way (never forcing the window wider) when it has not.
class TStatusPanel : public QLabel {
  Q_OBJECT

 public:
  explicit TStatusPanel(QWidget* parent);
  int PanelWidth() const { return panelWidth_; }
  void SetPanelWidth(int width);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  int panelWidth_ = 50;
};

class TMainFormPluginsHelper;

class TfrmMainAllTemplate : public QMainWindow,
                            public forms::IMainFormServices,
                            public forms::IMdiHost,
                            public forms::IPluginList {
  Q_OBJECT
  Q_INTERFACES(forms::IMainFormServices forms::IMdiHost forms::IPluginList)

 public:
  explicit TfrmMainAllTemplate(QWidget* parent = nullptr);
  ~TfrmMainAllTemplate() override;

  // The second step of creation: FormCreate. Runs once.
  void AfterConstruction();

  // ---- components ------------------------------------------------------------------------
  QStatusBar* sbMain;
  QMdiArea* mdiMain;
  forms::TTBToolbar* tbtConnect;
  forms::TTBItem* biUserConnect;
  forms::TTBItem* biUserDisconnect;
  QMenuBar* tbtMainMenu;
  forms::TTBSubmenuItem* bsiUser;
  forms::TTBItem* biUserLogon;
  forms::TTBItem* biUserLogoff;
  forms::TTBItem* biUserChangePassword;
  forms::TTBItem* biConnParameters;
  forms::TTBItem* biUserExit;
  forms::TTBSubmenuItem* bsiChild;
  forms::TTBSubmenuItem* bsiWindows;
  forms::TTBItem* BiCascade;
  forms::TTBItem* biTile;
  forms::TTBSubmenuItem* bsiHelp;
  forms::TTBItem* biHelpHelp;
  forms::TTBItem* biHelpTip;
  forms::TTBItem* biHelpHistory;
  forms::TTBItem* biHelpAbout;
  forms::TTBToolbar* tbtMain;

  // The status bar's panels: 0 user and schema, 1 messages, the "VERSION" panel product and
  // version.
  TStatusPanel* StatusPanel(int index) const;
  int StatusPanelCount() const { return int(statusPanels_.size()); }

  // The help context "Довідка" (F1 in the main window itself) opens the help at.
  int MainHelpContext = 0;

  prefs::TPreference* Preference() const { return preference_.get(); }
  ora::TOracleSession* Session() const;
  bool IsConnected() const;

  // ---- IMainFormServices ------------------------------------------------------------------
  void ChangeImagesSize(int oldSize, int newSize) override;
  dict::TDictVarCollection* GetDictVarCollection() override;
  prefs::TPreference* GetPreference() override { return Preference(); }

  // ---- IPluginList: the loaded plug-ins ----------------------------------------------------
  const forms::IPlugin* GetPluginInfo(int index) const override;
  int GetCount() const override;
  TMainFormPluginsHelper* PluginsHelper() const { return pluginsHelper_.get(); }
  void ShowStatusText(int width, const QString& text) override;
  void ShowFormToolbar(forms::TTBItemContainer* items) override;
  QString GetDefaultServiceName() override;

  // The collection of this logon (the product makes it after each logon); freed at logoff.
  void SetDictVarCollection(std::unique_ptr<dict::TDictVarCollection> collection);

  // ---- IMdiHost ---------------------------------------------------------------------------
  QMdiSubWindow* AddMdiChild(QWidget* form) override;
  QList<QWidget*> MdiChildren() const override;
  QWidget* ActiveMdiChild() const override;

  // ---- actions ---------------------------------------------------------------------------
  virtual void aUserLogOnExecute();
  virtual void aUserLogOffExecute();
  virtual void aConnParametersExecute();
  virtual void aUserChangePasswordExecute();
  void aUserExitExecute();

  // The application's exception handler while the window exists.
  void HandleAppException(QObject* sender, const std::exception& e);
  // A lost connection: the message, then the program ends. False for any other error.
  bool CheckLostConnection(const std::exception& e);

  // ---- small operations of the levels below ------------------------------------------------
  // Enabled becomes flag and Visible follows (an item whose window is not part of this build
  // stays hidden).
  static void ShowMenuItem(QAction* item, bool flag);
  // A visible submenu none of whose items is visible is hidden.
  static void HideEmptySubmenu(QAction* submenu);
  // A submenu has an item (not a separator) that is shown.
  static bool HasVisibleItems(const QAction* submenu);
  void SetUserStatusText(const QString& text);

  // Puts a toolbar into the top dock, before another one or at the end.
  void DockToolbar(forms::TTBToolbar* toolbar, forms::TTBToolbar* before = nullptr);
  // The docked toolbars in the order they stand (the menu bar is none of them).
  QList<forms::TTBToolbar*> DockedToolbars() const;

 signals:
  // After every switch of the interface between the two states.
  void ConnectedChanged(bool connected);

 protected:
  // ---- overridable operations -------------------------------------------------------------
  virtual void FormCreate();
  virtual void LinkPreference();
  virtual bool TryHandleException(QObject* sender, const std::exception& e);
  // The developer keys; true when the key was consumed.
  virtual bool AppMessage(QObject* watched, QKeyEvent* key);
  virtual bool NeedCreateSynonyms() { return false; }
  virtual void SetConnected(bool connected);
  virtual void ApplyAccessToMenus() {}
  virtual bool UseCurrentSchema() { return false; }
  virtual bool UseCurrentSchemaEx() { return false; }
  // The logon values from the user; false when the user gave up.
  virtual bool GetLogonParams(QString& userName, QString& password, QString& database,
                              bool& remember, int mode) = 0;
  virtual bool CheckDatabase(QString& message);
  virtual QString GetProductTitle(const QString& schema) = 0;
  virtual void AfterMainFormCreate() {}
  virtual bool CanCompleteLogon() { return true; }
  // The plug-ins load before the first logon.
  // Loads the plug-ins of the configured folder (the ini setting PLUGIN_DIRECTORY, else the
  // program's folder "plugins") and places their items; runs once, before the first logon.
  virtual void LoadPlugins();
  QString PluginFolder() const;
  // Closing the main window: the logoff; false when a window refused to close.
  virtual bool FormClose();
  virtual void FormDestroy();
  // The window's own resize handling (the status bar's layout).
  virtual void FormResize() {}

  void SetPreference(std::unique_ptr<prefs::TPreference> preference);

  // Makes the session reach the application's objects under their own names (the storage
  // schema on the session's search path).
  void CreateSynonyms();
  // The status bar's panels with these widths; the product's panel ("VERSION") takes the room
  // the others leave.
  void SetStatusPanels(const QList<int>& widths, int versionPanel);
  void ShowVersionInStatus();
  // The logoff; false when a window refused to close (the session then stays connected).
  bool LogOff();
  // The password dialog of an expired password; true when the new password logged on.
  bool ChangeExpiredPassword(const QString& userName, const QString& database, bool remember);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildComponents();
  void completeLogon(const QString& userName, const QString& database, bool remember,
                     bool alwaysRemember);
  void reportLogonError(const std::exception& e);
  void fillWindowList();
  void toggleSqlTrace();
  void toggleSessionDebug();
  void showActiveFormProperties();
  void showActiveFormClass();
  bool isAdministrator() const;

  QList<TStatusPanel*> statusPanels_;
  // The program's title without the user: the caption of the window's error messages.
  QString productTitle_;
  QList<QPointer<forms::TTBToolbar>> dockedToolbars_;
  std::unique_ptr<prefs::TPreference> preference_;
  std::unique_ptr<TMainFormPluginsHelper> pluginsHelper_;
  std::unique_ptr<dict::TDictVarCollection> dictVarCollection_;
  TExceptionHandler previousHandler_;
  bool created_ = false;
  bool destroyed_ = false;
  bool loggingOff_ = false;
  // The tip of the day is due once the logon under way is complete.
  bool tipPending_ = false;
  QPointer<QAction> windowListSeparator_;

  friend class TfrmMainFormTemplate;
};

// Makes a main window in both steps of creation.
template <typename Form, typename... Args>
Form* CreateMainForm(Args&&... args) {
  auto* form = new Form(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

// The text of the logon error the user is shown for an error of the connect, as the error
// window's text (details: the server's text) or, for the user's own mistakes, as a message.
struct TLogonErrorText {
  bool isMessage = false;  // a plain error message, not the error window
  QString text;
};
TLogonErrorText LogonErrorText(int oraCode, const QString& userName);

} // namespace shell
