#include "uPupilReadRefusal.h"

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "libDialogs.h"

namespace pupils {

namespace {

// The server's number of a read refused for want of a right.
constexpr int kInsufficientPrivilege = 1031;

const char kNoRightMessage[] =
    "Особові дані учнів можуть переглядати лише користувачі з правом \"Облік учнів\". "
    "Зверніться до адміністратора програми.";

} // namespace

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
