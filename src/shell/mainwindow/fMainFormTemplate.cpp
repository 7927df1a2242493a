#include "fMainFormTemplate.h"

#include <QApplication>
#include <QPointer>

#include "Klarn.h"
#include "OraErrors.h"
#include "cPreference.h"
#include "dmImages.h"
#include "fTempl.h"
#include "uOpeners.h"
#include "uRegistry.h"

namespace shell {

namespace {

// The pair of messages of a deferred free: the first only re-posts the second.
const QEvent::Type kDeferFree = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kFreeObject = QEvent::Type(QEvent::registerEventType());

class TObjectEvent : public QEvent {
 public:
  TObjectEvent(QEvent::Type type, QObject* object) : QEvent(type), object(object) {}
  QPointer<QObject> object;
};

const QString kToolbarVisible = QStringLiteral("TOOLBAR_VISIBLE");
const QList<int> kStatusWidths = {235, 175, 175, 175, 40};
constexpr int kVersionPanelIndex = 3;

// Every item below an item, at any depth.
void collectItems(QAction* item, QList<QAction*>& items) {
  if (!item->menu()) return;
  for (QAction* sub : item->menu()->actions()) {
    items << sub;
    collectItems(sub, items);
  }
}

} // namespace

TfrmMainFormTemplate::TfrmMainFormTemplate(QWidget* parent) : TfrmMainAllTemplate(parent) {
  SetStatusPanels({250, 150, 150, 180, 50}, kVersionPanelIndex);

  bsiView = new forms::TTBSubmenuItem(QStringLiteral("bsiView"), QStringLiteral("Вигляд"), -1,
                                      this);
  bsiView->AddSeparator();
  bsiReport = new forms::TTBSubmenuItem(QStringLiteral("bsiReport"), QStringLiteral("Звіти"), -1,
                                        this);
  bsiReport->setVisible(false);
  bsiService = new forms::TTBSubmenuItem(QStringLiteral("bsiService"), QStringLiteral("Сервіс"),
                                         -1, this);
  bsiService->AddSeparator();
  biMessageFormExecute =
      new forms::TTBItem(QStringLiteral("biMessageFormExecute"),
                         QStringLiteral("Обмін повідомленнями"), imgMessages, this);
  bsiService->Add(biMessageFormExecute);
  BindOpener(biMessageFormExecute, QStringLiteral("MessageFormExecute"));
  bsiAdministration = new forms::TTBSubmenuItem(QStringLiteral("bsiAdministration"),
                                                QStringLiteral("Адміністрування"), -1, this);
  biUsersManagerAccess =
      new forms::TTBItem(QStringLiteral("biUsersManagerAccess"),
                         QStringLiteral("Адміністрування доступу"), imgUsersAccess, this);
  biUsersManagerAccess->setEnabled(false);
  bsiAdministration->Add(biUsersManagerAccess);
  biAdministrationSep1 = bsiAdministration->AddSeparator();
  biAdministrationSep1->setObjectName(QStringLiteral("biAdministrationSep1"));
  biPreferences = new forms::TTBItem(QStringLiteral("biPreferences"),
                                     QStringLiteral("Настройки..."), imgPreferences, this);
  biPreferences->setToolTip(QStringLiteral("Настройки"));
  bsiAdministration->Add(biPreferences);
  // The administration menu shows its items as text only.
  for (QAction* item : bsiAdministration->SubItems()) item->setIconVisibleInMenu(false);

  tbtView = new forms::TTBToolbar(QStringLiteral("tbtView"), this);
  tbtView->setWindowTitle(QStringLiteral("Вигляд"));
  DockToolbar(tbtView);

  tbtMainMenu->insertAction(bsiChild, bsiView);
  tbtMainMenu->insertAction(bsiWindows, bsiReport);
  tbtMainMenu->insertAction(bsiWindows, bsiService);
  tbtMainMenu->insertAction(bsiWindows, bsiAdministration);

  connect(biPreferences, &QAction::triggered, this, [this] { OpenPreferences(biPreferences); });
}

TfrmMainFormTemplate::~TfrmMainFormTemplate() = default;

void TfrmMainFormTemplate::FormCreate() {
  TfrmMainAllTemplate::FormCreate();
  buildToolbarViewItems();
}

void TfrmMainFormTemplate::buildToolbarViewItems() {
  bicToolbars = new forms::TTBItemContainer(QStringLiteral("bicToolbars"), this);
  for (forms::TTBToolbar* toolbar : DockedToolbars()) {
    auto* item = new forms::TTBItem(QStringLiteral("biToolbar") + toolbar->objectName(),
                                    toolbar->windowTitle(), -1, nullptr);
    item->setCheckable(true);
    SetItemHint(item, toolbar->objectName());
    item->setChecked(LoadToolbarVisible(kToolbarVisible, toolbar) == 1);
    toolbar->toggleViewAction()->setVisible(false);
    connect(item, &QAction::triggered, this, [this, item] { ToggleToolbarClick(item); });
    bicToolbars->Add(item);
  }
  for (QAction* action : bsiView->SubItems()) {
    if (action->text() == QStringLiteral("Панелі інструментів")) {
      bsiView->menu()->removeAction(action);
      action->deleteLater();
    }
  }
  bsiToolbars = new forms::TTBSubmenuItem(QStringLiteral("bsiToolbars"),
                                          QStringLiteral("Панелі інструментів"), -1, this);
  for (QAction* item : bicToolbars->Items()) bsiToolbars->menu()->addAction(item);
  bsiView->Add(bsiToolbars);
}

QString TfrmMainFormTemplate::ToolbarKey(const QToolBar* toolbar) const {
  const QString base = Preference() ? Preference()->RegistryBase()
                                    : util::ProgramRegistryKey(QStringLiteral("TAVN"));
  return base + QStringLiteral("TTBToolbar") + toolbar->objectName();
}

int TfrmMainFormTemplate::LoadToolbarVisible(const QString& valueName, QToolBar* toolbar) {
  int value = 1;
  util::TRegistry registry(util::HKEY_CURRENT_USER);
  if (registry.OpenKeyReadOnly(ToolbarKey(toolbar))) {
    try {
      value = registry.ReadInteger(valueName).value_or(1);
    } catch (const ora::Exception&) {
      value = 1;  // a value edited into something else than a number shows the toolbar
    }
  }
  toolbar->setVisible(value == 1);
  toolbar->setEnabled(value == 1);
  return value;
}

void TfrmMainFormTemplate::SaveToolbarsVisible() {
  // The user's choice is the check mark of the toolbar's item (a toolbar with nothing to show
  // may be hidden for now without the user asking).
  for (QAction* item : bicToolbars ? bicToolbars->Items() : QList<QAction*>()) {
    auto* toolbar = findChild<QToolBar*>(ItemHint(item), Qt::FindDirectChildrenOnly);
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    if (toolbar && registry.OpenKey(ToolbarKey(toolbar), true))
      registry.WriteInteger(kToolbarVisible, item->isChecked() ? 1 : 0);
  }
}

void TfrmMainFormTemplate::ToggleToolbarClick(QAction* item) {
  // The item is checkable: the trigger has inverted its check mark already.
  auto* toolbar = findChild<QToolBar*>(ItemHint(item), Qt::FindDirectChildrenOnly);
  if (!toolbar) return;
  toolbar->setEnabled(item->isChecked());
  toolbar->setVisible(item->isChecked());
}

// ---- states ------------------------------------------------------------------------------------

void TfrmMainFormTemplate::SetConnected(bool connected) {
  if (!connected && Preference()) {
    try {
      Preference()->SaveSettings(true);
    } catch (const std::exception& e) {
      const auto* own = dynamic_cast<const ora::Exception*>(&e);
      klarn::ShowError(QStringLiteral("Помилка"), QStringLiteral("Деякі параметри не збережено."),
                       own ? own->message() : QString::fromUtf8(e.what()));
    }
  }
  TfrmMainAllTemplate::SetConnected(connected);
  SetMenusEnabled(connected);
}

void TfrmMainFormTemplate::SetMenusEnabled(bool enabled) {
  for (QAction* item : {static_cast<QAction*>(bsiAdministration),
                        static_cast<QAction*>(bsiReport), static_cast<QAction*>(bsiService),
                        static_cast<QAction*>(biHelpTip), static_cast<QAction*>(biHelpHistory)})
    item->setEnabled(enabled);
}

bool TfrmMainFormTemplate::FormClose() {
  MergeActiveChild(false);
  SaveToolbarsVisible();
  return TfrmMainAllTemplate::FormClose();
}

void TfrmMainFormTemplate::changeEvent(QEvent* event) {
  TfrmMainAllTemplate::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) MergeActiveChild(isActiveWindow());
}

// ---- the status bar ----------------------------------------------------------------------------

void TfrmMainFormTemplate::FormResize() { LayoutStatusBar(); }

void TfrmMainFormTemplate::LayoutStatusBar() {
  if (StatusPanelCount() != kStatusWidths.size()) return;
  // Every panel but the last has its default width; the user's panel grows to show its whole
  // text, and the version panel takes the room the others leave.
  for (int i = 0; i < StatusPanelCount() - 1; ++i) {
    int width = kStatusWidths.at(i);
    if (i == 0)
      width = std::max(width, StatusPanel(0)->fontMetrics().horizontalAdvance(
                                  StatusPanel(0)->text()) + 12);
    StatusPanel(i)->SetPanelWidth(width);
  }
}

// ---- view items and the merging of the active child --------------------------------------------

void TfrmMainFormTemplate::SetViewItems(forms::TTBItemContainer* items) {
  for (const QPointer<QAction>& action : viewItems_) {
    if (action) bsiView->menu()->removeAction(action);
  }
  viewItems_.clear();
  const QList<QAction*> own = bsiView->menu()->actions();
  QAction* first = own.isEmpty() ? nullptr : own.first();
  if (items) {
    for (QAction* action : items->Items()) {
      bsiView->menu()->insertAction(first, action);
      viewItems_ << action;
    }
  }
  tbtView->ShowItems(items);
}

void TfrmMainFormTemplate::MergeActiveChild(bool merge) {
  if (!merge) {
    SetViewItems(nullptr);
    return;
  }
  QWidget* child = ActiveMdiChild();
  if (!child) return;
  const QList<forms::TTBItemContainer*> containers =
      child->findChildren<forms::TTBItemContainer*>();
  for (forms::TTBItemContainer* container : containers) {
    if (container->objectName() == QStringLiteral("bicView")) SetViewItems(container);
  }
  for (forms::TTBItemContainer* container : containers) {
    if (container->objectName() != QStringLiteral("bicView")) ShowFormToolbar(container);
  }
}

// ---- reports -----------------------------------------------------------------------------------

void TfrmMainFormTemplate::ShowFormReports(QWidget* form, const QString& formKey) {
  IReportMenuBuilder* builder = ReportMenuBuilder();
  if (form) {
    bool found = false;
    for (QAction* folder : bsiReport->SubItems()) {
      if (ItemHint(folder) != formKey) continue;
      found = true;
      folder->setVisible(folder->menu() && !folder->menu()->actions().isEmpty());
      QList<QAction*> below;
      collectItems(folder, below);
      SetItemTag(folder, form);
      for (QAction* item : below) SetItemTag(item, form);
    }
    if (!found && builder)
      builder->BuildReportMenu(bsiReport, Session(), formKey, form, nullptr,
                               [this](QAction* item) { RunReportItem(item); });
  } else if (builder) {
    builder->HideReportMenuItems(bsiReport, formKey);
  }
  updateReportMenuVisibility();
}

void TfrmMainFormTemplate::updateReportMenuVisibility() {
  bsiReport->setVisible(HasVisibleItems(bsiReport));
}

void TfrmMainFormTemplate::RunReportItem(QAction* item) {
  RunOpener(QString::fromLatin1(kReportExecuteOpener), item);
}

// ---- dictionaries ------------------------------------------------------------------------------

void TfrmMainFormTemplate::miPreferencesDictionariesClick(QObject* sender) {
  auto* item = qobject_cast<forms::TTBItem*>(sender);
  if (!item) return;
  const QString name = item->objectName();
  const qsizetype underscore = name.indexOf('_');
  if (underscore < 0) return;
  const QString dictionaryName = name.mid(underscore + 1).toUpper();
  // A second click brings the open editor of the dictionary forward.
  QList<QWidget*> windows = MdiChildren();
  windows += QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (QString::fromLatin1(window->metaObject()->className()).endsWith("TfrmDictionary") &&
        window->property("DictionaryName").toString() == dictionaryName) {
      auto* form = qobject_cast<forms::TfrmAnyForm*>(window);
      QWidget* shown = form ? form->PlacementWidget() : window;
      shown->show();
      shown->raise();
      if (form && form->MdiSubWindow()) mdiMain->setActiveSubWindow(form->MdiSubWindow());
      return;
    }
  }
  OpenDictionary(dictionaryName, item);
}

// ---- deferred free -----------------------------------------------------------------------------

void TfrmMainFormTemplate::DeferFree(QObject* object) {
  QCoreApplication::postEvent(this, new TObjectEvent(kDeferFree, object));
}

bool TfrmMainFormTemplate::event(QEvent* event) {
  if (event->type() == kDeferFree) {
    QCoreApplication::postEvent(
        this, new TObjectEvent(kFreeObject, static_cast<TObjectEvent*>(event)->object));
    return true;
  }
  if (event->type() == kFreeObject) {
    delete static_cast<TObjectEvent*>(event)->object.data();
    return true;
  }
  return TfrmMainAllTemplate::event(event);
}

void PostDeferFree(QObject* object) {
  if (auto* main = qobject_cast<TfrmMainFormTemplate*>(forms::ApplicationMainForm())) {
    main->DeferFree(object);
  } else if (object) {
    object->deleteLater();
  }
}

} // namespace shell
