#include "uReturnsParts.h"

#include <QAction>

#include "fSzItemTree.h"
#include "fSzRvk.h"
#include "fSzTemplLang.h"
#include "fSzZnz.h"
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
  // The item lists' section buttons.
  const QList<QPair<const char*, TSzSectionOpener>> sections = {
      {"Загальні параметри", [](const QString& id, QAction* a) { SzZnzParamsExecute(a, id); }},
      {"Розділ 1", [](const QString& id, QAction* a) { SzZnz1Execute(a, id); }},
      {"Розділ 2, частина 1", [](const QString& id, QAction* a) { SzZnz2p1Execute(a, id); }},
      {"Розділ 2, частина 2", [](const QString& id, QAction* a) { SzZnz2p2Execute(a, id); }},
      {"Розділ 3", [](const QString& id, QAction* a) { SzZnz3Execute(a, id); }},
      {"Розділ 4", [](const QString& id, QAction* a) { SzZnz4Execute(a, id); }},
      {"Розділи 5-8", [](const QString& id, QAction* a) { SzZnz5_8Execute(a, id); }},
      {"Розділ 9", [](const QString& id, QAction* a) { SzZnz9Execute(a, id); }},
      {"Розділ 10", [](const QString& id, QAction* a) { SzZnz10Execute(a, id); }},
      {"№83-РВК", [](const QString& id, QAction* a) { SzRvkExecute(a, id); }}};
  for (const auto& [caption, opener] : sections) RegisterSzSection(QString::fromUtf8(caption), opener);
}

} // namespace reports
