// Text conversion at the boundary: the system's strings are Windows-1252,
// the X server's titles and the terminal expect UTF-8.
#pragma once

#include <string>

namespace velmar::platform {

// Windows-1252 text to UTF-8. The five code points that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
std::string AnsiToUtf8(const char *Text);

} // namespace velmar::platform
