// The platform layer: the window-system services that the Velmar library is
// written against (message boxes, window classes and windows, the thread's
// message queue, mouse capture, the GL surface, cursors and icons, the status
// bar, run-time libraries), provided on Linux over Xlib, GLX and XShape.
//
// The message numbers, virtual-key codes, styles and record layouts keep the
// values that programs written for this library already use. Everything runs
// on the one thread that creates the windows; nothing here is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks the routines and variables that the libraries' shared builds export;
// every other name stays inside its library.
#if defined(__GNUC__)
#define VELMAR_API __attribute__((visibility("default")))
#else
#define VELMAR_API
#endif

namespace velmar::platform {

// ---- Handles and records ----------------------------------------------------

using THandle = std::uintptr_t; // window, device context, GL context, cursor, icon, brush,
                                // library; 0 means none
using TWParam = std::uintptr_t;
using TLParam = std::intptr_t;
using TLResult = std::intptr_t;
using TWndProc = TLResult (*)(THandle Window, std::uint32_t Message, TWParam WParam,
                              TLParam LParam);

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

// One queued message.
struct TMsg {
  THandle Window = 0;
  std::uint32_t Message = 0;
  TWParam WParam = 0;
  TLParam LParam = 0;
  std::uint32_t Time = 0; // milliseconds, as the server stamps input
  TPoint Pt;              // pointer position in screen coordinates when it was queued
};

// Window class record.
struct TWndClass {
  std::uint32_t Style = 0;
  TWndProc WndProc = nullptr;
  std::int32_t ClsExtra = 0;
  std::int32_t WndExtra = 0;
  THandle Instance = 0;
  THandle Icon = 0;
  THandle Cursor = 0;
  THandle Background = 0;
  const char *MenuName = nullptr;
  const char *ClassName = nullptr;
};

// Extended window class record: the same with its own size and a small icon.
struct TWndClassEx {
  std::uint32_t Size = 0;
  std::uint32_t Style = 0;
  TWndProc WndProc = nullptr;
  std::int32_t ClsExtra = 0;
  std::int32_t WndExtra = 0;
  THandle Instance = 0;
  THandle Icon = 0;
  THandle Cursor = 0;
  THandle Background = 0;
  const char *MenuName = nullptr;
  const char *ClassName = nullptr;
  THandle IconSm = 0;
};

// Pixel-format request and description (the classic 40-byte layout).
struct TPixelFormatDescriptor {
  std::uint16_t nSize = 0;
  std::uint16_t nVersion = 0;
  std::uint32_t dwFlags = 0;
  std::uint8_t iPixelType = 0;
  std::uint8_t cColorBits = 0;
  std::uint8_t cRedBits = 0, cRedShift = 0;
  std::uint8_t cGreenBits = 0, cGreenShift = 0;
  std::uint8_t cBlueBits = 0, cBlueShift = 0;
  std::uint8_t cAlphaBits = 0, cAlphaShift = 0;
  std::uint8_t cAccumBits = 0;
  std::uint8_t cAccumRedBits = 0, cAccumGreenBits = 0, cAccumBlueBits = 0, cAccumAlphaBits = 0;
  std::uint8_t cDepthBits = 0;
  std::uint8_t cStencilBits = 0;
  std::uint8_t cAuxBuffers = 0;
  std::uint8_t iLayerType = 0;
  std::uint8_t bReserved = 0;
  std::uint32_t dwLayerMask = 0;
  std::uint32_t dwVisibleMask = 0;
  std::uint32_t dwDamageMask = 0;
};
static_assert(sizeof(TPixelFormatDescriptor) == 40, "pixel-format record must be 40 bytes");

struct TPaintStruct {
  THandle DC = 0;
  bool Erase = false;
  TRect Paint;
};

// ---- Message numbers --------------------------------------------------------

constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t WM_USER = 0x0400;

// Status-bar messages.
constexpr std::uint32_t SB_SETTEXT = WM_USER + 1;  // wParam part, lParam text
constexpr std::uint32_t SB_GETTEXT = WM_USER + 2;  // wParam part, lParam buffer; length
constexpr std::uint32_t SB_SETPARTS = WM_USER + 4; // wParam count, lParam int32_t edges
constexpr std::uint32_t SB_GETPARTS = WM_USER + 6; // wParam room, lParam int32_t edges; count

// System commands.
constexpr TWParam SC_CLOSE = 0xF060;
constexpr TWParam SC_SCREENSAVE = 0xF140;
constexpr TWParam SC_MONITORPOWER = 0xF170;

// Mouse-message key flags (wParam of the mouse messages).
constexpr TWParam MK_LBUTTON = 0x0001;
constexpr TWParam MK_RBUTTON = 0x0002;
constexpr TWParam MK_SHIFT = 0x0004;
constexpr TWParam MK_CONTROL = 0x0008;
constexpr TWParam MK_MBUTTON = 0x0010;

// PeekMessage options.
constexpr std::uint32_t PM_NOREMOVE = 0x0000;
constexpr std::uint32_t PM_REMOVE = 0x0001;

// ---- Virtual-key codes ------------------------------------------------------

constexpr std::uint32_t VK_LBUTTON = 0x01;
constexpr std::uint32_t VK_RBUTTON = 0x02;
constexpr std::uint32_t VK_MBUTTON = 0x04;
constexpr std::uint32_t VK_BACK = 0x08;
constexpr std::uint32_t VK_TAB = 0x09;
constexpr std::uint32_t VK_CLEAR = 0x0C;
constexpr std::uint32_t VK_RETURN = 0x0D;
constexpr std::uint32_t VK_SHIFT = 0x10;
constexpr std::uint32_t VK_CONTROL = 0x11;
constexpr std::uint32_t VK_MENU = 0x12;
constexpr std::uint32_t VK_PAUSE = 0x13;
constexpr std::uint32_t VK_CAPITAL = 0x14;
constexpr std::uint32_t VK_ESCAPE = 0x1B;
constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;
constexpr std::uint32_t VK_NEXT = 0x22;
constexpr std::uint32_t VK_END = 0x23;
constexpr std::uint32_t VK_HOME = 0x24;
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
constexpr std::uint32_t VK_PRINT = 0x2A;
constexpr std::uint32_t VK_SNAPSHOT = 0x2C;
constexpr std::uint32_t VK_INSERT = 0x2D;
constexpr std::uint32_t VK_DELETE = 0x2E;
constexpr std::uint32_t VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr std::uint32_t VK_LWIN = 0x5B;
constexpr std::uint32_t VK_RWIN = 0x5C;
constexpr std::uint32_t VK_APPS = 0x5D;
constexpr std::uint32_t VK_NUMPAD0 = 0x60; // ..VK_NUMPAD9 = 0x69
constexpr std::uint32_t VK_MULTIPLY = 0x6A;
constexpr std::uint32_t VK_ADD = 0x6B;
constexpr std::uint32_t VK_SEPARATOR = 0x6C;
constexpr std::uint32_t VK_SUBTRACT = 0x6D;
constexpr std::uint32_t VK_DECIMAL = 0x6E;
constexpr std::uint32_t VK_DIVIDE = 0x6F;
constexpr std::uint32_t VK_F1 = 0x70; // ..VK_F24 = 0x87
constexpr std::uint32_t VK_NUMLOCK = 0x90;
constexpr std::uint32_t VK_SCROLL = 0x91;
constexpr std::uint32_t VK_LSHIFT = 0xA0;
constexpr std::uint32_t VK_RSHIFT = 0xA1;
constexpr std::uint32_t VK_LCONTROL = 0xA2;
constexpr std::uint32_t VK_RCONTROL = 0xA3;
constexpr std::uint32_t VK_LMENU = 0xA4;
constexpr std::uint32_t VK_RMENU = 0xA5;
constexpr std::uint32_t VK_OEM_1 = 0xBA;      // ;:
constexpr std::uint32_t VK_OEM_PLUS = 0xBB;   // =+
constexpr std::uint32_t VK_OEM_COMMA = 0xBC;  // ,<
constexpr std::uint32_t VK_OEM_MINUS = 0xBD;  // -_
constexpr std::uint32_t VK_OEM_PERIOD = 0xBE; // .>
constexpr std::uint32_t VK_OEM_2 = 0xBF;      // /?
constexpr std::uint32_t VK_OEM_3 = 0xC0;      // `~
constexpr std::uint32_t VK_OEM_4 = 0xDB;      // [{
constexpr std::uint32_t VK_OEM_5 = 0xDC;      // \|
constexpr std::uint32_t VK_OEM_6 = 0xDD;      // ]}
constexpr std::uint32_t VK_OEM_7 = 0xDE;      // '"
constexpr std::uint32_t VK_OEM_102 = 0xE2;    // <> on ISO keyboards

// ---- Styles and selectors ---------------------------------------------------

constexpr std::uint32_t CS_VREDRAW = 0x0001;
constexpr std::uint32_t CS_HREDRAW = 0x0002;

constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;

constexpr std::int32_t CW_USEDEFAULT = static_cast<std::int32_t>(0x80000000);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr int COLOR_BTNFACE = 15;
constexpr int NULL_BRUSH = 5;

// Message boxes.
constexpr std::uint32_t MB_OK = 0x00;
constexpr std::uint32_t MB_YESNO = 0x04;
constexpr std::uint32_t MB_ICONERROR = 0x10;
constexpr std::uint32_t MB_ICONQUESTION = 0x20;
constexpr std::uint32_t MB_ICONWARNING = 0x30;
constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// System cursors and icons (the identifiers of the standard set).
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZE = 32640;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
constexpr int IDC_HELP = 32651;
constexpr int IDI_APPLICATION = 32512;

// Pixel-format flags and types.
constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr std::uint32_t PFD_STEREO = 0x00000002;
constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr std::uint32_t PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr std::uint32_t PFD_GENERIC_FORMAT = 0x00000040;
constexpr std::uint32_t PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr std::uint8_t PFD_TYPE_RGBA = 0;
constexpr std::uint8_t PFD_TYPE_COLORINDEX = 1;

// ---- Message box ------------------------------------------------------------
// Modal box with Text under the title Caption; Type selects the buttons (MB_OK or
// MB_YESNO) and an icon. Returns IDOK, IDYES or IDNO. Texts are Windows-1252.
// With no display it writes to standard error, and asks a question on the
// terminal when standard input is one (any answer but yes is No).
VELMAR_API int MessageBox(THandle Owner, const char *Text, const char *Caption, std::uint32_t Type);

// ---- Window classes and windows ---------------------------------------------
// Registers a class; returns its atom, 0 when the name is taken or missing.
VELMAR_API std::uint16_t RegisterClass(const TWndClass &Class);
VELMAR_API std::uint16_t RegisterClassEx(const TWndClassEx &Class);
// Fills Class for a registered name; false when there is no such class.
VELMAR_API bool GetClassInfoEx(THandle Instance, const char *ClassName, TWndClassEx &Class);
// The program's module instance (a nonzero token).
VELMAR_API THandle GetModuleInstance();

// The system cursor or icon with the given identifier (Instance 0), or 0.
VELMAR_API THandle LoadCursor(THandle Instance, int Id);
VELMAR_API THandle LoadIcon(THandle Instance, int Id);
// A cursor or icon read from a .cur or .ico file; 0 when it cannot be read.
VELMAR_API THandle LoadCursorFromFile(const char *FileName);
VELMAR_API THandle GetSysColorBrush(int Index);
VELMAR_API THandle GetStockObject(int Index);
// Screen width (SM_CXSCREEN) or height (SM_CYSCREEN) in pixels; 0 without display.
VELMAR_API int GetSystemMetrics(int Index);

// Creates a window of a registered class. The class's procedure receives
// WM_CREATE before this returns; a -1 reply from it aborts creation. Returns 0
// on failure (no class, no display for a top-level window, a dead parent).
// A top-level window of size W x H has a client area of W x H: the window
// manager's frame, if any, lies outside it. CW_USEDEFAULT for X or Y places a
// pop-up window at (0, 0). For a child window Menu is its control identifier.
VELMAR_API THandle CreateWindowEx(std::uint32_t ExStyle, const char *ClassName,
                                  const char *WindowName, std::uint32_t Style, std::int32_t X,
                                  std::int32_t Y, std::int32_t W, std::int32_t H, THandle Parent,
                                  THandle Menu, THandle Instance, void *Param);
// WM_DESTROY reaches the window and then each descendant; afterwards the handle
// is dead and every operation on it does nothing. False for a dead handle.
VELMAR_API bool DestroyWindow(THandle Window);
VELMAR_API bool IsWindow(THandle Window);
VELMAR_API bool ShowWindow(THandle Window, int Command);
// Sends WM_PAINT at once when the window has something to repaint.
VELMAR_API bool UpdateWindow(THandle Window);
VELMAR_API bool InvalidateRect(THandle Window, const TRect *Rect, bool Erase);
VELMAR_API bool MoveWindow(THandle Window, std::int32_t X, std::int32_t Y, std::int32_t W,
                           std::int32_t H, bool Repaint);
// Window rectangle in screen coordinates; client rectangle from (0, 0).
VELMAR_API bool GetWindowRect(THandle Window, TRect &Rect);
VELMAR_API bool GetClientRect(THandle Window, TRect &Rect);
VELMAR_API THandle GetParent(THandle Window);
VELMAR_API std::int32_t GetDlgCtrlID(THandle Window);
// The title as given (Windows-1252), or "" for a dead handle.
VELMAR_API const char *GetWindowText(THandle Window);
// The window's class name, or "" for a dead handle.
VELMAR_API const char *GetClassName(THandle Window);

// ---- Status bar -------------------------------------------------------------
// A child status window along the bottom of Parent showing Text in its first part.
VELMAR_API THandle CreateStatusWindow(std::int32_t Style, const char *Text, THandle Parent,
                                      std::uint32_t Id);

// ---- Messages ---------------------------------------------------------------
// Looks for a message for this thread (Window 0 = any window or the thread itself;
// Min = Max = 0 = any number) without waiting; takes it out with PM_REMOVE.
// Pending window-system events are taken into the queue first. A paint
// message comes only when nothing else waits.
VELMAR_API bool PeekMessage(TMsg &Msg, THandle Window, std::uint32_t Min, std::uint32_t Max,
                            std::uint32_t Remove);
// Takes the next message out, waiting when none is there; false for WM_QUIT.
VELMAR_API bool GetMessage(TMsg &Msg, THandle Window, std::uint32_t Min, std::uint32_t Max);
// A key-down with a character queues a WM_CHAR for it; true when one was queued.
VELMAR_API bool TranslateMessage(const TMsg &Msg);
// Calls the procedure of the message's window; thread messages go nowhere.
VELMAR_API TLResult DispatchMessage(const TMsg &Msg);
// Calls the window's procedure at once and returns its reply; 0 for a dead window.
VELMAR_API TLResult SendMessage(THandle Window, std::uint32_t Message, TWParam WParam,
                                TLParam LParam);
// Queues a message for the window (0: for the thread); false for a dead window.
VELMAR_API bool PostMessage(THandle Window, std::uint32_t Message, TWParam WParam, TLParam LParam);
VELMAR_API void PostQuitMessage(int ExitCode);
// The default handling: WM_CLOSE destroys the window, the right button's
// release brings WM_CONTEXTMENU, WM_PAINT validates, all else replies 0.
VELMAR_API TLResult DefWindowProc(THandle Window, std::uint32_t Message, TWParam WParam,
                                  TLParam LParam);

// The signal (SIGHUP, SIGINT or SIGTERM) that asked the program to end, 0 when none
// came. Once the first top-level window exists, these signals no longer end
// the process at once: each top-level window gets WM_CLOSE, as from its close
// button, so the program ends in its own order. A second signal of the same
// kind ends the process at once.
VELMAR_API int QuitSignal();
// Whether the connection to the window system was lost while the program ran
// (the server went away, or another client killed the connection). Every
// window ended with it as if destroyed; the program can no longer show
// anything and should end with a failure status.
VELMAR_API bool WindowSystemLost();

// ---- Pointer ----------------------------------------------------------------
// All pointer input goes to Window until ReleaseCapture; returns the previous
// capture window.
VELMAR_API THandle SetCapture(THandle Window);
VELMAR_API bool ReleaseCapture();
VELMAR_API THandle GetCapture();
VELMAR_API bool GetCursorPos(TPoint &Point);
VELMAR_API bool SetCursorPos(std::int32_t X, std::int32_t Y);
// The top-level window that has the keyboard focus, or 0.
VELMAR_API THandle GetForegroundWindow();

// ---- Painting ---------------------------------------------------------------
VELMAR_API THandle BeginPaint(THandle Window, TPaintStruct &Paint);
VELMAR_API bool EndPaint(THandle Window, const TPaintStruct &Paint);

// ---- OpenGL surface ---------------------------------------------------------
// The window's device context (one per window, the same on every call).
VELMAR_API THandle GetDC(THandle Window);
VELMAR_API int ReleaseDC(THandle Window, THandle DC);
// The pixel format (1-based) closest to the request that can draw to the DC's
// window: double-buffered RGBA with depth when asked, the rest as near as the
// driver has. 0 when no such format exists.
VELMAR_API int ChoosePixelFormat(THandle DC, const TPixelFormatDescriptor &Request);
VELMAR_API bool SetPixelFormat(THandle DC, int Format, const TPixelFormatDescriptor &Request);
// What the format really has; returns the number of formats, 0 for a bad DC.
VELMAR_API int DescribePixelFormat(THandle DC, int Format, TPixelFormatDescriptor &Description);
VELMAR_API THandle glCreateContext(THandle DC);
// Makes the context current on this thread for the DC's window (Context 0:
// none current). A dead window leaves no context current.
VELMAR_API bool glMakeCurrent(THandle DC, THandle Context);
VELMAR_API bool glDeleteContext(THandle Context);
// Presents the back buffer; does nothing for a window that is gone.
VELMAR_API bool SwapBuffers(THandle DC);

// ---- Run-time libraries -----------------------------------------------------
VELMAR_API THandle LoadLibrary(const char *FileName);
VELMAR_API void *GetProcAddress(THandle Library, const char *Name);
VELMAR_API bool FreeLibrary(THandle Library);
// Names a library the program will load, by the variable that holds its file
// name (read when the time comes, so the program may still change it). The
// platform loads it ahead when it has time to spare (while the first message
// box waits for its answer); LoadLibrary then finds it in memory. A library
// loaded ahead stays loaded; nothing else about it changes.
VELMAR_API void LoadLibraryAhead(const char *const *FileName);
// Loads the libraries named to LoadLibraryAhead that it has not loaded yet.
// The one routine here that may run on another thread, while the thread
// that named them waits.
VELMAR_API void LoadLibrariesAhead();

// ---- Connection -------------------------------------------------------------
// Whether a display can be reached (opened on first use from $DISPLAY).
VELMAR_API bool HaveDisplay();

} // namespace velmar::platform
