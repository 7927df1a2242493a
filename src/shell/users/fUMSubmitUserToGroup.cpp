#include "fUMSubmitUserToGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "fUMUserPrivileges.h"
#include "libDialogs.h"
#include "uForms.h"

namespace shell {

TfrmUMSubmitUserToGroup::TfrmUMSubmitUserToGroup(const TUserPrivilegesParams& params,
                                                 QWidget* parent)
    : forms::TfrmTemplatePBOk(parent), params_(params) {
  setObjectName("frmUMSubmitUserToGroup");
  setWindowTitle("Включення в групу");
  resize(460, 320);
  auto* layout = new QGridLayout(ClientArea());
  auto list = [this](const char* name) {
    auto* created = new QListWidget(ClientArea());
    created->setObjectName(name);
    created->setSelectionMode(QAbstractItemView::ExtendedSelection);
    created->setSortingEnabled(true);
    created->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return created;
  };
  lvNoneUserGroup = list("lvNoneUserGroup");
  lvUserGroup = list("lvUserGroup");
  layout->addWidget(new QLabel("Групи до яких не входить користувач", ClientArea()), 0, 0);
  layout->addWidget(new QLabel("Групи до яких входить користувач", ClientArea()), 0, 2);
  layout->addWidget(lvNoneUserGroup, 1, 0);
  layout->addWidget(lvUserGroup, 1, 2);
  auto* buttons = new QVBoxLayout();
  auto button = [&](const char* name, const char* caption) {
    auto* created = new QPushButton(caption, ClientArea());
    created->setObjectName(name);
    buttons->addWidget(created);
    return created;
  };
  buttons->addStretch();
  btMoveRight = button("btMoveRight", ">");
  btMoveLeft = button("btMoveLeft", "<");
  btAllMoveRight = button("btAllMoveRight", ">>");
  btAllMoveLeft = button("btAllMoveLeft", "<<");
  buttons->addStretch();
  layout->addLayout(buttons, 1, 1);

  connect(btMoveRight, &QPushButton::clicked, this, [this] { MoveItems(true, false); });
  connect(btMoveLeft, &QPushButton::clicked, this, [this] { MoveItems(false, false); });
  connect(btAllMoveRight, &QPushButton::clicked, this, [this] { MoveItems(true, true); });
  connect(btAllMoveLeft, &QPushButton::clicked, this, [this] { MoveItems(false, true); });
  connect(lvNoneUserGroup, &QListWidget::itemDoubleClicked, this,
          [this] { MoveItems(true, false); });
  connect(lvUserGroup, &QListWidget::itemDoubleClicked, this,
          [this] { MoveItems(false, false); });
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { Save(); });
  // Unsaved changes are asked about before the dialog closes.
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

TfrmUMSubmitUserToGroup::~TfrmUMSubmitUserToGroup() = default;

void TfrmUMSubmitUserToGroup::FormCreate() {
  forms::TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->SetModalResult(klarn::mrNone);
  SetSubCaption(params_.Name);
  bbtnSave()->setEnabled(false);
}

void TfrmUMSubmitUserToGroup::showEvent(QShowEvent* event) {
  forms::TfrmTemplatePBOk::showEvent(event);
  if (membership_) return;
  membership_ = std::make_unique<TSubmitUserToGroup>(nullptr, params_);
  membership_->FillLists(lvNoneUserGroup, lvUserGroup);
  refreshButtons();
}

void TfrmUMSubmitUserToGroup::refreshButtons() {
  btMoveRight->setEnabled(lvNoneUserGroup->count() > 0);
  btAllMoveRight->setEnabled(lvNoneUserGroup->count() > 0);
  btMoveLeft->setEnabled(lvUserGroup->count() > 0);
  btAllMoveLeft->setEnabled(lvUserGroup->count() > 0);
}

void TfrmUMSubmitUserToGroup::MoveItems(bool toGroups, bool all) {
  if (!membership_) return;
  QListWidget* from = toGroups ? lvNoneUserGroup : lvUserGroup;
  QListWidget* to = toGroups ? lvUserGroup : lvNoneUserGroup;
  QList<QListWidgetItem*> items;
  if (all) {
    for (int i = 0; i < from->count(); ++i) items << from->item(i);
  } else {
    items = from->selectedItems();
    if (items.isEmpty() && from->count() > 0) items << from->item(0);
  }
  if (items.isEmpty()) return;
  for (QListWidgetItem* item : items) {
    membership_->SetMembership(toGroups, item->data(Qt::UserRole).toString());
    to->addItem(from->takeItem(from->row(item)));
  }
  to->clearSelection();
  bbtnSave()->setEnabled(true);
  ConfirmSave = true;
  refreshButtons();
}

bool TfrmUMSubmitUserToGroup::saveChanges() {
  // All or nothing: a refused change leaves the dialog open with every change still in it.
  const bool saved = membership_ && membership_->Save();
  if (!saved) return false;
  bbtnSave()->setEnabled(false);
  ConfirmSave = false;
  ShowReconnectInformation(params_);
  return true;
}

void TfrmUMSubmitUserToGroup::Save() {
  if (saveChanges()) SetModalResult(klarn::mrOk);
}

bool TfrmUMSubmitUserToGroup::IsShowConfirmSaveDlg() {
  return ConfirmSave && bbtnSave()->isEnabled();
}

bool TfrmUMSubmitUserToGroup::CloseQueryYes() {
  const bool saved = saveChanges();
  if (saved) setResult(klarn::mrOk);
  return saved;
}

int SubmitUserToGroupModalExecute(const TUserPrivilegesParams& params) {
  std::unique_ptr<TfrmUMSubmitUserToGroup> dialog(
      forms::CreateForm<TfrmUMSubmitUserToGroup>(params));
  return dialog->ShowModal();
}

} // namespace shell
