#include "uReturnsParts.h"

#include <QAction>

#include "fSzItemTree.h"
#include "fSzLangTree.h"
#include "fSzZnzVisibleParamProperties.h"
#include "fZnzSelector.h"
#include "uOpeners.h"

namespace reports {

void RegisterReturnParts() {
  shell::RegisterOpener("SzItemTreeZnz1Execute",
                        [](QAction* item) { SzItemTreeZnz1Execute(item, 1); });
  shell::RegisterOpener("SzItemTreeRVKExecute",
                        [](QAction* item) { SzItemTreeRVKExecute(item, 3); });
  shell::RegisterOpener("SzLangTreeExecute", [](QAction* item) { SzLangTreeExecute(item); });
  shell::RegisterOpener("ZnzSelectorExecute", [](QAction* item) { ZnzSelectorExecute(0, item); });
  shell::RegisterOpener("SzZnzVisibleParamPropertiesExecute",
                        [](QAction* item) { SzZnzVisibleParamPropertiesExecute(item); });
}

} // namespace reports
