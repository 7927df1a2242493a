#include "uRealizeMainFormInterfaces.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include "Klarn.h"
#include "OraErrors.h"

namespace forms {

namespace {

QPointer<QWidget>& registeredMainForm() {
  static QPointer<QWidget> mainForm;
  return mainForm;
}

// The window a widget belongs to as the user sees it: the widget inside an MDI sub-window, or
// the top-level window.
QWidget* formOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w;
    if (w->isWindow()) return w;
  }
  return nullptr;
}

} // namespace

void SetApplicationMainForm(QWidget* mainForm) { registeredMainForm() = mainForm; }

QWidget* ApplicationMainForm() { return registeredMainForm().data(); }

// A focus in the main window itself (its menu bar or toolbars) stands for its active MDI child.
QWidget* ScreenActiveForm() {
  QWidget* mainForm = ApplicationMainForm();
  QWidget* focused = formOf(QApplication::focusWidget());
  // The main window's own widgets (its menu bar, left with the focus after a menu closed with
  // Esc; its toolbars) hold no form of theirs: the child the user sees active is the form.
  if (focused && focused != mainForm) return focused;
  QWidget* active = focused ? focused : QApplication::activeWindow();
  if (auto* host = MainFormInterface<IMdiHost>(); host && mainForm && active == mainForm) {
    if (QWidget* child = host->ActiveMdiChild()) return child;
  }
  return active;
}

void ShowFormReports(const QString& formKey, QWidget* form) {
  // The interface takes the window first and the key second.
  if (auto* menus = MainFormInterface<IMainFormMenus>()) menus->ShowFormReports(form, formKey);
}

void MergeChildToolbars(bool merge) {
  if (auto* menus = MainFormInterface<IMainFormMenus>()) menus->MergeActiveChild(merge);
}

dict::TDictVarCollection* GetDictVarCollection() {
  auto* services = MainFormInterface<IMainFormServices>();
  return services ? services->GetDictVarCollection() : nullptr;
}

prefs::TPreference* GetPreference() {
  auto* services = MainFormInterface<IMainFormServices>();
  return services ? services->GetPreference() : nullptr;
}

void ShowStatusText(int width, const QString& text) {
  if (auto* services = MainFormInterface<IMainFormServices>()) {
    services->ShowStatusText(width, text);
  }
}

void ShowFormToolbar(TTBItemContainer* items) {
  if (auto* services = MainFormInterface<IMainFormServices>()) services->ShowFormToolbar(items);
}

void ChangeImagesSize(int oldSize, int newSize) {
  if (auto* services = MainFormInterface<IMainFormServices>()) {
    services->ChangeImagesSize(oldSize, newSize);
  }
}

bool ActiveFormShortCut(const QKeyEvent& key) {
  auto* handler = qobject_cast<IShortCutHandler*>(static_cast<QObject*>(ScreenActiveForm()));
  return handler && handler->HandleShortCut(key);
}

bool SendDataEvent(const util::TDataEventMessage& message) {
  if (auto* notifier = MainFormInterface<IDataEventNotifier>()) notifier->SendDataEvent(message);
  return true;
}

// ---- errors no caller takes ------------------------------------------------------------------

namespace {

TExceptionHandler& installedHandler() {
  static TExceptionHandler handler;
  return handler;
}

} // namespace

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  TExceptionHandler previous = std::move(installedHandler());
  installedHandler() = std::move(handler);
  return previous;
}

void HandleApplicationException(QObject* sender, const std::exception& e) {
  if (dynamic_cast<const ora::EAbort*>(&e)) return;
  // A handler may itself fail (a dialog of a dying session); that must not recurse forever.
  static int depth = 0;
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } guard;
  const TExceptionHandler handler = installedHandler();
  try {
    if (handler && depth == 1) {
      handler(sender, e);
      return;
    }
  } catch (const std::exception& inner) {
    klarn::ShowError(QGuiApplication::applicationDisplayName(), QString::fromUtf8(inner.what()));
    return;
  }
  const auto* own = dynamic_cast<const ora::Exception*>(&e);
  klarn::ShowError(QGuiApplication::applicationDisplayName(),
                   own ? own->message() : QString::fromUtf8(e.what()));
}

} // namespace forms
