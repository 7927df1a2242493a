// TfrmMainFormTemplate: the second level of the main window. The menus "Вигляд", "Звіти",
// "Сервіс" and "Адміністрування"; one check item per toolbar, whose visibility is kept per
// user; the dictionary items' dispatch to the dictionary editor; the reports of the active
// window by its 12-character key; the merging of the active child's toolbars; objects freed
// after their own call chain has returned; the status bar's layout; the preferences saved at
// every disconnect.
#pragma once

#include <QPointer>

#include "fMainAllTemplate.h"
#include "uReportMenu.h"

namespace shell {

class TfrmMainFormTemplate : public TfrmMainAllTemplate, public forms::IMainFormMenus {
  Q_OBJECT
  Q_INTERFACES(forms::IMainFormMenus)

 public:
  explicit TfrmMainFormTemplate(QWidget* parent = nullptr);
  ~TfrmMainFormTemplate() override;

  forms::TTBSubmenuItem* bsiView;
  forms::TTBSubmenuItem* bsiToolbars;  // "Панелі інструментів", made at creation
  forms::TTBItemContainer* bicToolbars = nullptr;
  forms::TTBSubmenuItem* bsiReport;
  forms::TTBSubmenuItem* bsiService;
  forms::TTBItem* biMessageFormExecute;
  forms::TTBSubmenuItem* bsiAdministration;
  forms::TTBItem* biUsersManagerAccess;
  QAction* biAdministrationSep1;
  forms::TTBItem* biPreferences;
  forms::TTBToolbar* tbtView;

  // ---- IMainFormMenus ---------------------------------------------------------------------
  void SetViewItems(forms::TTBItemContainer* items) override;
  void ShowFormReports(QWidget* form, const QString& formKey) override;
  void MergeActiveChild(bool merge) override;
  QObject* QueryByKey(const QString&) override { return nullptr; }

  // Handlers of the items.
  void miPreferencesDictionariesClick(QObject* sender);
  virtual void ToggleToolbarClick(QAction* item);
  void RunReportItem(QAction* item);

  // TOOLBAR_VISIBLE of the toolbar's key: the toolbar is shown (and enabled) for 1, hidden
  // for anything else; a missing value counts as 1. Returns the value.
  int LoadToolbarVisible(const QString& valueName, QToolBar* toolbar);
  void SaveToolbarsVisible();
  // "\SOFTWARE\Kovrel\TAVN\TTBToolbar<name>": where a toolbar's visibility is kept.
  QString ToolbarKey(const QToolBar* toolbar) const;

  // Frees the object once its own call chain has returned (after two trips through the
  // event loop).
  void DeferFree(QObject* object);

 protected:
  virtual void OpenDictionary(const QString& dictionaryName, QAction* item) = 0;
  virtual void OpenPreferences(QAction* item) = 0;
  virtual void CreateDictionaryModule() = 0;
  virtual void SetMenusEnabled(bool enabled);

  void FormCreate() override;
  bool NeedCreateSynonyms() override { return true; }
  void SetConnected(bool connected) override;
  bool FormClose() override;
  void FormResize() override;
  QMenu* createPopupMenu() override { return nullptr; }  // toolbars are switched in "Вигляд"
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

  void LayoutStatusBar();

 private:
  void buildToolbarViewItems();
  void updateReportMenuVisibility();

  QList<QPointer<QAction>> viewItems_;
};

// Frees the object after its call chain has returned, through the main window when there is
// one (else at the next turn of the event loop).
void PostDeferFree(QObject* object);

} // namespace shell
