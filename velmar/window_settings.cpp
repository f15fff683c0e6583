// Cursor and icon choice for the window class, recorded before the window exists.
#include "velmar.h"

namespace velmar {

void OGLWindowSetting(std::int32_t TypeCursor, const char *CurFile, std::int32_t TypeIcon,
                      const char *IcoFile) {
  if (MouseFree) platform::SetCursorPos(Width / 2, Height / 2);
  // The texts are kept by reference: the caller keeps them alive until the
  // window class has been registered.
  SetTypeCursor = TypeCursor;
  CursorFile = CurFile;
  SetTypeIcon = TypeIcon;
  IconFile = IcoFile;
}

} // namespace velmar
