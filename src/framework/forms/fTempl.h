// TfrmAnyForm: the root of every window of the program (list windows, cards, dialogs, wizards,
// check protocols). Without any code of its own a window gets: its placement kept per window
// class in the user's registry; F1 help and Ctrl+Space for its pop-up menu; the save question
// before it closes, with the three answers delegated to overridable operations; one call that
// switches controls to a read-only look; one grid commander; activation notices to the main
// window (reports and toolbars of the active window); normal, MDI-child and modal use of one
// class; an instance key and a report-menu key.
//
// Creation has two steps, as the window's own set-up (FormCreate) must run after the derived
// constructors have built the controls:
//   auto* form = forms::CreateForm<TfrmPupilCard>(parent);   // constructor + AfterConstruction
// A derived window builds its controls in its constructor and overrides FormCreate (calling
// the inherited one first) for what depends on them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QDialog>
#include <QList>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "cGridCommanderIntf.h"
#include "uRegistry.h"

class QAbstractButton;
class QMenu;
class QMdiSubWindow;

namespace prefs {
class TPreference;
} // namespace prefs

namespace forms {

class TTBItemContainer;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// Where a window first appears when it has no stored placement.
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

class TfrmAnyForm : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAnyForm(QWidget* parent = nullptr);
  ~TfrmAnyForm() override;

  // The second step of creation: FormCreate, then the grid commander (SetupGridCommander,
  // then the grid settings of InitialGridSettingsName are loaded). Runs once.
  void AfterConstruction();
  bool IsLoaded() const { return isLoaded_; }

  // ---- keys --------------------------------------------------------------------------------
  // Identifies this open window among the main window's children: an opener brings forward an
  // open child with the same key; editors of a record use the record's id, others none.
  QString InstanceKey;
  // The 12-character report-menu key of the window class (set in the derived constructor).
  QString FormKey;
  // The page of the help for F1 (0: the help file itself).
  int HelpContext = 0;
  // The window may ask to save when it closes; set by FormCreate, cleared by the Yes and No
  // answers of the question.
  bool ConfirmSave = false;
  // The grid-settings set chosen at creation ("MdiMode" unless FormCreate sets another).
  QString InitialGridSettingsName;
  // Bound by windows that ask to save before closing (usually to FormCloseQuery); a window that
  // leaves it empty never asks.
  std::function<void(bool& canClose)> OnCloseQuery;

  // The class name as declared, without namespace ("TfrmPupilTree"): the key of the window's
  // placement, own values and grid settings. Each window class has its own, with or without a
  // meta-object of its own.
  QString ClassName() const;

  // ---- style, position, modal use -------------------------------------------------------
  TFormStyle FormStyle() const { return formStyle_; }
  // An opener may create a window hidden, fill it and only then make it an MDI child of the
  // main window, which shows it; without a main window that takes children it stays a window
  // of its own.
  void SetFormStyle(TFormStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  // The window as the user sees it: its MDI sub-window when it is a child, else itself.
  QWidget* PlacementWidget();
  QMdiSubWindow* MdiSubWindow() const { return subWindow_; }
  // Prepares the window for modal use and runs it; the result is the modal result
  // (klarn::mrOk, mrCancel, ...). Tests answer it through the dialog responder.
  int ShowModal();
  bool IsModal() const { return inModalLoop_; }
  // Sets the modal result; a non-zero result closes a window shown modally (after the close
  // question, which may keep it open).
  void SetModalResult(int result);
  int ModalResult() const { return result(); }
  // The pop-up menu that Ctrl+Space opens.
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  QMenu* PopupMenu() const { return popupMenu_; }

  // ---- preferences and the registry -------------------------------------------------------
  prefs::TPreference* Preference() const { return preference_; }
  // "\SOFTWARE\Kovrel\TAVN\" of the preferences; empty without preferences.
  QString RegistryBase() const;
  // Values under the window's own key (preferences' key + class name); without preferences
  // a read gives the default and a write does nothing.
  int ReadRegInteger(const QString& name, int defaultValue);
  void WriteRegInteger(const QString& name, int value);
  QString ReadRegString(const QString& name, const QString& defaultValue);
  void WriteRegString(const QString& name, const QString& value);
  util::TRegistry& GetRegistry();

  // Window placement: five integer values "Width", "Height", "Top", "Left", "WindowState"
  // under key + class name.
  void RestorePlacement(util::RegistryRoot root, const QString& key);
  void SavePlacement(util::RegistryRoot root, const QString& key);
  static const std::array<QString, 5>& PlacementNames();
  // 1 for an empty sub-key; else 0 when every value exists under key + subKey, 2 when one is
  // missing or unreadable (those that exist are still read).
  static int ReadRegIntegers(util::RegistryRoot root, const QString& key, const QString& subKey,
                             const QStringList& names, QList<int>& values);
  // 1 for an empty sub-key; else writes every value (making the key) and gives 0.
  static int WriteRegIntegers(util::RegistryRoot root, const QString& key, const QString& subKey,
                              const QStringList& names, const QList<int>& values);

  // ---- read-only look ------------------------------------------------------------------------
  // For each component SetControlReadOnly, and for widgets the background: the read-only
  // colour, or the window colour when editable.
  void SetReadOnly(const QList<QObject*>& components, bool readOnly);
  // The background of read-only controls (preference CL_READ_ONLY), read once.
  QColor GetReadOnlyColor();

  // ---- grid commander -------------------------------------------------------------------------
  TCustomGridCommander* GridCommander() const { return gridCommander_.get(); }
  QString GridSettingsName() const { return gridSettingsName_; }
  // Switches the grid-settings set and loads the settings of every grid.
  void SetGridSettingsName(const QString& name);
  // Base key + class name + "\": where the grid commander keeps this window's settings.
  QString GetGridSettingsRoot();

  // ---- toolbars -------------------------------------------------------------------------------
  // Switches every item container of the window to the preferred icon size.
  void SetItemContainersImagesSize();
  // The wait window holds back the deactivation of the active child while it is shown.
  void SetDeactivateNoticesHeld(bool held) { deactivateHeld_ = held; }
  bool DeactivateNoticesHeld() const { return deactivateHeld_; }

  // ---- overridable operations -------------------------------------------------------------
  virtual void LinkPreference();
  // The three answers of the save question; true closes the window.
  virtual bool CloseQueryYes();
  virtual bool CloseQueryNo();
  virtual bool CloseQueryCancel();
  // True when the save question is to be asked: an MDI child with ConfirmSave set.
  virtual bool IsShowConfirmSaveDlg();
  virtual void ActivateNotify();
  virtual void DeactivateNotify();
  virtual void ShowStatus(int width, const QString& text);
  virtual void ShowToolbar(TTBItemContainer* container);
  virtual void SetupGridCommander() {}
  // Whether a close asked by the window system is allowed: not for a non-modal window that is
  // neither the active window nor minimised.
  virtual bool AllowSysCommand();
  virtual void SetControlReadOnly(QObject* component, bool readOnly);
  virtual void PrepareShowModal();
  // GetGridSettingsRoot + GridSettingsName + "\".
  virtual QString GetGridSettingsKey();
  virtual bool UseGridCommander() { return true; }

  // The handlers of the window's events; derived windows call the inherited one.
  virtual void FormCreate();
  virtual void FormActivate();
  virtual void FormDeactivate();
  virtual void FormClose() {}
  // Saves placement and sort orders: when a closed window is deleted, at the latest in the
  // destructor. Runs once.
  virtual void FormDestroy();
  // Keys seen before the focused control; true when the key was consumed.
  virtual bool FormKeyDown(QKeyEvent* event);
  // The save question (a window binds it to OnCloseQuery).
  void FormCloseQuery(bool& canClose);

 signals:
  // The window is made (both steps of creation are over): the rights on its components apply.
  void Created();
  void Activated();
  void Deactivated();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;
  // The button that Esc clicks (the footer's cancel button); without one Esc does nothing.
  void SetCancelButton(QAbstractButton* button) { cancelButton_ = button; }

 private:
  void activationChanged(bool active);
  void applyFormStyle(TFormStyle oldStyle);
  bool runCloseQuery();
  void centreOnScreen();
  QRect rectOnScreen(QRect rect) const;
  QString ownKey() const;
  // Notes the window's rectangle while it is neither minimised nor maximised.
  void noteNormalRect();

  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poScreenCenter;
  bool isLoaded_ = false;
  bool created_ = false;
  bool destroyedDone_ = false;
  bool inModalLoop_ = false;
  bool closing_ = false;
  bool deactivateHeld_ = false;
  bool active_ = false;
  std::unique_ptr<TCustomGridCommander> gridCommander_;
  QString gridSettingsName_;
  std::optional<QColor> readOnlyColor_;
  std::unique_ptr<util::TRegistry> registry_;
  prefs::TPreference* preference_ = nullptr;
  QPointer<QMdiSubWindow> subWindow_;
  QPointer<QMenu> popupMenu_;
  QPointer<QAbstractButton> cancelButton_;
  mutable QString className_;
  // The last rectangle the window had in normal state: what a minimised window comes back to.
  std::optional<QRect> normalRect_;
};

// Told of each window CreateForm is about to make, before anything of it exists: a template
// may start at once what the window will ask of the server (the list windows send their
// opening's reads ahead). A hook must not throw.
void AddFormOpeningHook(std::function<void(const QMetaObject& form)> hook);
void FormOpening(const QMetaObject& form);

// Makes a window in both steps of creation.
template <typename Form, typename... Args>
Form* CreateForm(Args&&... args) {
  FormOpening(Form::staticMetaObject);
  auto* form = new Form(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

// The window a widget belongs to (the nearest TfrmAnyForm around it), or null.
TfrmAnyForm* ParentForm(QObject* object);

} // namespace forms
