// What a window may ask of the main window. No window knows the main window's class: the main
// window registers itself (SetApplicationMainForm) and implements some of the interfaces below;
// a window asks it for an interface by identifier (qobject_cast over Q_DECLARE_INTERFACE) or,
// for the common requests, calls the free routines at the end, which are silent when there is
// no main window or it lacks the interface. So the framework runs under any main window or
// none (the console commands).
//
// References obtained through these interfaces never own the window behind them.
#pragma once

#include <exception>
#include <functional>

#include <QList>
#include <QMdiSubWindow>
#include <QObject>
#include <QString>

#include "uTypesShared.h"

class QKeyEvent;
class QMdiSubWindow;
class QWidget;

namespace prefs {
class TPreference;
} // namespace prefs

namespace dict {
class TDictVarCollection;  // the program's dictionary collection (src/framework/dict)
} // namespace dict

namespace forms {

class TTBItemContainer;

// The main window's services to every window.
class IMainFormServices {
 public:
  virtual ~IMainFormServices() = default;
  // Switches the toolbars of the main window and of every MDI child from one picture size
  // to the other (16 or 24 pixels).
  virtual void ChangeImagesSize(int oldSize, int newSize) = 0;
  // The program's dictionary collection; null while no user is logged on.
  virtual dict::TDictVarCollection* GetDictVarCollection() = 0;
  virtual prefs::TPreference* GetPreference() = 0;
  // The status bar's message panel: a negative width restores its default width, 0 keeps
  // the width; an empty text clears it.
  virtual void ShowStatusText(int width, const QString& text) = 0;
  // Shows a window's toolbar items in the main window's form toolbar and form submenu;
  // null hides them.
  virtual void ShowFormToolbar(TTBItemContainer* items) = 0;
  // The database service offered by default in the connection parameters.
  virtual QString GetDefaultServiceName() = 0;
};

// The main window's view items, per-window reports and the merging of the active child's
// toolbars.
class IMainFormMenus {
 public:
  virtual ~IMainFormMenus() = default;
  virtual void SetViewItems(TTBItemContainer* items) = 0;
  // Shows the reports registered for the window's 12-character key; a null form hides them.
  virtual void ShowFormReports(QWidget* form, const QString& formKey) = 0;
  virtual void MergeActiveChild(bool merge) = 0;
  virtual QObject* QueryByKey(const QString& key) = 0;
};

// A child window whose in-place editors must see keys that are also main-menu shortcuts.
class IShortCutHandler {
 public:
  virtual ~IShortCutHandler() = default;
  // True when the window handled the key, so the main menu must not run its command.
  virtual bool HandleShortCut(const QKeyEvent& key) = 0;
};

// Sends change notices to the other workstations.
class IDataEventNotifier {
 public:
  virtual ~IDataEventNotifier() = default;
  virtual void SendDataEvent(const util::TDataEventMessage& message) = 0;
};

// The main window's consent to replacing the program by the newer one kept in the database,
// asked once the new file is written and its signature verified, right before the restart.
class IAutoUpdateConfirm {
 public:
  virtual ~IAutoUpdateConfirm() = default;
  virtual bool ConfirmAutoUpdate() = 0;
};

// The main window's list of the accounts that hold the administration right.
class IAdminUsersHolder {
 public:
  virtual ~IAdminUsersHolder() = default;
  virtual void RefreshAdminUsers() = 0;
};

// A frame that can be switched to read-only as a whole (asked by TfrmAnyForm::SetReadOnly).
class IReadOnlyFrame {
 public:
  virtual ~IReadOnlyFrame() = default;
  virtual void SetReadOnly(bool value) = 0;
};

// The main window's area of child windows. Windows become MDI children, are found among
// them and learn which one is active only through this interface.
class IMdiHost {
 public:
  virtual ~IMdiHost() = default;
  // Puts the window into a sub-window of the area and returns the sub-window.
  virtual QMdiSubWindow* AddMdiChild(QWidget* form) = 0;
  // The child windows (the widgets inside the sub-windows) in the order they were opened.
  virtual QList<QWidget*> MdiChildren() const = 0;
  virtual QWidget* ActiveMdiChild() const = 0;
};

} // namespace forms

Q_DECLARE_INTERFACE(forms::IMainFormServices, "{EA3A15F2-EC28-47BC-BC91-BBD91F6ED0F1}")
Q_DECLARE_INTERFACE(forms::IMainFormMenus, "{203C7C88-CC43-4CFB-85F5-020AC336612C}")
Q_DECLARE_INTERFACE(forms::IShortCutHandler, "{8DECCB30-3DBB-4FF0-A0EF-F76D4A9BC506}")
Q_DECLARE_INTERFACE(forms::IDataEventNotifier, "{B62696B3-00C1-4D6C-87E1-049B7843F225}")
Q_DECLARE_INTERFACE(forms::IAutoUpdateConfirm, "{AD294448-BB9F-4BE5-9721-EDD5689DCEE7}")
Q_DECLARE_INTERFACE(forms::IAdminUsersHolder, "{714C526D-CF24-4142-99F9-55276CBD8338}")
Q_DECLARE_INTERFACE(forms::IReadOnlyFrame, "{E553A643-B20C-4F31-A2D1-74A5FA8505E7}")
Q_DECLARE_INTERFACE(forms::IMdiHost, "{4C1B8E52-7A0D-4F3B-9E61-2D7C5A9B8F14}")

namespace forms {

// ---- the main window ------------------------------------------------------------------------
// The main window registers itself when it is created and is forgotten when it is destroyed
// (the pointer is guarded). Null in console mode and before the main window exists.
void SetApplicationMainForm(QWidget* mainForm);
QWidget* ApplicationMainForm();

// The form that holds the keyboard focus: the MDI child or top-level window around the focused
// widget, else the application's active window; null when the program has none.
QWidget* ScreenActiveForm();

// The main window's interface T, or null.
template <typename T>
T* MainFormInterface() {
  return qobject_cast<T*>(static_cast<QObject*>(ApplicationMainForm()));
}

// ---- the routines every window uses ---------------------------------------------------------
// Each asks the main window for its interface and does nothing (or gives null / false) when
// there is no main window or it lacks the interface. Exceptions of the main window pass
// through unchanged.
void ShowFormReports(const QString& formKey, QWidget* form);
void MergeChildToolbars(bool merge);
dict::TDictVarCollection* GetDictVarCollection();
prefs::TPreference* GetPreference();
void ShowStatusText(int width, const QString& text);
void ShowFormToolbar(TTBItemContainer* items);
void ChangeImagesSize(int oldSize, int newSize);
// Asks the screen's active form (not the main window) to handle a main-menu shortcut.
bool ActiveFormShortCut(const QKeyEvent& key);
// Always true, with or without a main window to send it.
bool SendDataEvent(const util::TDataEventMessage& message);

// ---- errors no caller takes ------------------------------------------------------------------
// What a slot, timer or event handler raises has no caller to take it: it goes to the
// application's handler, which the main window installs (it tells the user, and ends the
// program on a lost connection). Code that shows errors itself (the grids' commands) hands it
// what must take the program's own path.
using TExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;
// Installs the handler and returns the one it replaces (empty for none).
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
// Hands an exception to the installed handler; without one the error window shows it. A
// silent abort is shown by nobody.
void HandleApplicationException(QObject* sender, const std::exception& e);

} // namespace forms
