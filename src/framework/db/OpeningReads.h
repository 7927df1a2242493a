#pragma once
// What the last openings of one kind of window asked of the server, and whether those reads may
// be sent ahead of its next opening (TOracleSession::SendAhead): the server then reads while
// the window builds its views, and each read is taken by the call that asks for it, the very
// same statement with the very same values. An opening sent ahead for that asked for anything
// else is a miss: what was sent is dropped (read to its end) and, after two misses on a
// session, nothing goes ahead again for that kind of window on it. The list windows keep one
// by window class, the weekly timetable one by version.
#include <optional>

#include <QList>
#include <QPointer>

#include "OracleSession.h"
#include "Statement.h"

namespace ora {

class TOpeningReads {
 public:
  enum class Trust {
    // The last opening's reads go ahead until an opening sent ahead missed; after that only
    // reads that two openings in a row asked for.
    UntilMissed,
    // Only reads that two openings in a row asked for, or the first opening's (on the session,
    // or after Forget).
    WhenRepeated,
  };

  explicit TOpeningReads(Trust trust = Trust::WhenRepeated) : trust_(trust) {}

  // The session the reads were asked of (null: none yet, or gone).
  TOracleSession* Session() const { return session_; }
  // Whether the reads kept may go ahead of the next opening on the session.
  bool MayGoAhead(const TOracleSession* session) const;
  // Sends them if they may go; true when they went (an error sends nothing: the window asks
  // as it always does).
  bool SendAhead(TOracleSession* session) const;
  // What an opening on the session asked for (nothing known: it asked for anything else), and
  // whether its reads had been sent ahead. Another session's opening starts anew.
  void Opened(TOracleSession* session, const std::optional<QList<BoundStatement>>& reads,
              bool sentAhead);
  // The next opening asks for other reads (the user moved elsewhere): what it asks for may go
  // ahead of the one after it, as a first opening's.
  void Forget();

 private:
  static constexpr int kMaxMisses = 2;
  Trust trust_;
  QPointer<TOracleSession> session_;
  QList<BoundStatement> reads_; // the last opening's
  bool confirmed_ = false;      // may go ahead by WhenRepeated
  bool fresh_ = true;           // no opening before it to compare with
  int misses_ = 0;
};

} // namespace ora
