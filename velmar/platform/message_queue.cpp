// The thread's message queue, message delivery and the default window handling.
#include <algorithm>
#include <deque>

#include "backend.h"
#include "core.h"
#include "input.h"

namespace velmar::platform {

namespace core {

namespace {

// A waiting message with the character its key-down types (0: none).
struct TQueued {
  TMsg Msg;
  std::uint8_t Character = 0;
};

struct TQueue {
  std::deque<TQueued> Messages; // posted and input messages, oldest first
  TQueued LastKeyDown;          // the key-down last taken out, for TranslateMessage
  bool QuitPosted = false;
  int QuitCode = 0;
};

TQueue &Queue() {
  static TQueue queue;
  return queue;
}

bool IsInput(std::uint32_t Message) {
  return (Message >= WM_KEYDOWN && Message <= WM_CHAR) ||
         (Message >= WM_MOUSEMOVE && Message <= WM_MOUSEWHEEL);
}

bool Matches(const TMsg &Msg, THandle Window, std::uint32_t Min, std::uint32_t Max) {
  if (Window != 0 && Msg.Window != Window) return false;
  if (Min == 0 && Max == 0) return true;
  return Msg.Message >= Min && Msg.Message <= Max;
}

// A paint message for the first visible window that needs one; paint comes
// only when nothing else waits.
bool FindPaint(TMsg &Msg, THandle Window) {
  const TWindowRecord *found = FirstWindowToPaint(Window);
  if (found == nullptr) return false;
  Msg = TMsg{found->Handle, WM_PAINT, 0, 0, 0, {}};
  return true;
}

// The first message that matches, from what the queue already holds: posted
// and input messages in order, then the quit message, then a paint.
bool TakeWaiting(TMsg &Msg, THandle Window, std::uint32_t Min, std::uint32_t Max,
                 std::uint32_t Remove) {
  auto &queue = Queue();
  auto &messages = queue.Messages;
  const auto it = std::find_if(messages.begin(), messages.end(),
                               [&](const TQueued &q) { return Matches(q.Msg, Window, Min, Max); });
  if (it != messages.end()) {
    Msg = it->Msg;
    if ((Remove & PM_REMOVE) != 0) {
      if (Msg.Message == WM_KEYDOWN) queue.LastKeyDown = *it;
      messages.erase(it);
    }
    return true;
  }
  if (queue.QuitPosted && Window == 0) {
    Msg = TMsg{0, WM_QUIT, static_cast<TWParam>(queue.QuitCode), 0, 0, {}};
    if ((Remove & PM_REMOVE) != 0) queue.QuitPosted = false;
    return true;
  }
  if ((Min == 0 && Max == 0) || (Min <= WM_PAINT && WM_PAINT <= Max))
    return FindPaint(Msg, Window); // the paint stays until the window is validated
  return false;
}

} // namespace

void PostInput(const TMsg &Msg, std::uint8_t Character) {
  auto &messages = Queue().Messages;
  if (Msg.Message == WM_MOUSEMOVE) {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      if (it->Msg.Window != Msg.Window) continue;
      if (it->Msg.Message == WM_MOUSEMOVE) {
        it->Msg = Msg; // the newest position replaces the waiting one in its place
        return;
      }
      if (IsInput(it->Msg.Message)) break;
    }
  }
  messages.push_back(TQueued{Msg, Character});
}

void DropMessagesFor(THandle Window) {
  auto &messages = Queue().Messages;
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [Window](const TQueued &q) { return q.Msg.Window == Window; }),
                 messages.end());
}

std::size_t WaitingCount() {
  return Queue().Messages.size();
}

void ResetQueueForTesting() {
  Queue() = TQueue{};
}

} // namespace core

using core::FindWindow;
using core::TWindowRecord;

bool PeekMessage(TMsg &Msg, THandle Window, std::uint32_t Min, std::uint32_t Max,
                 std::uint32_t Remove) {
  backend::Active().PumpEvents();
  // What the window system did behind the program's back reaches the windows
  // here, inside the pump, as the destruction's messages would.
  core::DestroyGoneWindows();
  core::DeliverQuitRequest();
  return core::TakeWaiting(Msg, Window, Min, Max, Remove);
}

bool GetMessage(TMsg &Msg, THandle Window, std::uint32_t Min, std::uint32_t Max) {
  // What already waits is taken without asking the server again (the frame
  // loop's pump has just drained it).
  while (!core::TakeWaiting(Msg, Window, Min, Max, PM_REMOVE) &&
         !PeekMessage(Msg, Window, Min, Max, PM_REMOVE)) {
    if (!backend::Active().WaitForEvent()) {
      // Nothing can ever arrive: answer as the end of the program would.
      Msg = TMsg{0, WM_QUIT, 0, 0, 0, {}};
      return false;
    }
  }
  return Msg.Message != WM_QUIT;
}

bool TranslateMessage(const TMsg &Msg) {
  if (Msg.Message != WM_KEYDOWN) return false;
  // The character is the one the key typed when it was taken from the queue.
  const core::TQueued &last = core::Queue().LastKeyDown;
  const bool same = last.Msg.Window == Msg.Window && last.Msg.Message == WM_KEYDOWN &&
                    last.Msg.WParam == Msg.WParam && last.Msg.LParam == Msg.LParam &&
                    last.Msg.Time == Msg.Time;
  if (!same || last.Character == 0) return false;
  core::PostInput(TMsg{Msg.Window, WM_CHAR, last.Character, Msg.LParam, Msg.Time, Msg.Pt});
  return true;
}

TLResult DispatchMessage(const TMsg &Msg) {
  TWindowRecord *window = FindWindow(Msg.Window);
  if (window == nullptr || window->Proc == nullptr) return 0;
  return window->Proc(Msg.Window, Msg.Message, Msg.WParam, Msg.LParam);
}

TLResult SendMessage(THandle Window, std::uint32_t Message, TWParam WParam, TLParam LParam) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr || window->Proc == nullptr) return 0;
  return window->Proc(Window, Message, WParam, LParam);
}

bool PostMessage(THandle Window, std::uint32_t Message, TWParam WParam, TLParam LParam) {
  if (Window != 0 && FindWindow(Window) == nullptr) return false;
  core::Queue().Messages.push_back(core::TQueued{TMsg{Window, Message, WParam, LParam, 0, {}}});
  return true;
}

void PostQuitMessage(int ExitCode) {
  core::Queue().QuitPosted = true;
  core::Queue().QuitCode = ExitCode;
}

TLResult DefWindowProc(THandle Window, std::uint32_t Message, TWParam /*WParam*/, TLParam LParam) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return 0;
  switch (Message) {
  case WM_CLOSE: DestroyWindow(Window); return 0;
  case WM_PAINT: window->NeedsPaint = false; return 0;
  case WM_RBUTTONUP: {
    // The context menu is asked for at the pointer, in screen coordinates.
    TRect rect;
    GetWindowRect(Window, rect);
    const auto x = static_cast<std::int16_t>(LParam & 0xFFFF) + rect.Left;
    const auto y = static_cast<std::int16_t>((LParam >> 16) & 0xFFFF) + rect.Top;
    SendMessage(Window, WM_CONTEXTMENU, Window, core::PackPoint(x, y));
    return 0;
  }
  case WM_SYSCOMMAND: return 0;
  default: return 0;
  }
}

// ---- Pointer -----------------------------------------------------------------------------

bool GetCursorPos(TPoint &Point) {
  return backend::Active().QueryPointer(Point);
}

bool SetCursorPos(std::int32_t X, std::int32_t Y) {
  return backend::Active().WarpPointer(X, Y);
}

THandle GetForegroundWindow() {
  return backend::Active().FocusWindow();
}

} // namespace velmar::platform
