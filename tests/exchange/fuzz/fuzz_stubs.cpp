// The fuzz build links the readers without the message library: no target reaches a dialog
// (an element index is never empty there), so one would be a fault.
#include <cstdlib>

#include "libDialogs.h"

namespace klarn {
int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, int, const QString&) {
  std::abort();
}
} // namespace klarn
