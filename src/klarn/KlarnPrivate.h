#pragma once

// Pieces the library's windows share; not part of the library's interface.

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QStyle>

namespace klarn {

// A fixed dialog whose title bar offers only the close box.
inline constexpr Qt::WindowFlags closeBoxOnlyFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

inline constexpr int pictureSize = 32;

// The style's picture of a message kind, in the size the windows show it.
inline QPixmap standardPicture(QStyle::StandardPixmap kind) {
  return QApplication::style()->standardIcon(kind).pixmap(pictureSize, pictureSize);
}

// The widget's font family at a fixed height in pixels.
inline QFont fontOfPixels(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

} // namespace klarn
