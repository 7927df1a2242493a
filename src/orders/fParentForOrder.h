// TfrmParentForOrder: the base of the order lists whose heart is a rich text: the list
// template with its grid hidden and, in the grid's place, the text control dbrelText (RTF,
// bound to DOC_HEADER of whatever data set a window gives it; none at first).
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

namespace orders {

class TDBRichViewEditLayout;

class TfrmParentForOrder : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmParentForOrder(QWidget* parent = nullptr);

  TDBRichViewEditLayout* dbrelText() const { return dbrelText_; }

 private:
  TDBRichViewEditLayout* dbrelText_;
};

} // namespace orders
