// Internal to the util library: the one place where its routines raise errors.
#pragma once

#include <stdexcept>

#include <QString>

namespace util::detail {

// The conversion error of a text that is not what the caller asked for.
class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(const QString& text)
      : std::runtime_error(text.toStdString()), text_(text) {}
  QString message() const { return text_; }

 private:
  QString text_;
};

// Any other failure of a routine (a missing resource, an argument out of range).
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  QString message() const { return text_; }

 private:
  QString text_;
};

[[noreturn]] inline void raiseConvertError(const QString& text) { throw ConvertError(text); }
[[noreturn]] inline void raiseError(const QString& text) { throw Error(text); }

}  // namespace util::detail
