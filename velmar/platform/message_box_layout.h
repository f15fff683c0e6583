// The message box's pieces that need no display: text decoding and
// wrapping, the key bindings and the layout. The dialog itself is the
// backend's (x11_message_box.cpp runs it on a connection of its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace velmar::platform::msgbox {

// Button captions, Windows-1252.
constexpr const char *MSGBOX_YES = "S\xEC";
constexpr const char *MSGBOX_NO = "No";
constexpr const char *MSGBOX_OK = "OK";

// The text colour; tests look for glyphs in it.
constexpr std::uint32_t MSGBOX_TEXT_RGB = 0x000000;

// Windows-1252 text as UCS-2 code units (all of Windows-1252 lies in the BMP).
std::u16string AnsiToUcs2(const char *Text);

// The width of a run of text in pixels.
using TTextWidth = std::function<int(std::u16string_view)>;

// Splits Text on line breaks (CR LF, LF or CR) and wraps each line at blanks
// so that no line is wider than MaxWidth; a word wider than that is broken
// between characters. Tabs become blanks. At most MaxLines lines come back;
// when text is left over, the last line ends in "...".
std::vector<std::u16string> WrapText(const std::u16string &Text, int MaxWidth,
                                     const TTextWidth &Width, std::size_t MaxLines);

// What a key (its virtual-key code) does in the box. Buttons are numbered
// from the left from 0; for a question 0 is "Sì" and 1 is "No". Returns the
// answer (IDOK, IDYES, IDNO) or 0 when the box stays open; Focus moves with
// Tab, Shift+Tab and the arrows.
int AnswerForKey(std::uint32_t Key, bool Shift, bool Question, int &Focus);

// The answer of the window manager's close button.
inline int AnswerForClose(bool Question) {
  return Question ? IDNO : IDOK;
}

// Whether Type asks a yes/no question (anything else is an OK box).
inline bool IsQuestion(std::uint32_t Type) {
  return (Type & 0x0F) == MB_YESNO;
}

// The icon kinds drawn by our own code.
enum class TIconKind { NoIcon, Error, Question, Warning, Information };
TIconKind IconOf(std::uint32_t Type);

struct TBox {
  int X = 0, Y = 0, W = 0, H = 0;
};

// What the layout needs to know.
struct TLayoutInput {
  std::vector<int> LineWidths;       // pixels, one per text line
  int LineHeight = 13;               // ascent + descent
  std::vector<int> ButtonTextWidths; // pixels, one per button
  bool HasIcon = false;
  int ScreenW = 1024, ScreenH = 768;
};

struct TLayout {
  int W = 0, H = 0; // the window's size
  int X = 0, Y = 0; // centred on the screen
  TBox Icon;        // empty without an icon
  int TextX = 0;    // left edge of the text
  int TextY = 0;    // top of the first line
  std::vector<TBox> Buttons;
};

constexpr int MSGBOX_MARGIN = 14;
constexpr int MSGBOX_ICON = 32;
constexpr int MSGBOX_BUTTON_W = 75;
constexpr int MSGBOX_BUTTON_H = 25;
constexpr int MSGBOX_BUTTON_GAP = 10;

TLayout ComputeLayout(const TLayoutInput &Input);

// The widest text the box wraps to, and how many lines it shows, on a screen
// of the given size with lines of the given height.
int MaxTextWidth(int ScreenW, bool HasIcon);
std::size_t MaxTextLines(int ScreenH, int LineHeight);

} // namespace velmar::platform::msgbox
