// Choosing the pixel format closest to a request, as a pure function so that
// the rules can be tested without a display.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform.h"

namespace velmar::platform {

// Index of the format in Available closest to Request, or -1. A format must
// draw to a window with OpenGL in RGBA; when asked for, double buffering and a
// depth buffer are required too. Everything else (stereo, colour, alpha, depth,
// stencil, accumulation and auxiliary sizes) is wished for: what no format has
// is dropped, and among the rest the one that falls least short wins, in that
// order of importance, then the one with the least surplus; the first of
// equals wins.
int ChooseClosestFormat(const std::vector<TPixelFormatDescriptor> &Available,
                        const TPixelFormatDescriptor &Request);

// The parts of a format's description, as the rule above comes to them.
enum class TFormatPart : unsigned {
  REQUIRED,     // dwFlags' window, OpenGL and double-buffer bits, iPixelType
  STEREO,       // dwFlags' stereo bit
  COLOUR,       // cRedBits, cGreenBits, cBlueBits, cColorBits
  DEPTH,        // cDepthBits
  ALPHA,        // cAlphaBits
  STENCIL,      // cStencilBits
  ACCUMULATION, // cAccumBits (and its four parts)
  AUXILIARY,    // cAuxBuffers
};
// Every part, in that order.
constexpr TFormatPart FORMAT_PARTS[] = {
    TFormatPart::REQUIRED, TFormatPart::STEREO,  TFormatPart::COLOUR,       TFormatPart::DEPTH,
    TFormatPart::ALPHA,    TFormatPart::STENCIL, TFormatPart::ACCUMULATION, TFormatPart::AUXILIARY};
// Fills in one part of the description of format Index.
using TDescribeFormatPart =
    std::function<void(std::size_t Index, TFormatPart Part, TPixelFormatDescriptor &Description)>;

// The same choice among Count formats, each described only as far as the rule
// needs to tell it from the others: every part of every format is asked for
// at most once, and the parts that come later in the rule only of the formats
// still in the running (the others already fell short of one of them).
int ChooseClosestFormat(std::size_t Count, const TPixelFormatDescriptor &Request,
                        const TDescribeFormatPart &Describe);

} // namespace velmar::platform
