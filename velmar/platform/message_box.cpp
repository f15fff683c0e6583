// The message box: the backend's dialog when it can show one, otherwise
// standard error, with the question asked on the terminal when there is one.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "backend.h"
#include "message_box_layout.h"
#include "text.h"

namespace velmar::platform {

namespace {

// A missing caption reads "Error", as the system's own boxes have it.
const char *CaptionOrDefault(const char *Caption) {
  return Caption != nullptr ? Caption : "Error";
}

int AnswerWithoutDisplay(const char *Text, const char *Caption, std::uint32_t Type) {
  const std::string caption = AnsiToUtf8(Caption);
  const std::string text = AnsiToUtf8(Text);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  if (!msgbox::IsQuestion(Type)) return IDOK;
  if (!::isatty(STDIN_FILENO)) return IDNO;
  std::fprintf(stderr, "[s/N] ");
  std::fflush(stderr);
  char line[64] = {};
  if (std::fgets(line, sizeof line, stdin) == nullptr) {
    std::clearerr(stdin);
    return IDNO;
  }
  // Take the whole answer line, however long, so that nothing of it is left
  // over to answer the next question.
  if (std::string(line).find('\n') == std::string::npos) {
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    }
    std::clearerr(stdin);
  }
  const char first = line[0];
  return (first == 's' || first == 'S' || first == 'y' || first == 'Y') ? IDYES : IDNO;
}

} // namespace

int MessageBox(THandle Owner, const char *Text, const char *Caption, std::uint32_t Type) {
  Caption = CaptionOrDefault(Caption);
  if (Text == nullptr) Text = "";
  int answer = 0;
  if (backend::Active().ShowMessageBox(Owner, Text, Caption, Type, answer)) return answer;
  return AnswerWithoutDisplay(Text, Caption, Type);
}

} // namespace velmar::platform
