// Types that the whole program shares.
#pragma once

#include <exception>

#include <QList>
#include <QString>
#include <QVariant>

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
// from: the value it carries is pasted into the statement as a substitution variable instead
// of being bound. The query helpers catch it; nothing else should.
class TSubstituteException : public std::exception {
 public:
  explicit TSubstituteException(QVariant value) : value_(std::move(value)) {}
  const QVariant& value() const { return value_; }
  const char* what() const noexcept override { return "substitution value"; }

 private:
  QVariant value_;
};

}  // namespace util
