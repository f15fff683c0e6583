// Shows one message box from the command line and prints the answer.
//
//   show_message_box [--yesno] [--icon error|question|warning|information] CAPTION TEXT
//
// CAPTION and TEXT are Windows-1252; the escapes \n and \xNN are understood,
// so "non \xE8 stata" shows "non è stata". The answer is printed (IDOK, IDYES,
// IDNO) and is also the exit status (1, 6, 7); 2 means a usage error.
// With $DISPLAY reachable the box is an X dialog, otherwise it goes to the
// terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include <velmar/platform/platform.h>

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

std::string Unescape(const char *Arg) {
  std::string out;
  for (const char *p = Arg; *p != '\0'; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      out += '\n';
      ++p;
    } else if (p[0] == '\\' && p[1] == 'x' && HexDigit(p[2]) >= 0 && HexDigit(p[3]) >= 0) {
      out += static_cast<char>(HexDigit(p[2]) * 16 + HexDigit(p[3]));
      p += 3;
    } else {
      out += *p;
    }
  }
  return out;
}

int Usage() {
  std::fprintf(stderr, "usage: show_message_box [--yesno] "
                       "[--icon error|question|warning|information] CAPTION TEXT\n");
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  std::uint32_t buttons = velmar::platform::MB_OK;
  std::uint32_t icon = 0;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--yesno") == 0) {
      buttons = velmar::platform::MB_YESNO;
    } else if (std::strcmp(argv[i], "--icon") == 0 && i + 1 < argc) {
      const std::string kind = argv[++i];
      if (kind == "error")
        icon = velmar::platform::MB_ICONERROR;
      else if (kind == "question")
        icon = velmar::platform::MB_ICONQUESTION;
      else if (kind == "warning")
        icon = velmar::platform::MB_ICONWARNING;
      else if (kind == "information")
        icon = velmar::platform::MB_ICONINFORMATION;
      else
        return Usage();
    } else {
      return Usage();
    }
  }
  if (argc - i != 2) return Usage();
  const std::string caption = Unescape(argv[i]);
  const std::string text = Unescape(argv[i + 1]);
  const int answer = velmar::platform::MessageBox(0, text.c_str(), caption.c_str(), buttons | icon);
  const char *name = answer == velmar::platform::IDYES  ? "IDYES"
                     : answer == velmar::platform::IDNO ? "IDNO"
                                                        : "IDOK";
  std::printf("%s\n", name);
  return answer;
}
