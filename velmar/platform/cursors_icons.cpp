// Cursor and icon objects: read from files at load time, made into X cursors
// and window icons when a window of the class appears.
#include <X11/Xlib.h>

#include <cstdio>

#include "cursor_file.h"
#include "x11_cursors.h"
#include "x11_internal.h"

namespace platform {

namespace core {

bool ReadCursorImage(TObject &Object) {
  auto image = std::make_shared<TCursorImage>();
  std::string error;
  if (!ReadCursorFileFromPath(Object.FileName.c_str(), *image, error)) {
    std::fprintf(stderr, "%s: %s\n", Object.FileName.c_str(), error.c_str());
    return false;
  }
  Object.Image = std::move(image);
  return true;
}

} // namespace core

namespace x11 {

void ApplyClassCursorAndIcon(Display *Dpy, const core::TWindowRecord &Window) {
  if (const core::TObject *cursor = core::FindObject(Window.Cursor)) {
    ::Cursor xcursor = None;
    if (cursor->Image != nullptr)
      xcursor = CreateImageCursor(Dpy, *cursor->Image);
    else if (cursor->SystemId != 0)
      xcursor = CreateSystemCursor(Dpy, cursor->SystemId);
    if (xcursor != None) {
      XDefineCursor(Dpy, Window.Native, xcursor);
      XFreeCursor(Dpy, xcursor); // the window keeps its own reference
    }
  }
  if (Window.Parent != 0) return;
  // An icon is either the default picture or one read with the cursor-file loader.
  if (const core::TObject *icon = core::FindObject(Window.Icon)) {
    if (icon->Image != nullptr)
      SetWindowIcon(Dpy, Window.Native, *icon->Image);
    else if (icon->SystemId == IDI_APPLICATION)
      SetWindowIcon(Dpy, Window.Native, DefaultApplicationIcon(48));
  }
}

} // namespace x11

} // namespace platform
