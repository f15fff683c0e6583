#include "msgbox_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <algorithm>

#include "platform/platform.h"

namespace msgbox_test {

namespace {

using TClock = std::chrono::steady_clock;

TClock::time_point DeadlineIn(double Seconds) {
  return TClock::now() + std::chrono::milliseconds(static_cast<long>(Seconds * 1000));
}

int MillisecondsLeft(TClock::time_point Deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads what Fd offers until end of file or the deadline; false on the deadline.
bool ReadUntilEnd(int Fd, std::string &Out, TClock::time_point Deadline) {
  while (true) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(Deadline)) <= 0) return false;
    char buffer[512];
    const ssize_t got = ::read(Fd, buffer, sizeof buffer);
    if (got <= 0) return true; // end of file, or EIO once a terminal's other side closed
    Out.append(buffer, static_cast<std::size_t>(got));
  }
}

// Reads until Out holds Count copies of Marker; false on the deadline or at the end.
bool ReadUntilMarkers(int Fd, std::string &Out, const std::string &Marker, std::size_t Count,
                      TClock::time_point Deadline) {
  const auto copies = [&] {
    std::size_t n = 0;
    for (std::size_t at = Out.find(Marker); at != std::string::npos;
         at = Out.find(Marker, at + Marker.size()))
      ++n;
    return n;
  };
  while (copies() < Count) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(Deadline)) <= 0) return false;
    char buffer[512];
    const ssize_t got = ::read(Fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    Out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Waits for the child; kills it when the deadline passes.
int Reap(pid_t Pid, TClock::time_point Deadline) {
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(Pid, &status, WNOHANG);
    if (done == Pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (MillisecondsLeft(Deadline) == 0) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// In a child: shows Count boxes, writing each answer as one byte to Fd.
[[noreturn]] void ShowBoxesAndExit(int Fd, const std::string &Text, const std::string &Caption,
                                   std::uint32_t Type, std::size_t Count) {
  for (std::size_t i = 0; i < Count; ++i) {
    const auto answer =
        static_cast<unsigned char>(platform::MessageBox(0, Text.c_str(), Caption.c_str(), Type));
    if (::write(Fd, &answer, 1) != 1) ::_exit(3);
  }
  ::_exit(0);
}

void CollectAnswers(int Fd, TChildResult &Result, TClock::time_point Deadline) {
  std::string bytes;
  ReadUntilEnd(Fd, bytes, Deadline);
  ::close(Fd);
  for (const char b : bytes)
    Result.Answers.push_back(static_cast<unsigned char>(b));
}

} // namespace

TBoxChild StartChild(const std::function<std::vector<int>()> &Body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    for (const int answer : Body()) {
      const auto byte = static_cast<unsigned char>(answer);
      if (::write(fds[1], &byte, 1) != 1) ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

TBoxChild StartBox(const std::string &Text, const std::string &Caption, std::uint32_t Type) {
  return StartChild([=] {
    return std::vector<int>{platform::MessageBox(0, Text.c_str(), Caption.c_str(), Type)};
  });
}

TChildResult FinishBox(TBoxChild &Child, double Seconds) {
  TChildResult result;
  if (Child.Pid < 0) return result;
  const auto deadline = DeadlineIn(Seconds);
  CollectAnswers(Child.AnswerPipe, result, deadline);
  result.ExitCode = Reap(Child.Pid, deadline);
  Child = {};
  return result;
}

TChildResult RunWithoutDisplay(const std::string &Text, const std::string &Caption,
                               std::uint32_t Type) {
  TChildResult result;
  int answers[2], errors[2];
  if (::pipe(answers) != 0 || ::pipe(errors) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::close(answers[0]);
    ::close(errors[0]);
    ShowBoxesAndExit(answers[1], Text, Caption, Type, 1);
  }
  ::close(answers[1]);
  ::close(errors[1]);
  const auto deadline = DeadlineIn(TIME_LIMIT);
  ReadUntilEnd(errors[0], result.Output, deadline);
  ::close(errors[0]);
  CollectAnswers(answers[0], result, deadline);
  result.ExitCode = Reap(pid, deadline);
  return result;
}

TChildResult RunOnTerminal(const std::string &Text, const std::string &Caption, std::uint32_t Type,
                           const std::vector<std::string> &Inputs) {
  TChildResult result;
  int answers[2];
  if (::pipe(answers) != 0) return result;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::close(answers[0]);
    ShowBoxesAndExit(answers[1], Text, Caption, Type, std::max<std::size_t>(1, Inputs.size()));
  }
  ::close(answers[1]);
  const auto deadline = DeadlineIn(TIME_LIMIT);
  bool ok = pid > 0;
  for (std::size_t i = 0; ok && i < Inputs.size(); ++i) {
    ok = ReadUntilMarkers(master, result.Output, "[s/N] ", i + 1, deadline);
    if (ok)
      ok = ::write(master, Inputs[i].data(), Inputs[i].size()) ==
           static_cast<ssize_t>(Inputs[i].size());
  }
  if (ok) ReadUntilEnd(master, result.Output, deadline);
  CollectAnswers(answers[0], result, deadline);
  result.ExitCode = pid > 0 ? Reap(pid, deadline) : -1;
  ::close(master);
  return result;
}

// ---- X side -----------------------------------------------------------------------------

Display *OpenDisplay(double Seconds) {
  const auto deadline = DeadlineIn(Seconds);
  while (true) {
    if (Display *d = XOpenDisplay(nullptr)) return d;
    if (std::getenv("DISPLAY") == nullptr || MillisecondsLeft(deadline) == 0) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string ReadBytes(Display *D, Window W, const char *Property, Atom *Type) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  std::string out;
  if (XGetWindowProperty(D, W, XInternAtom(D, Property, False), 0, 4096, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 8) out.assign(reinterpret_cast<char *>(data), count);
    XFree(data);
  }
  if (Type != nullptr) *Type = type;
  return out;
}

std::vector<Atom> ReadAtoms(Display *D, Window W, const char *Property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  std::vector<Atom> out;
  if (XGetWindowProperty(D, W, XInternAtom(D, Property, False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto *atoms = reinterpret_cast<const Atom *>(data);
      out.assign(atoms, atoms + count);
    }
    XFree(data);
  }
  return out;
}

Window WaitForFocusedBox(Display *D, const std::string &CaptionUtf8, double Seconds) {
  const auto deadline = DeadlineIn(Seconds);
  do {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D, &focus, &revert);
    if (focus > PointerRoot && ReadBytes(D, focus, "_NET_WM_NAME") == CaptionUtf8) return focus;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (MillisecondsLeft(deadline) > 0);
  return 0;
}

std::vector<Window> ChildrenLeftToRight(Display *D, Window W) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(D, W, &root, &parent, &children, &count) != 0 && children != nullptr) {
    out.assign(children, children + count);
    XFree(children);
  }
  std::sort(out.begin(), out.end(),
            [D](Window A, Window B) { return RootRectOf(D, A).X < RootRectOf(D, B).X; });
  return out;
}

TRootRect RootRectOf(Display *D, Window W) {
  XWindowAttributes a{};
  TRootRect r;
  if (XGetWindowAttributes(D, W, &a) == 0) return r;
  Window child = 0;
  XTranslateCoordinates(D, W, a.root, 0, 0, &r.X, &r.Y, &child);
  r.W = a.width;
  r.H = a.height;
  return r;
}

void PressKey(Display *D, unsigned long KeySym, bool Shift) {
  const KeyCode shift = XKeysymToKeycode(D, XK_Shift_L);
  const KeyCode key = XKeysymToKeycode(D, KeySym);
  if (Shift) XTestFakeKeyEvent(D, shift, True, CurrentTime);
  XTestFakeKeyEvent(D, key, True, CurrentTime);
  XTestFakeKeyEvent(D, key, False, CurrentTime);
  if (Shift) XTestFakeKeyEvent(D, shift, False, CurrentTime);
  XSync(D, False);
}

void MovePointer(Display *D, int X, int Y) {
  XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
  XSync(D, False);
}

void PressButton(Display *D, bool Down) {
  XTestFakeButtonEvent(D, 1, Down ? True : False, CurrentTime);
  XSync(D, False);
}

void ClickCentreOf(Display *D, Window W) {
  const TRootRect r = RootRectOf(D, W);
  MovePointer(D, r.X + r.W / 2, r.Y + r.H / 2);
  PressButton(D, true);
  PressButton(D, false);
}

TScreenPart GrabRoot(Display *D, const TRootRect &Rect) {
  TScreenPart part;
  XImage *image = XGetImage(D, DefaultRootWindow(D), Rect.X, Rect.Y, static_cast<unsigned>(Rect.W),
                            static_cast<unsigned>(Rect.H), AllPlanes, ZPixmap);
  if (image == nullptr) return part;
  part.W = Rect.W;
  part.H = Rect.H;
  for (int y = 0; y < Rect.H; ++y)
    for (int x = 0; x < Rect.W; ++x)
      part.Pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return part;
}

TGlyph RenderGlyph(Display *D, const char *Font, char16_t C) {
  TGlyph glyph;
  XFontStruct *font = XLoadQueryFont(D, Font);
  if (font == nullptr) return glyph;
  const int screen = DefaultScreen(D);
  const int size = 2 * (font->ascent + font->descent) + 8;
  const Pixmap pixmap =
      XCreatePixmap(D, DefaultRootWindow(D), static_cast<unsigned>(size),
                    static_cast<unsigned>(size), static_cast<unsigned>(DefaultDepth(D, screen)));
  GC gc = XCreateGC(D, pixmap, 0, nullptr);
  XSetForeground(D, gc, WhitePixel(D, screen));
  XFillRectangle(D, pixmap, gc, 0, 0, static_cast<unsigned>(size), static_cast<unsigned>(size));
  XSetForeground(D, gc, BlackPixel(D, screen));
  XSetFont(D, gc, font->fid);
  XChar2b ch{static_cast<unsigned char>(C >> 8), static_cast<unsigned char>(C & 0xFF)};
  XDrawString16(D, pixmap, gc, 4, 4 + font->ascent, &ch, 1);
  XImage *image = XGetImage(D, pixmap, 0, 0, static_cast<unsigned>(size),
                            static_cast<unsigned>(size), AllPlanes, ZPixmap);
  if (image != nullptr) {
    const unsigned long black = BlackPixel(D, screen);
    int left = size, top = size, right = -1, bottom = -1;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (XGetPixel(image, x, y) == black) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right >= 0) {
      glyph.W = right - left + 1;
      glyph.H = bottom - top + 1;
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
          glyph.Ink.push_back(XGetPixel(image, x, y) == black);
    }
    XDestroyImage(image);
  }
  XFreeGC(D, gc);
  XFreePixmap(D, pixmap);
  XFreeFont(D, font);
  return glyph;
}

bool ContainsGlyph(const TScreenPart &Part, const TGlyph &Glyph, unsigned long Ink) {
  if (Glyph.W == 0) return false;
  for (int y = 0; y + Glyph.H <= Part.H; ++y)
    for (int x = 0; x + Glyph.W <= Part.W; ++x) {
      bool same = true;
      for (int gy = 0; same && gy < Glyph.H; ++gy)
        for (int gx = 0; same && gx < Glyph.W; ++gx)
          same = (Part.At(x + gx, y + gy) == Ink) ==
                 Glyph.Ink[static_cast<std::size_t>(gy * Glyph.W + gx)];
      if (same) return true;
    }
  return false;
}

bool SaveScreenshot(const std::string &PngPath) {
  const std::string command =
      "timeout 20 xwd -root -silent | timeout 20 /usr/bin/convert xwd:- 'png:" + PngPath +
      "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  return ::access(PngPath.c_str(), R_OK) == 0;
}

} // namespace msgbox_test
