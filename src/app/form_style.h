#pragma once

#include <QFont>
#include <QRect>

namespace zentrip {

// Form positions and sizes are given in twips; 15 twips make one
// device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;

// The rectangle, in pixels, of a control placed in twips.
QRect TwipRect(int left, int top, int width, int height);

// The forms' font: "MS Sans Serif" at 8.25 points where installed, else the
// system's sans-serif face at the same size.
QFont FormFont(bool bold = false);

}  // namespace zentrip
