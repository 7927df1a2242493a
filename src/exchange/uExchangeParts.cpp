#include "uExchangeParts.h"

#include <QAction>

#include "fDataExportWizard.h"
#include "fDataImport.h"
#include "fDataImportEditor.h"
#include "fKX7ExportWizard.h"
#include "fNodeTree.h"
#include "uOpeners.h"

namespace exchange {

void RegisterExchangeParts() {
  shell::RegisterOpener(QStringLiteral("ShowNodeTree"), [](QAction* item) { ShowNodeTree(item); });
  shell::RegisterOpener(QStringLiteral("ShowDataExportWizard"),
                        [](QAction* item) { ShowDataExportWizard(item); });
  shell::RegisterOpener(QStringLiteral("ShowDataImport"),
                        [](QAction* item) { ShowDataImport(item); });
  shell::RegisterOpener(QStringLiteral("ShowDataImportEditor"),
                        [](QAction* item) { ShowDataImportEditor(item); });
  shell::RegisterOpener(QStringLiteral("ShowKX7ExportWizard"),
                        [](QAction*) { ShowKX7ExportWizard(); });
}

} // namespace exchange
