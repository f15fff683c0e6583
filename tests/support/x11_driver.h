// The backend contract's driver for the X11 backend: real input through
// XTEST, a second connection to the server playing the window manager and
// other programs, and the server's own answers read back (geometry, SHAPE
// rectangles, pixels).
#pragma once

#include "backend_contract.h"
#include "x11_probe.h"

namespace testsupport {

class TX11Driver final : public TBackendDriver {
public:
  TX11Driver();
  ~TX11Driver() override;
  bool Ok() const { return Probe.Ok(); }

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
  void Settle() override;
  bool ShowsMessageBoxes() override { return true; }
  bool AnswerMessageBox(const char *Caption) override;

private:
  TXProbe Probe;
  Window Other = 0; // another program's window, made when first needed
};

} // namespace testsupport
