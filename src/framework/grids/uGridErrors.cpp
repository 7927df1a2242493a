#include "uGridErrors.h"

#include <QString>

#include "Klarn.h"
#include "OraErrors.h"
#include "uOraExceptions.h"
#include "uRealizeMainFormInterfaces.h"

namespace grids {

void ShowException(QObject* sender, const std::exception& e) {
  if (dynamic_cast<const ora::EAbort*>(&e)) return;
  // A lost connection is the program's to handle (it tells the user and ends), not a grid
  // error the user could go on from.
  if (int code = 0; GetOraErrorCode(e, code) && ora::IsConnectionLostCode(code)) {
    forms::HandleApplicationException(sender, e);
    return;
  }
  if (HandleCommonExceptions(sender, e) || ShowDatabaseError(e)) return;
  const auto* own = dynamic_cast<const ora::Exception*>(&e);
  klarn::MessageDlg(own ? own->message() : QString::fromUtf8(e.what()), klarn::mtError,
                    {klarn::mbOK});
}

bool RunShowingErrors(QObject* sender, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    ShowException(sender, e);
  }
  return false;
}

} // namespace grids
