#include "uColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace util {

namespace {

struct SystemColour {
  int index;  // the Windows colour index
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The Windows colour indices that stored settings and font texts carry.
constexpr SystemColour systemColours[] = {
    {3, QPalette::Inactive, QPalette::Highlight},           // inactive caption
    {5, QPalette::Active, QPalette::Base},                  // window
    {8, QPalette::Active, QPalette::Text},                  // window text
    {13, QPalette::Active, QPalette::Highlight},            // highlight
    {14, QPalette::Active, QPalette::HighlightedText},      // highlight text
    {15, QPalette::Active, QPalette::Button},               // button face
    {16, QPalette::Active, QPalette::Dark},                 // button shadow
    {17, QPalette::Disabled, QPalette::Text},               // grey text
    {18, QPalette::Active, QPalette::ButtonText},           // button text
    {19, QPalette::Inactive, QPalette::HighlightedText},    // inactive caption text
    {20, QPalette::Active, QPalette::Light},                // button highlight
    {23, QPalette::Active, QPalette::ToolTipText},          // info text
    {24, QPalette::Active, QPalette::ToolTipBase},          // info background
};

}  // namespace

QColor ColorToQColor(qint64 value) {
  const quint32 bits = quint32(value);
  const quint32 high = bits >> 24;
  if (high == 0) return QColor(int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF));
  if (high == 0xFF || high == 0x80) {
    const int index = int(bits & 0xFF);
    for (const SystemColour& colour : systemColours)
      if (colour.index == index)
        return QGuiApplication::palette().color(colour.group, colour.role);
  }
  return {};
}

qint64 QColorToColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return qint64(rgb.red()) | qint64(rgb.green()) << 8 | qint64(rgb.blue()) << 16;
}

}  // namespace util
