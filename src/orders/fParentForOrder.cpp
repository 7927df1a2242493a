#include "fParentForOrder.h"

#include <QVBoxLayout>

#include "DBGridEh.h"
#include "RichViewEditLayout.h"

namespace orders {

TfrmParentForOrder::TfrmParentForOrder(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmParentForOrder");
  dbgMain()->hide();
  dbrelText_ = new TDBRichViewEditLayout(pnlGrid());
  dbrelText_->setObjectName("dbrelText");
  dbrelText_->SetDataField("DOC_HEADER");
  if (auto* inside = qobject_cast<QVBoxLayout*>(pnlGrid()->layout()))
    inside->addWidget(dbrelText_, 1);
}

} // namespace orders
