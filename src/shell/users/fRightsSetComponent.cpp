#include "fRightsSetComponent.h"

#include <QMdiSubWindow>

#include "cExceptions.h"
#include "fTempl.h"

namespace shell {

TRightsSetComponent::TRightsSetComponent(QWidget* owner) : QObject(owner), owner_(owner) {
  setObjectName("rcMain");
  closeTimer_.setSingleShot(true);
  closeTimer_.setInterval(100);
  connect(&closeTimer_, &QTimer::timeout, this, [this] {
    if (owner_) owner_->close();
  });
  if (auto* form = qobject_cast<forms::TfrmAnyForm*>(owner)) {
    // Made after the window's own set-up, so the rights have the last word.
    connect(form, &forms::TfrmAnyForm::Created, this, &TRightsSetComponent::ApplyRights);
  }
}

TRightsSetComponent::~TRightsSetComponent() { closeTimer_.stop(); }

void TRightsSetComponent::ApplyRights() {
  TAVN_DEVELOPER_CHECK(session_, "Розробнику, TRightsSetComponent не має сесії");
  TAVN_DEVELOPER_CHECK(owner_ && (owner_->isWindow() || qobject_cast<forms::TfrmAnyForm*>(owner_)),
                       "Розробнику, власником TRightsSetComponent має бути форма");
  if (!session_->Connected()) return;
  const QString classNames = CFormComponentProperty(session_).ClassNames();
  iterator_ = std::make_unique<CAccessFormIterator>(
      owner_, classNames, [this](QWidget* form) { formDenied(form); });
  iterator_->Run(session_, OnSetComponentAccess);
  applied_ = true;
}

QList<QObject*> TRightsSetComponent::DeniedComponents() const {
  return iterator_ ? iterator_->Denied() : QList<QObject*>();
}

void TRightsSetComponent::formDenied(QWidget* form) {
  // An MDI child disappears at once and closes a moment later, outside the code that made it.
  auto* anyForm = qobject_cast<forms::TfrmAnyForm*>(form);
  if (!anyForm || anyForm->FormStyle() != forms::fsMDIChild) return;
  anyForm->PlacementWidget()->hide();
  closeTimer_.start();
}

} // namespace shell
