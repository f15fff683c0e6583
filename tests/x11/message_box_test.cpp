// The message box's X dialog on a real server: each box runs in a child
// process and is answered from here with real keys and clicks (XTEST); the
// window's properties and pixels are read back from the server.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "msgbox_screen.h"
#include "x11_probe.h"
#include "platform/platform.h"
#include "platform/message_box_layout.h"
#include "platform/x11_message_box.h"

using namespace velmar::platform;
using namespace testsupport;

namespace {

// The question text shared by the key, click, close and error tests; it is passed to the child as
// the box's body.
const std::string QUESTION = "Settare lo schermo intero?  ";
// Body of the "error" picture case, which expects its \xE8 byte, read as Windows-1252, to be drawn
// as the glyph U+00E8.
const std::string FAILURE = "la rispettiva applicazione non \xE8 stata inizilizata!";

// Each test gets its own server connection in D and runs at most one box in a child process
// tracked by Child; TearDown reaps that child before closing the connection.
class MessageBoxX11 : public testing::Test {
protected:
  void SetUp() override {
    D = OpenDisplay();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // display.
    ASSERT_NE(D, nullptr) << "these tests need an X server ($DISPLAY)";
  }
  void TearDown() override {
    // This runs before the display is closed, so a test that stopped before answering its box
    // still reaps the child.
    if (Child.Pid > 0) FinishBox(Child, 0.5); // kills a box that is still up
    // D stays null when OpenDisplay failed, and XCloseDisplay is only called on a real connection.
    if (D != nullptr) XCloseDisplay(D);
  }
  // Shows a box in a child and waits until it has the keyboard focus.
  Window Show(const std::string &Text, const std::string &CaptionUtf8, std::uint32_t Type) {
    // The child must exist before the wait, since the wait looks for a window that the child
    // creates.
    Child = StartBox(Text, CaptionUtf8, Type);
    // Returns 0 when no focused window with this title appears; callers assert non-zero before
    // sending input.
    return WaitForFocusedBox(D, CaptionUtf8);
  }
  Display *D = nullptr;
  TBoxChild Child;
};

// ---- Keys -------------------------------------------------------------------------------

struct TKey {
  // A keysym from X11/keysym.h, sent to the server as a real key press.
  unsigned long Sym;
  // Held down with the key; the ShiftS case checks that an upper-case S answers like s.
  bool Shift;
};

// Keys are pressed in order, and Answer is the single value the child must report.
struct TKeysCase {
  const char *Name;
  std::uint32_t Type;
  std::vector<TKey> Keys;
  int Answer;
};
// A case prints as its name, so the test names that list it stay the same
// from build to build.
void PrintTo(const TKeysCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

// Combines the fixture's display and child handling with a TKeysCase parameter.
class MessageBoxKeysX11 : public MessageBoxX11, public testing::WithParamInterface<TKeysCase> {};

TEST_P(MessageBoxKeysX11, KeysAnswer) {
  const TKeysCase &c = GetParam();
  const Window box = Show(QUESTION, "Video!", c.Type);
  ASSERT_NE(box, 0u) << "the box never took the keyboard focus";
  for (const TKey &k : c.Keys)
    PressKey(D, k.Sym, k.Shift);
  // FinishBox yields the child's exit code and the answers it returned; exit code 0 tells a normal
  // return apart from a crash or hang.
  const TChildResult r = FinishBox(Child);
  ASSERT_EQ(r.ExitCode, 0) << "the box's process failed or hung";
  EXPECT_EQ(r.Answers, (std::vector<int>{c.Answer}));
}

// A question box: two buttons, Yes on the left and No on the right.
constexpr std::uint32_t ASK = MB_YESNO | MB_ICONQUESTION;
// A one-button OK box.
constexpr std::uint32_t TELL = MB_OK | MB_ICONERROR;

// Return answers the focused default (Yes). S and Y answer Yes; N and Escape answer No. Tab moves
// the focus to No, so Tab then Return gives IDNO, while Right then Left returns it to Yes. An
// unbound x changes nothing, so the following n still answers. In an OK box, Return, Escape and
// Space all give IDOK.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeysX11,
    testing::Values(TKeysCase{"Enter", ASK, {{XK_Return, false}}, IDYES},
                    TKeysCase{"S", ASK, {{XK_s, false}}, IDYES},
                    TKeysCase{"ShiftS", ASK, {{XK_s, true}}, IDYES},
                    TKeysCase{"Y", ASK, {{XK_y, false}}, IDYES},
                    TKeysCase{"N", ASK, {{XK_n, false}}, IDNO},
                    TKeysCase{"Escape", ASK, {{XK_Escape, false}}, IDNO},
                    TKeysCase{"TabEnter", ASK, {{XK_Tab, false}, {XK_Return, false}}, IDNO},
                    TKeysCase{"RightLeftEnter",
                              ASK,
                              {{XK_Right, false}, {XK_Left, false}, {XK_Return, false}},
                              IDYES},
                    TKeysCase{"UnboundKeyThenN", ASK, {{XK_x, false}, {XK_n, false}}, IDNO},
                    TKeysCase{"OkEnter", TELL, {{XK_Return, false}}, IDOK},
                    TKeysCase{"OkEscape", TELL, {{XK_Escape, false}}, IDOK},
                    TKeysCase{"OkSpace", MB_OK, {{XK_space, false}}, IDOK}),
    testing::PrintToStringParamName());

// ---- Mouse ----------------------------------------------------------------------------------

struct TClickCase {
  // Cases are named explicitly so the generated test names stay stable.
  const char *Name;
  std::uint32_t Type;
  // Index into the buttons as ChildrenLeftToRight orders them.
  std::size_t Button; // from the left
  // Compared byte for byte with the button window's WM_NAME.
  std::string Label;  // the button's name, Windows-1252
  int Answer;
};
void PrintTo(const TClickCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxClickX11 : public MessageBoxX11, public testing::WithParamInterface<TClickCase> {};

TEST_P(MessageBoxClickX11, ClickOnButtonAnswers) {
  const TClickCase &c = GetParam();
  const Window box = Show(QUESTION, "Video!", c.Type);
  ASSERT_NE(box, 0u);
  const std::vector<Window> buttons = ChildrenLeftToRight(D, box);
  // Question boxes have two child windows and others have one; only after this check is c.Button
  // known to be in range.
  ASSERT_EQ(buttons.size(), msgbox::IsQuestion(c.Type) ? 2u : 1u);
  // Checking the label first proves the click lands on the intended button, not just on the index.
  EXPECT_EQ(ReadBytes(D, buttons[c.Button], "WM_NAME"), c.Label);
  ClickCentreOf(D, buttons[c.Button]);
  const TChildResult r = FinishBox(Child);
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Answers, (std::vector<int>{c.Answer}));
}

// The Yes label "S\xEC" is raw Windows-1252, which is what WM_NAME holds.
INSTANTIATE_TEST_SUITE_P(Buttons, MessageBoxClickX11,
                         testing::Values(TClickCase{"Yes", ASK, 0, "S\xEC", IDYES},
                                         TClickCase{"No", ASK, 1, "No", IDNO},
                                         TClickCase{"Ok", TELL, 0, "OK", IDOK}),
                         testing::PrintToStringParamName());

// A press on Yes followed by a release away from it must not answer, as with a cancelled click.
TEST_F(MessageBoxX11, ReleaseOutsideTheButtonDoesNotAnswer) {
  const Window box = Show(QUESTION, "Video!", ASK);
  ASSERT_NE(box, 0u);
  const std::vector<Window> buttons = ChildrenLeftToRight(D, box);
  ASSERT_EQ(buttons.size(), 2u);
  const TRootRect yes = RootRectOf(D, buttons[0]);
  MovePointer(D, yes.X + yes.W / 2, yes.Y + yes.H / 2);
  PressButton(D, true);
  MovePointer(D, 5, 5); // off the button and off the box
  PressButton(D, false);
  // Had the release answered, it would have been Sì; N must be what answers.
  PressKey(D, XK_n);
  // Only the later N may produce an answer, so a single IDNO shows the release gave none.
  const TChildResult r = FinishBox(Child);
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Answers, (std::vector<int>{IDNO}));
}

// ---- Window-manager side ----------------------------------------------------------------------

TEST_F(MessageBoxX11, DialogHintsFixedSizeAndCentred) {
  // Checks what a window manager reads: title, window type, modal state, close protocol, transient
  // owner and fixed size.
  const Window box = Show(QUESTION, "Video!", ASK);
  ASSERT_NE(box, 0u);
  Atom type = 0;
  // The title appears twice: UTF-8 in _NET_WM_NAME and as a STRING in WM_NAME.
  EXPECT_EQ(ReadBytes(D, box, "_NET_WM_NAME", &type), "Video!");
  EXPECT_EQ(type, XInternAtom(D, "UTF8_STRING", False));
  EXPECT_EQ(ReadBytes(D, box, "WM_NAME", &type), "Video!");
  EXPECT_EQ(type, XA_STRING);
  EXPECT_EQ(ReadAtoms(D, box, "_NET_WM_WINDOW_TYPE"),
            (std::vector<Atom>{XInternAtom(D, "_NET_WM_WINDOW_TYPE_DIALOG", False)}));
  EXPECT_EQ(ReadAtoms(D, box, "_NET_WM_STATE"),
            (std::vector<Atom>{XInternAtom(D, "_NET_WM_STATE_MODAL", False)}));
  // Listing WM_DELETE_WINDOW is what lets the frame's close button reach the box instead of
  // killing its client.
  EXPECT_EQ(ReadAtoms(D, box, "WM_PROTOCOLS"),
            (std::vector<Atom>{XInternAtom(D, "WM_DELETE_WINDOW", False)}));
  Window transient = 0;
  EXPECT_NE(XGetTransientForHint(D, box, &transient), 0);
  // Shown with no owner, the box is transient for the root window.
  EXPECT_EQ(transient, DefaultRootWindow(D)); // no owner: the whole application's

  const TRootRect r = RootRectOf(D, box);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(D, box, &hints, &supplied), 0);
  // Equal minimum and maximum sizes tell the window manager that the box cannot be resized.
  ASSERT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(hints.min_width, r.W);
  EXPECT_EQ(hints.max_width, r.W);
  EXPECT_EQ(hints.min_height, r.H);
  EXPECT_EQ(hints.max_height, r.H);
  const int screenW = DisplayWidth(D, DefaultScreen(D));
  const int screenH = DisplayHeight(D, DefaultScreen(D));
  // Integer halving of odd sizes leaves up to one pixel of slack: a 301-wide box at x 361 on a
  // 1024-wide screen gives 361 + 150 - 512 = -1.
  EXPECT_LE(std::abs(r.X + r.W / 2 - screenW / 2), 1);
  EXPECT_LE(std::abs(r.Y + r.H / 2 - screenH / 2), 1);
  // Escape both ends the box and checks that it still answers after the property reads.
  PressKey(D, XK_Escape);
  EXPECT_EQ(FinishBox(Child).Answers, (std::vector<int>{IDNO}));
}

// Caption is the Windows-1252 input; Utf8 is the title as _NET_WM_NAME spells it and what the
// focus wait matches; Latin1 is the WM_NAME bytes.
struct TTitleCase {
  const char *Name;
  std::string Caption; // Windows-1252
  std::string Utf8, Latin1;
};
void PrintTo(const TTitleCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxTitleX11 : public MessageBoxX11, public testing::WithParamInterface<TTitleCase> {};

TEST_P(MessageBoxTitleX11, TitleInBothProperties) {
  const TTitleCase &c = GetParam();
  // StartBox is called directly instead of Show, because the wait has to match the UTF-8 title,
  // not the raw caption.
  Child = StartBox("testo", c.Caption, MB_OK);
  const Window box = WaitForFocusedBox(D, c.Utf8);
  ASSERT_NE(box, 0u) << "no focused window titled " << c.Utf8;
  EXPECT_EQ(ReadBytes(D, box, "WM_NAME"), c.Latin1);
  PressKey(D, XK_Return);
  EXPECT_EQ(FinishBox(Child).Answers, (std::vector<int>{IDOK}));
}

// In the Euro case, \x80 has no Latin-1 form, so it becomes "?" in WM_NAME while _NET_WM_NAME
// carries the UTF-8 euro sign.
INSTANTIATE_TEST_SUITE_P(
    Titles, MessageBoxTitleX11,
    testing::Values(TTitleCase{"Plain", "Error", "Error", "Error"},
                    TTitleCase{"Accent", "Perch\xE9 no", "Perch\xC3\xA9 no", "Perch\xE9 no"},
                    TTitleCase{"Euro", "Costo \x80", "Costo \xE2\x82\xAC", "Costo ?"}),
    testing::PrintToStringParamName());

struct TCloseCase {
  const char *Name;
  std::uint32_t Type;
  int Answer;
};
void PrintTo(const TCloseCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxCloseX11 : public MessageBoxX11, public testing::WithParamInterface<TCloseCase> {};

TEST_P(MessageBoxCloseX11, CloseButtonAnswers) {
  const TCloseCase &c = GetParam();
  const Window box = Show(QUESTION, "Video!", c.Type);
  ASSERT_NE(box, 0u);
  // A second client plays the window manager, so the close request does not come from this
  // connection.
  testsupport::TXProbe windowManager; // sends what a frame's close button sends
  ASSERT_TRUE(windowManager.Ok());
  windowManager.Close(box);
  const TChildResult r = FinishBox(Child);
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Answers, (std::vector<int>{c.Answer}));
}

// Closing a question box answers No; closing an OK box answers OK.
INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxCloseX11,
                         testing::Values(TCloseCase{"Question", ASK, IDNO},
                                         TCloseCase{"Ok", TELL, IDOK}),
                         testing::PrintToStringParamName());

TEST_F(MessageBoxX11, TransientForTheOwnersTopLevelWindow) {
  // The child builds a visible top-level window with a child window inside it and passes the inner
  // one as the box's owner.
  Child = StartChild([] {
    TWndClass wc;
    wc.WndProc = DefWindowProc;
    wc.ClassName = "MsgBoxOwner";
    RegisterClass(wc);
    const THandle owner = CreateWindowEx(0, "MsgBoxOwner", "Proprietario", WS_POPUP | WS_VISIBLE, 0,
                                         0, 200, 100, 0, 0, GetModuleInstance(), nullptr);
    const THandle child = CreateWindowEx(0, "MsgBoxOwner", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                                         owner, 1, GetModuleInstance(), nullptr);
    // If either window fails, the child returns no answers, so the final expectation fails instead
    // of waiting for a box.
    if (owner == 0 || child == 0) return std::vector<int>{};
    return std::vector<int>{MessageBox(child, "testo", "Figlio", MB_OK)};
  });
  const Window box = WaitForFocusedBox(D, "Figlio");
  ASSERT_NE(box, 0u);
  Window transient = 0;
  ASSERT_NE(XGetTransientForHint(D, box, &transient), 0);
  // Printing the transient window and the root tells the no-owner case apart from a wrong window.
  EXPECT_EQ(ReadBytes(D, transient, "WM_NAME"), "Proprietario")
      << "transient for " << transient << ", root " << DefaultRootWindow(D);
  PressKey(D, XK_Return);
  EXPECT_EQ(FinishBox(Child).Answers, (std::vector<int>{IDOK}));
}

// ---- Errors -------------------------------------------------------------------------------------

TEST_F(MessageBoxX11, ErrorsOnItsConnectionDoNotEndTheProcess) {
  const Window box = Show(QUESTION, "Video!", ASK);
  ASSERT_NE(box, 0u);
  const std::vector<Window> buttons = ChildrenLeftToRight(D, box);
  ASSERT_EQ(buttons.size(), 2u);
  // Another client destroys the "No" button; moving the focus makes the box
  // draw into it, which the server answers with errors.
  XDestroyWindow(D, buttons[1]);
  // XSync makes the destruction reach the server before any key is sent.
  XSync(D, False);
  // Two Tabs move the focus onto the missing button and past it; each focus change redraws, and
  // the server answers with errors that the box must survive.
  PressKey(D, XK_Tab);
  PressKey(D, XK_Tab);
  PressKey(D, XK_n);
  const TChildResult r = FinishBox(Child);
  ASSERT_EQ(r.ExitCode, 0) << "the box's process ended on an X error";
  EXPECT_EQ(r.Answers, (std::vector<int>{IDNO}));
}

// The box is destroyed from outside with no key or click; a question box then reports IDNO, as if
// closed.
TEST_F(MessageBoxX11, DestroyedByAnotherClientCountsAsClosed) {
  const Window box = Show(QUESTION, "Video!", ASK);
  ASSERT_NE(box, 0u);
  XDestroyWindow(D, box);
  XSync(D, False);
  const TChildResult r = FinishBox(Child);
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Answers, (std::vector<int>{IDNO}));
}

// Does nothing; its address only serves as a marker to recognise afterwards.
int MarkerHandler(Display *, XErrorEvent *) {
  return 0;
}

TEST_F(MessageBoxX11, ApplicationErrorHandlerIsKept) {
  Child = StartChild([] {
    XSetErrorHandler(MarkerHandler);
    const int answer = MessageBox(0, "testo", "Gestore", MB_OK);
    // XSetErrorHandler returns the handler it replaces, so this reads back whatever was installed
    // once the box returned.
    const bool kept = XSetErrorHandler(nullptr) == MarkerHandler;
    return std::vector<int>{answer, kept ? 1 : 0};
  });
  ASSERT_NE(WaitForFocusedBox(D, "Gestore"), 0u);
  PressKey(D, XK_Return);
  EXPECT_EQ(FinishBox(Child).Answers, (std::vector<int>{IDOK, 1}));
}

// The first box of a program that has no window yet does the work its GL
// window will need while it waits: after the answer the GL driver is in the
// process and the libraries named to LoadLibraryAhead are loaded, where
// before the box neither was.
bool GlDriverMapped() {
  // Scans this process's own memory map; any mapped file whose name contains "_dri.so" counts as
  // the GL driver.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("_dri.so") != std::string::npos) return true;
  return false;
}

TEST_F(MessageBoxX11, TheFirstBoxLoadsTheGlDriverAndTheLibrariesNamedAhead) {
  Child = StartChild([] {
    // A static local lets the capture-free lambda use it, and its address given to
    // LoadLibraryAhead stays valid for the whole process.
    static const char *library = "libopenal.so.1";
    // With RTLD_NOLOAD, dlopen only reports whether the library is already loaded and never loads
    // it.
    const auto loaded = [] { return ::dlopen(library, RTLD_NOW | RTLD_NOLOAD) != nullptr; };
    LoadLibraryAhead(&library);
    // Taken after LoadLibraryAhead but before the box, so that call by itself must load nothing.
    const bool before = GlDriverMapped() || loaded();
    const int answer = MessageBox(0, "testo", "Preparazione", MB_OK);
    return std::vector<int>{answer, before, GlDriverMapped(), loaded()};
  });
  ASSERT_NE(WaitForFocusedBox(D, "Preparazione"), 0u);
  PressKey(D, XK_Return);
  // Expected: OK answered, nothing loaded before the box, and both the driver and the library
  // present after it.
  EXPECT_EQ(FinishBox(Child).Answers, (std::vector<int>{IDOK, false, true, true}));
}

// ---- Pixels
// ---------------------------------------------------------------------------------------

struct TPictureCase {
  const char *Name;
  std::string Caption, Text;
  std::uint32_t Type;
  // The glyph looked for on screen; ò is used as the character that neither box shows.
  char16_t Accented; // a character the box shows
  unsigned long AnswerKey;
  int Answer;
};
void PrintTo(const TPictureCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class MessageBoxPictureX11 : public MessageBoxX11,
                             public testing::WithParamInterface<TPictureCase> {};

TEST_P(MessageBoxPictureX11, DrawsAccentedTextAndSavesScreenshot) {
  const TPictureCase &c = GetParam();
  const Window box = Show(c.Text, c.Caption, c.Type);
  ASSERT_NE(box, 0u);
  // Glyphs are rendered with the box's own font, so the search matches exactly the pixels the box
  // would draw.
  const TGlyph accented = RenderGlyph(D, x11::MSGBOX_FONT, c.Accented);
  // A negative control: if the search found this absent glyph too, a positive match would prove
  // nothing.
  const TGlyph absent = RenderGlyph(D, x11::MSGBOX_FONT, u'\u00F2'); // ò, in neither box
  // A zero width means the server could not render with the font.
  ASSERT_GT(accented.W, 0) << "the server lacks the box's font";
  const unsigned long ink = BlackPixel(D, DefaultScreen(D));
  // The box draws on its first expose, shortly after it takes the focus.
  TScreenPart part;
  bool found = false;
  // Polls up to 100 times, 50 ms apart (about five seconds), while waiting for the box's first
  // expose to paint.
  for (int tries = 0; tries < 100 && !found; ++tries) {
    part = GrabRoot(D, RootRectOf(D, box));
    found = ContainsGlyph(part, accented, ink);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(found) << "the accented character is not on screen as the font draws it";
  EXPECT_FALSE(ContainsGlyph(part, absent, ink));
  std::size_t inkPixels = 0;
  // Counts pixels that exactly equal the screen's black, the ink colour.
  for (const unsigned long p : part.Pixels)
    inkPixels += p == ink;
  EXPECT_GT(inkPixels, 200u) << "the text area is nearly empty";

  const std::string png = std::string(AUDIO3D_BINARY_DIR) + "/msgbox_" + c.Name + ".png";
  ASSERT_TRUE(SaveScreenshot(png));
  struct stat info {};
  ASSERT_EQ(::stat(png.c_str(), &info), 0);
  // A PNG larger than 1000 bytes rules out an empty or blank capture.
  EXPECT_GT(info.st_size, 1000);
  std::printf("screenshot: %s\n", png.c_str());

  PressKey(D, c.AnswerKey);
  EXPECT_EQ(FinishBox(Child).Answers, (std::vector<int>{c.Answer}));
}

// The euro case puts \x80 in the body and expects it drawn as U+20AC.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxPictureX11,
    testing::Values(TPictureCase{"error", "Error", FAILURE, TELL, u'\u00E8', XK_Return, IDOK},
                    TPictureCase{"question", "Video!", QUESTION, ASK, u'\u00EC', XK_s, IDYES},
                    // A character of Windows-1252 that Latin-1 lacks.
                    TPictureCase{"euro", "Costo", "Costa 10 \x80, pi\xF9 o meno.", TELL, u'\u20AC',
                                 XK_Return, IDOK}),
    testing::PrintToStringParamName());

} // namespace
