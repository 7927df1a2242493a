// The fuzz build links the readers without the message library: no target reaches a dialog
// (an element index is never empty there), so one would be a fault.
#include <cstdlib>

#include "cLoaderKernelPreference.h"
#include "libDialogs.h"

namespace klarn {
int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, int, const QString&) {
  std::abort();
}
} // namespace klarn

// The package cryptography asks for the kernel's preferences only when it opens a card.
namespace tavn::exchange {
TLoaderKernelPreference* TLoaderKernelPreference::Instance() {
  return nullptr;
}
} // namespace tavn::exchange
