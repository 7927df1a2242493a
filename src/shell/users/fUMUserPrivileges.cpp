#include "fUMUserPrivileges.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "cExceptions.h"
#include "cRightsTreeBuilder.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uForms.h"

namespace shell {

namespace {

// The tree selects the node under the mouse before its menu opens.
class TRightsTreeView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void(const QPoint&)> OnMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (QTreeWidgetItem* item = itemAt(event->pos())) setCurrentItem(item);
    if (OnMenu) OnMenu(event->globalPos());
  }
};

} // namespace

void ShowReconnectInformation(const TUserPrivilegesParams& params) {
  // The server applies the rights at once; the menus of a program already logged on are made
  // at its logon.
  klarn::MessageDlg(QString("Права вже діють. Щоб змінилося меню програми, %1 \"%2\"\r\n"
                            "потрібно перепідключитися до бази даних.")
                        .arg(params.Kind == 1 ? "користувачу"
                                              : "користувачам, що входять до групи",
                             params.Name),
                    klarn::mtInformation, {klarn::mbOK});
}

TfrmUMUserPrivileges::TfrmUMUserPrivileges(const TUserPrivilegesParams& params, QWidget* parent)
    : forms::TfrmTemplatePBOk(parent), params_(params) {
  setObjectName("frmUMUserPrivileges");
  setWindowTitle("Права");
  resize(420, 480);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* tree = new TRightsTreeView(ClientArea());
  tvUserPrivs = tree;
  tvUserPrivs->setObjectName("tvUserPrivs");
  tvUserPrivs->setHeaderHidden(true);
  layout->addWidget(tvUserPrivs);

  pmOperAccess = new QMenu(this);
  pmOperAccess->setObjectName("pmOperAccess");
  miAllow = pmOperAccess->addAction("Дозволити");
  miDeny = pmOperAccess->addAction("Заборонити");
  miClear = pmOperAccess->addAction("Зняти");
  connect(miAllow, &QAction::triggered, this, [this] { SetAccess(oaAllowed); });
  connect(miDeny, &QAction::triggered, this, [this] { SetAccess(oaDenied); });
  connect(miClear, &QAction::triggered, this, [this] { SetAccess(oaNotSet); });
  tree->OnMenu = [this](const QPoint& at) {
    RefreshMenu();
    if (miAllow->isVisible() || miDeny->isVisible() || miClear->isVisible())
      pmOperAccess->popup(at);
  };
  // A double click (or Enter) on an operation offers the same choice beside it; the branches
  // open and close by their arrows.
  tvUserPrivs->setExpandsOnDoubleClick(false);
  connect(tvUserPrivs, &QTreeWidget::itemActivated, this, [this, tree](QTreeWidgetItem* item) {
    tvUserPrivs->setCurrentItem(item);
    const QRect shown = tvUserPrivs->visualItemRect(item);
    tree->OnMenu(tvUserPrivs->viewport()->mapToGlobal(shown.bottomLeft()));
  });
  manager_ = std::make_unique<TUserPrivsManager>(tvUserPrivs, params_);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { Save(); });
  // Unsaved changes are asked about before the dialog closes.
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

TfrmUMUserPrivileges::~TfrmUMUserPrivileges() = default;

void TfrmUMUserPrivileges::FormCreate() {
  forms::TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->SetModalResult(klarn::mrNone);
  SetSubCaption(params_.Name);
  setModified(false);
}

void TfrmUMUserPrivileges::showEvent(QShowEvent* event) {
  forms::TfrmTemplatePBOk::showEvent(event);
  if (built_) return;
  built_ = true;
  manager_->BuildTree();
  for (int i = 0; i < tvUserPrivs->topLevelItemCount(); ++i)
    tvUserPrivs->expandRecursively(tvUserPrivs->model()->index(i, 0));
}

void TfrmUMUserPrivileges::RefreshMenu() {
  const TTreeNodeInfo* info = NodeInfo(tvUserPrivs->currentItem());
  // A group node carries no access: nothing is offered on it.
  const int access = info ? info->Access() : -1;
  const bool clearable = info && !info->IsGroupOperAlso;
  for (QAction* item : {miAllow, miDeny, miClear}) {
    bool shown = false;
    if (item == miAllow) shown = access == oaDenied || access == oaNotSet;
    if (item == miDeny) shown = access == oaAllowed || access == oaNotSet;
    if (item == miClear) shown = (access == oaDenied || access == oaAllowed) && clearable;
    item->setEnabled(shown);
    item->setVisible(shown);
  }
}

void TfrmUMUserPrivileges::SetAccess(int access) {
  QTreeWidgetItem* node = tvUserPrivs->currentItem();
  if (!NodeInfo(node)) return;
  if (access == oaAllowed)
    SetAllowed(node, access, *manager_->Dependencies());
  else
    SetDeniedOrCleared(node, access, *manager_->Dependencies());
  setModified(true);
}

void TfrmUMUserPrivileges::setModified(bool modified) {
  bbtnSave()->setEnabled(modified);
  ConfirmSave = modified;
}

bool TfrmUMUserPrivileges::saveChanges() {
  const bool saved = manager_->Save();
  // A save the server refused (another administrator changed these rights meanwhile) leaves
  // the changes pending: the dialog stays with them, to be closed and opened anew.
  if (!saved && manager_->UpdatesPending()) return false;
  setModified(false);
  if (saved) ShowReconnectInformation(params_);
  return saved;
}

void TfrmUMUserPrivileges::Save() {
  const bool saved = saveChanges();
  if (saved || !manager_->UpdatesPending()) SetModalResult(saved ? klarn::mrOk : klarn::mrCancel);
}

bool TfrmUMUserPrivileges::IsShowConfirmSaveDlg() {
  return ConfirmSave && bbtnSave()->isEnabled();
}

// "Так" to the save question: the dialog closes only when the save succeeded.
bool TfrmUMUserPrivileges::CloseQueryYes() {
  const bool saved = saveChanges();
  ConfirmSave = false;
  if (saved) setResult(klarn::mrOk);
  return saved;
}

int UserPrivilegesModalExecute(const TUserPrivilegesParams& params) {
  TAVN_DEVELOPER_CHECK(params.Session && params.Session->Connected(),
                       "UserPrivilegesModalExecute error");
  std::unique_ptr<TfrmUMUserPrivileges> dialog(
      forms::CreateForm<TfrmUMUserPrivileges>(params));
  return dialog->ShowModal();
}

} // namespace shell
