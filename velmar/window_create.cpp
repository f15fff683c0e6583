// The one OpenGL window: class, window, pixel format, context, status bar.
#include <cstring>

#include "velmar.h"

namespace velmar {

namespace {

// Caption, system menu and minimize box, but no sizing border or maximize box, so the window keeps
// the size it was given.
constexpr std::uint32_t WINDOWED_STYLE = platform::WS_POPUP | platform::WS_VISIBLE |
                                         platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN |
                                         platform::WS_CAPTION | platform::WS_SYSMENU |
                                         platform::WS_MINIMIZEBOX; // 0x96CA0000
// No caption in full screen: a plain border and the system menu only.
constexpr std::uint32_t FULLSCREEN_STYLE = platform::WS_POPUP | platform::WS_VISIBLE |
                                           platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN |
                                           platform::WS_BORDER | platform::WS_SYSMENU; // 0x96880000
// Pins both combined values, so a change in any platform flag constant stops the build instead of
// silently changing the window's look.
static_assert(WINDOWED_STYLE == 0x96CA0000u && FULLSCREEN_STYLE == 0x96880000u);

// The system cursor of each cursor kind, by kind number.
// clang-format off
constexpr int SYSTEM_CURSORS[17] = {0,
                                    platform::IDC_ARROW,
                                    platform::IDC_IBEAM,
                                    platform::IDC_WAIT,
                                    platform::IDC_CROSS,
                                    platform::IDC_UPARROW,
                                    platform::IDC_SIZE,
                                    0 /* FILECURSOR */,
                                    platform::IDC_SIZENWSE,
                                    platform::IDC_SIZENESW,
                                    platform::IDC_SIZEWE,
                                    platform::IDC_SIZENS,
                                    platform::IDC_SIZEALL,
                                    platform::IDC_NO,
                                    platform::IDC_HAND,
                                    platform::IDC_APPSTARTING,
                                    platform::IDC_HELP};
// clang-format on

} // namespace

bool WindowRegister() {
  platform::TWndClass cls;
  cls.Style = platform::CS_HREDRAW | platform::CS_VREDRAW;
  cls.WndProc = GLWndProc;
  cls.Instance = platform::GetModuleInstance();
  // Only the GENERIC and FILEICON kinds set an icon; any other kind leaves the field as TWndClass
  // declared it.
  if (SetTypeIcon == GENERIC) cls.Icon = platform::LoadIcon(0, platform::IDI_APPLICATION);
  if (SetTypeIcon == FILEICON) cls.Icon = platform::LoadCursorFromFile(IconFile);
  // A file cursor is checked first; otherwise only kinds from ARROW to HELP index the table, so an
  // out-of-range kind sets no cursor rather than reading past the table.
  if (SetTypeCursor == FILECURSOR)
    cls.Cursor = platform::LoadCursorFromFile(CursorFile);
  else if (SetTypeCursor >= ARROW && SetTypeCursor <= HELP)
    cls.Cursor = platform::LoadCursor(0, SYSTEM_CURSORS[SetTypeCursor]);
  cls.Background = platform::GetSysColorBrush(platform::COLOR_BTNFACE);
  cls.ClassName = "GLWindow";
  // The low 16 bits of RegisterClass's result are tested, so a value whose low word is zero counts
  // as a failed registration.
  const bool registered = (platform::RegisterClass(cls) & 0xFFFF) != 0;
  ImageButtonRegister(); // its outcome never makes the registration fail
  return registered;
}

THandle WindowCreate(const char *pcApplicationName) {
  std::uint32_t style = WINDOWED_STYLE;
  // Full screen overwrites the Width and Height globals with the screen size, so the later code
  // that reads them, such as centring the cursor in MouseMoved, uses the screen's size.
  if (FullScreen) {
    Width = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    Height = platform::GetSystemMetrics(platform::SM_CYSCREEN);
    style = FULLSCREEN_STYLE;
  }
  const THandle window = platform::CreateWindowEx(
      0, "GLWindow", pcApplicationName, style, platform::CW_USEDEFAULT, platform::CW_USEDEFAULT,
      Width, Height, 0, 0, platform::GetModuleInstance(), nullptr);
  // On failure the handle 0 is returned without showing anything; CreateOGLWindow checks it.
  if (window != 0) {
    platform::ShowWindow(window, platform::SW_SHOWDEFAULT);
    platform::UpdateWindow(window);
  }
  return window;
}

bool WindowInit(THandle hParent) {
  int error = 0;
  // The device context stays in DCWindow until DeleteOGLWindow releases it.
  DCWindow = platform::GetDC(hParent);
  platform::TPixelFormatDescriptor request{};
  // Bits is cut to 8 bits, so 32 stays 32 but 256 becomes 0; the same count is asked for the
  // colour, alpha, accumulation, depth, stencil and aux buffers.
  const auto bits = static_cast<std::uint8_t>(Bits);
  request.nSize = 40;
  request.nVersion = 1;
  request.dwFlags = static_cast<std::uint32_t>(Pixel_Format_Flags) | 0x1067;
  request.iPixelType = platform::PFD_TYPE_RGBA;
  request.cColorBits = bits;
  request.cAlphaBits = bits;
  request.cAccumBits = bits;
  request.cDepthBits = bits;
  request.cStencilBits = bits;
  request.cAuxBuffers = bits;
  request.iLayerType = 1;
  const int format = platform::ChoosePixelFormat(DCWindow, request);
  // error is never reset, so a failure at either step makes the function return false even if the
  // later step succeeds.
  if (format == 0) error = 1;
  platform::SetPixelFormat(DCWindow, format, request);
  RCWindow = platform::glCreateContext(DCWindow);
  if (RCWindow == 0) error = 2;
  platform::glMakeCurrent(DCWindow, RCWindow);
  return error == 0;
}

THandle CreateStatusBar(THandle Parent) {
  // Zeroing first leaves every byte after the initial status text zero.
  std::memset(FileName, 0, sizeof FileName);
  std::strcpy(FileName, "Percorso file");
  AWnd = platform::CreateStatusWindow(
      static_cast<std::int32_t>(platform::WS_CHILD | platform::WS_VISIBLE), FileName, Parent,
      STATUSBAR_ID);
  if (AWnd != 0) {
    // The parts are bounded by the table's size, whatever the count says.
    const std::int32_t count = MaxStatusItem < 0 ? 0 : MaxStatusItem > 20 ? 20 : MaxStatusItem;
    // Both tables are used from index 1, so &Edges[1] is the start of the right-edge array that
    // SB_SETPARTS reads.
    for (std::int32_t i = 1; i <= count; ++i)
      Edges[i] = StatusItem[i];
    platform::SendMessage(AWnd, platform::SB_SETPARTS, static_cast<platform::TWParam>(count),
                          reinterpret_cast<platform::TLParam>(&Edges[1]));
  }
  return AWnd;
}

bool CreateOGLWindow(const char *AppName, std::int32_t AppWidth, std::int32_t AppHeight,
                     std::int32_t AppBits, bool AppFullScreen) {
  // These globals must be set before registration, creation and pixel-format setup, which all read
  // them.
  Width = AppWidth;
  Height = AppHeight;
  Bits = AppBits;
  FullScreen = AppFullScreen;
  if (!WindowRegister()) ThrowError("Errore di registro per la rispettiva applicazione!");
  HWindow = WindowCreate(AppName);
  if (ShowMenuBar && CreateMenuBar != nullptr) CreateMenuBar();
  // HStatus is what the window procedure repaints on WM_PAINT.
  if (ShowStatusBar) HStatus = CreateStatusBar(HWindow);
  if (HWindow == 0) ThrowError("Impossibile creare la finestra per la rispettiva applicazione!");
  // The message is Windows-1252 text: 0xE8 is the accented e.
  if (!WindowInit(HWindow)) ThrowError("la rispettiva applicazione non \xE8 stata inizilizata!");
  return true;
}

void DeleteOGLWindow() {
  // The context is unbound before it is deleted, and the device context is released before its
  // window is destroyed.
  platform::glMakeCurrent(DCWindow, 0);
  platform::glDeleteContext(RCWindow);
  platform::ReleaseDC(HWindow, DCWindow);
  platform::DestroyWindow(HWindow);
}

} // namespace velmar
