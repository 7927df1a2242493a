#include "uPupilReadRefusal.h"

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uOracleDOA.h"

namespace pupils {

namespace {

// The server's number of a read refused for want of a right.
constexpr int kInsufficientPrivilege = 1031;

const char kNoRightMessage[] =
    "Особові дані учнів можуть переглядати лише користувачі з правом \"Облік учнів\". "
    "Зверніться до адміністратора програми.";

// The server's own words when it refuses a change (cnstErrPupilNoEditRight).
const char kNoEditRightMessage[] =
    "Немає права редагувати особові справи учнів (\"Редагування особових справ учнів\").";

} // namespace

bool CheckPupilEditRight() {
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  if (!session || !session->Connected()) return false;
  const bool allowed =
      OraQueryGetValue("select case when pck_pupil.can_edit_pupils() then 1 else 0 end "
                       "as allowed from dual",
                       {"ALLOWED"}, session)
          .toInt() == 1;
  if (!allowed) klarn::MessageDlg(kNoEditRightMessage, klarn::mtError, {klarn::mbOK});
  return allowed;
}

bool IsPupilReadRefusal(const std::exception& e) {
  const auto* server = dynamic_cast<const ora::EOracleError*>(&e);
  return server && server->ErrorCode() == kInsufficientPrivilege;
}

void ShowPupilReadRefusal() { klarn::MessageDlg(kNoRightMessage, klarn::mtError, {klarn::mbOK}); }

bool TPupilReadRefusal::Read(ora::TOracleDataSet* dataSet, const std::function<void()>& read) {
  try {
    read();
    refused_ = false;
  } catch (const ora::EOracleError& e) {
    if (e.ErrorCode() != kInsufficientPrivilege) throw;
    refused_ = true;
    dataSet->Close();
    if (!shown_) {
      shown_ = true;
      ShowPupilReadRefusal();
    }
  }
  return !refused_;
}

} // namespace pupils
