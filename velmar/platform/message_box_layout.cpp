// The message box's pieces that need no display: text decoding and wrapping,
// what each key does, and the layout of the box.
#include "message_box_layout.h"

#include <algorithm>

#include "text.h"

namespace velmar::platform::msgbox {

// ---- Text ------------------------------------------------------------------------

std::u16string AnsiToUcs2(const char *Text) {
  // AnsiToUtf8 holds the one table of Windows-1252; its output has sequences
  // of at most three bytes, which decode here without checks for longer ones.
  const std::string utf8 = AnsiToUtf8(Text);
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char16_t c = 0;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      c = static_cast<char16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
    } else if (i + 2 < utf8.size()) {
      c = static_cast<char16_t>(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) |
                                (utf8[i + 2] & 0x3F));
      i += 3;
    } else {
      c = u'?';
      i += 1;
    }
    out += c;
  }
  return out;
}

namespace {

int CharWidth(const TTextWidth &Width, char16_t C) {
  return Width(std::u16string_view(&C, 1));
}

int RunWidth(const TTextWidth &Width, std::u16string_view Run) {
  int w = 0;
  for (const char16_t c : Run)
    w += CharWidth(Width, c);
  return w;
}

void TrimRight(std::u16string &Line) {
  while (!Line.empty() && Line.back() == u' ')
    Line.pop_back();
}

// Ends the line with "..." within MaxWidth.
void MarkCut(std::u16string &Line, int MaxWidth, const TTextWidth &Width) {
  const std::u16string dots = u"...";
  const int dotsWidth = RunWidth(Width, dots);
  while (!Line.empty() && RunWidth(Width, Line) + dotsWidth > MaxWidth)
    Line.pop_back();
  TrimRight(Line);
  Line += dots;
}

} // namespace

std::vector<std::u16string> WrapText(const std::u16string &Text, int MaxWidth,
                                     const TTextWidth &Width, std::size_t MaxLines) {
  std::vector<std::u16string> lines;
  if (MaxLines == 0) return lines;
  const std::size_t n = Text.size();
  const auto isBreak = [&](std::size_t At) {
    return At < n && (Text[At] == u'\r' || Text[At] == u'\n');
  };
  const auto skipBreak = [&](std::size_t &At) {
    if (!isBreak(At)) return;
    At += (Text[At] == u'\r' && At + 1 < n && Text[At + 1] == u'\n') ? 2U : 1U;
  };
  std::size_t pos = 0;
  bool cut = false;
  // One pass over the text: each step makes one line, up to the next break
  // or as far as fits, so a long text costs time in proportion to what shows.
  while (true) {
    if (lines.size() == MaxLines) {
      cut = pos < n;
      break;
    }
    std::u16string line;
    int width = 0;
    std::size_t lastBlank = std::u16string::npos; // index in line
    std::size_t blankPos = 0;                     // index in Text after that blank
    while (pos < n) {
      if (isBreak(pos)) {
        skipBreak(pos);
        break;
      }
      const char16_t c = Text[pos] == u'\t' ? u' ' : Text[pos];
      const int cw = CharWidth(Width, c);
      if (width + cw > MaxWidth && !line.empty()) {
        // Wrap at the last blank when there is a word before it, otherwise
        // break the word here; blanks and one line break at the wrap vanish.
        if (c != u' ' && lastBlank != std::u16string::npos &&
            line.find_first_not_of(u' ') < lastBlank) {
          line.resize(lastBlank);
          pos = blankPos;
        }
        while (pos < n && (Text[pos] == u' ' || Text[pos] == u'\t'))
          ++pos;
        skipBreak(pos);
        break;
      }
      if (c == u' ') {
        lastBlank = line.size();
        blankPos = pos + 1;
      }
      line += c;
      width += cw;
      ++pos;
    }
    TrimRight(line);
    lines.push_back(std::move(line));
    if (pos >= n) break;
  }
  if (cut) MarkCut(lines.back(), MaxWidth, Width);
  return lines;
}

// ---- Keys ------------------------------------------------------------------------

int AnswerForKey(std::uint32_t Key, bool Shift, bool Question, int &Focus) {
  const int buttons = Question ? 2 : 1;
  const auto moveFocus = [&](int Step) {
    Focus = ((Focus + Step) % buttons + buttons) % buttons;
    return 0;
  };
  switch (Key) {
  case VK_RETURN:
  case VK_SPACE: return Question ? (Focus == 0 ? IDYES : IDNO) : IDOK;
  case VK_ESCAPE: return Question ? IDNO : IDOK;
  case 'S':
  case 'Y': return Question ? IDYES : 0;
  case 'N': return Question ? IDNO : 0;
  case VK_TAB: return moveFocus(Shift ? -1 : 1);
  case VK_LEFT:
  case VK_UP: return moveFocus(-1);
  case VK_RIGHT:
  case VK_DOWN: return moveFocus(1);
  default: return 0;
  }
}

TIconKind IconOf(std::uint32_t Type) {
  switch (Type & 0xF0) {
  case MB_ICONERROR: return TIconKind::Error;
  case MB_ICONQUESTION: return TIconKind::Question;
  case MB_ICONWARNING: return TIconKind::Warning;
  case MB_ICONINFORMATION: return TIconKind::Information;
  default: return TIconKind::NoIcon;
  }
}

// ---- Layout ----------------------------------------------------------------------

int MaxTextWidth(int ScreenW, bool HasIcon) {
  const int room =
      ScreenW * 3 / 4 - 2 * MSGBOX_MARGIN - (HasIcon ? MSGBOX_ICON + MSGBOX_MARGIN : 0);
  return std::clamp(room, 120, 560);
}

std::size_t MaxTextLines(int ScreenH, int LineHeight) {
  const int room = ScreenH * 3 / 4 - 3 * MSGBOX_MARGIN - MSGBOX_BUTTON_H;
  return static_cast<std::size_t>(std::max(1, room / std::max(1, LineHeight)));
}

TLayout ComputeLayout(const TLayoutInput &Input) {
  TLayout l;
  const int m = MSGBOX_MARGIN;
  int textW = 0;
  for (const int w : Input.LineWidths)
    textW = std::max(textW, w);
  const int textH = static_cast<int>(Input.LineWidths.size()) * Input.LineHeight;
  const int iconW = Input.HasIcon ? MSGBOX_ICON : 0;
  const int contentH = std::max(textH, iconW);

  const int buttonH = std::max(MSGBOX_BUTTON_H, Input.LineHeight + 10);
  int buttonsW = 0;
  std::vector<int> widths;
  for (const int tw : Input.ButtonTextWidths) {
    widths.push_back(std::max(MSGBOX_BUTTON_W, tw + 24));
    buttonsW += widths.back();
  }
  if (!widths.empty()) buttonsW += MSGBOX_BUTTON_GAP * static_cast<int>(widths.size() - 1);

  const int textLeft = m + (Input.HasIcon ? iconW + m : 0);
  l.W = std::max({textLeft + textW + m, 2 * m + buttonsW, 180});
  l.H = m + contentH + m + buttonH + m;
  l.X = std::max(0, (Input.ScreenW - l.W) / 2);
  l.Y = std::max(0, (Input.ScreenH - l.H) / 2);
  if (Input.HasIcon) l.Icon = {m, m + (contentH - iconW) / 2, iconW, iconW};
  l.TextX = textLeft;
  l.TextY = m + (contentH - textH) / 2;
  int x = (l.W - buttonsW) / 2;
  for (const int w : widths) {
    l.Buttons.push_back({x, l.H - m - buttonH, w, buttonH});
    x += w + MSGBOX_BUTTON_GAP;
  }
  return l;
}

// ---- The dialog ----------------------------------------------------------------------

} // namespace velmar::platform::msgbox
