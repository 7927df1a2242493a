// Types that the whole program shares.
#pragma once

#include <exception>

#include <QList>
#include <QString>
#include <QVariant>

#include "Variables.h"

namespace util {

using TArrayOfInteger = QList<int>;
// An open array of values; the query helpers read bind variables from it as name/value pairs.
using TArrayOfVariant = QVariantList;

// A change notice between workstations: kind, name, action (a changed dictionary is
// ("TD", its name, "DR")).
struct TDataEventMessage {
  QString Kind;
  QString Name;
  QString Action;

  friend bool operator==(const TDataEventMessage&, const TDataEventMessage&) = default;
};

// Thrown by the read function of a published property that a query reads its bind variables
// from: the fragment it carries goes into the statement as a substitution variable instead of
// being bound (the data-access layer takes only an SqlFragment there, never a user's text).
// The query helpers catch it; nothing else should.
class TSubstituteException : public std::exception {
 public:
  explicit TSubstituteException(ora::SqlFragment fragment) : fragment_(std::move(fragment)) {}
  const ora::SqlFragment& fragment() const { return fragment_; }
  const char* what() const noexcept override { return "substitution value"; }

 private:
  ora::SqlFragment fragment_;
};

}  // namespace util
