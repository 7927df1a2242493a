// TfrmMainTavn: the product's main window, the one the program makes. It adds the product's
// preferences, the logon dialog, the modules menu and toolbar, the main window's own reports
// (by the kind of organisation the installation serves) and the system-log reports, the rights
// on its menus after every logon, the list of administrators and the connection control of the
// backup engine.
#pragma once

#include <memory>

#include <QList>
#include <QStringList>

#include "fMainFormTemplate.h"
#include "uInterfaceShared.h"

namespace shell {

class IDataEventListener;
class TEventMessager;
class TRightsSetComponent;

class TfrmMainTavn : public TfrmMainFormTemplate,
                     public forms::IAdminUsersHolder,
                     public forms::IAutoUpdateConfirm,
                     public forms::IManageBaseConnect,
                     public forms::IDataEventNotifier {
  Q_OBJECT
  Q_INTERFACES(forms::IAdminUsersHolder forms::IAutoUpdateConfirm forms::IManageBaseConnect
                   forms::IDataEventNotifier)

 public:
  explicit TfrmMainTavn(QWidget* parent = nullptr);
  ~TfrmMainTavn() override;

  forms::TTBToolbar* tbtModule;
  forms::TTBSubmenuItem* bsiModule;
  forms::TTBItemContainer* bicModule;
  forms::TTBSubmenuItem* bsiLogReport;
  forms::TTBSubmenuItem* bsiDictionaries;
  forms::TTBSubmenuItem* bsiDataBackupRestore;
  forms::TTBItem* biBackUpDatabase;
  forms::TTBItem* biRestoreDatabase;
  TRightsSetComponent* rcMain;

  // The 12-character key of the main window's own reports ("1" in a school).
  QString FormKey;

  // The kind of organisation the installation serves: 0 city department, 1 district
  // department, 2 school, -1 not yet set up.
  int OrganizationKind() const;
  bool IsAdministrator() const;

  // ---- IAdminUsersHolder -----------------------------------------------------------------
  void RefreshAdminUsers() override;
  // The user-management ids of the administrators (users and groups).
  const QStringList& AdminUsers() const { return adminUsers_; }

  // ---- IAutoUpdateConfirm ---------------------------------------------------------------
  // The product installs a newer program from its database at once (after telling the user).
  bool ConfirmAutoUpdate() override;
  // The backup folder of the settings (the home folder while they are not loaded).
  QString BackupDirectory() const;

  // ---- IManageBaseConnect ----------------------------------------------------------------
  bool IsConnected() override { return TfrmMainAllTemplate::IsConnected(); }
  void Disconnect() override;
  void Connect() override { aUserLogOnExecute(); }

  // ---- IDataEventNotifier: change notices to the other workstations ---------------------
  // Starts the messenger when it is not running and sends the notice through it.
  void SendDataEvent(const util::TDataEventMessage& message) override;
  // Once: the messenger on the main session, handing what it receives to DispatchDataEvent.
  void StartEventMessenger();
  // Hands a received notice to every listener, in the order they were registered.
  void DispatchDataEvent(const util::TDataEventMessage& message);
  void RegisterDataEventListener(std::shared_ptr<IDataEventListener> listener);
  // At every logon: a dictionary listener, and the messenger listening as the new user.
  void StartDataEventListening();
  void ClearDataEventListeners();
  TEventMessager* EventMessager() const { return messenger_.get(); }

  void aUserLogOffExecute() override;
  void ToggleToolbarClick(QAction* item) override;
  void biHelpAboutClick();

  // Enables or disables the modules (menu and toolbar).
  void SetModuleItemsDisabled(bool disabled);

 protected:
  void LinkPreference() override;
  bool TryHandleException(QObject* sender, const std::exception& e) override;
  void SetConnected(bool connected) override;
  void ApplyAccessToMenus() override;
  bool GetLogonParams(QString& userName, QString& password, QString& database, bool& remember,
                      int mode) override;
  QString GetProductTitle(const QString& schema) override;
  void OpenDictionary(const QString& dictionaryName, QAction* item) override;
  void OpenPreferences(QAction* item) override;
  void CreateDictionaryModule() override;
  void SetMenusEnabled(bool enabled) override;
  void FormCreate() override;

  void BuildReportsMenu();
  // "Модулі" stands in the menu and the toolbar only while it has an item to show.
  void UpdateModuleMenu();
  void UpdateAdministrationMenu();

 private:
  void rcMainSetComponentAccess();

  void updateDictionaryMenu();

  QStringList adminUsers_;
  bool rightsPending_ = false;
  std::unique_ptr<TEventMessager> messenger_;
  QList<std::shared_ptr<IDataEventListener>> listeners_;
};

// The main window of the program while it exists, else null.
TfrmMainTavn* frmMainTavn();

} // namespace shell
