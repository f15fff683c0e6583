// Window classes, windows and the object table of the platform core.
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "backend.h"
#include "core.h"
#include "input.h"

namespace velmar::platform {

namespace core {

namespace {

// The whole core state, reached only through State(); ResetForTesting replaces it with a fresh
// value.
struct TState {
  // FindClass hands out pointers into this map. They stay valid until a reset because std::map
  // entries do not move.
  std::map<std::string, TClassRecord> Classes;
  std::set<THandle> Windows; // every window record in the table, oldest first
  std::map<int, THandle> SystemCursors, SystemIcons, SysColorBrushes, StockObjects;
  std::uint16_t NextAtom = 0xC000;
  std::vector<THandle> Gone; // windows to destroy in the next PeekMessage
};

TState &State() {
  static TState state;
  return state;
}

} // namespace

// Finds a record even when it is marked destroyed; between DestroyTree and ForgetTree the record
// still exists.
TWindowRecord *FindAnyWindow(THandle Window) {
  return Find<TWindowRecord>(Window);
}

TWindowRecord *FindWindow(THandle Window) {
  TWindowRecord *record = FindAnyWindow(Window);
  return record != nullptr && !record->Destroyed ? record : nullptr;
}

void ForEachWindow(const std::function<void(TWindowRecord &)> &Visit) {
  // Visiting may create or destroy windows: walk a copy of the handles.
  const std::vector<THandle> handles(State().Windows.begin(), State().Windows.end());
  for (const THandle handle : handles)
    if (TWindowRecord *record = FindWindow(handle)) Visit(*record);
}

// Returns the first live, visible window in handle order that awaits a paint. Window 0 accepts any
// window; otherwise only that one qualifies.
TWindowRecord *FirstWindowToPaint(THandle Window) {
  for (const THandle handle : State().Windows) {
    TWindowRecord *record = FindWindow(handle);
    if (record != nullptr && (Window == 0 || handle == Window) && record->NeedsPaint &&
        record->Visible)
      return record;
  }
  return nullptr;
}

// Climbs while the parent is live and returns the last live window reached; a missing or destroyed
// parent stops the walk. Null gives null.
TWindowRecord *TopLevelOf(TWindowRecord *Window) {
  while (Window != nullptr && Window->Parent != 0) {
    TWindowRecord *parent = FindWindow(Window->Parent);
    if (parent == nullptr) break;
    Window = parent;
  }
  return Window;
}

// Unknown or destroyed handles are ignored. A handle queued twice is harmless, because its second
// entry finds no live window.
void DestroyLater(THandle Window) {
  if (FindWindow(Window) != nullptr) State().Gone.push_back(Window);
}

void DestroyGoneWindows() {
  if (State().Gone.empty()) return;
  // The list is taken out first, so windows queued during these destructions wait for the next
  // round instead of changing the list being walked.
  const std::vector<THandle> gone = std::exchange(State().Gone, {});
  const std::set<THandle> marked(gone.begin(), gone.end());
  // True when any live ancestor is also queued. Example: with child C and its parent P both
  // queued, C is skipped and goes down when DestroyWindow(P) takes P's tree.
  const auto ancestorGone = [&marked](const TWindowRecord &Window) {
    for (const TWindowRecord *parent = FindWindow(Window.Parent); parent != nullptr;
         parent = FindWindow(parent->Parent))
      if (marked.count(parent->Handle) != 0) return true;
    return false;
  };
  // A window whose ancestor went too is destroyed with it, after it.
  for (const THandle handle : gone)
    if (const TWindowRecord *window = FindWindow(handle);
        window != nullptr && !ancestorGone(*window))
      platform::DestroyWindow(handle);
}

const TClassRecord *FindClass(const std::string &Name) {
  const auto &classes = State().Classes;
  const auto it = classes.find(Name);
  return it == classes.end() ? nullptr : &it->second;
}

// Native windows are torn down through the backend directly, not through DestroyTree, so no
// procedure gets WM_DESTROY here. After that the current context, core state, object table, queue
// and input state are reset in that order.
void ResetForTesting() {
  for (const THandle handle : std::vector<THandle>(State().Windows.begin(), State().Windows.end()))
    if (TWindowRecord *record = FindWindow(handle)) backend::Active().DestroyWindow(*record);
  ReleaseCurrentContext();
  State() = TState{};
  ClearObjects();
  ResetQueueForTesting();
  ResetInputForTesting();
}

namespace {

// Returns the cached handle while the object table still holds it; otherwise adds Object and
// caches the new handle. Example: two LoadCursor(0, IDC_ARROW) calls return the same handle.
THandle SharedObject(std::map<int, THandle> &Cache, int Key, TObject Object) {
  const auto it = Cache.find(Key);
  if (it != Cache.end() && FindObject(it->second) != nullptr) return it->second;
  const THandle handle = AddObject(std::move(Object));
  Cache[Key] = handle;
  return handle;
}

bool KnownSystemCursor(int Id) {
  switch (Id) {
  case IDC_ARROW:
  case IDC_IBEAM:
  case IDC_WAIT:
  case IDC_CROSS:
  case IDC_UPARROW:
  case IDC_SIZE:
  case IDC_SIZENWSE:
  case IDC_SIZENESW:
  case IDC_SIZEWE:
  case IDC_SIZENS:
  case IDC_SIZEALL:
  case IDC_NO:
  case IDC_HAND:
  case IDC_APPSTARTING:
  case IDC_HELP: return true;
  default: return false;
  }
}

// Uses FindAnyWindow so the handle leaves the parent's list even when the parent is marked
// destroyed.
void DetachFromParent(TWindowRecord &Window) {
  if (TWindowRecord *parent = FindAnyWindow(Window.Parent)) {
    auto &children = parent->Children;
    children.erase(std::remove(children.begin(), children.end(), Window.Handle), children.end());
  }
}

// Sends WM_DESTROY to the window and then to each descendant, and marks them
// all dead; their records stay until ForgetTree.
void DestroyTree(TWindowRecord &Window) {
  // The handle is copied first because the procedure called below may destroy windows and free the
  // record behind Window.
  const THandle handle = Window.Handle;
  // Capture and the current context are released before WM_DESTROY, so neither still refers to the
  // window while its procedure runs.
  if (GetCapture() == handle) ReleaseCapture();
  if (CurrentContextWindow() == handle) ReleaseCurrentContext();
  if (Window.Proc != nullptr) Window.Proc(handle, WM_DESTROY, 0, 0);
  // Looked up again: a nested DestroyWindow from the procedure may have freed the record, and then
  // its tree is already gone.
  TWindowRecord *window = FindAnyWindow(handle);
  if (window == nullptr) return;
  // Children get WM_DESTROY after their parent, and the parent is marked dead only after them, so
  // during their messages the parent still counts as live.
  const std::vector<THandle> children = window->Children;
  for (THandle child : children)
    if (TWindowRecord *record = FindWindow(child)) DestroyTree(*record);
  window->Destroyed = true;
  window->Visible = false;
  DropMessagesFor(handle);
  ForgetKeysOf(handle);
}

// Frees the records of a destroyed tree with what each window owns: its
// device context, its shape and its properties.
void ForgetTree(THandle Handle) {
  // Children are freed first, over a copy of the list, and the window's own handle leaves the set
  // and the object table last.
  TWindowRecord *window = FindAnyWindow(Handle);
  if (window == nullptr) return;
  for (const THandle child : std::vector<THandle>(window->Children))
    ForgetTree(child);
  RemoveObject(window->DC);
  RemoveObject(window->Shape);
  State().Windows.erase(Handle);
  RemoveObject(Handle);
}

} // namespace

} // namespace core

using core::FindWindow;
using core::TWindowRecord;

// ---- Classes ------------------------------------------------------------------

std::uint16_t RegisterClassEx(const TWndClassEx &Class) {
  // A null or empty name, a missing procedure or a name already registered returns 0 and changes
  // nothing.
  if (Class.ClassName == nullptr || Class.ClassName[0] == '\0' || Class.WndProc == nullptr)
    return 0;
  auto &classes = core::State().Classes;
  if (classes.count(Class.ClassName) != 0) return 0;
  core::TClassRecord record;
  record.Name = Class.ClassName;
  record.MenuName = Class.MenuName != nullptr ? Class.MenuName : "";
  record.Class = Class;
  record.Atom = core::State().NextAtom++;
  // The stored copy's name pointers are repointed at strings the record owns, so they no longer
  // refer to the caller's buffers; a null MenuName stays null.
  auto &stored = classes.emplace(record.Name, std::move(record)).first->second;
  stored.Class.ClassName = stored.Name.c_str();
  stored.Class.MenuName = Class.MenuName != nullptr ? stored.MenuName.c_str() : nullptr;
  return stored.Atom;
}

std::uint16_t RegisterClass(const TWndClass &Class) {
  TWndClassEx ex;
  ex.Size = 48;
  ex.Style = Class.Style;
  ex.WndProc = Class.WndProc;
  ex.ClsExtra = Class.ClsExtra;
  ex.WndExtra = Class.WndExtra;
  ex.Instance = Class.Instance;
  ex.Icon = Class.Icon;
  ex.Cursor = Class.Cursor;
  ex.Background = Class.Background;
  ex.MenuName = Class.MenuName;
  ex.ClassName = Class.ClassName;
  return RegisterClassEx(ex);
}

bool GetClassInfoEx(THandle /*Instance*/, const char *ClassName, TWndClassEx &Class) {
  if (ClassName == nullptr) return false;
  const core::TClassRecord *record = core::FindClass(ClassName);
  if (record == nullptr) return false;
  Class = record->Class;
  return true;
}

THandle GetModuleInstance() {
  return 0x400000;
}

// ---- Cursors, icons, brushes -----------------------------------------------------

THandle LoadCursor(THandle /*Instance*/, int Id) {
  if (!core::KnownSystemCursor(Id)) return 0;
  core::TCursor cursor;
  cursor.SystemId = Id;
  return core::SharedObject(core::State().SystemCursors, Id, cursor);
}

THandle LoadIcon(THandle /*Instance*/, int Id) {
  if (Id != IDI_APPLICATION) return 0;
  core::TIcon icon;
  icon.SystemId = Id;
  return core::SharedObject(core::State().SystemIcons, Id, icon);
}

THandle LoadCursorFromFile(const char *FileName) {
  if (FileName == nullptr || FileName[0] == '\0') return 0;
  core::TCursor cursor;
  cursor.FileName = FileName;
  // A file cursor becomes an object only if ReadCursorImage succeeds. It is not cached, so each
  // call makes a new handle.
  return core::ReadCursorImage(cursor) ? core::AddObject(std::move(cursor)) : 0;
}

THandle GetSysColorBrush(int Index) {
  // The classic face colour of buttons and bars, the only one the library uses.
  const std::uint32_t colour = Index == COLOR_BTNFACE ? 0x00F0F0F0 : 0x00FFFFFF;
  core::TBrush brush;
  brush.Colour = colour;
  // Cached per Index, so every index other than COLOR_BTNFACE gets its own white brush handle.
  return core::SharedObject(core::State().SysColorBrushes, Index, brush);
}

THandle GetStockObject(int Index) {
  core::TBrush brush;
  // NULL_BRUSH gets NO_COLOUR; every other index gives a white brush, cached per index.
  brush.Colour = Index == NULL_BRUSH ? core::NO_COLOUR : 0x00FFFFFF;
  return core::SharedObject(core::State().StockObjects, Index, brush);
}

int GetSystemMetrics(int Index) {
  if (Index == SM_CXSCREEN) return backend::Active().ScreenWidth();
  if (Index == SM_CYSCREEN) return backend::Active().ScreenHeight();
  return 0;
}

// ---- Windows -------------------------------------------------------------------------

THandle CreateWindowEx(std::uint32_t ExStyle, const char *ClassName, const char *WindowName,
                       std::uint32_t Style, std::int32_t X, std::int32_t Y, std::int32_t W,
                       std::int32_t H, THandle Parent, THandle Menu, THandle /*Instance*/,
                       void * /*Param*/) {
  if (ClassName == nullptr) return 0;
  const core::TClassRecord *cls = core::FindClass(ClassName);
  if (cls == nullptr) return 0;
  // A given parent must be live; without a parent, only windows lacking WS_CHILD are created.
  TWindowRecord *parent = nullptr;
  if (Parent != 0) {
    parent = FindWindow(Parent);
    if (parent == nullptr) return 0;
  } else if ((Style & WS_CHILD) != 0) {
    return 0; // a child needs a parent
  }

  TWindowRecord window;
  window.ClassName = cls->Name;
  window.Proc = cls->Class.WndProc;
  window.Parent = Parent;
  window.Style = Style;
  window.ExStyle = ExStyle;
  window.Title = WindowName != nullptr ? WindowName : "";
  window.Cursor = cls->Class.Cursor;
  window.Icon = cls->Class.Icon;
  window.Background = cls->Class.Background;
  // Menu serves as the control id only for windows with a parent; top-level windows get id 0.
  window.Id = parent != nullptr ? static_cast<std::int32_t>(Menu) : 0;
  // Pop-up windows at the default place go to the screen's top-left corner.
  window.Rect.Left = X == CW_USEDEFAULT ? 0 : X;
  window.Rect.Top = Y == CW_USEDEFAULT ? 0 : Y;
  // A negative width or height becomes 0. Example: X 10 and W -5 give Left 10 and Right 10.
  window.Rect.Right = window.Rect.Left + std::max(W == CW_USEDEFAULT ? 0 : W, 0);
  window.Rect.Bottom = window.Rect.Top + std::max(H == CW_USEDEFAULT ? 0 : H, 0);
  // Set while WM_CREATE runs and cleared once creation succeeds.
  window.Creating = true;

  const THandle handle = core::AddObject(std::move(window));
  // The stored record is fetched after AddObject because the local one was moved into the table.
  TWindowRecord *created = core::FindAnyWindow(handle);
  created->Handle = handle;
  // On failure the object is removed before the handle has entered the window set or the parent's
  // child list.
  if (!backend::Active().CreateWindow(*created)) {
    core::RemoveObject(handle);
    return 0;
  }
  // The window joins the set and its parent's children before WM_CREATE, so its procedure can
  // already be found through them.
  core::State().Windows.insert(handle);
  if (parent != nullptr) parent->Children.push_back(handle);

  const TLResult reply = created->Proc(handle, WM_CREATE, 0, 0);
  // Looked up again because the procedure may have destroyed the window. A reply of -1 or a
  // destroyed record makes creation return 0, destroying the window first if it is still live.
  TWindowRecord *live = core::FindAnyWindow(handle);
  if (reply == -1 || live == nullptr || live->Destroyed) {
    if (live != nullptr && !live->Destroyed) DestroyWindow(handle);
    return 0;
  }
  live->Creating = false;
  if (Parent == 0) core::InstallQuitSignals();
  // WS_VISIBLE takes effect through ShowWindow after creation, which also marks the window for
  // painting.
  if ((Style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
  return handle;
}

bool DestroyWindow(THandle Window) {
  // Order matters: WM_DESTROY goes to the whole tree, then the backend drops the native window,
  // the handle leaves its parent's list, and the records are freed.
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  core::DestroyTree(*window);
  window = core::FindAnyWindow(Window);
  if (window == nullptr) return true; // already forgotten by a nested destruction
  backend::Active().DestroyWindow(*window);
  core::DetachFromParent(*window);
  core::ForgetTree(Window);
  return true;
}

bool IsWindow(THandle Window) {
  return FindWindow(Window) != nullptr;
}

bool ShowWindow(THandle Window, int Command) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  // Returns the visibility before the call; any command other than SW_HIDE shows the window.
  const bool wasVisible = window->Visible;
  const bool show = Command != SW_HIDE;
  window->Visible = show;
  if (show) {
    window->Style |= WS_VISIBLE;
    window->NeedsPaint = true;
  } else {
    window->Style &= ~WS_VISIBLE;
  }
  backend::Active().ShowWindow(*window, show);
  return wasVisible;
}

bool UpdateWindow(THandle Window) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  // WM_PAINT is sent straight to the procedure, not queued, and only when a paint is pending and
  // the window is visible.
  if (window->NeedsPaint && window->Visible) window->Proc(Window, WM_PAINT, 0, 0);
  return true;
}

bool InvalidateRect(THandle Window, const TRect * /*Rect*/, bool /*Erase*/) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  // The rectangle and the erase flag are ignored; the whole window is marked for painting.
  window->NeedsPaint = true;
  return true;
}

bool MoveWindow(THandle Window, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                bool Repaint) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  // A child's coordinates are relative to its parent, as GetWindowRect expects, and negative sizes
  // become 0. Repaint only marks the window and sends no WM_PAINT.
  window->Rect = {X, Y, X + std::max(W, 0), Y + std::max(H, 0)};
  backend::Active().MoveWindow(*window);
  if (Repaint) window->NeedsPaint = true;
  return true;
}

bool GetWindowRect(THandle Window, TRect &Rect) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  Rect = window->Rect;
  // A child's rectangle is kept relative to its parent; report it on the screen.
  for (TWindowRecord *parent = FindWindow(window->Parent); parent != nullptr;
       parent = FindWindow(parent->Parent)) {
    // Example: a child at (5, 7) in a top-level window at (100, 200) reports Left 105 and Top 207.
    Rect.Left += parent->Rect.Left;
    Rect.Right += parent->Rect.Left;
    Rect.Top += parent->Rect.Top;
    Rect.Bottom += parent->Rect.Top;
  }
  return true;
}

bool GetClientRect(THandle Window, TRect &Rect) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return false;
  // The client area is the full window size at origin 0, with nothing taken off for a frame.
  // Example: Rect (10, 20, 110, 70) gives (0, 0, 100, 50).
  Rect = {0, 0, window->Rect.Right - window->Rect.Left, window->Rect.Bottom - window->Rect.Top};
  return true;
}

THandle GetParent(THandle Window) {
  TWindowRecord *window = FindWindow(Window);
  return window == nullptr ? 0 : window->Parent;
}

std::int32_t GetDlgCtrlID(THandle Window) {
  TWindowRecord *window = FindWindow(Window);
  return window == nullptr ? 0 : window->Id;
}

const char *GetWindowText(THandle Window) {
  TWindowRecord *window = FindWindow(Window);
  // The pointer refers to the record's own string, so it lasts only until the title changes or the
  // record is freed.
  return window == nullptr ? "" : window->Title.c_str();
}

const char *GetClassName(THandle Window) {
  TWindowRecord *window = FindWindow(Window);
  return window == nullptr ? "" : window->ClassName.c_str();
}

bool HaveDisplay() {
  return backend::Active().Available();
}

// ---- Window properties -------------------------------------------------------------

bool SetProp(THandle Window, const char *Name, THandle Value) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr || Name == nullptr) return false;
  window->Props[Name] = Value;
  return true;
}

THandle GetProp(THandle Window, const char *Name) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr || Name == nullptr) return 0;
  const auto it = window->Props.find(Name);
  // A missing property and a stored 0 both read as 0.
  return it != window->Props.end() ? it->second : 0;
}

THandle RemoveProp(THandle Window, const char *Name) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr || Name == nullptr) return 0;
  const auto it = window->Props.find(Name);
  if (it == window->Props.end()) return 0;
  const THandle value = it->second;
  window->Props.erase(it);
  return value;
}

// ---- Painting ----------------------------------------------------------------------

THandle BeginPaint(THandle Window, TPaintStruct &Paint) {
  TWindowRecord *window = FindWindow(Window);
  // Paint is cleared before the lookup, so its fields are zero when the window is unknown.
  Paint = TPaintStruct{};
  if (window == nullptr) return 0;
  // Clearing NeedsPaint takes the window out of FirstWindowToPaint's results until it is
  // invalidated again.
  window->NeedsPaint = false;
  GetClientRect(Window, Paint.Paint);
  Paint.DC = GetDC(Window);
  return Paint.DC;
}

bool EndPaint(THandle Window, const TPaintStruct & /*Paint*/) {
  return FindWindow(Window) != nullptr;
}

} // namespace velmar::platform
