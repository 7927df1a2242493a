#include "uKeyArray.h"

namespace pupils {

QString KeyArray(const QStringList& keys) {
  QStringList quoted;
  for (QString key : keys) {
    key.replace('\\', "\\\\").replace('"', "\\\"");
    quoted << '"' + key + '"';
  }
  return '{' + quoted.join(',') + '}';
}

} // namespace pupils
