// TfrmMainTavn: the product's main window, the one the program makes. It adds the product's
// preferences, the logon dialog, the modules menu and toolbar, the administration menu, the
// main window's own reports (by the kind of organisation the installation serves) and the
// system-log reports, and after every logon the chain: dictionaries, organisation set-up,
// reports, the items that work only in a school, the checks of the kind of organisation and
// of the server's date, the rights. It keeps the help contexts of the windows (F1), the list
// of administrators and the connection control of the backup engine.
//
// The menu tree is built in fMainTavnMenus.cpp; every item that opens a window of another part
// is bound to that window's opener (uOpeners.h) and stands only once the opener is registered.
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QPointer>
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

  // ---- modules (menu and toolbar "Модулі") ----------------------------------------------
  forms::TTBItem* biPupil;
  forms::TTBItem* biEmployee;
  forms::TTBItem* biStudyPlan;
  forms::TTBSubmenuItem* tbsiTestResultGroup;
  forms::TTBItem* biTestResult;
  forms::TTBItem* biHistTestResult;
  forms::TTBItem* biAttestation;
  forms::TTBSubmenuItem* tbsiSchedule;
  forms::TTBItem* biScheduleCatalog;
  forms::TTBItem* biSchAutoProcClick;
  forms::TTBItem* biTeachingLoad;
  forms::TTBItem* biMicroregion;
  forms::TTBSubmenuItem* tbsiOrderGroupOperation;
  forms::TTBItem* biOrders;
  forms::TTBItem* biHeaderFooter;
  forms::TTBItem* biTemplParagraph;
  forms::TTBItem* biOrderNumerator;
  forms::TTBSubmenuItem* bsiSz;
  forms::TTBItem* biSzItemZnz1;
  forms::TTBItem* biSzItemZnz2;
  forms::TTBItem* biSzItemRvk;
  forms::TTBItem* biSzZnzSelection;

  // ---- "Адміністрування" -------------------------------------------------------------------
  forms::TTBSubmenuItem* bsiDictionaries;
  QAction* biAdministrationSep2;
  forms::TTBSubmenuItem* bsiDataTransfer;
  forms::TTBItem* biExport;
  forms::TTBItem* biImport;
  forms::TTBItem* biImportEditor;
  forms::TTBItem* biNodes;
  forms::TTBItem* biExportKX7000;
  forms::TTBSubmenuItem* bsiDataBackupRestore;
  forms::TTBItem* biBackUpDatabase;
  forms::TTBItem* biRestoreDatabase;
  forms::TTBSubmenuItem* bsiLogReport;
  forms::TTBSubmenuItem* bsiServProg;
  forms::TTBItem* biDeleteLoad;
  forms::TTBItem* biDeleteScdl;
  forms::TTBItem* biAnalyzeTables;
  forms::TTBItem* biCheckEmpAnk;
  forms::TTBItem* biCheckParalelGrow;
  QAction* biAdministrationSep3;
  forms::TTBItem* biSchoolPassport;
  QAction* biAdministrationSep4;
  forms::TTBItem* biRecalcActualDate;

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
  // "Збір статистики": the optimizer statistics of the schema's tables (administrators).
  void biAnalyzeTablesClick();
  // The two data checks of "Службові програми", each in its own protocol window.
  void biCheckEmpAnkClick();
  void biCheckParalelGrowClick();
  // "Визначення актуальної дати": the program's date recalculated on the server; the modules
  // work again once the date is correct.
  void biRecalcActualDateClick();

  // Enables or disables the modules (menu and toolbar).
  void SetModuleItemsDisabled(bool disabled);

  // The server's check of the kind of organisation: its known faults are shown, work goes on.
  void CheckOrgKindSetting();
  // False (after telling the user and switching to the recalculation of the date) when the
  // server's date is earlier than the program's own.
  bool CheckServerDate();
  // While on, only "Визначення актуальної дати" leads on.
  void SetDateRecalcMode(bool on);
  bool DateRecalcMode() const { return dateRecalcMode_; }

  // The help context of a window class by the help-context map (0 when none): the class
  // name must be the one in the map, whole.
  int HelpContextOf(const QString& className) const;
  int HelpContextOfForm(const QWidget* form) const;
  const QHash<QString, int>& HelpContextMap() const { return helpContexts_; }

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

  bool AppMessage(QObject* watched, QKeyEvent* key) override;

  void BuildReportsMenu();
  // "Модулі" stands in the menu and the toolbar only while it has an item to show.
  void UpdateModuleMenu();
  void UpdateAdministrationMenu();
  // The items of the kinds of organisation (and the administrator's items of those menus).
  void ApplyOrgKindMenus(int kind);
  // The items that work only in a school: outside a school their click tells so.
  void BuildSchoolOnlyItems();
  void ApplySchoolOnlyItems();

 public:
  // False, after telling the user, for an item of a school clicked outside a school.
  bool SchoolOnlyClickAllowed(QAction* item);

 protected:

 private:
  void rcMainSetComponentAccess();

  void buildModuleMenu();
  void buildAdministrationMenu();
  void updateDictionaryMenu();
  void updateSubmenus();
  void loadHelpContexts();

  QStringList adminUsers_;
  bool rightsPending_ = false;
  bool dateRecalcMode_ = false;
  // The user holds the reports' role (the last logon's answer).
  bool reportsAllowed_ = false;
  int schoolOnlyKind_ = -1;
  bool schoolOnlyBuilt_ = false;
  QList<QPointer<QAction>> schoolOnlyItems_;
  QHash<QString, int> helpContexts_;
  std::unique_ptr<TEventMessager> messenger_;
  QList<std::shared_ptr<IDataEventListener>> listeners_;
};

// The main window of the program while it exists, else null.
TfrmMainTavn* frmMainTavn();

} // namespace shell
