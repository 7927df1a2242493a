// TfrmOrderParagraphTree: the base of the order lists that show the current row's rich text
// on demand. The grid is back; the text control sits below it, hidden with its splitter, until
// the view item "Попередній перегляд" is checked: then the control shows the text of the list's
// current row (read-only where the window says so); clearing the item hides both and unbinds
// the control.
#pragma once

#include <QSplitter>

#include "fParentForOrder.h"

class QSplitter;

namespace orders {

class TfrmOrderParagraphTree : public TfrmParentForOrder {
  Q_OBJECT

 public:
  explicit TfrmOrderParagraphTree(QWidget* parent = nullptr);

  QSplitter* splGorithontal() const { return splGorithontal_; }
  forms::TTBItem* biShowHidePreview() const { return biShowHidePreview_; }

  void biShowHidePreviewClick();

 private:
  QSplitter* splGorithontal_;
  forms::TTBItem* biShowHidePreview_;
};

} // namespace orders
