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
  void Settle() override;
  bool ShowsMessageBoxes() override { return true; }
  bool AnswerMessageBox(const char *Caption) override;

private:
  TXProbe Probe;
  Window Other = 0; // another program's window, made when first needed
};

} // namespace testsupport
