// The backend contract's driver for the headless backend: input and the
// window manager's doings injected, what it shows read from its memory.
#pragma once

#include "backend_contract.h"

namespace testsupport {

class THeadlessDriver final : public TBackendDriver {
public:
  void Key(std::uint32_t VirtualKey, bool Down) override;
  void MovePointer(std::int32_t ScreenX, std::int32_t ScreenY) override;
  void Button(int Which, bool Down) override;
  void FocusElsewhere() override;
  void FocusTo(velmar::platform::THandle Window) override;
  void Close(velmar::platform::THandle Window) override;
  void Destroy(velmar::platform::THandle Window) override;
  void Resize(velmar::platform::THandle Window, std::int32_t W, std::int32_t H) override;
  void Uncover(velmar::platform::THandle Window) override;
  bool Viewable(velmar::platform::THandle Window) override;
  velmar::platform::TRect Placement(velmar::platform::THandle Window) override;
  std::vector<velmar::platform::TRect> Shape(velmar::platform::THandle Window, bool Input) override;
  std::uint32_t Pixel(velmar::platform::THandle Window, std::int32_t X, std::int32_t Y) override;
  velmar::platform::TPoint Pointer() override;
  void Settle() override {} // injected events wait in the backend for the next pump
  bool ShowsMessageBoxes() override { return false; }
  bool AnswerMessageBox(const char *) override { return false; }
};

} // namespace testsupport
