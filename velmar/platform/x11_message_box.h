// What the X11 message box draws its text with, for the box and its tests.
#pragma once

namespace velmar::platform::x11 {

// The core fixed font in its Unicode encoding (every Windows-1252 character
// has a glyph in it). "fixed" (ISO 8859-1) is the fallback when a server lacks it.
constexpr const char *MSGBOX_FONT = "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso10646-1";
constexpr const char *MSGBOX_FALLBACK_FONT = "fixed";

} // namespace velmar::platform::x11
