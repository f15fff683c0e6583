// Fixtures for the message-box tests: the box runs in a child process (so a
// hung or crashed dialog cannot take the test with it), and the test drives
// it from outside, with real input through XTEST or through a terminal.
// Every wait has a time limit.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace msgbox_test {

constexpr double TIME_LIMIT = 10.0; // seconds for any one wait

// What the child's boxes answered, and what it wrote.
struct TChildResult {
  std::vector<int> Answers; // one per box, in order
  int ExitCode = -1;        // exit status; -1 when killed after the time limit or by a signal
  std::string Output;       // standard error (or the terminal's output)
};

// A child that shows one box and reports the answer through a pipe.
struct TBoxChild {
  pid_t Pid = -1;
  int AnswerPipe = -1;
};
TBoxChild StartBox(const std::string &Text, const std::string &Caption, std::uint32_t Type);
// A child that runs Body (which shows boxes) and reports what it returns.
TBoxChild StartChild(const std::function<std::vector<int>()> &Body);
// Waits for the child's answer at most Seconds; kills it when time runs out.
TChildResult FinishBox(TBoxChild &Child, double Seconds = TIME_LIMIT);

// Without a display ($DISPLAY removed), standard input from /dev/null.
TChildResult RunWithoutDisplay(const std::string &Text, const std::string &Caption,
                               std::uint32_t Type);
// Without a display, on a pseudo-terminal: one box per entry of Inputs; the
// entry is typed when the box's "[s/N] " prompt has appeared.
TChildResult RunOnTerminal(const std::string &Text, const std::string &Caption, std::uint32_t Type,
                           const std::vector<std::string> &Inputs);

// ---- X side -------------------------------------------------------------------------

// Opens $DISPLAY, trying again for a while: a server started without
// -noreset resets when its last client leaves and refuses connections
// meanwhile.
Display *OpenDisplay(double Seconds = TIME_LIMIT);

// The top-level window titled CaptionUtf8 (_NET_WM_NAME) once it has the
// keyboard focus, or 0 after Seconds.
Window WaitForFocusedBox(Display *D, const std::string &CaptionUtf8, double Seconds = TIME_LIMIT);
// An 8-bit property as bytes ("" when missing), or the atoms of an atom list.
std::string ReadBytes(Display *D, Window W, const char *Property, Atom *Type = nullptr);
std::vector<Atom> ReadAtoms(Display *D, Window W, const char *Property);
// The child windows of W, left to right.
std::vector<Window> ChildrenLeftToRight(Display *D, Window W);
// The rectangle of W on the root window.
struct TRootRect {
  int X = 0, Y = 0, W = 0, H = 0;
};
TRootRect RootRectOf(Display *D, Window W);

// Real input through XTEST.
void PressKey(Display *D, unsigned long KeySym, bool Shift = false);
void MovePointer(Display *D, int X, int Y);
void PressButton(Display *D, bool Down);
void ClickCentreOf(Display *D, Window W);

// A picture of part of the screen, pixel values as the server has them.
struct TScreenPart {
  int W = 0, H = 0;
  std::vector<unsigned long> Pixels;
  unsigned long At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y * W + X)]; }
};
TScreenPart GrabRoot(Display *D, const TRootRect &Rect);
// How the server draws one character in Font, black on white: the pixels of
// its ink box, true for ink.
struct TGlyph {
  int W = 0, H = 0;
  std::vector<bool> Ink;
};
TGlyph RenderGlyph(Display *D, const char *Font, char16_t C);
// Whether the glyph appears in the picture in the colour Ink, exactly (ink
// where the glyph has ink, another colour everywhere else in its box).
bool ContainsGlyph(const TScreenPart &Part, const TGlyph &Glyph, unsigned long Ink);
// Saves the whole screen as a PNG (xwd, then convert); true when written.
bool SaveScreenshot(const std::string &PngPath);

} // namespace msgbox_test
