#include "uExchangeParts.h"

#include <QAction>

#include "fDataImportEditor.h"
#include "fNodeTree.h"
#include "uOpeners.h"

namespace exchange {

void RegisterExchangeParts() {
  shell::RegisterOpener(QStringLiteral("ShowNodeTree"), [](QAction* item) { ShowNodeTree(item); });
  shell::RegisterOpener(QStringLiteral("ShowDataImportEditor"),
                        [](QAction* item) { ShowDataImportEditor(item); });
}

} // namespace exchange
