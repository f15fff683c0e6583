// Cursor and icon objects read from files at load time; the backend turns
// them into the window system's cursors and icons when a window appears.
#include "core.h"
#include "cursor_file.h"
#include "report.h"

namespace velmar::platform::core {

bool ReadCursorImage(TCursorPicture &Picture) {
  auto image = std::make_shared<TCursorImage>();
  std::string error;
  if (!ReadCursorFileFromPath(Picture.FileName.c_str(), *image, error)) {
    Report("%s: %s", Picture.FileName.c_str(), error.c_str());
    return false;
  }
  Picture.Image = std::move(image);
  return true;
}

} // namespace velmar::platform::core
