#include "uOrderParts.h"

#include <QAction>

#include "fOrderHFTree.h"
#include "fOrderNumeratorTree.h"
#include "fTemplParagraphTree.h"
#include "uOpeners.h"

namespace orders {

void RegisterOrderParts() {
  shell::RegisterOpener("OrderHeaderFooterTreeExecute",
                        [](QAction* item) { OrderHeaderFooterTreeExecute(item); });
  shell::RegisterOpener("OrderNumeratorTreeExecute",
                        [](QAction* item) { OrderNumeratorTreeExecute(item); });
  shell::RegisterOpener("TemplParagraphTreeExecute",
                        [](QAction* item) { TemplParagraphTreeExecute(item); });
}

} // namespace orders
