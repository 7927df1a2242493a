#include "fOrderParagraphTree.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "RichViewEditLayout.h"
#include "cPreference.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace orders {

TfrmOrderParagraphTree::TfrmOrderParagraphTree(QWidget* parent) : TfrmParentForOrder(parent) {
  setObjectName("frmOrderParagraphTree");
  splGorithontal_ = new QSplitter(Qt::Vertical, pnlGrid());
  splGorithontal_->setObjectName("splGorithontal");
  splGorithontal_->setChildrenCollapsible(false);
  splGorithontal_->setHandleWidth(4);
  splGorithontal_->addWidget(dbgMain());
  splGorithontal_->addWidget(dbrelText());
  splGorithontal_->setStretchFactor(0, 1);
  splGorithontal_->setStretchFactor(1, 0);
  if (auto* inside = qobject_cast<QVBoxLayout*>(pnlGrid()->layout()))
    inside->addWidget(splGorithontal_, 1);
  dbgMain()->show();
  dbrelText()->setMinimumHeight(50);
  dbrelText()->hide();

  biShowHidePreview_ = new forms::TTBItem("biShowHidePreview", "Попередній перегляд", -1,
                                          bicView());
  biShowHidePreview_->setCheckable(true);
  bicView()->Add(biShowHidePreview_);
  connect(biShowHidePreview_, &QAction::triggered, this, [this] { biShowHidePreviewClick(); });
}

void TfrmOrderParagraphTree::biShowHidePreviewClick() {
  const bool show = biShowHidePreview_->isChecked();
  if (show) {
    QColor splitter(Qt::blue);
    if (prefs::TPreference* preference = GetPreference()) {
      try {
        const QColor stored =
            util::ColorToQColor(preference->GetIntParamByNam(QStringLiteral("CL_SPLITTER")));
        if (stored.isValid()) splitter = stored;
      } catch (const ora::Exception&) {
        // Preferences not read yet: the designed colour.
      }
    }
    forms::SetSplitterColor(splGorithontal_, splitter);
    dbrelText()->SetDataSource(odsList());
    dbrelText()->show();
    const int height = splGorithontal_->height();
    splGorithontal_->setSizes({qMax(1, height * 2 / 3), qMax(50, height / 3)});
  } else {
    dbrelText()->hide();
    dbrelText()->SetDataSource(nullptr);
  }
}

} // namespace orders
