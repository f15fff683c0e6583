// The message pump of the frame loop and the key queries.
#include "velmar.h"

namespace velmar {

void SetGLMsg() {
  using namespace velmar::platform;
  if (!PeekMessage(Msg_, 0, 0, 0, PM_NOREMOVE)) return;
  // The quit message is taken out and dropped like any other: the frame loop
  // ends on Active instead.
  GetMessage(Msg_, 0, 0, 0);
  TranslateMessage(Msg_);
  DispatchMessage(Msg_);
}

bool SetGLKey(std::int32_t Key) {
  // Codes outside the table are never held.
  if (Key < 0 || Key > 500) return false;
  return SetKey[Key] != 0;
}

bool SetGLKey(std::uint32_t Key) {
  return Key <= 500 && SetKey[Key] != 0;
}

bool SetGLKey(char Key) {
  return SetKey[static_cast<unsigned char>(Key)] != 0;
}

} // namespace velmar
