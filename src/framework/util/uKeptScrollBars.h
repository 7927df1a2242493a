// Scroll bars kept as pictures, for the views whose bars are drawn again at every change of
// their rows.
#pragma once

class QAbstractScrollArea;
class QImage;
class QPainter;
class QStyle;

namespace util {

// Gives the view's two scroll bars a style of the application's kind that keeps the picture
// of a bar and copies it while the bar stays as it was; they look as they did. Keeps the bars'
// own style when the application's kind cannot be made again.
void UseKeptScrollBars(QAbstractScrollArea* area);

// The style itself (one for the program), or null when the application's style cannot be made
// again by its name.
QStyle* KeptScrollBarStyle();

// The image a painter draws into, of a format a kept picture is copied into as it is, with no
// transformation but a move by whole pixels, full opacity and plain blending; null otherwise.
const QImage* RasterTarget(const QPainter* painter);

}  // namespace util
