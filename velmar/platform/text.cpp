/*
 * Converts NUL-terminated Windows-1252 text to UTF-8 one byte at a time. Bytes below 0x80 and from
 * 0xA0 up keep their value as the code point, bytes 0x80..0x9F go through the table, and
 * AppendUtf8 encodes each result. A null pointer gives an empty string.
 */
#include "text.h"

#include <cstdint>

namespace velmar::platform {

namespace {

// Code points of 0x80..0x9F; 0 marks the undefined ones.
constexpr char32_t HIGH_CONTROLS[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one, two or three bytes. That is enough because no code point reaching it exceeds U+FFFD.
// Example: 0xE9 is below 0x800, so it becomes 0xC0|(0xE9>>6) = C3, then 0x80|(0xE9&0x3F) = A9.
void AppendUtf8(std::string &Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

} // namespace

std::string AnsiToUtf8(const char *Text) {
  std::string out;
  if (Text == nullptr) return out;
  for (const char *p = Text; *p != '\0'; ++p) {
    const auto byte = static_cast<std::uint8_t>(*p);
    char32_t c = byte;
    if (byte >= 0x80 && byte < 0xA0)
      c = HIGH_CONTROLS[byte - 0x80] ? HIGH_CONTROLS[byte - 0x80] : 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

} // namespace velmar::platform
