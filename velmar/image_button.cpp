// Image buttons: child windows of the class "IMAGEBUTTON" that show a normal,
// hover or pressed picture, are cut to the shape of the normal picture and
// post WM_COMMAND to their parent when clicked.
#include "platform/pictures.h"
#include "velmar.h"

namespace velmar {

std::string BmpType;

namespace {

using platform::TLParam;
using platform::TLResult;
using platform::TWParam;

constexpr const char *NormalBmp = "NORMALBITMAP";
constexpr const char *HoverBmp = "HOVERBITMAP";
constexpr const char *PressBmp = "PRESSBITMAP";
constexpr const char *HoverMode = "HOVERMODEBYTE";
constexpr const char *ButtonRgn = "HOVERBUTTONREGION";
constexpr std::uint32_t SHAPE_KEY = 0x00FF00FF; // magenta
constexpr std::uint8_t SHAPE_TOLERANCE = 1;

// The picture file of a state: BmpType, the state's letter, ".BMP". Every
// button reads the same names; a program tells its buttons apart by setting
// BmpType before it creates each one.
std::string PictureName(const char *Letter) {
  return BmpType + Letter + ".BMP";
}

// A memory device context holding the picture with its palette realized.
// A picture that cannot be read leaves the context empty (a 1 x 1 stock
// bitmap), so the button draws nothing for that state.
THandle PictureContext(const char *Letter, THandle &Bitmap) {
  THandle palette = 0;
  Bitmap = LoadBMPFromFile(PictureName(Letter), palette);
  const THandle dc = platform::CreateCompatibleDC(0);
  if (Bitmap != 0) platform::SelectObject(dc, Bitmap);
  if (palette != 0) {
    platform::SelectPalette(dc, palette, false);
    platform::RealizePalette(dc);
  }
  return dc;
}

// Deletes a state's context together with the picture and palette it holds,
// which the button owns.
void DeletePictureContext(THandle DC) {
  const THandle bitmap = platform::GetCurrentObject(DC, platform::OBJ_BITMAP);
  const THandle palette = platform::GetCurrentObject(DC, platform::OBJ_PAL);
  platform::DeleteObject(DC);
  platform::DeleteObject(bitmap); // the stock bitmap of an empty context stays
  platform::DeleteObject(palette);
}

// A new region equal to Region (an empty one joined with it), or 0.
THandle CopyRegion(THandle Region) {
  const platform::TRgnDataHeader empty;
  const THandle copy = platform::ExtCreateRegion(nullptr, sizeof empty, &empty);
  if (copy != 0 &&
      platform::CombineRgn(copy, Region, copy, platform::RGN_OR) == platform::RGN_ERROR) {
    platform::DeleteObject(copy);
    return 0;
  }
  return copy;
}

void SetState(THandle Wnd, std::uint32_t State) {
  platform::SetProp(Wnd, HoverMode, State);
}

TLResult OnCreate(THandle Wnd) {
  THandle normal = 0, unused = 0;
  const THandle normalDC = PictureContext("N", normal);
  platform::TBitmap picture;
  platform::TRect button, parent;
  platform::GetWindowRect(Wnd, button);
  platform::GetWindowRect(platform::GetParent(Wnd), parent);
  // Without its normal picture the button keeps the size it was created with.
  if (!platform::GetObject(normal, picture)) {
    picture.bmWidth = button.Right - button.Left;
    picture.bmHeight = button.Bottom - button.Top;
  }
  platform::MoveWindow(Wnd, button.Left - parent.Left - 3, button.Top - parent.Top - 19,
                       picture.bmWidth, picture.bmHeight, false);
  platform::SetProp(Wnd, NormalBmp, normalDC);
  platform::SetProp(Wnd, HoverBmp, PictureContext("H", unused));
  platform::SetProp(Wnd, PressBmp, PictureContext("P", unused));
  SetState(Wnd, 1);

  const THandle shape = BitmapToRegion(PictureName("N"), SHAPE_KEY, SHAPE_TOLERANCE);
  if (shape == 0) return 0;
  // The hover test takes a copy of the shape, which equals a second build from
  // the same file; the window owns the shape itself from here on.
  const THandle hoverTest = CopyRegion(shape);
  platform::SetWindowRgn(Wnd, shape, false);
  platform::SetProp(Wnd, ButtonRgn, hoverTest);
  return 0;
}

TLResult OnDestroy(THandle Wnd) {
  platform::RemoveProp(Wnd, HoverMode);
  if (const THandle region = platform::GetProp(Wnd, ButtonRgn)) platform::DeleteObject(region);
  platform::RemoveProp(Wnd, ButtonRgn);
  for (const char *name : {PressBmp, HoverBmp, NormalBmp}) {
    if (const THandle dc = platform::GetProp(Wnd, name)) DeletePictureContext(dc);
    platform::RemoveProp(Wnd, name);
  }
  return 0;
}

TLResult OnPaint(THandle Wnd) {
  platform::TRect rect;
  platform::GetWindowRect(Wnd, rect);
  THandle dc = 0;
  switch (platform::GetProp(Wnd, HoverMode)) {
  case 1: dc = platform::GetProp(Wnd, NormalBmp); break;
  case 2: dc = platform::GetProp(Wnd, HoverBmp); break;
  case 3: dc = platform::GetProp(Wnd, PressBmp); break;
  default: break;
  }
  // The paint request is settled even when there is nothing to draw, so that
  // it does not come back at once.
  platform::TPaintStruct paint;
  platform::BeginPaint(Wnd, paint);
  if (dc != 0)
    platform::BitBlt(paint.DC, 0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top, dc, 0, 0,
                     platform::SRCCOPY);
  platform::EndPaint(Wnd, paint);
  return 0;
}

TLResult OnMouseMove(THandle Wnd, TWParam WParam, TLParam LParam) {
  const THandle region = platform::GetProp(Wnd, ButtonRgn);
  const THandle state = platform::GetProp(Wnd, HoverMode);
  if (region == 0 || state == 0) return 0;
  const auto packed = static_cast<std::uint32_t>(LParam);
  const auto x = static_cast<std::int32_t>(packed & 0xFFFF), // unsigned halves
      y = static_cast<std::int32_t>(packed >> 16);
  if (platform::PtInRegion(region, x, y)) {
    if (state == 1) {
      const bool held = (WParam & (platform::MK_LBUTTON | platform::MK_RBUTTON)) != 0;
      SetState(Wnd, held ? 3 : 2);
      platform::SetCapture(Wnd);
      platform::InvalidateRect(Wnd, nullptr, false);
    }
  } else {
    SetState(Wnd, 1);
    platform::ReleaseCapture();
    platform::InvalidateRect(Wnd, nullptr, false);
  }
  return 0;
}

} // namespace

TLResult HoverButtonHandler(THandle Wnd, std::uint32_t iMsg, TWParam wParam, TLParam lParam) {
  switch (iMsg) {
  case platform::WM_CREATE: return OnCreate(Wnd);
  case platform::WM_DESTROY: return OnDestroy(Wnd);
  case platform::WM_PAINT: return OnPaint(Wnd);
  case platform::WM_MOUSEMOVE: return OnMouseMove(Wnd, wParam, lParam);
  case platform::WM_LBUTTONDOWN:
    platform::SetCapture(Wnd);
    SetState(Wnd, 3);
    platform::InvalidateRect(Wnd, nullptr, false);
    return 0;
  case platform::WM_LBUTTONUP:
    if (platform::GetProp(Wnd, HoverMode) == 3)
      platform::PostMessage(platform::GetParent(Wnd), platform::WM_COMMAND,
                            static_cast<std::uint32_t>(platform::GetDlgCtrlID(Wnd)), 0);
    SetState(Wnd, 1);
    platform::ReleaseCapture();
    platform::InvalidateRect(Wnd, nullptr, false);
    return 0;
  default: return platform::DefWindowProc(Wnd, iMsg, wParam, lParam);
  }
}

bool ImageButtonRegister() {
  // WindowClassEx holds the class record as the registry gives it back.
  if (platform::GetClassInfoEx(0, "IMAGEBUTTON", WindowClassEx)) return true;
  platform::TWndClassEx cls;
  cls.Size = 48;
  cls.Style = 0; // a double click arrives as two press-and-release pairs
  cls.WndProc = HoverButtonHandler;
  cls.Instance = platform::GetModuleInstance();
  cls.Icon = platform::LoadIcon(0, platform::IDI_APPLICATION);
  cls.Cursor = platform::LoadCursor(0, platform::IDC_ARROW);
  cls.Background = platform::GetStockObject(platform::NULL_BRUSH);
  cls.ClassName = "IMAGEBUTTON";
  cls.IconSm = platform::LoadIcon(0, platform::IDI_APPLICATION);
  const bool registered = platform::RegisterClassEx(cls) != 0;
  platform::GetClassInfoEx(0, "IMAGEBUTTON", WindowClassEx);
  return registered;
}

} // namespace velmar
