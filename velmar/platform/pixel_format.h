// Choosing the pixel format closest to a request, as a pure function so that
// the rules can be tested without a display.
#pragma once

#include <vector>

#include "platform.h"

namespace velmar::platform {

// Index of the format in Available closest to Request, or -1. A format must
// draw to a window with OpenGL in RGBA; when asked for, double buffering and a
// depth buffer are required too. Everything else (stereo, colour, alpha, depth,
// stencil, accumulation and auxiliary sizes) is wished for: what no format has
// is dropped, and among the rest the one that falls least short wins, in that
// order of importance, then the one with the least surplus.
int ChooseClosestFormat(const std::vector<TPixelFormatDescriptor> &Available,
                        const TPixelFormatDescriptor &Request);

} // namespace velmar::platform
