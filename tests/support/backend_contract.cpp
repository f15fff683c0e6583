#include "backend_contract.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "msgbox_driver.h"
#include "platform/backend.h"
#include "platform/core.h"
#include "pump.h"

// Rectangles compared and printed where the checks find them.
namespace velmar::platform {
static bool operator==(const TRect &A, const TRect &B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
static std::ostream &operator<<(std::ostream &Out, const TRect &R) {
  return Out << "(" << R.Left << ", " << R.Top << ")-(" << R.Right << ", " << R.Bottom << ")";
}
} // namespace velmar::platform

namespace testsupport {

namespace {

using namespace velmar::platform;

// ---- The contract's windows record what they receive ------------------------------------

struct TSeen {
  THandle Window = 0;
  std::uint32_t Message = 0;
  TWParam WParam = 0;
  TLParam LParam = 0;
};

std::vector<TSeen> &Seen() {
  static std::vector<TSeen> seen;
  return seen;
}

TLResult Recorder(THandle Window, std::uint32_t Message, TWParam WParam, TLParam LParam) {
  Seen().push_back({Window, Message, WParam, LParam});
  return DefWindowProc(Window, Message, WParam, LParam);
}

std::size_t Count(THandle Window, std::uint32_t Message) {
  return static_cast<std::size_t>(std::count_if(Seen().begin(), Seen().end(), [&](const TSeen &S) {
    return S.Window == Window && S.Message == Message;
  }));
}

// The latest message of that kind the window received (an empty one for none).
TSeen Latest(THandle Window, std::uint32_t Message) {
  const auto it = std::find_if(Seen().rbegin(), Seen().rend(), [&](const TSeen &S) {
    return S.Window == Window && S.Message == Message;
  });
  return it != Seen().rend() ? *it : TSeen{};
}

// Pumps until the window has received one more message of that kind than Before.
bool Await(THandle Window, std::uint32_t Message, std::size_t Before) {
  return PumpUntil([&] { return Count(Window, Message) > Before; });
}

// Everything the driver did taken in, and every message handed out.
bool Drain(TBackendDriver &Driver) {
  Driver.Settle();
  return PumpUntil(Quiet);
}

// A client point as mouse messages carry it: x in the low and y in the high
// half, each an unsigned 16-bit number.
TLParam Packed(std::int32_t X, std::int32_t Y) {
  return static_cast<TLParam>((static_cast<std::uint32_t>(Y) & 0xFFFFu) << 16 |
                              (static_cast<std::uint32_t>(X) & 0xFFFFu));
}

// The parts of a key message's lParam.
struct TKeyBits {
  std::uint32_t Repeat, ScanCode;
  bool Extended, WasDown, Releasing;
};
TKeyBits KeyBits(TLParam LParam) {
  const auto bits = static_cast<std::uint32_t>(LParam);
  return {bits & 0xFFFF, (bits >> 16) & 0xFF, ((bits >> 24) & 1) != 0, ((bits >> 30) & 1) != 0,
          ((bits >> 31) & 1) != 0};
}

// The top-level window on the screen and its child in its client area.
constexpr TRect TOP{100, 100, 300, 250};
constexpr TRect CHILD{10, 20, 70, 60};

struct TWindows {
  THandle Top = 0, Child = 0;
};

TRect ScreenRect(THandle Window) {
  TRect rect;
  GetWindowRect(Window, rect);
  return rect;
}

// The program makes the two windows, not yet shown.
void Make(TWindows &W) {
  TWndClassEx cls;
  cls.Size = 48;
  cls.WndProc = Recorder;
  cls.Background = GetStockObject(0); // white
  cls.ClassName = "CONTRACT";
  RegisterClassEx(cls); // once in a process; the second call finds it there
  W.Top = CreateWindowEx(0, "CONTRACT", "Contratto", WS_POPUP, TOP.Left, TOP.Top,
                         TOP.Right - TOP.Left, TOP.Bottom - TOP.Top, 0, 0, 0, nullptr);
  ASSERT_NE(W.Top, 0u);
  W.Child =
      CreateWindowEx(0, "CONTRACT", "", WS_CHILD | WS_VISIBLE, CHILD.Left, CHILD.Top,
                     CHILD.Right - CHILD.Left, CHILD.Bottom - CHILD.Top, W.Top, 7, 0, nullptr);
  ASSERT_NE(W.Child, 0u);
}

// The same, on the screen with the keyboard focus, and everything that showing
// them caused handed out.
void Open(TBackendDriver &Driver, TWindows &W) {
  ASSERT_NO_FATAL_FAILURE(Make(W));
  ShowWindow(W.Top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Driver.Viewable(W.Child) && GetForegroundWindow() == W.Top; }))
      << "the windows never came on the screen with the focus";
  ASSERT_TRUE(Drain(Driver));
}

// ---- The cases ------------------------------------------------------------------------------

void CheckCreate(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Make(w));
  EXPECT_NE(core::FindWindow(w.Top)->Native, 0u);
  EXPECT_NE(core::FindWindow(w.Child)->Native, 0u);
  EXPECT_FALSE(Driver.Viewable(w.Top));
  EXPECT_FALSE(Driver.Viewable(w.Child)); // shown, but inside a hidden window
  // A window whose parent has no window of the window system's is refused.
  core::TWindowRecord orphan;
  orphan.Parent = 0x7FFFFFF0;
  orphan.Style = WS_CHILD;
  orphan.Rect = {0, 0, 10, 10};
  EXPECT_FALSE(backend::Active().CreateWindow(orphan));
  EXPECT_EQ(orphan.Native, 0u);

  ShowWindow(w.Top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Driver.Viewable(w.Child); }));
  EXPECT_EQ(Driver.Placement(w.Top), TOP);
  EXPECT_EQ(ScreenRect(w.Top), TOP);
  const TRect child{TOP.Left + CHILD.Left, TOP.Top + CHILD.Top, TOP.Left + CHILD.Right,
                    TOP.Top + CHILD.Bottom};
  EXPECT_EQ(Driver.Placement(w.Child), child);
  EXPECT_EQ(ScreenRect(w.Child), child);
}

void CheckShow(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  EXPECT_GE(Count(w.Top, WM_PAINT), 1u); // a new window is drawn once
  ShowWindow(w.Top, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return !Driver.Viewable(w.Top) && !Driver.Viewable(w.Child); }));
  ShowWindow(w.Top, SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return Driver.Viewable(w.Top) && Driver.Viewable(w.Child); }));
  // Uncovered, it is asked to draw itself again.
  ASSERT_TRUE(Drain(Driver));
  const std::size_t paints = Count(w.Top, WM_PAINT);
  Driver.Uncover(w.Top);
  EXPECT_TRUE(Await(w.Top, WM_PAINT, paints));
}

void CheckMove(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  ASSERT_TRUE(MoveWindow(w.Top, 150, 130, 220, 160, false));
  const TRect top{150, 130, 370, 290};
  EXPECT_TRUE(PumpUntil([&] { return Driver.Placement(w.Top) == top; })) << Driver.Placement(w.Top);
  EXPECT_EQ(ScreenRect(w.Top), top);
  ASSERT_TRUE(MoveWindow(w.Child, 5, 6, 30, 20, false));
  EXPECT_TRUE(PumpUntil([&] {
    return Driver.Placement(w.Child) == TRect{155, 136, 185, 156};
  })) << Driver.Placement(w.Child);
  // The window manager makes it larger: the program hears of the new size,
  // and the window's rectangle follows.
  ASSERT_TRUE(Drain(Driver));
  const std::size_t sizes = Count(w.Top, WM_SIZE);
  Driver.Resize(w.Top, 250, 170);
  ASSERT_TRUE(Await(w.Top, WM_SIZE, sizes));
  EXPECT_EQ(Latest(w.Top, WM_SIZE).LParam, Packed(250, 170));
  EXPECT_EQ(ScreenRect(w.Top), (TRect{150, 130, 400, 300}));
  EXPECT_EQ(Driver.Placement(w.Top), (TRect{150, 130, 400, 300}));
}

// Whether a pixel lies in the union of rectangles.
bool Covered(const std::vector<TRect> &Rects, std::int32_t X, std::int32_t Y) {
  return std::any_of(Rects.begin(), Rects.end(), [&](const TRect &R) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
  });
}

void CheckShape(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  // An L over the child's 60 x 40: a hole at its top right.
  const std::vector<TRect> shape{{0, 0, 20, 10}, {0, 10, 60, 40}};
  backend::Active().ShapeWindow(*core::FindWindow(w.Child), &shape);
  Driver.Settle();
  for (const bool input : {false, true}) {
    SCOPED_TRACE(input ? "input shape" : "bounding shape");
    const std::vector<TRect> held = Driver.Shape(w.Child, input);
    int wrong = 0;
    for (std::int32_t y = -2; y < 42; ++y)
      for (std::int32_t x = -2; x < 62; ++x)
        wrong += Covered(held, x, y) != Covered(shape, x, y);
    EXPECT_EQ(wrong, 0);
  }
  // The pointer over the hole is over the parent; over the shape, over the child.
  const std::size_t parentMoves = Count(w.Top, WM_MOUSEMOVE);
  const std::size_t childMoves = Count(w.Child, WM_MOUSEMOVE);
  Driver.MovePointer(TOP.Left + CHILD.Left + 40, TOP.Top + CHILD.Top + 5);
  ASSERT_TRUE(Await(w.Top, WM_MOUSEMOVE, parentMoves));
  EXPECT_EQ(Latest(w.Top, WM_MOUSEMOVE).LParam, Packed(CHILD.Left + 40, CHILD.Top + 5));
  Driver.MovePointer(TOP.Left + CHILD.Left + 5, TOP.Top + CHILD.Top + 15);
  ASSERT_TRUE(Await(w.Child, WM_MOUSEMOVE, childMoves));
  EXPECT_EQ(Latest(w.Child, WM_MOUSEMOVE).LParam, Packed(5, 15));
  // Without a shape the window is whole again.
  backend::Active().ShapeWindow(*core::FindWindow(w.Child), nullptr);
  Driver.Settle();
  const std::vector<TRect> whole = Driver.Shape(w.Child, false);
  EXPECT_TRUE(Covered(whole, 59, 0) && Covered(whole, 0, 39) && !Covered(whole, 60, 0));
}

void CheckPixels(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  const std::uint32_t pixels[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                   0x102030, 0x405060, 0x708090, 0xA0B0C0};
  core::TWindowRecord &child = *core::FindWindow(w.Child);
  ASSERT_TRUE(backend::Active().PutPixels(child, 2, 3, 4, 2, pixels, 4));
  EXPECT_FALSE(backend::Active().PutPixels(child, 0, 0, 0, 2, pixels, 4));
  Driver.Settle();
  for (std::int32_t row = 0; row < 2; ++row)
    for (std::int32_t col = 0; col < 4; ++col)
      EXPECT_EQ(Driver.Pixel(w.Child, 2 + col, 3 + row), pixels[row * 4 + col])
          << col << ", " << row;
}

void CheckKey(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  const std::size_t downs = Count(w.Top, WM_KEYDOWN), ups = Count(w.Top, WM_KEYUP);
  const std::size_t chars = Count(w.Top, WM_CHAR);
  Driver.Key('A', true);
  ASSERT_TRUE(Await(w.Top, WM_KEYDOWN, downs));
  const TSeen down = Latest(w.Top, WM_KEYDOWN);
  EXPECT_EQ(down.WParam, TWParam{'A'});
  const TKeyBits first = KeyBits(down.LParam);
  EXPECT_EQ(first.Repeat, 1u);
  EXPECT_NE(first.ScanCode, 0u);
  EXPECT_FALSE(first.Extended || first.WasDown || first.Releasing);
  // The character it types follows it.
  ASSERT_TRUE(Await(w.Top, WM_CHAR, chars));
  EXPECT_EQ(Latest(w.Top, WM_CHAR).WParam, TWParam{'a'});
  // Pressed again while held: a repeat, which says the key was down.
  Driver.Key('A', true);
  ASSERT_TRUE(Await(w.Top, WM_KEYDOWN, downs + 1));
  const TKeyBits again = KeyBits(Latest(w.Top, WM_KEYDOWN).LParam);
  EXPECT_TRUE(again.WasDown && !again.Releasing);
  EXPECT_EQ(again.ScanCode, first.ScanCode);
  Driver.Key('A', false);
  ASSERT_TRUE(Await(w.Top, WM_KEYUP, ups));
  const TSeen up = Latest(w.Top, WM_KEYUP);
  EXPECT_EQ(up.WParam, TWParam{'A'});
  const TKeyBits release = KeyBits(up.LParam);
  EXPECT_TRUE(release.WasDown && release.Releasing);
  EXPECT_EQ(release.Repeat, 1u);
  EXPECT_EQ(release.ScanCode, first.ScanCode);
  // An arrow carries the extended flag, up and down, and types nothing.
  Driver.Key(VK_LEFT, true);
  Driver.Key(VK_LEFT, false);
  ASSERT_TRUE(Await(w.Top, WM_KEYUP, ups + 1));
  EXPECT_TRUE(KeyBits(Latest(w.Top, WM_KEYDOWN).LParam).Extended);
  EXPECT_TRUE(KeyBits(Latest(w.Top, WM_KEYUP).LParam).Extended);
  EXPECT_EQ(Latest(w.Top, WM_KEYDOWN).WParam, TWParam{VK_LEFT});
  ASSERT_TRUE(Drain(Driver));
  EXPECT_EQ(Count(w.Top, WM_CHAR), chars + 2); // the press and its repeat
  EXPECT_EQ(Count(w.Child, WM_KEYDOWN), 0u);
}

void CheckButton(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  Driver.MovePointer(TOP.Left + 130, TOP.Top + 40);
  const struct {
    int Which;
    std::uint32_t Down, Up;
    TWParam Flag;
  } buttons[] = {{1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                 {3, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}};
  for (const auto &b : buttons) {
    SCOPED_TRACE(b.Which);
    const std::size_t downs = Count(w.Top, b.Down), ups = Count(w.Top, b.Up);
    Driver.Button(b.Which, true);
    ASSERT_TRUE(Await(w.Top, b.Down, downs));
    EXPECT_EQ(Latest(w.Top, b.Down).WParam, b.Flag); // held once it went down
    EXPECT_EQ(Latest(w.Top, b.Down).LParam, Packed(130, 40));
    Driver.Button(b.Which, false);
    ASSERT_TRUE(Await(w.Top, b.Up, ups));
    EXPECT_EQ(Latest(w.Top, b.Up).WParam, 0u);
  }
  // With Shift held, over the child: the child gets it in its own coordinates.
  Driver.Key(VK_SHIFT, true);
  Driver.MovePointer(TOP.Left + CHILD.Left + 5, TOP.Top + CHILD.Top + 6);
  Driver.Button(1, true);
  ASSERT_TRUE(Await(w.Child, WM_LBUTTONDOWN, 0));
  EXPECT_EQ(Latest(w.Child, WM_LBUTTONDOWN).WParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(Latest(w.Child, WM_LBUTTONDOWN).LParam, Packed(5, 6));
  Driver.Button(1, false);
  Driver.Key(VK_SHIFT, false);
  ASSERT_TRUE(Await(w.Child, WM_LBUTTONUP, 0));
  EXPECT_EQ(Latest(w.Child, WM_LBUTTONUP).WParam, MK_SHIFT);
}

void CheckPointerMove(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  // Three moves waiting together: one message, at the newest place.
  const std::size_t moves = Count(w.Top, WM_MOUSEMOVE);
  Driver.MovePointer(TOP.Left + 130, TOP.Top + 40);
  Driver.MovePointer(TOP.Left + 140, TOP.Top + 50);
  Driver.MovePointer(TOP.Left + 150, TOP.Top + 60);
  ASSERT_TRUE(Drain(Driver));
  EXPECT_EQ(Count(w.Top, WM_MOUSEMOVE), moves + 1);
  EXPECT_EQ(Latest(w.Top, WM_MOUSEMOVE).LParam, Packed(150, 60));
  EXPECT_EQ(Latest(w.Top, WM_MOUSEMOVE).WParam, 0u);
  // With a button held the move says so.
  Driver.Button(1, true);
  Driver.MovePointer(TOP.Left + 160, TOP.Top + 70);
  ASSERT_TRUE(PumpUntil([&] { return Latest(w.Top, WM_MOUSEMOVE).LParam == Packed(160, 70); }));
  EXPECT_EQ(Latest(w.Top, WM_MOUSEMOVE).WParam, MK_LBUTTON);
  Driver.Button(1, false);
  ASSERT_TRUE(Drain(Driver));
}

void CheckFocus(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  const std::size_t downs = Count(w.Top, WM_KEYDOWN), ups = Count(w.Top, WM_KEYUP);
  Driver.Key(VK_LEFT, true);
  ASSERT_TRUE(Await(w.Top, WM_KEYDOWN, downs));
  const TKeyBits down = KeyBits(Latest(w.Top, WM_KEYDOWN).LParam);
  // Another program takes the keyboard: the held key goes up, as if let go.
  Driver.FocusElsewhere();
  ASSERT_TRUE(Await(w.Top, WM_KEYUP, ups)) << "the key stayed held";
  const TSeen up = Latest(w.Top, WM_KEYUP);
  EXPECT_EQ(up.WParam, TWParam{VK_LEFT});
  const TKeyBits release = KeyBits(up.LParam);
  EXPECT_TRUE(release.WasDown && release.Releasing && release.Extended);
  EXPECT_EQ(release.ScanCode, down.ScanCode);
  EXPECT_EQ(release.Repeat, 1u);
  EXPECT_NE(GetForegroundWindow(), w.Top);
  // Let go there; the focus comes back: nothing more, and nothing invented.
  Driver.Key(VK_LEFT, false);
  Driver.FocusTo(w.Top);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w.Top; }));
  ASSERT_TRUE(Drain(Driver));
  EXPECT_EQ(Count(w.Top, WM_KEYDOWN), downs + 1);
  EXPECT_EQ(Count(w.Top, WM_KEYUP), ups + 1);

  // The focus going to another window of ours lets go of this one's keys
  // and gives the other none.
  TWindows other;
  ASSERT_NO_FATAL_FAILURE(Make(other));
  MoveWindow(other.Top, 400, 100, 100, 100, false);
  ShowWindow(other.Top, SW_SHOW);
  // Shown, it takes the keyboard: wait for that, or its focus change could come
  // after the one below and steal the key.
  ASSERT_TRUE(
      PumpUntil([&] { return Driver.Viewable(other.Top) && GetForegroundWindow() == other.Top; }));
  Driver.FocusTo(w.Top);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w.Top; }));
  Driver.Key('A', true);
  ASSERT_TRUE(Await(w.Top, WM_KEYDOWN, downs + 1));
  Driver.FocusTo(other.Top);
  ASSERT_TRUE(Await(w.Top, WM_KEYUP, ups + 1));
  EXPECT_EQ(Latest(w.Top, WM_KEYUP).WParam, TWParam{'A'});
  Driver.Key('A', false);
  ASSERT_TRUE(Await(other.Top, WM_KEYUP, 0)); // its release goes where the focus is now
  EXPECT_EQ(Count(other.Top, WM_KEYDOWN), 0u);
}

void CheckClose(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  Driver.Close(w.Top);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w.Top); }));
  EXPECT_EQ(Count(w.Top, WM_CLOSE), 1u);
  EXPECT_EQ(Count(w.Top, WM_DESTROY), 1u); // the default handling destroyed it
  EXPECT_EQ(Count(w.Child, WM_DESTROY), 1u);
}

void CheckWindowGone(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  Driver.Destroy(w.Child);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w.Child); }));
  EXPECT_EQ(Count(w.Child, WM_DESTROY), 1u);
  EXPECT_TRUE(IsWindow(w.Top));
  EXPECT_TRUE(core::FindWindow(w.Top)->Children.empty());
  Driver.Destroy(w.Top);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w.Top); }));
  EXPECT_EQ(Count(w.Top, WM_DESTROY), 1u);
  EXPECT_EQ(Count(w.Top, WM_CLOSE), 0u);
}

void CheckGrabAndWarp(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w));
  SetCapture(w.Top);
  EXPECT_EQ(GetCapture(), w.Top);
  // Captured: moves and clicks outside, or over the child, reach the window
  // in its own coordinates, those left of and above it wrapping.
  std::size_t moves = Count(w.Top, WM_MOUSEMOVE);
  Driver.MovePointer(TOP.Left - 10, TOP.Top - 5);
  ASSERT_TRUE(Await(w.Top, WM_MOUSEMOVE, moves));
  EXPECT_EQ(Latest(w.Top, WM_MOUSEMOVE).LParam, Packed(-10, -5));
  EXPECT_EQ(static_cast<std::uint32_t>(Latest(w.Top, WM_MOUSEMOVE).LParam), 0xFFFBFFF6u);
  Driver.Button(1, true);
  ASSERT_TRUE(Await(w.Top, WM_LBUTTONDOWN, 0));
  EXPECT_EQ(Latest(w.Top, WM_LBUTTONDOWN).LParam, Packed(-10, -5));
  Driver.Button(1, false);
  ASSERT_TRUE(Await(w.Top, WM_LBUTTONUP, 0));
  moves = Count(w.Top, WM_MOUSEMOVE);
  Driver.MovePointer(TOP.Left + CHILD.Left + 5, TOP.Top + CHILD.Top + 5);
  ASSERT_TRUE(Await(w.Top, WM_MOUSEMOVE, moves));
  EXPECT_EQ(Latest(w.Top, WM_MOUSEMOVE).LParam, Packed(CHILD.Left + 5, CHILD.Top + 5));
  EXPECT_EQ(Count(w.Child, WM_MOUSEMOVE), 0u);
  // Released: a move outside reaches nobody.
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), 0u);
  ASSERT_TRUE(Drain(Driver));
  moves = Count(w.Top, WM_MOUSEMOVE);
  Driver.MovePointer(TOP.Left - 20, TOP.Top - 20);
  ASSERT_TRUE(Drain(Driver));
  EXPECT_EQ(Count(w.Top, WM_MOUSEMOVE), moves);
  // A warp puts the pointer where it was asked.
  ASSERT_TRUE(SetCursorPos(321, 234));
  TPoint at;
  ASSERT_TRUE(GetCursorPos(at));
  EXPECT_EQ(at.X, 321);
  EXPECT_EQ(at.Y, 234);
  EXPECT_EQ(Driver.Pointer().X, 321);
  EXPECT_EQ(Driver.Pointer().Y, 234);
}

void CheckFocusWindow(TBackendDriver &Driver) {
  TWindows w;
  ASSERT_NO_FATAL_FAILURE(Open(Driver, w)); // a new window takes the keyboard
  EXPECT_EQ(GetForegroundWindow(), w.Top);
  Driver.FocusElsewhere();
  EXPECT_TRUE(PumpUntil([] { return GetForegroundWindow() == 0; }));
  Driver.FocusTo(w.Top);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w.Top; }));
  ShowWindow(w.Top, SW_HIDE); // a hidden window lets the keyboard go
  EXPECT_TRUE(PumpUntil([] { return GetForegroundWindow() == 0; }));
}

void CheckMessageBox(TBackendDriver &Driver) {
  // Modal: the box runs in a child process while the driver answers it.
  testsupport::TBoxChild child = testsupport::StartChild([] {
    int answer = 99;
    const bool shown =
        backend::Active().ShowMessageBox(0, "Il contratto", "Contratto", MB_OK, answer);
    return std::vector<int>{shown ? 1 : 0, answer};
  });
  const bool shows = Driver.ShowsMessageBoxes();
  if (shows) {
    EXPECT_TRUE(Driver.AnswerMessageBox("Contratto"));
  }
  const testsupport::TChildResult result = testsupport::FinishBox(child);
  ASSERT_EQ(result.Answers.size(), 2u) << result.Output;
  if (shows) {
    EXPECT_EQ(result.Answers[0], 1);
    EXPECT_EQ(result.Answers[1], IDOK);
  } else {
    EXPECT_EQ(result.Answers[0], 0); // not shown: the answer untouched
    EXPECT_EQ(result.Answers[1], 99);
  }
}

} // namespace

void PrintTo(const TContractCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

const std::vector<TContractCase> &ContractCases() {
  static const std::vector<TContractCase> cases = {
      {"Create", CheckCreate},
      {"Show", CheckShow},
      {"Move", CheckMove},
      {"Shape", CheckShape},
      {"Pixels", CheckPixels},
      {"Key", CheckKey},
      {"Button", CheckButton},
      {"PointerMove", CheckPointerMove},
      {"Focus", CheckFocus},
      {"Close", CheckClose},
      {"WindowGone", CheckWindowGone},
      {"GrabAndWarp", CheckGrabAndWarp},
      {"FocusWindow", CheckFocusWindow},
      {"MessageBox", CheckMessageBox},
  };
  return cases;
}

} // namespace testsupport
