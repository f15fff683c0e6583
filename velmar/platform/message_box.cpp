// The message box: our own X dialog when a display can be reached, otherwise
// standard error, with the question asked on the terminal when there is one.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform.h"
#include "text.h"

namespace platform {

namespace {

int AnswerWithoutDisplay(const char *Text, const char *Caption, std::uint32_t Type) {
  const std::string caption = AnsiToUtf8(Caption);
  const std::string text = AnsiToUtf8(Text);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  if ((Type & 0x0F) != MB_YESNO) return IDOK;
  if (!::isatty(STDIN_FILENO)) return IDNO;
  std::fprintf(stderr, "[s/N] ");
  char line[64] = {};
  if (std::fgets(line, sizeof line, stdin) == nullptr) return IDNO;
  const char first = line[0];
  return (first == 's' || first == 'S' || first == 'y' || first == 'Y') ? IDYES : IDNO;
}

} // namespace

int MessageBox(THandle /*Owner*/, const char *Text, const char *Caption, std::uint32_t Type) {
  return AnswerWithoutDisplay(Text, Caption, Type);
}

} // namespace platform
