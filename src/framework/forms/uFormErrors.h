// The errors the windows' framework raises itself.
#pragma once

#include <stdexcept>

#include <QString>

namespace forms {

// A programming error: the text begins "Розробнику, ".
[[noreturn]] inline void RaiseDeveloperError(const QString& text) {
  throw std::logic_error(text.toStdString());
}

// A text that should have been an integer.
[[noreturn]] inline void RaiseConvertError(const QString& text) {
  throw std::invalid_argument(QString("'%1' is not a valid integer value").arg(text).toStdString());
}

} // namespace forms
