// The demo under a real window manager (openbox on a private Xvfb): the left
// arrow held in the demo's window and let go while another window has the
// keyboard, or while the window manager's Alt+Tab switcher holds it. When
// the demo has the keyboard again the key is up: the listener's box stands
// still, frame after frame.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "scene_demo.h"
#include "window_manager.h"
#include "x_server.h"

using namespace testsupport;

namespace {

constexpr double STEP = 0.1; // the listener's step per frame while an arrow is held

bool Until(const std::function<bool()> &Done,
           std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The steps left of its start at which the listener's box shows its front,
// the face turned from the light, darker than the floor and than the
// background's black: the box is where these are.
std::vector<int> BoxSteps(const TFrame &Frame) {
  std::vector<int> Steps;
  for (int K = -5; K <= 80; ++K) {
    const TPixel P = Project(-STEP * K + 0.05, 0.05, 4.25);
    if (P.X < 0 || P.X >= Frame.Width || P.Y < 0 || P.Y >= Frame.Height) continue;
    const int B = Frame.Brightness(P.X, P.Y);
    if (B >= 1 && B <= 200) Steps.push_back(K);
  }
  return Steps;
}

double BoxAt(const TFrame &Frame) {
  const std::vector<int> Steps = BoxSteps(Frame);
  if (Steps.empty()) return -1000;
  return (Steps.front() + Steps.back()) / 2.0;
}

int DifferentPixels(const TFrame &A, const TFrame &B) {
  if (A.Width != B.Width || A.Height != B.Height) return -1;
  int Count = 0;
  for (std::size_t I = 0; I < A.Rgb.size(); I += 3)
    Count += A.Rgb[I] != B.Rgb[I] || A.Rgb[I + 1] != B.Rgb[I + 1] || A.Rgb[I + 2] != B.Rgb[I + 2];
  return Count;
}

class FocusSwitch;

// How the keyboard goes away from the demo while the arrow is let go, and
// comes back to it.
struct TSwitch {
  const char *Name;
  void (*LetGoElsewhere)(FocusSwitch &Session);
};
void PrintTo(const TSwitch &Switch, std::ostream *Out) {
  *Out << Switch.Name;
}

// A session: its own X server with openbox, another program's window beside
// where the demo's comes, and the demo.
class FocusSwitch : public testing::TestWithParam<TSwitch> {
public:
  void SetUp() override {
    ASSERT_FALSE(TWindowManager::Program().empty())
        << "openbox is needed (scripts/install-deps.sh test)";
    ASSERT_TRUE(Server.Ok());
    ::setenv("DISPLAY", Server.Display().c_str(), 1); // for openbox, the demo and the probe
    Probe = std::make_unique<TXProbe>();
    ASSERT_TRUE(Probe->Ok());
    Wm = std::make_unique<TWindowManager>(*Probe, Server.Display());
    ASSERT_TRUE(Wm->Ready()) << "openbox did not start";
    // No repeats: a key is down from its press to its release, nothing between.
    XKeyboardControl Control{};
    Control.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(Probe->Dpy(), KBAutoRepeatMode, &Control);
    OpenOther();
    // The windows are given the keyboard on request, as a task bar would:
    // openbox may keep a new one from taking it.
    ASSERT_NE(Probe->WaitForWindow("Altra finestra"), 0u);
    Activate(Other);
    ASSERT_TRUE(Probe->WaitForFocus(Other)) << "the window manager gave no window the keyboard";
    ASSERT_TRUE(Demo.Start(*Probe)) << "the demo's window did not come";
    Activate(Demo.Win);
    ASSERT_TRUE(Probe->WaitForFocus(Demo.Win));
  }
  void TearDown() override {
    if (Demo.Process.Pid > 0) {
      ::kill(Demo.Process.Pid, SIGCONT);
      Activate(Demo.Win);
      if (Probe->WaitForFocus(Demo.Win, std::chrono::seconds(5))) {
        EXPECT_EQ(Demo.Escape(*Probe), 0);
      }
    }
  }

  // Another program's window, right of where the demo's comes, so that
  // neither covers the other.
  void OpenOther() {
    Display *Dpy = Probe->Dpy();
    Other = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 900, 100, 300, 200, 0, 0, 0xFFFFFF);
    XSizeHints *Hints = XAllocSizeHints();
    Hints->flags = USPosition | USSize;
    Hints->x = 900;
    Hints->y = 100;
    Hints->width = 300;
    Hints->height = 200;
    XSetWMNormalHints(Dpy, Other, Hints);
    XFree(Hints);
    XStoreName(Dpy, Other, "Altra finestra");
    XMapWindow(Dpy, Other);
    Probe->Sync();
  }

  // Asks the window manager to give a window the keyboard, as a task bar does.
  void Activate(Window Win) {
    Display *Dpy = Probe->Dpy();
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Win;
    Event.xclient.message_type = XInternAtom(Dpy, "_NET_ACTIVE_WINDOW", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = 2; // from a pager or task bar: always honoured
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(Dpy, DefaultRootWindow(Dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &Event);
    Probe->Sync();
  }

  // Whether openbox's window switcher is on the screen: it holds the
  // keyboard from before it shows until after it hides.
  bool SwitcherShown() {
    Display *Dpy = Probe->Dpy();
    Window Root = 0, Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(Dpy, DefaultRootWindow(Dpy), &Root, &Parent, &Children, &Count)) return false;
    bool Shown = false;
    for (unsigned I = 0; I < Count && !Shown; ++I) {
      XClassHint Class{};
      XWindowAttributes Attributes;
      if (XGetClassHint(Dpy, Children[I], &Class) != 0) {
        Shown = std::string(Class.res_class != nullptr ? Class.res_class : "") ==
                    "OPENBOX_FOCUS_CYCLE_POPUP" &&
                XGetWindowAttributes(Dpy, Children[I], &Attributes) &&
                Attributes.map_state == IsViewable;
        XFree(Class.res_name);
        XFree(Class.res_class);
      }
    }
    if (Children != nullptr) XFree(Children);
    return Shown;
  }

  // Waits until no client holds the keyboard grabbed (the switcher has
  // finished): a grab of our own then succeeds, and is let go at once.
  bool KeyboardFree() {
    return Until([&] {
      Display *Dpy = Probe->Dpy();
      if (XGrabKeyboard(Dpy, DefaultRootWindow(Dpy), False, GrabModeAsync, GrabModeAsync,
                        CurrentTime) != GrabSuccess)
        return false;
      XUngrabKeyboard(Dpy, CurrentTime);
      Probe->Sync();
      return true;
    });
  }

  // Stops the demo and waits until it has stopped.
  void Stop() {
    ::kill(Demo.Process.Pid, SIGSTOP);
    int State = 0;
    ::waitpid(Demo.Process.Pid, &State, WUNTRACED);
  }

  // Lets the stopped demo run until it has had a couple of milliseconds of
  // the processor (about a frame's worth), then stops it again. A stop sent
  // straight after the continue may come before the demo is scheduled at all,
  // so such bursts can go on giving it nothing.
  void RunAFrameOrSo() {
    const double Before = ProcessCpuSeconds(Demo.Process.Pid);
    ::kill(Demo.Process.Pid, SIGCONT);
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (ProcessCpuSeconds(Demo.Process.Pid) - Before < 0.002 &&
           std::chrono::steady_clock::now() < GiveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    Stop();
  }

  TXServer Server;
  std::unique_ptr<TXProbe> Probe;
  std::unique_ptr<TWindowManager> Wm; // ends after the demo
  Window Other = 0;
  TSceneDemo Demo;
};

// The window manager gives the other window the keyboard; the arrow goes up
// there; the demo's window gets the keyboard back.
void ByRequest(FocusSwitch &S) {
  S.Activate(S.Other);
  ASSERT_TRUE(S.Probe->WaitForFocus(S.Other));
  S.Probe->Key("Left", false);
  S.Probe->Sync();
  S.Activate(S.Demo.Win);
  ASSERT_TRUE(S.Probe->WaitForFocus(S.Demo.Win));
}

// Alt and Tab pressed Tabs times, the arrow let go while the window
// switcher holds the keyboard, then Alt let go; returns once the switcher
// has gone and the keyboard is free.
void AltTabLettingGo(FocusSwitch &S, int Tabs) {
  S.Probe->Key("Alt_L", true);
  S.Probe->Tap("Tab");
  ASSERT_TRUE(Until([&] { return S.SwitcherShown(); })) << "no window switcher";
  S.Probe->Key("Left", false); // to the switcher, which has the keyboard
  for (int Tab = 1; Tab < Tabs; ++Tab)
    S.Probe->Tap("Tab");
  S.Probe->Key("Alt_L", false);
  ASSERT_TRUE(Until([&] { return !S.SwitcherShown(); }));
  ASSERT_TRUE(S.KeyboardFree());
}

// Alt+Tab to the other window; back by request.
void ByAltTab(FocusSwitch &S) {
  ASSERT_NO_FATAL_FAILURE(AltTabLettingGo(S, 1));
  ASSERT_TRUE(S.Probe->WaitForFocus(S.Other));
  S.Activate(S.Demo.Win);
  ASSERT_TRUE(S.Probe->WaitForFocus(S.Demo.Win));
}

// Alt+Tab, Tab again and so back to the demo, the focus never moving: the
// demo only hears that the switcher took the keyboard and gave it back.
void AltTabAndBack(FocusSwitch &S) {
  ASSERT_NO_FATAL_FAILURE(AltTabLettingGo(S, 2));
  ASSERT_TRUE(S.Probe->WaitForFocus(S.Demo.Win));
}

} // namespace

TEST_P(FocusSwitch, AnArrowLetGoElsewhereIsUpWhenTheDemoHasTheKeyboardAgain) {
  const TSwitch &Switch = GetParam();
  // The first frames drawn: the box at its start.
  TFrame Start;
  const bool Drawn = Until([&] {
    Start = Screenshot(*Probe, Demo.Win);
    return !BoxSteps(Start).empty();
  });
  WritePng(Start, std::string(AUDIO3D_BINARY_DIR) + "/focus_start.png");
  ASSERT_TRUE(Drawn) << "no box in the demo's window";
  ASSERT_LE(BoxAt(Start), 2.0);

  // The arrow held: the box walks a step left every frame. The demo runs in
  // short bursts until it has taken the press in, so that the box is still
  // in sight when it stops; stopped, it takes in nothing more until the
  // keyboard is back with it.
  Stop();
  Probe->Key("Left", true);
  Probe->SyncDelivered();
  TFrame Held;
  ASSERT_TRUE(Until([&] {
    RunAFrameOrSo();
    Held = Screenshot(*Probe, Demo.Win);
    return BoxAt(Held) >= BoxAt(Start) + 1;
  })) << "the held arrow never moved the box";
  const double HeldAt = BoxAt(Held);

  ASSERT_NO_FATAL_FAILURE(Switch.LetGoElsewhere(*this));

  // Back with the demo, still stopped: '1' tapped. It toggles the beep once,
  // in a frame after the one that took in whatever the focus change brought.
  Probe->Tap("1");
  Probe->SyncDelivered();
  std::size_t Before = Demo.MixedFrames();
  ::kill(Demo.Process.Pid, SIGCONT);
  ASSERT_NE(Demo.FirstRun(Before, [](const TMixPart &B) { return SideRms(B) > 0.01; }), NOWHERE)
      << "the beep never started: the demo did not take the keys in";
  const TFrame After = Screenshot(*Probe, Demo.Win);
  // '1' again: the beep stops, some frames later still.
  Before = Demo.MixedFrames();
  Demo.Tap(*Probe, "1");
  ASSERT_NE(Demo.FirstRun(
                Before, [](const TMixPart &B) { return Tone(B.Left, 1000) < 0.02; }, 50),
            NOWHERE)
      << "the beep went on";
  const TFrame Later = Screenshot(*Probe, Demo.Win);

  const std::string Dir = AUDIO3D_BINARY_DIR;
  WritePng(After, Dir + "/focus_" + Switch.Name + ".png");
  std::printf("%s: box %.1f steps left at the start, %.1f held, %.1f and %.1f after\n", Switch.Name,
              BoxAt(Start), HeldAt, BoxAt(After), BoxAt(Later));
  // The box is where the key left it, on the screen, and stays there.
  ASSERT_FALSE(BoxSteps(After).empty()) << "the box walked off";
  // A few steps more at most: the frame it stopped in, and one for each
  // message that came before the focus change (the Alt press of Alt+Tab).
  EXPECT_LE(BoxAt(After) - HeldAt, 4.0) << "the box walked on after the key went up";
  EXPECT_EQ(DifferentPixels(After, Later), 0) << "the scene did not stand still";
}

INSTANTIATE_TEST_SUITE_P(Switches, FocusSwitch,
                         testing::Values(TSwitch{"ByRequest", ByRequest},
                                         TSwitch{"ByAltTab", ByAltTab},
                                         TSwitch{"AltTabAndBack", AltTabAndBack}),
                         [](const testing::TestParamInfo<TSwitch> &Info) {
                           return std::string(Info.param.Name);
                         });
