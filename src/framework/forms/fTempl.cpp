#include "fTempl.h"

#include <vector>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "Klarn.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uHelp.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace forms {

namespace {

// Beside a window's placement: 1 when it was that of a child of the main window (a rectangle
// inside the main window's area, not on the screen).
const QString kPlacementInArea = QStringLiteral("PlacementInArea");

// Every key of the program passes here first, so that each window sees the keys of its
// controls before they do.
class KeyPreview : public QObject {
 public:
  static void install() {
    static KeyPreview* preview = nullptr;
    if (!preview) {
      preview = new KeyPreview(qApp);
      qApp->installEventFilter(preview);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    TfrmAnyForm* form = formOf(static_cast<QWidget*>(watched));
    return form && form->isEnabled() && form->FormKeyDown(static_cast<QKeyEvent*>(event));
  }

  // The window whose controls the widget belongs to; null inside another kind of window (a
  // message dialog shown over a window keeps its keys).
  static TfrmAnyForm* formOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      if (auto* form = qobject_cast<TfrmAnyForm*>(w)) return form;
      if (w->isWindow()) return nullptr;
    }
    return nullptr;
  }

 private:
  using QObject::QObject;
};

// A rectangle kept from a larger main window, or from another screen, would leave a child
// window partly out of the user's sight: it comes inside the area, no larger than it.
void keepInArea(QMdiSubWindow* sub) {
  if (!sub || sub->isMaximized() || sub->isMinimized()) return;
  QMdiArea* area = sub->mdiArea();
  if (!area || !area->isVisible()) return;
  const QRect bounds = area->viewport()->rect();
  if (bounds.isEmpty()) return;
  QRect rect = sub->geometry();
  rect.setSize(rect.size().boundedTo(bounds.size()));
  rect.moveLeft(qBound(bounds.left(), rect.left(), bounds.right() + 1 - rect.width()));
  rect.moveTop(qBound(bounds.top(), rect.top(), bounds.bottom() + 1 - rect.height()));
  if (rect != sub->geometry()) sub->setGeometry(rect);
}

// The main window gives the keyboard back to the control it last had when it is activated
// again: that control must be the new child's, or the activation brings the child that held it
// back to the front (a question answered just before the child opened leaves the main window
// without an active control).
void focusInside(QMdiSubWindow* sub) {
  QWidget* focused = sub->window()->focusWidget();
  if (focused && sub->isAncestorOf(focused)) return;
  // The first control of the window in the tab order; a page tab only when there is none.
  QWidget* first = nullptr;
  for (QWidget* w = sub->nextInFocusChain(); w && w != sub; w = w->nextInFocusChain()) {
    if (!sub->isAncestorOf(w)) break;
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(sub) || !w->isEnabled()) continue;
    const bool pageTab = qobject_cast<QTabWidget*>(w) || qobject_cast<QTabBar*>(w) ||
                         qobject_cast<QTabBar*>(w->parentWidget());
    if (!pageTab) {
      first = w;
      break;
    }
    if (!first) first = w;
  }
  (first ? first : static_cast<QWidget*>(sub))->setFocus(Qt::OtherFocusReason);
}

} // namespace

TfrmAnyForm* ParentForm(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    if (auto* form = qobject_cast<TfrmAnyForm*>(o)) return form;
  }
  return nullptr;
}

TfrmAnyForm::TfrmAnyForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  resize(632, 472);
  KeyPreview::install();
}

TfrmAnyForm::~TfrmAnyForm() { FormDestroy(); }

namespace {

// The name of the class as the code declares it, without its namespaces: a window class that
// has no meta-object of its own still has a name of its own (its meta-object's would be its
// base's, and so would every setting kept under it).
QString declaredClassName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
  if (const qsizetype arguments = name.indexOf('<'); arguments >= 0) name.truncate(arguments);
  return name.section("::", -1);
}

} // namespace

QString TfrmAnyForm::ClassName() const {
  if (className_.isEmpty() || !created_) className_ = declaredClassName(typeid(*this));
  return className_;
}

namespace {

std::vector<std::function<void(const QMetaObject&)>>& formOpeningHooks() {
  static std::vector<std::function<void(const QMetaObject&)>> hooks;
  return hooks;
}

} // namespace

void AddFormOpeningHook(std::function<void(const QMetaObject& form)> hook) {
  formOpeningHooks().push_back(std::move(hook));
}

void FormOpening(const QMetaObject& form) {
  for (const auto& hook : formOpeningHooks()) hook(form);
}

void TfrmAnyForm::AfterConstruction() {
  if (created_) return;
  ClassName();  // kept: the destructor of the base no longer knows the derived class
  created_ = true;
  isLoaded_ = true;
  FormCreate();
  if (formStyle_ != fsNormal) applyFormStyle(fsNormal);
  if (!UseGridCommander()) {
    gridCommander_ = std::make_unique<TNullGridCommander>();
  } else {
    gridCommander_ = CreateGridCommander(*this, GetPreference() != nullptr);
  }
  SetupGridCommander();
  SetGridSettingsName(InitialGridSettingsName);
  emit Created();
}

// ---- creation -----------------------------------------------------------------------------

void TfrmAnyForm::FormCreate() {
  // An unset caption is the component name (or part of it): the application's title instead.
  const QString caption = windowTitle();
  if (!caption.isEmpty() && objectName().contains(caption)) {
    setWindowTitle(QApplication::applicationDisplayName());
  }
  LinkPreference();
  if (isLoaded_) {
    // A restored placement is in force; otherwise a window designed for the screen centre
    // appears there (the first time a window class is opened).
    if (preference_ && (formStyle_ != fsNormal || minimumSize() != maximumSize())) {
      RestorePlacement(util::HKEY_CURRENT_USER, RegistryBase());
    }
    if (formStyle_ == fsNormal && (position_ == poScreenCenter || position_ == poDesktopCenter)) {
      centreOnScreen();
    }
  }
  ConfirmSave = true;
  SetItemContainersImagesSize();
  InitialGridSettingsName = "MdiMode";
}

void TfrmAnyForm::centreOnScreen() {
  QWidget* mainForm = ApplicationMainForm();
  const QScreen* screen = mainForm ? mainForm->screen() : QApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

QRect TfrmAnyForm::rectOnScreen(QRect rect) const {
  // A rectangle kept for a screen since removed, or edited by hand, would leave the window
  // out of the user's reach: it comes onto the screen it is on, else the main window's.
  const QScreen* screen = QApplication::screenAt(rect.center());
  if (!screen) {
    QWidget* mainForm = ApplicationMainForm();
    screen = mainForm ? mainForm->screen() : QApplication::primaryScreen();
  }
  if (!screen) return rect;
  const QRect area = screen->availableGeometry();
  rect.setSize(rect.size().boundedTo(area.size()));
  rect.moveLeft(qBound(area.left(), rect.left(), area.right() + 1 - rect.width()));
  rect.moveTop(qBound(area.top(), rect.top(), area.bottom() + 1 - rect.height()));
  return rect;
}

void TfrmAnyForm::LinkPreference() { preference_ = GetPreference(); }

QString TfrmAnyForm::RegistryBase() const {
  return preference_ ? preference_->RegistryBase() : QString();
}

// ---- style ---------------------------------------------------------------------------------

void TfrmAnyForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  const TFormStyle oldStyle = formStyle_;
  formStyle_ = style;
  // Before the second step of creation the style is only recorded.
  if (created_) applyFormStyle(oldStyle);
}

void TfrmAnyForm::applyFormStyle(TFormStyle oldStyle) {
  if (oldStyle == fsStayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, false);
  if (oldStyle == fsMDIChild && subWindow_) {
    QMdiSubWindow* sub = subWindow_;
    sub->setWidget(nullptr);
    setParent(nullptr, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    sub->deleteLater();
  }
  switch (formStyle_) {
    case fsMDIChild: {
      auto* host = MainFormInterface<IMdiHost>();
      if (!host) {
        show();
        return;
      }
      // The size the window was designed with, or what its layout needs when that is more;
      // a sub-window would otherwise take the bare minimum of its layout.
      const QSize designed = size().expandedTo(sizeHint());
      subWindow_ = host->AddMdiChild(this);
      if (!subWindow_) return;
      // The sub-window measures its title and cuts it to the title bar's width whenever its
      // size hints or regions are asked for, dozens of times while it is sized, shown and
      // activated here, each a shaping of the whole title: it gets its title once it is in
      // place, before anything is painted (the window's own title is untouched).
      const QString title = subWindow_->windowTitle();
      subWindow_->setWindowTitle(QString());
      // Beside a maximised child the area maximises the new one as it is added. Its size and
      // stored place are given to it in normal state, to come back to when it is restored;
      // given while it is maximised they would shrink it to a block without a frame.
      const bool maximised = subWindow_->isMaximized();
      if (maximised) subWindow_->setWindowState(subWindow_->windowState() & ~Qt::WindowMaximized);
      {
        const QSize frame = (subWindow_->sizeHint() - sizeHint()).expandedTo(QSize(0, 0));
        QSize wanted = designed + frame;
        if (QWidget* area = subWindow_->parentWidget(); area && area->isVisible())
          wanted = wanted.boundedTo(area->size());
        subWindow_->resize(wanted.expandedTo(subWindow_->minimumSizeHint()));
      }
      normalRect_.reset(); // the sub-window's rectangle from now on
      subWindow_->setAttribute(Qt::WA_DeleteOnClose);
      subWindow_->installEventFilter(this);
      connect(subWindow_, &QMdiSubWindow::windowStateChanged, this,
              [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                const bool wasActive = oldState.testFlag(Qt::WindowActive);
                const bool isActive = newState.testFlag(Qt::WindowActive);
                if (isActive != wasActive) activationChanged(isActive);
              });
      if (preference_) RestorePlacement(util::HKEY_CURRENT_USER, RegistryBase());
      if (maximised) subWindow_->setWindowState(subWindow_->windowState() | Qt::WindowMaximized);
      show();
      subWindow_->show();
      keepInArea(subWindow_);
      // A window opened by the user comes to the front, also when a question or a dialog
      // answered just before still holds the activation (the area then activates nothing).
      if (QMdiArea* area = subWindow_->mdiArea()) area->setActiveSubWindow(subWindow_);
      subWindow_->raise();
      focusInside(subWindow_);
      // Beside a maximised child the area activates the new one as it is added, before the
      // window hears of its state: the window learns it is active here.
      if (subWindow_->windowState().testFlag(Qt::WindowActive)) activationChanged(true);
      // Unless the window went as it came up, or titled itself meanwhile (the sub-window then
      // took that title from it).
      if (subWindow_ && subWindow_->windowTitle().isEmpty()) subWindow_->setWindowTitle(title);
      break;
    }
    case fsStayOnTop:
      setWindowFlag(Qt::WindowStaysOnTopHint, true);
      break;
    case fsNormal:
    case fsMDIForm:
      break;
  }
}

QWidget* TfrmAnyForm::PlacementWidget() {
  return subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : this;
}

// ---- modal use ---------------------------------------------------------------------------------

void TfrmAnyForm::PrepareShowModal() {
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

int TfrmAnyForm::ShowModal() {
  AfterConstruction();
  PrepareShowModal();
  closing_ = false;
  setResult(klarn::mrNone);
  inModalLoop_ = true;
  const int modalResult = klarn::runModal(*this, [this] { return DescribeForm(*this); });
  inModalLoop_ = false;
  return modalResult;
}

void TfrmAnyForm::SetModalResult(int modalResult) {
  if (inModalLoop_ && modalResult != klarn::mrNone) {
    done(modalResult);
  } else {
    setResult(modalResult);
  }
}

void TfrmAnyForm::done(int modalResult) {
  if (!closing_) {
    if (!runCloseQuery()) {
      setResult(klarn::mrNone);
      return;
    }
    closing_ = true;
    FormClose();
  }
  QDialog::done(modalResult);
}

void TfrmAnyForm::reject() {
  // Esc answers only through the window's cancel button, as the footer designs it.
  if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled()) {
    cancelButton_->click();
  }
}

// ---- closing -----------------------------------------------------------------------------------

bool TfrmAnyForm::runCloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  return canClose;
}

void TfrmAnyForm::FormCloseQuery(bool& canClose) {
  // ConfirmSave off (answered already, or an editor closed for a deletion) never asks, whatever
  // an override of IsShowConfirmSaveDlg says about the data.
  if (!ConfirmSave || !IsShowConfirmSaveDlg()) return;
  switch (klarn::ConfirmSaveDlg(windowTitle())) {
    case klarn::mrCancel:
      canClose = CloseQueryCancel();
      break;
    case klarn::mrYes:
      canClose = CloseQueryYes();
      break;
    case klarn::mrNo:
      canClose = CloseQueryNo();
      break;
    default:
      break;
  }
}

bool TfrmAnyForm::CloseQueryYes() {
  ConfirmSave = false;
  return true;
}

bool TfrmAnyForm::CloseQueryNo() {
  ConfirmSave = false;
  return true;
}

bool TfrmAnyForm::CloseQueryCancel() { return false; }

bool TfrmAnyForm::IsShowConfirmSaveDlg() { return formStyle_ == fsMDIChild && ConfirmSave; }

bool TfrmAnyForm::AllowSysCommand() {
  const QWidget* shown = PlacementWidget();
  const bool active =
      subWindow_ ? subWindow_->windowState().testFlag(Qt::WindowActive) : isActiveWindow();
  return inModalLoop_ || active || shown->isMinimized();
}

void TfrmAnyForm::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    if (event->spontaneous() && !AllowSysCommand()) {
      event->ignore();
      return;
    }
    if (!runCloseQuery()) {
      event->ignore();
      return;
    }
    closing_ = true;
    FormClose();
  }
  if (inModalLoop_ && result() == klarn::mrNone) setResult(klarn::mrCancel);
  event->accept();
  if (subWindow_) {
    subWindow_->close();
    FormDestroy();  // the sub-window deletes itself and this window with it
  } else if (testAttribute(Qt::WA_DeleteOnClose)) {
    FormDestroy();
  }
}

void TfrmAnyForm::showEvent(QShowEvent* event) {
  AfterConstruction();
  closing_ = false;
  QDialog::showEvent(event);
}

void TfrmAnyForm::FormDestroy() {
  if (destroyedDone_ || !created_) return;
  destroyedDone_ = true;
  if (preference_ && isLoaded_) SavePlacement(util::HKEY_CURRENT_USER, RegistryBase());
  registry_.reset();
  if (gridCommander_) {
    gridCommander_->SaveAll(gcSort);
    gridCommander_.reset();
  }
}

bool TfrmAnyForm::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete) FormDestroy();
  const bool result = QDialog::event(event);
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !subWindow_ &&
      isWindow())
    noteNormalRect();
  return result;
}

void TfrmAnyForm::noteNormalRect() {
  const QWidget* shown = subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : this;
  if (shown->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  normalRect_ = QRect(shown->pos(), shown->size());
}

// ---- activation ----------------------------------------------------------------------------

void TfrmAnyForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !subWindow_ && isWindow()) {
    activationChanged(isActiveWindow());
  }
  QDialog::changeEvent(event);
}

void TfrmAnyForm::activationChanged(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    FormActivate();
  } else if (!deactivateHeld_) {
    // The wait window holds the active child's deactivation back while it is shown.
    FormDeactivate();
  }
}

bool TfrmAnyForm::eventFilter(QObject* watched, QEvent* event) {
  // A close asked of the sub-window by the window system is the window's own system close.
  // (The type is asked first: while the sub-window is being destroyed it is no longer one,
  // and only its close events come here before that.)
  if (event->type() == QEvent::Close && watched == subWindow_ && event->spontaneous() &&
      !closing_ && !AllowSysCommand()) {
    event->ignore();
    return true;
  }
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      watched == subWindow_)
    noteNormalRect();
  return QDialog::eventFilter(watched, event);
}

void TfrmAnyForm::FormActivate() {
  ActivateNotify();
  emit Activated();
}

void TfrmAnyForm::FormDeactivate() {
  ShowStatus(0, QString());
  if (!inModalLoop_) {
    DeactivateNotify();
    ShowToolbar(nullptr);
  }
  emit Deactivated();
}

void TfrmAnyForm::ActivateNotify() {
  if (!inModalLoop_ && !FormKey.isEmpty()) ShowFormReports(FormKey, this);
}

void TfrmAnyForm::DeactivateNotify() { ShowFormReports(FormKey, nullptr); }

void TfrmAnyForm::ShowStatus(int width, const QString& text) { ShowStatusText(width, text); }

void TfrmAnyForm::ShowToolbar(TTBItemContainer* container) { ShowFormToolbar(container); }

// ---- keys -----------------------------------------------------------------------------------

bool TfrmAnyForm::FormKeyDown(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_F1) {
    if (modifiers == Qt::NoModifier) {
      // The program's map of windows to help pages decides first.
      HelpContext = ResolveHelpContext(this, HelpContext);
      ShowHelpOrMessage(HelpContext);
    } else if (modifiers == Qt::ControlModifier) {
      ShowHelp(0);
    }
    return true;
  }
  if (event->key() == Qt::Key_Space && modifiers == Qt::ControlModifier && popupMenu_) {
    popupMenu_->popup(QCursor::pos());
    return true;
  }
  return false;
}

// ---- the registry ------------------------------------------------------------------------------

QString TfrmAnyForm::ownKey() const { return RegistryBase() + ClassName(); }

util::TRegistry& TfrmAnyForm::GetRegistry() {
  if (!registry_) registry_ = std::make_unique<util::TRegistry>(util::HKEY_CURRENT_USER);
  return *registry_;
}

int TfrmAnyForm::ReadRegInteger(const QString& name, int defaultValue) {
  if (!preference_) return defaultValue;
  util::TRegistry& registry = GetRegistry();
  if (!registry.OpenKey(ownKey(), true)) return defaultValue;
  try {
    return registry.ReadInteger(name).value_or(defaultValue);
  } catch (const std::exception&) {
    return defaultValue;
  }
}

void TfrmAnyForm::WriteRegInteger(const QString& name, int value) {
  if (!preference_) return;
  util::TRegistry& registry = GetRegistry();
  if (registry.OpenKey(ownKey(), true)) registry.WriteInteger(name, value);
}

QString TfrmAnyForm::ReadRegString(const QString& name, const QString& defaultValue) {
  if (!preference_) return defaultValue;
  util::TRegistry& registry = GetRegistry();
  if (!registry.OpenKey(ownKey(), true) || !registry.ValueExists(name)) return defaultValue;
  return registry.ReadString(name);
}

void TfrmAnyForm::WriteRegString(const QString& name, const QString& value) {
  if (!preference_) return;
  util::TRegistry& registry = GetRegistry();
  if (registry.OpenKey(ownKey(), true)) registry.WriteString(name, value);
}

const std::array<QString, 5>& TfrmAnyForm::PlacementNames() {
  static const std::array<QString, 5> names{"Width", "Height", "Top", "Left", "WindowState"};
  return names;
}

int TfrmAnyForm::ReadRegIntegers(util::RegistryRoot root, const QString& key,
                                 const QString& subKey, const QStringList& names,
                                 QList<int>& values) {
  if (subKey.trimmed().isEmpty()) return 1;
  values.resize(names.size());
  util::TRegistry registry(root);
  const bool opened = registry.OpenKeyReadOnly(key + subKey);
  bool allRead = opened;
  for (int i = 0; opened && i < names.size(); ++i) {
    std::optional<int> value;
    try {
      value = registry.ReadInteger(names.at(i));
    } catch (const std::exception&) {
      value.reset();
    }
    if (value) {
      values[i] = *value;
    } else {
      allRead = false;
    }
  }
  return allRead ? 0 : 2;
}

int TfrmAnyForm::WriteRegIntegers(util::RegistryRoot root, const QString& key,
                                  const QString& subKey, const QStringList& names,
                                  const QList<int>& values) {
  if (subKey.trimmed().isEmpty()) return 1;
  util::TRegistry registry(root);
  if (registry.OpenKey(key + subKey, true)) {
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
      registry.WriteInteger(names.at(i), values.at(i));
    }
  }
  return 0;
}

void TfrmAnyForm::RestorePlacement(util::RegistryRoot root, const QString& key) {
  const QStringList names(PlacementNames().begin(), PlacementNames().end());
  QList<int> values;
  if (ReadRegIntegers(root, key, ClassName(), names, values) != 0) return;
  QWidget* shown = PlacementWidget();
  // The values may have been edited by hand to anything an integer holds: bounded first, so
  // that nothing computed from them overflows (no window is larger than Qt allows).
  for (int i = 0; i < 4; ++i) values[i] = qBound(-QWIDGETSIZE_MAX, values[i], QWIDGETSIZE_MAX);
  QRect placed(values[3], values[2], values[0], values[1]);
  // A size that is none leaves the window as designed.
  if (placed.width() <= 0 || placed.height() <= 0) placed.setSize(shown->size());
  QList<int> inArea;
  if (shown->isWindow() &&
      ReadRegIntegers(root, key, ClassName(), {kPlacementInArea}, inArea) == 0 &&
      inArea.value(0) == 1) {
    // A list kept as a child of the main window and opened now on its own (a picker): its
    // place was one inside the main window's area, which on the screen is the corner over
    // the main window's menu. It opens over the window that opens it instead, at its size.
    QWidget* opener = QApplication::activeWindow();
    if (!opener || opener == shown) opener = ApplicationMainForm();
    if (opener && opener != shown) placed.moveCenter(opener->frameGeometry().center());
  }
  if (shown->isWindow()) placed = rectOnScreen(placed);
  shown->resize(placed.size());
  shown->move(placed.topLeft());
  // A window restored minimised has not shown this rectangle yet, but comes back to it.
  normalRect_ = placed;
  Qt::WindowStates state = shown->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (values[4] == wsMaximized) state |= Qt::WindowMaximized;
  if (values[4] == wsMinimized) state |= Qt::WindowMinimized;
  shown->setWindowState(state);
  // The stored rectangle is in force from now on.
  position_ = poDesigned;
}

void TfrmAnyForm::SavePlacement(util::RegistryRoot root, const QString& key) {
  if (!isLoaded_) return;
  const QStringList names(PlacementNames().begin(), PlacementNames().end());
  QWidget* shown = PlacementWidget();
  QList<int> values;
  if (shown->isMinimized() && normalRect_) {
    // A minimised window shows only its title bar: what it comes back to is the rectangle it
    // last had in normal state.
    values = {normalRect_->width(), normalRect_->height(), normalRect_->y(), normalRect_->x(), 0};
  } else if (shown->isMaximized() || shown->isMinimized()) {
    // A maximised window keeps the normal rectangle stored before.
    if (ReadRegIntegers(root, key, ClassName(), names, values) != 0) {
      values = {200, 100, 10, 10, 0};
    }
  } else {
    values = {shown->width(), shown->height(), shown->y(), shown->x(), 0};
  }
  values[4] = shown->isMaximized() ? wsMaximized : shown->isMinimized() ? wsMinimized : wsNormal;
  WriteRegIntegers(root, key, ClassName(), names, values);
  WriteRegIntegers(root, key, ClassName(), {kPlacementInArea}, {subWindow_ ? 1 : 0});
}

// ---- read-only look -------------------------------------------------------------------------

QColor TfrmAnyForm::GetReadOnlyColor() {
  if (!readOnlyColor_ && preference_) {
    readOnlyColor_ = util::ColorToQColor(preference_->GetIntParamByNam("CL_READ_ONLY"));
  }
  return readOnlyColor_.value_or(QColor());
}

void TfrmAnyForm::SetControlReadOnly(QObject* component, bool readOnly) {
  SetComponentReadOnly(component, readOnly);
}

void TfrmAnyForm::SetReadOnly(const QList<QObject*>& components, bool readOnly) {
  for (QObject* component : components) {
    SetControlReadOnly(component, readOnly);
    auto* widget = qobject_cast<QWidget*>(component);
    if (!widget) continue;
    QPalette palette = widget->palette();
    const QColor colour = readOnly ? GetReadOnlyColor() : QApplication::palette().color(
                                                              QPalette::Base);
    if (!colour.isValid()) continue;
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
  }
}

// ---- grid commander ------------------------------------------------------------------------

void TfrmAnyForm::SetGridSettingsName(const QString& name) {
  TAVN_DEVELOPER_CHECK(gridCommander_,
                       "Розробнику, FGridCommander не ініціалізоване перед викликом його методу");
  gridSettingsName_ = name;
  gridCommander_->Load();
}

QString TfrmAnyForm::GetGridSettingsRoot() {
  return gridCommander_->GetBaseKey() + ClassName() + "\\";
}

QString TfrmAnyForm::GetGridSettingsKey() {
  return GetGridSettingsRoot() + gridSettingsName_ + "\\";
}

// ---- toolbars -------------------------------------------------------------------------------

void TfrmAnyForm::SetItemContainersImagesSize() {
  const int size = preference_ ? preference_->GetIconSize() : 0;
  if (size <= 0) return;
  for (TTBItemContainer* container : findChildren<TTBItemContainer*>()) {
    SetItemContainerImagesSize(container, 16, size);
  }
}

} // namespace forms
