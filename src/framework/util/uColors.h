// Windows colour values as the program stores them (0x00BBGGRR: blue in the high byte) and
// QColor. Stored values keep the Windows order; this is the only place that converts them.
#pragma once

#include <QColor>

namespace util {

// A stored colour value as a QColor. System colours (0xFF0000nn or 0x800000nn, nn the
// Windows colour index) take the matching colour of the application's palette; an unknown
// system colour, or any other value with bits above the blue byte ("none", "default"),
// gives an invalid QColor.
QColor ColorToQColor(qint64 value);

// A QColor as a stored colour value (alpha is dropped).
qint64 QColorToColor(const QColor& color);

}  // namespace util
