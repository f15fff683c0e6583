// The message box as our own modal X dialog: a fixed-size window centred on
// the screen with the text, an icon drawn here and one or two buttons (child
// windows). It runs on a connection of its own, so that it never takes or
// disturbs the events of the application's windows, and it keeps its own
// event loop until a button, a key, the close button or a quit signal answers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "message_box_layout.h"
#include "text.h"
#include "x11_internal.h"
#include "x11_keymap.h"
#include "x11_message_box.h"

namespace velmar::platform::msgbox {

namespace {

// X11: Xlib keeps one error handler for the process. While a dialog is up ours is
// installed: it swallows the errors of the dialog's connection (a window
// destroyed behind our back, a focus request the server refuses), passes
// those of the backend's shared connection to the backend's handler and those
// of every other connection to the handler that was there before. It may run
// on the thread of the preparation (x11_prepare.cpp), which works on the
// shared connection while the first box is up.
std::atomic<Display *> DialogDisplay = nullptr;
std::atomic<XErrorHandler> PreviousHandler = nullptr;

int DialogErrorHandler(Display *D, XErrorEvent *Event) {
  if (D == DialogDisplay) return 0;
  if (x11::IsSharedConnection(D)) return x11::HandleError(D, Event);
  const XErrorHandler previous = PreviousHandler;
  return previous != nullptr ? previous(D, Event) : 0;
}

struct TDialog {
  Display *D = nullptr;
  int Screen = 0;
  Window Root = 0;
  Window Win = 0;
  bool WinGone = false;
  std::vector<Window> ButtonWins;
  GC Gc = nullptr;
  XFontStruct *Font = nullptr;
  bool Unicode = false;
  unsigned long Face = 0, Highlight = 0, Shadow = 0, Dark = 0, Ink = 0, Paper = 0;
  unsigned long Red = 0, Blue = 0, Yellow = 0;
  Atom WmProtocols = 0, WmDelete = 0;

  bool Question = false;
  TIconKind Icon = TIconKind::NoIcon;
  std::vector<std::u16string> Lines;
  std::vector<std::u16string> Labels;
  TLayout Layout;
  int Focus = 0;    // the default button is the first
  int Pressed = -1; // the button held down with the mouse
  bool Armed = false;

  int Width(std::u16string_view Run) const {
    if (Unicode) {
      std::vector<XChar2b> chars = ToChar2b(Run);
      return XTextWidth16(Font, chars.data(), static_cast<int>(chars.size()));
    }
    const std::string latin = ToLatin1(Run);
    return XTextWidth(Font, latin.data(), static_cast<int>(latin.size()));
  }

  static std::vector<XChar2b> ToChar2b(std::u16string_view Run) {
    std::vector<XChar2b> chars(Run.size());
    for (std::size_t i = 0; i < Run.size(); ++i) {
      chars[i].byte1 = static_cast<unsigned char>(Run[i] >> 8);
      chars[i].byte2 = static_cast<unsigned char>(Run[i] & 0xFF);
    }
    return chars;
  }

  static std::string ToLatin1(std::u16string_view Run) {
    std::string out;
    for (const char16_t c : Run)
      out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
  }

  void DrawText(Drawable Where, int X, int Baseline, const std::u16string &Run) const {
    if (Unicode) {
      std::vector<XChar2b> chars = ToChar2b(Run);
      XDrawString16(D, Where, Gc, X, Baseline, chars.data(), static_cast<int>(chars.size()));
    } else {
      const std::string latin = ToLatin1(Run);
      XDrawString(D, Where, Gc, X, Baseline, latin.data(), static_cast<int>(latin.size()));
    }
  }

  unsigned long Colour(std::uint32_t Rgb, unsigned long Fallback) const {
    XColor c{};
    c.red = static_cast<unsigned short>(((Rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<unsigned short>(((Rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((Rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(D, DefaultColormap(D, Screen), &c) == 0) return Fallback;
    return c.pixel;
  }

  int LineHeight() const { return Font->ascent + Font->descent; }
};

void SetUtf8Property(TDialog &Box, Window Win, const char *Name, const std::string &Value) {
  XChangeProperty(Box.D, Win, XInternAtom(Box.D, Name, False),
                  XInternAtom(Box.D, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(Value.data()),
                  static_cast<int>(Value.size()));
}

void SetLatin1Property(TDialog &Box, Window Win, Atom Property, const std::u16string &Value) {
  const std::string latin = TDialog::ToLatin1(Value);
  XChangeProperty(Box.D, Win, Property, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(latin.data()),
                  static_cast<int>(latin.size()));
}

void SetAtomProperty(TDialog &Box, const char *Name, const char *Value) {
  Atom value = XInternAtom(Box.D, Value, False);
  XChangeProperty(Box.D, Box.Win, XInternAtom(Box.D, Name, False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&value), 1);
}

// The Latin-1 font when every character of Text is in it (the buttons'
// labels are), else the Unicode one, else "fixed".
bool LoadFont(TDialog &Box, const char *Text) {
  const std::u16string text = AnsiToUcs2(Text);
  if (std::all_of(text.begin(), text.end(), [](char16_t C) { return C <= 0xFF; }))
    Box.Font = XLoadQueryFont(Box.D, x11::MSGBOX_LATIN1_FONT);
  if (Box.Font == nullptr) {
    Box.Font = XLoadQueryFont(Box.D, x11::MSGBOX_FONT);
    Box.Unicode = Box.Font != nullptr;
  }
  if (Box.Font == nullptr) Box.Font = XLoadQueryFont(Box.D, x11::MSGBOX_FALLBACK_FONT);
  return Box.Font != nullptr;
}

void Prepare(TDialog &Box, const char *Text, const char *Caption, std::uint32_t Type) {
  Box.Question = IsQuestion(Type);
  Box.Icon = IconOf(Type);
  const int screenW = DisplayWidth(Box.D, Box.Screen);
  const int screenH = DisplayHeight(Box.D, Box.Screen);
  const auto width = [&Box](std::u16string_view Run) { return Box.Width(Run); };
  const bool hasIcon = Box.Icon != TIconKind::NoIcon;
  Box.Lines = WrapText(AnsiToUcs2(Text), MaxTextWidth(screenW, hasIcon), width,
                       MaxTextLines(screenH, Box.LineHeight()));
  if (Box.Question) {
    Box.Labels = {AnsiToUcs2(MSGBOX_YES), AnsiToUcs2(MSGBOX_NO)};
  } else {
    Box.Labels = {AnsiToUcs2(MSGBOX_OK)};
  }
  TLayoutInput input;
  for (const auto &line : Box.Lines)
    input.LineWidths.push_back(Box.Width(line));
  input.LineHeight = Box.LineHeight();
  for (const auto &label : Box.Labels)
    input.ButtonTextWidths.push_back(Box.Width(label));
  input.HasIcon = hasIcon;
  input.ScreenW = screenW;
  input.ScreenH = screenH;
  Box.Layout = ComputeLayout(input);
  (void)Caption;
}

void CreateWindows(TDialog &Box, Window Owner, const char *Caption, const char *Text) {
  const TLayout &l = Box.Layout;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = Box.Face;
  attributes.border_pixel = Box.Dark;
  attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;
  Box.Win = XCreateWindow(Box.D, Box.Root, l.X, l.Y, static_cast<unsigned>(l.W),
                          static_cast<unsigned>(l.H), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

  // Title: UTF-8 for EWMH window managers, Latin-1 in the classic property.
  const std::u16string caption = AnsiToUcs2(Caption);
  SetLatin1Property(Box, Box.Win, XA_WM_NAME, caption);
  SetLatin1Property(Box, Box.Win, XA_WM_ICON_NAME, caption);
  SetUtf8Property(Box, Box.Win, "_NET_WM_NAME", AnsiToUtf8(Caption));
  SetUtf8Property(Box, Box.Win, "_NET_WM_ICON_NAME", AnsiToUtf8(Caption));
  // The whole message as text, for screen readers and for tests.
  SetUtf8Property(Box, Box.Win, "_VELMAR_MESSAGE", AnsiToUtf8(Text != nullptr ? Text : ""));

  XClassHint classHint{};
  char resName[] = "messagebox";
  char resClass[] = "MessageBox";
  classHint.res_name = resName;
  classHint.res_class = resClass;
  XSetClassHint(Box.D, Box.Win, &classHint);

  // A fixed size: the minimum and the maximum are the size itself.
  XSizeHints *size = XAllocSizeHints();
  if (size != nullptr) {
    size->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    size->x = l.X;
    size->y = l.Y;
    size->width = size->min_width = size->max_width = l.W;
    size->height = size->min_height = size->max_height = l.H;
    XSetWMNormalHints(Box.D, Box.Win, size);
    XFree(size);
  }
  XWMHints *hints = XAllocWMHints();
  if (hints != nullptr) {
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(Box.D, Box.Win, hints);
    XFree(hints);
  }
  // Without an owner the box belongs to the whole application (transient for
  // the root window, as the window-manager conventions read it).
  XSetTransientForHint(Box.D, Box.Win, Owner != 0 ? Owner : Box.Root);
  SetAtomProperty(Box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  SetAtomProperty(Box, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
  long pid = static_cast<long>(::getpid());
  XChangeProperty(Box.D, Box.Win, XInternAtom(Box.D, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char *>(&pid), 1);

  Box.WmProtocols = XInternAtom(Box.D, "WM_PROTOCOLS", False);
  Box.WmDelete = XInternAtom(Box.D, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(Box.D, Box.Win, &Box.WmDelete, 1);

  XSetWindowAttributes buttonAttributes{};
  buttonAttributes.background_pixel = Box.Face;
  buttonAttributes.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
  for (std::size_t i = 0; i < l.Buttons.size(); ++i) {
    const TBox &b = l.Buttons[i];
    const Window button = XCreateWindow(
        Box.D, Box.Win, b.X, b.Y, static_cast<unsigned>(b.W), static_cast<unsigned>(b.H), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &buttonAttributes);
    SetLatin1Property(Box, button, XA_WM_NAME, Box.Labels[i]);
    Box.ButtonWins.push_back(button);
  }
  XMapSubwindows(Box.D, Box.Win);
}

void Line(TDialog &Box, Drawable Where, unsigned long Pixel, int X1, int Y1, int X2, int Y2) {
  XSetForeground(Box.D, Box.Gc, Pixel);
  XDrawLine(Box.D, Where, Box.Gc, X1, Y1, X2, Y2);
}

void DrawIcon(TDialog &Box) {
  const TBox &r = Box.Layout.Icon;
  Display *d = Box.D;
  const Window w = Box.Win;
  GC gc = Box.Gc;
  const int cx = r.X + r.W / 2;
  const int cy = r.Y + r.H / 2;
  const auto disc = [&](unsigned long Pixel) {
    XSetForeground(d, gc, Pixel);
    XFillArc(d, w, gc, r.X, r.Y, static_cast<unsigned>(r.W), static_cast<unsigned>(r.H), 0,
             360 * 64);
    XSetForeground(d, gc, Box.Dark);
    XDrawArc(d, w, gc, r.X, r.Y, static_cast<unsigned>(r.W - 1), static_cast<unsigned>(r.H - 1), 0,
             360 * 64);
  };
  switch (Box.Icon) {
  case TIconKind::NoIcon: return;
  case TIconKind::Error:
    disc(Box.Red);
    XSetForeground(d, gc, Box.Paper);
    XSetLineAttributes(d, gc, 4, LineSolid, CapRound, JoinRound);
    XDrawLine(d, w, gc, cx - 7, cy - 7, cx + 7, cy + 7);
    XDrawLine(d, w, gc, cx - 7, cy + 7, cx + 7, cy - 7);
    break;
  case TIconKind::Question:
    disc(Box.Blue);
    XSetForeground(d, gc, Box.Paper);
    XSetLineAttributes(d, gc, 3, LineSolid, CapRound, JoinRound);
    // The hook of the question mark: an arc over the top, then the stem.
    XDrawArc(d, w, gc, cx - 6, cy - 11, 12, 11, -90 * 64, 270 * 64);
    XDrawLine(d, w, gc, cx, cy, cx, cy + 3);
    XFillArc(d, w, gc, cx - 2, cy + 6, 5, 5, 0, 360 * 64);
    break;
  case TIconKind::Warning: {
    XPoint triangle[3] = {{static_cast<short>(cx), static_cast<short>(r.Y)},
                          {static_cast<short>(r.X + r.W - 1), static_cast<short>(r.Y + r.H - 2)},
                          {static_cast<short>(r.X), static_cast<short>(r.Y + r.H - 2)}};
    XSetForeground(d, gc, Box.Yellow);
    XFillPolygon(d, w, gc, triangle, 3, Convex, CoordModeOrigin);
    XSetForeground(d, gc, Box.Dark);
    XDrawLines(d, w, gc, triangle, 3, CoordModeOrigin);
    XDrawLine(d, w, gc, triangle[2].x, triangle[2].y, triangle[0].x, triangle[0].y);
    XFillRectangle(d, w, gc, cx - 2, r.Y + 10, 4, 11);
    XFillRectangle(d, w, gc, cx - 2, r.Y + 24, 4, 4);
    break;
  }
  case TIconKind::Information:
    disc(Box.Blue);
    XSetForeground(d, gc, Box.Paper);
    XFillRectangle(d, w, gc, cx - 2, cy - 3, 4, 12);
    XFillRectangle(d, w, gc, cx - 2, cy - 10, 4, 4);
    break;
  }
  XSetLineAttributes(d, gc, 0, LineSolid, CapButt, JoinMiter);
}

void DrawMain(TDialog &Box) {
  DrawIcon(Box);
  XSetForeground(Box.D, Box.Gc, Box.Ink);
  int baseline = Box.Layout.TextY + Box.Font->ascent;
  for (const auto &line : Box.Lines) {
    Box.DrawText(Box.Win, Box.Layout.TextX, baseline, line);
    baseline += Box.LineHeight();
  }
}

void DrawButton(TDialog &Box, std::size_t Index) {
  const Window w = Box.ButtonWins[Index];
  const TBox &b = Box.Layout.Buttons[Index];
  const int right = b.W - 1;
  const int bottom = b.H - 1;
  const bool down = Box.Pressed == static_cast<int>(Index) && Box.Armed;
  const bool focused = Box.Focus == static_cast<int>(Index);
  XClearWindow(Box.D, w);
  // The focused button is the default one: Enter answers it. It has a black
  // frame around its bevel, as the default button of a dialog has.
  const int inset = focused ? 1 : 0;
  if (focused) {
    XSetForeground(Box.D, Box.Gc, Box.Dark);
    XDrawRectangle(Box.D, w, Box.Gc, 0, 0, static_cast<unsigned>(right),
                   static_cast<unsigned>(bottom));
  }
  const int l = inset, t = inset, r = right - inset, btm = bottom - inset;
  if (down) {
    XSetForeground(Box.D, Box.Gc, Box.Shadow);
    XDrawRectangle(Box.D, w, Box.Gc, l, t, static_cast<unsigned>(r - l),
                   static_cast<unsigned>(btm - t));
  } else {
    Line(Box, w, Box.Highlight, l, t, r - 1, t);
    Line(Box, w, Box.Highlight, l, t, l, btm - 1);
    Line(Box, w, Box.Dark, l, btm, r, btm);
    Line(Box, w, Box.Dark, r, t, r, btm);
    Line(Box, w, Box.Shadow, l + 1, btm - 1, r - 1, btm - 1);
    Line(Box, w, Box.Shadow, r - 1, t + 1, r - 1, btm - 1);
  }
  const std::u16string &label = Box.Labels[Index];
  const int shift = down ? 1 : 0;
  const int x = (b.W - Box.Width(label)) / 2 + shift;
  const int y = (b.H + Box.Font->ascent - Box.Font->descent) / 2 + shift;
  XSetForeground(Box.D, Box.Gc, Box.Ink);
  Box.DrawText(w, x, y, label);
  if (focused) {
    // The focus mark: a dotted rectangle inside the bevel.
    XSetLineAttributes(Box.D, Box.Gc, 1, LineOnOffDash, CapButt, JoinMiter);
    const char dots[2] = {1, 1};
    XSetDashes(Box.D, Box.Gc, 0, dots, 2);
    XDrawRectangle(Box.D, w, Box.Gc, 4, 4, static_cast<unsigned>(b.W - 9),
                   static_cast<unsigned>(b.H - 9));
    XSetLineAttributes(Box.D, Box.Gc, 0, LineSolid, CapButt, JoinMiter);
  }
}

void DrawButtons(TDialog &Box) {
  for (std::size_t i = 0; i < Box.ButtonWins.size(); ++i)
    DrawButton(Box, i);
}

int ButtonIndex(const TDialog &Box, Window W) {
  for (std::size_t i = 0; i < Box.ButtonWins.size(); ++i)
    if (Box.ButtonWins[i] == W) return static_cast<int>(i);
  return -1;
}

int ButtonAnswer(const TDialog &Box, int Index) {
  if (!Box.Question) return IDOK;
  return Index == 0 ? IDYES : IDNO;
}

// One event; returns the answer, or 0 while the box stays open.
int HandleEvent(TDialog &Box, XEvent &Event) {
  switch (Event.type) {
  case MapNotify:
    // X11: No window manager may be there to give the focus (Xvfb has none), so
    // the box takes it itself once it is visible.
    if (Event.xmap.window == Box.Win) XSetInputFocus(Box.D, Box.Win, RevertToParent, CurrentTime);
    return 0;
  case Expose:
    if (Event.xexpose.count != 0) return 0;
    if (Event.xexpose.window == Box.Win) {
      DrawMain(Box);
    } else if (const int i = ButtonIndex(Box, Event.xexpose.window); i >= 0) {
      DrawButton(Box, static_cast<std::size_t>(i));
    }
    return 0;
  case KeyPress: {
    const KeySym key = XLookupKeysym(&Event.xkey, 0);
    const int before = Box.Focus;
    const int answer = AnswerForKey(VirtualKeyFromKeysym(key), (Event.xkey.state & ShiftMask) != 0,
                                    Box.Question, Box.Focus);
    if (Box.Focus != before) DrawButtons(Box);
    return answer;
  }
  case ButtonPress: {
    const int i = ButtonIndex(Box, Event.xbutton.window);
    if (Event.xbutton.button != Button1 || i < 0) return 0;
    Box.Pressed = i;
    Box.Armed = true;
    Box.Focus = i;
    DrawButtons(Box);
    return 0;
  }
  case ButtonRelease: {
    if (Event.xbutton.button != Button1 || Box.Pressed < 0) return 0;
    const int i = Box.Pressed;
    const TBox &b = Box.Layout.Buttons[static_cast<std::size_t>(i)];
    const bool inside = Event.xbutton.window == Box.ButtonWins[static_cast<std::size_t>(i)] &&
                        Event.xbutton.x >= 0 && Event.xbutton.y >= 0 && Event.xbutton.x < b.W &&
                        Event.xbutton.y < b.H;
    Box.Pressed = -1;
    Box.Armed = false;
    DrawButtons(Box);
    return inside ? ButtonAnswer(Box, i) : 0;
  }
  case EnterNotify:
  case LeaveNotify:
    if (Box.Pressed >= 0 && ButtonIndex(Box, Event.xcrossing.window) == Box.Pressed) {
      Box.Armed = Event.type == EnterNotify;
      DrawButton(Box, static_cast<std::size_t>(Box.Pressed));
    }
    return 0;
  case ClientMessage:
    if (Event.xclient.message_type == Box.WmProtocols &&
        static_cast<Atom>(Event.xclient.data.l[0]) == Box.WmDelete)
      return AnswerForClose(Box.Question);
    return 0;
  case DestroyNotify:
    // Someone else destroyed the box: it counts as closed.
    if (Event.xdestroywindow.window != Box.Win) return 0;
    Box.WinGone = true;
    return AnswerForClose(Box.Question);
  default: return 0;
  }
}

// The X window of the owner's top-level window, 0 when it has none. The box
// is on another connection, but window ids are the server's, so the hint
// names the application's window all the same, once the application's own
// connection has delivered what it still buffers.
Window OwnerWindow(THandle Owner) {
  core::TWindowRecord *record = core::TopLevelOf(core::FindWindow(Owner));
  const x11::TNativeWindow *native = record != nullptr ? x11::NativeOf(*record) : nullptr;
  if (native == nullptr) return 0;
  if (Display *application = x11::Connection()) XSync(application, False);
  return native->Id;
}

// X11: a server started without -noreset resets when its last client leaves,
// and refuses connections while it does. The boxes' connection, once open, is
// kept for the next box, so that a box that closes never leaves the server
// without a client just before the program's own connection opens (the start
// question comes before the window).
struct TBoxConnection {
  Display *D = nullptr;
  bool Lost = false; // the server closed it
};

TBoxConnection &Kept() {
  static TBoxConnection connection;
  return connection;
}

void BoxConnectionLost(Display *, void *) {
  Kept().Lost = true;
}

// The open boxes' connection; null when the server cannot be reached.
Display *BoxConnection() {
  TBoxConnection &kept = Kept();
  if (kept.D != nullptr && kept.Lost) {
    x11::ForgetConnection(kept.D);
    XCloseDisplay(kept.D); // sends nothing on a lost connection, and frees what Xlib holds
    kept = TBoxConnection{};
  }
  if (kept.D == nullptr) {
    kept.D = XOpenDisplay(nullptr);
    if (kept.D != nullptr) x11::KeepGoingAfterConnectionLoss(kept.D, BoxConnectionLost, nullptr);
  }
  return kept.D;
}

// Waits for the box's next event; false when the box must close without one:
// its connection is lost, or a quit signal asks the program to end.
bool NextEvent(TDialog &Box, XEvent &Event) {
  while (!Kept().Lost && QuitSignal() == 0) {
    if (XPending(Box.D) > 0) {
      XNextEvent(Box.D, &Event);
      return true;
    }
    if (Kept().Lost) break;
    pollfd fds[2] = {{ConnectionNumber(Box.D), POLLIN, 0}, {core::QuitSignalFd(), POLLIN, 0}};
    ::poll(fds, 2, -1);
  }
  return false;
}

} // namespace

} // namespace velmar::platform::msgbox

namespace velmar::platform::x11 {

using namespace msgbox;

namespace {

// The box's error handler for as long as the box is up, and the preparation
// of the first GL window (x11_prepare.cpp) inside it: the preparation starts
// once the handler is in place and ends before it goes.
class TBoxScope {
public:
  TBoxScope() {
    PreviousDisplay = DialogDisplay;
    const XErrorHandler previous = XSetErrorHandler(DialogErrorHandler);
    if (previous != DialogErrorHandler) PreviousHandler = previous;
    StartPreparation();
  }
  ~TBoxScope() {
    FinishPreparation();
    DialogDisplay = PreviousDisplay;
    if (PreviousDisplay == nullptr) XSetErrorHandler(PreviousHandler);
  }
  TBoxScope(const TBoxScope &) = delete;
  TBoxScope &operator=(const TBoxScope &) = delete;

private:
  Display *PreviousDisplay = nullptr;
};

} // namespace

bool ShowMessageBox(THandle Owner, const char *Text, const char *Caption, std::uint32_t Type,
                    int &Answer) {
  TBoxScope scope;
  TDialog box;
  box.D = BoxConnection();
  if (box.D == nullptr || !LoadFont(box, Text)) return false;
  DialogDisplay = box.D;

  box.Screen = DefaultScreen(box.D);
  box.Root = RootWindow(box.D, box.Screen);
  const unsigned long black = BlackPixel(box.D, box.Screen);
  const unsigned long white = WhitePixel(box.D, box.Screen);
  box.Face = box.Colour(0xE4E2DE, white);
  box.Highlight = box.Colour(0xFFFFFF, white);
  box.Shadow = box.Colour(0x9A9894, black);
  box.Dark = box.Colour(0x404040, black);
  box.Ink = box.Colour(MSGBOX_TEXT_RGB, black);
  box.Paper = white;
  box.Red = box.Colour(0xD03028, black);
  box.Blue = box.Colour(0x2C5AA8, black);
  box.Yellow = box.Colour(0xF2C230, black);

  Prepare(box, Text, Caption, Type);
  CreateWindows(box, OwnerWindow(Owner), Caption, Text);
  XGCValues values{};
  values.font = box.Font->fid;
  values.foreground = box.Ink;
  values.background = box.Face;
  box.Gc = XCreateGC(box.D, box.Win, GCFont | GCForeground | GCBackground, &values);
  XMapRaised(box.D, box.Win);

  int answer = 0;
  XEvent event;
  while (answer == 0)
    answer = NextEvent(box, event) ? HandleEvent(box, event) : AnswerForClose(box.Question);

  if (!Kept().Lost) {
    XFreeGC(box.D, box.Gc);
    XFreeFont(box.D, box.Font);
    if (!box.WinGone) XDestroyWindow(box.D, box.Win);
    // What is still queued for this box (a key pressed twice) must not answer the next one.
    XSync(box.D, True);
  }
  Answer = answer;
  return true;
}

} // namespace velmar::platform::x11
