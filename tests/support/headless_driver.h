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
  void FocusTo(platform::THandle Window) override;
  void Close(platform::THandle Window) override;
  void Destroy(platform::THandle Window) override;
  void Resize(platform::THandle Window, std::int32_t W, std::int32_t H) override;
  void Uncover(platform::THandle Window) override;
  bool Viewable(platform::THandle Window) override;
  platform::TRect Placement(platform::THandle Window) override;
  std::vector<platform::TRect> Shape(platform::THandle Window, bool Input) override;
  std::uint32_t Pixel(platform::THandle Window, std::int32_t X, std::int32_t Y) override;
  platform::TPoint Pointer() override;
  void Settle() override {} // injected events wait in the backend for the next pump
  bool ShowsMessageBoxes() override { return false; }
  bool AnswerMessageBox(const char *) override { return false; }
};

} // namespace testsupport
