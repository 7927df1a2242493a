#include "uExchangeParts.h"

#include <QAction>

#include "fNodeTree.h"
#include "uOpeners.h"

namespace exchange {

void RegisterExchangeParts() {
  shell::RegisterOpener(QStringLiteral("ShowNodeTree"), [](QAction* item) { ShowNodeTree(item); });
}

} // namespace exchange
