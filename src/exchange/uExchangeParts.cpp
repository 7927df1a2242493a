#include "uExchangeParts.h"

#include <QAction>

#include "fDataImportEditor.h"
#include "fKX7ExportWizard.h"
#include "fNodeTree.h"
#include "uOpeners.h"

namespace exchange {

void RegisterExchangeParts() {
  shell::RegisterOpener(QStringLiteral("ShowNodeTree"), [](QAction* item) { ShowNodeTree(item); });
  shell::RegisterOpener(QStringLiteral("ShowDataImportEditor"),
                        [](QAction* item) { ShowDataImportEditor(item); });
  shell::RegisterOpener(QStringLiteral("ShowKX7ExportWizard"),
                        [](QAction*) { ShowKX7ExportWizard(); });
}

} // namespace exchange
