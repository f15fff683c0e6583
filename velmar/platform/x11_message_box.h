// What the X11 message box draws its text with, for the box and its tests.
#pragma once

namespace velmar::platform::x11 {

// The core fixed font in its Unicode encoding (every Windows-1252 character
// has a glyph in it). A text whose characters are all in Latin-1 (most are:
// Latin-1 is Windows-1252 without 0x80..0x9F) is drawn with the same face's
// Latin-1 encoding, the same glyphs, named exactly: its 256 glyphs load at
// once, where the server takes milliseconds to read the Unicode one and send
// the metrics of its thousands. "fixed" (ISO 8859-1) is the fallback when a
// server lacks both.
constexpr const char *MSGBOX_FONT = "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso10646-1";
constexpr const char *MSGBOX_LATIN1_FONT =
    "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1";
constexpr const char *MSGBOX_FALLBACK_FONT = "fixed";

} // namespace velmar::platform::x11
