#include "OpeningReads.h"

#include <exception>

namespace ora {

bool TOpeningReads::MayGoAhead(const TOracleSession* session) const {
  if (!session || session_ != session || reads_.isEmpty() || misses_ >= kMaxMisses) return false;
  return confirmed_ || (trust_ == Trust::UntilMissed && misses_ == 0);
}

bool TOpeningReads::SendAhead(TOracleSession* session) const {
  if (!MayGoAhead(session)) return false;
  try {
    return session->SendAhead(reads_);
  } catch (const std::exception&) {
    return false;
  }
}

void TOpeningReads::Opened(TOracleSession* session,
                           const std::optional<QList<BoundStatement>>& reads, bool sentAhead) {
  if (session_ != session) *this = TOpeningReads(trust_);
  session_ = session;
  const bool same = reads && SameReads(reads_, *reads);
  if (sentAhead && !same) ++misses_;
  confirmed_ = reads && (same || fresh_);
  fresh_ = false;
  reads_ = reads ? *reads : QList<BoundStatement>();
}

void TOpeningReads::Forget() {
  confirmed_ = false;
  fresh_ = true;
}

} // namespace ora
