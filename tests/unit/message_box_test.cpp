// The message box without a display: the text on standard error, the
// question on a real pseudo-terminal, and the dialog's display-free pieces
// (text decoding and wrapping, key bindings, layout).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <unistd.h>
#include <vector>

#include "msgbox_driver.h"
#include "process.h"
#include "platform/platform.h"
#include "platform/message_box_layout.h"

using namespace velmar::platform;
using namespace velmar::platform::msgbox;

namespace {

// The two trailing blanks are part of the question: the standard error and terminal tests expect
// them printed as given, while the wrap case QuestionText shows the dialog drops them.
const std::string QUESTION = "Settare lo schermo intero?  ";
const std::string FAILURE = "la rispettiva applicazione non \xE8 stata inizilizata!";
// The expected output of FAILURE: the same text, with its one byte above 0x7F written as two
// bytes, so a box given Windows-1252 text prints UTF-8.
const std::string FAILURE_UTF8 = "la rispettiva applicazione non \xC3\xA8 stata inizilizata!";

// ---- Standard error -------------------------------------------------------------------

struct TStderrCase {
  // Also the test name, through PrintToStringParamName, so it must be a valid test name: letters,
  // digits and underscores only.
  const char *Name;
  std::string Text, Caption;
  // The MB_ flags handed to the box.
  std::uint32_t Type;
  // The whole of what standard error must hold, in the form "Caption: Text" and a newline.
  std::string Expected;
  // The one answer the child reports back.
  int Answer;
};
// A case prints as its name, so the test names that list it stay the same
// from build to build.
void PrintTo(const TStderrCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxStderr : public testing::TestWithParam<TStderrCase> {};

// RunWithoutDisplay shows the box in a child with no display and collects what it printed and
// answered.
TEST_P(MessageBoxStderr, WritesCaptionAndTextAndAnswers) {
  const TStderrCase &c = GetParam();
  const testsupport::TChildResult r = testsupport::RunWithoutDisplay(c.Text, c.Caption, c.Type);
  // A nonzero exit means the child did not run to the end, so its output and answers are not
  // checked.
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Output, c.Expected);
  // Asserted before Answers[0] is read, so a missing answer fails here and is never indexed.
  ASSERT_EQ(r.Answers.size(), 1u);
  EXPECT_EQ(r.Answers[0], c.Answer);
}

// With no terminal to ask on, the yes/no question answers IDNO without waiting; the EuroSign case
// shows a single input byte can become several output bytes.
INSTANTIATE_TEST_SUITE_P(
    NoTerminal, MessageBoxStderr,
    testing::Values(TStderrCase{"ErrorInUtf8", FAILURE, "Error", MB_OK,
                                "Error: " + FAILURE_UTF8 + "\n", IDOK},
                    TStderrCase{"QuestionIsNo", QUESTION, "Video!", MB_YESNO | MB_ICONQUESTION,
                                "Video!: " + QUESTION + "\n", IDNO},
                    TStderrCase{"EuroSign", "costo \x80", "Avviso", MB_OK | MB_ICONWARNING,
                                "Avviso: costo \xE2\x82\xAC\n", IDOK}),
    testing::PrintToStringParamName());

// A null caption prints as "Error", the same prefix the ErrorInUtf8 case gets from an explicit
// caption.
TEST(MessageBoxStderr, MissingCaptionReadsError) {
  // A null caption: the box runs in a forked child with no display, its
  // standard error captured by the test.
  testing::internal::CaptureStderr();
  // The child exits with the box's answer as its status; only the low eight bits of that status
  // reach the parent.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::_exit(MessageBox(0, "testo", nullptr, MB_OK));
  }
  // The deadline is ten seconds from now, so a box that hangs shows up as TimedOut instead of
  // blocking the test.
  const testsupport::TProcessResult result =
      testsupport::ReapProcess(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  // Taken only after the child is reaped, so everything the child wrote is in the capture.
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitStatus, IDOK);
  EXPECT_EQ(err, "Error: testo\n");
}

// ---- Terminal -------------------------------------------------------------------------

struct TTerminalCase {
  const char *Name;
  // Written to the pseudo-terminal as if typed by a user.
  std::string Typed;
  int Answer;
};
void PrintTo(const TTerminalCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxTerminal : public testing::TestWithParam<TTerminalCase> {};

TEST_P(MessageBoxTerminal, AsksAndReadsTheAnswer) {
  const TTerminalCase &c = GetParam();
  const testsupport::TChildResult r =
      testsupport::RunOnTerminal(QUESTION, "Video!", MB_YESNO | MB_ICONQUESTION, {c.Typed});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  // Searched for rather than compared, since the terminal output also holds the prompt and the
  // echo of what was typed.
  EXPECT_NE(r.Output.find("Video!: " + QUESTION), std::string::npos) << r.Output;
  ASSERT_EQ(r.Answers.size(), 1u);
  EXPECT_EQ(r.Answers[0], c.Answer) << "typed: " << c.Typed;
}

// Only s, S, y, Y and si answer yes. An empty line, any other word, a leading blank and end of
// input (the 0x04 byte) all answer no.
INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxTerminal,
    testing::Values(TTerminalCase{"s", "s\n", IDYES}, TTerminalCase{"S", "S\n", IDYES},
                    TTerminalCase{"y", "y\n", IDYES}, TTerminalCase{"Y", "Y\n", IDYES},
                    TTerminalCase{"si", "si\n", IDYES}, TTerminalCase{"n", "n\n", IDNO},
                    TTerminalCase{"Empty", "\n", IDNO}, TTerminalCase{"Other", "x\n", IDNO},
                    TTerminalCase{"Blank", " s\n", IDNO},
                    TTerminalCase{"EndOfInput", "\x04", IDNO}),
    testing::PrintToStringParamName());

// Three questions in a row, each given its own line.
TEST(MessageBoxTerminalLine, LongAnswerLeavesNothingForTheNextQuestion) {
  // A line longer than the box reads at once: its tail must not answer the
  // next question.
  const std::string longNo = "n" + std::string(200, 'y') + "\n";
  const testsupport::TChildResult r =
      testsupport::RunOnTerminal(QUESTION, "Video!", MB_YESNO, {longNo, "n\n", "s\n"});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(r.Answers, (std::vector<int>{IDNO, IDNO, IDYES}));
}

TEST(MessageBoxTerminalLine, OkBoxAsksNothing) {
  // An OK box is given no typed lines at all; it must neither print the prompt nor wait for input.
  const testsupport::TChildResult r = testsupport::RunOnTerminal(FAILURE, "Error", MB_OK, {});
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("Error: " + FAILURE_UTF8), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("[s/N]"), std::string::npos);
  EXPECT_EQ(r.Answers, (std::vector<int>{IDOK}));
}

// ---- Text --------------------------------------------------------------------------------

TEST(MessageBoxText, DecodesWindows1252) {
  EXPECT_EQ(AnsiToUcs2("non \xE8 stata"), u"non \u00E8 stata");
  EXPECT_EQ(AnsiToUcs2("S\xEC"), u"S\u00EC");
  // Bytes 0x80 to 0x9F decode to characters outside Latin-1, not to the same code points.
  EXPECT_EQ(AnsiToUcs2("\x80\x85\x9F"), u"\u20AC\u2026\u0178");
  // A byte with no Windows-1252 character decodes to the replacement character.
  EXPECT_EQ(AnsiToUcs2("\x81"), u"\uFFFD");
  EXPECT_EQ(AnsiToUcs2(nullptr), u"");
}

// One pixel per character keeps the widths readable in the table.
int OnePerChar(std::u16string_view Run) {
  // With this measure a width is a count of characters, so MaxWidth 4 means four characters per
  // line.
  return static_cast<int>(Run.size());
}

struct TWrapCase {
  const char *Name;
  std::u16string Text;
  int MaxWidth;
  // Past this many lines the text is cut and the last kept line ends in "...".
  std::size_t MaxLines;
  std::vector<std::u16string> Lines;
};
void PrintTo(const TWrapCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxWrap : public testing::TestWithParam<TWrapCase> {};

TEST_P(MessageBoxWrap, SplitsAndWraps) {
  const TWrapCase &c = GetParam();
  EXPECT_EQ(WrapText(c.Text, c.MaxWidth, OnePerChar, c.MaxLines), c.Lines);
}

// Each of \n, \r\n and \r breaks once; inner empty lines stay, but a final newline adds none.
// Lines wrap at the last blank that fits, and the blank at the edge is dropped. A word wider than
// the line is cut, and an indent stays. A tab becomes a blank and trailing blanks go. In CutNarrow
// the dots count toward the width: "abc" plus "..." is 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxWrap,
    testing::Values(TWrapCase{"Fits", u"abc", 10, 9, {u"abc"}},
                    TWrapCase{"Empty", u"", 10, 9, {u""}},
                    TWrapCase{"Newline", u"a\nb", 10, 9, {u"a", u"b"}},
                    TWrapCase{"CrLf", u"a\r\nb", 10, 9, {u"a", u"b"}},
                    TWrapCase{"Cr", u"a\rb", 10, 9, {u"a", u"b"}},
                    TWrapCase{"EmptyLineKept", u"a\n\nb", 10, 9, {u"a", u"", u"b"}},
                    TWrapCase{"FinalNewline", u"a\n", 10, 9, {u"a"}},
                    TWrapCase{"AtBlank", u"aaa bbb ccc", 7, 9, {u"aaa bbb", u"ccc"}},
                    TWrapCase{"BlankAtEdge", u"aaaa bbbb", 4, 9, {u"aaaa", u"bbbb"}},
                    TWrapCase{"WrapThenBreak", u"aaaa \nbb", 4, 9, {u"aaaa", u"bb"}},
                    TWrapCase{"LongWord", u"aaaaaaaaaa", 4, 9, {u"aaaa", u"aaaa", u"aa"}},
                    TWrapCase{"IndentedLongWord", u"  aaaaaa", 4, 9, {u"  aa", u"aaaa"}},
                    TWrapCase{"Tab", u"a\tb", 10, 9, {u"a b"}},
                    TWrapCase{"TrailingBlanks", u"ab   ", 10, 9, {u"ab"}},
                    TWrapCase{"QuestionText",
                              u"Settare lo schermo intero?  ",
                              100,
                              9,
                              {u"Settare lo schermo intero?"}},
                    TWrapCase{"CutWithDots", u"uno\ndue\ntre", 10, 2, {u"uno", u"due..."}},
                    TWrapCase{"CutNarrow", u"abcdef\nx", 6, 1, {u"abc..."}}),
    testing::PrintToStringParamName());

TEST(MessageBoxWrap, HugeTextGivesBoundedLines) {
  // Ten million characters with no break: the box shows what fits and says
  // that more was cut, without building lines for the rest.
  const std::u16string huge(10'000'000, u'x');
  int calls = 0;
  // Six pixels per character, so 600 pixels hold 100 characters. Each call is counted to show how
  // much text gets measured.
  const auto counted = [&calls](std::u16string_view Run) {
    ++calls;
    return static_cast<int>(Run.size()) * 6;
  };
  const auto lines = WrapText(huge, 600, counted, 40);
  // Forty lines of 100 characters show only 4000 of the ten million.
  ASSERT_EQ(lines.size(), 40u);
  for (const auto &line : lines)
    EXPECT_LE(static_cast<int>(line.size()) * 6, 600);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 3), u"...");
  // The bound is far below the text's length, so measuring must stop once the line limit is
  // reached.
  EXPECT_LT(calls, 100'000); // proportional to what shows, not to the text
}

// ---- Keys ----------------------------------------------------------------------------------

struct TKeyCase {
  const char *Name;
  std::uint32_t Key;
  // Question selects a yes/no box; otherwise the box has the single OK button.
  bool Shift, Question;
  // The index of the focused button: 0 is yes, 1 is no.
  int FocusBefore;
  // An Answer of 0 means the key gave no answer and the box stays open.
  int Answer, FocusAfter;
};
void PrintTo(const TKeyCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxKeys : public testing::TestWithParam<TKeyCase> {};

TEST_P(MessageBoxKeys, AnswersOrMovesFocus) {
  const TKeyCase &c = GetParam();
  int focus = c.FocusBefore;
  // AnswerForKey takes the focus by reference and may move it even when it gives no answer.
  EXPECT_EQ(AnswerForKey(c.Key, c.Shift, c.Question, focus), c.Answer);
  EXPECT_EQ(focus, c.FocusAfter);
}

// In a question box, Enter and Space answer the focused button. S and Y answer yes and N and
// Escape answer no, whatever has the focus. Tab, Shift+Tab and the arrows move the focus between
// the two buttons and wrap around. In an OK box, Enter, Escape and Space all give IDOK, while N
// and Tab do nothing.
INSTANTIATE_TEST_SUITE_P(Bindings, MessageBoxKeys,
                         testing::Values(TKeyCase{"EnterOnYes", VK_RETURN, false, true, 0, IDYES,
                                                  0},
                                         TKeyCase{"EnterOnNo", VK_RETURN, false, true, 1, IDNO, 1},
                                         TKeyCase{"Down", VK_DOWN, false, true, 0, 0, 1},
                                         TKeyCase{"SpaceOnNo", VK_SPACE, false, true, 1, IDNO, 1},
                                         TKeyCase{"S", 'S', false, true, 1, IDYES, 1},
                                         TKeyCase{"Y", 'Y', false, true, 1, IDYES, 1},
                                         TKeyCase{"N", 'N', false, true, 0, IDNO, 0},
                                         TKeyCase{"Escape", VK_ESCAPE, false, true, 0, IDNO, 0},
                                         TKeyCase{"Tab", VK_TAB, false, true, 0, 0, 1},
                                         TKeyCase{"TabWraps", VK_TAB, false, true, 1, 0, 0},
                                         TKeyCase{"ShiftTab", VK_TAB, true, true, 0, 0, 1},
                                         TKeyCase{"Up", VK_UP, false, true, 1, 0, 0},
                                         TKeyCase{"Right", VK_RIGHT, false, true, 0, 0, 1},
                                         TKeyCase{"Left", VK_LEFT, false, true, 1, 0, 0},
                                         TKeyCase{"OtherKey", 'X', false, true, 0, 0, 0},
                                         TKeyCase{"OkEnter", VK_RETURN, false, false, 0, IDOK, 0},
                                         TKeyCase{"OkEscape", VK_ESCAPE, false, false, 0, IDOK, 0},
                                         TKeyCase{"OkSpace", VK_SPACE, false, false, 0, IDOK, 0},
                                         TKeyCase{"OkIgnoresN", 'N', false, false, 0, 0, 0},
                                         TKeyCase{"OkTabStays", VK_TAB, false, false, 0, 0, 0}),
                         testing::PrintToStringParamName());

TEST(MessageBoxKinds, TypeSelectsButtonsIconAndCloseAnswer) {
  EXPECT_TRUE(IsQuestion(MB_YESNO | MB_ICONQUESTION));
  EXPECT_FALSE(IsQuestion(MB_OK | MB_ICONERROR));
  EXPECT_EQ(IconOf(MB_YESNO | MB_ICONQUESTION), TIconKind::Question);
  EXPECT_EQ(IconOf(MB_ICONERROR), TIconKind::Error);
  EXPECT_EQ(IconOf(MB_ICONWARNING), TIconKind::Warning);
  EXPECT_EQ(IconOf(MB_ICONINFORMATION), TIconKind::Information);
  EXPECT_EQ(IconOf(MB_OK), TIconKind::NoIcon);
  // Closing a question box answers no; closing an OK box answers OK.
  EXPECT_EQ(AnswerForClose(true), IDNO);
  EXPECT_EQ(AnswerForClose(false), IDOK);
}

// ---- Layout ----------------------------------------------------------------------------------

bool Inside(const TBox &B, int W, int H) {
  // Boxes are placed relative to the dialog's own corner, so the area runs from 0 to W and from 0
  // to H.
  return B.X >= 0 && B.Y >= 0 && B.X + B.W <= W && B.Y + B.H <= H;
}

TEST(MessageBoxLayout, EverythingFitsAndIsCentred) {
  struct TCase {
    std::vector<int> Lines;
    std::vector<int> Buttons;
    bool Icon;
  };
  // Widths are in pixels; the last case has no text lines at all.
  const TCase cases[] = {{{156}, {12, 12}, true},
                         {{294}, {12}, true},
                         {{10}, {12, 12}, false},
                         {{500, 30, 480}, {12}, false},
                         {{}, {12}, false}};
  for (const TCase &c : cases) {
    TLayoutInput in;
    in.LineWidths = c.Lines;
    in.ButtonTextWidths = c.Buttons;
    in.HasIcon = c.Icon;
    // A 1280 by 1024 screen, whose centre is (640, 512).
    in.ScreenW = 1280;
    in.ScreenH = 1024;
    const TLayout l = ComputeLayout(in);
    SCOPED_TRACE(testing::Message() << "lines " << c.Lines.size() << " icon " << c.Icon);
    // One pixel of slack, because halving an odd size rounds down.
    EXPECT_LE(std::abs(l.X + l.W / 2 - 640), 1);
    EXPECT_LE(std::abs(l.Y + l.H / 2 - 512), 1);
    int widest = 0;
    for (const int w : c.Lines)
      widest = std::max(widest, w);
    EXPECT_LE(l.TextX + widest, l.W - MSGBOX_MARGIN);
    // LineHeight keeps the default of TLayoutInput, as this test never sets it.
    const int textBottom = l.TextY + static_cast<int>(c.Lines.size()) * in.LineHeight;
    ASSERT_EQ(l.Buttons.size(), c.Buttons.size());
    for (const TBox &b : l.Buttons) {
      EXPECT_TRUE(Inside(b, l.W, l.H));
      EXPECT_GE(b.Y, textBottom + MSGBOX_MARGIN);
      // Buttons keep their minimum width even when their text is only 12 pixels wide.
      EXPECT_GE(b.W, MSGBOX_BUTTON_W);
    }
    if (l.Buttons.size() == 2) {
      EXPECT_GE(l.Buttons[1].X, l.Buttons[0].X + l.Buttons[0].W);
    }
    // The row of buttons is centred.
    const int left = l.Buttons.front().X;
    const int right = l.W - (l.Buttons.back().X + l.Buttons.back().W);
    EXPECT_LE(std::abs(left - right), 1);
    if (c.Icon) {
      EXPECT_TRUE(Inside(l.Icon, l.W, l.H));
      EXPECT_GE(l.TextX, l.Icon.X + l.Icon.W);
    }
  }
}

TEST(MessageBoxLayout, LimitsFollowTheScreen) {
  // On a 1280-pixel screen with an icon, the text may be at most 560 pixels wide.
  EXPECT_EQ(MaxTextWidth(1280, true), 560);
  EXPECT_LT(MaxTextWidth(400, true), MaxTextWidth(400, false));
  // A tiny screen still leaves at least 120 pixels for the text.
  EXPECT_GE(MaxTextWidth(10, true), 120);
  EXPECT_GT(MaxTextLines(1024, 13), MaxTextLines(480, 13));
  // Even a 10-pixel screen leaves room for one line.
  EXPECT_GE(MaxTextLines(10, 13), 1u);
}

} // namespace
