/*
 * Writes the three state pictures of an image button into a subfolder of the per-process picture
 * folder, and creates such a button on a parent window through the platform layer.
 */
#include "picture_buttons.h"

#include <filesystem>

#include "picture_fixtures.h"

namespace testsupport {

std::string WriteButtonPictures(const std::string &Folder) {
  const std::string folder = PictureFolder() + "/" + Folder;
  std::filesystem::create_directories(folder);
  const struct {
    const char *Name;
    std::uint32_t Colour;
  } states[] = {{"N.BMP", BUTTON_NORMAL}, {"H.BMP", BUTTON_HOVER}, {"P.BMP", BUTTON_PRESSED}};
  for (const auto &state : states)
    WritePicture(Folder + "/" + state.Name, MakePicture(BUTTON_W, BUTTON_H, 24, [&](int X, int Y) {
                   // Each picture is its state colour except a BUTTON_CORNER square at the top
                   // left in 0x00FF00FF; with BUTTON_CORNER 10 that square covers x and y 0 to 9.
                   return X < BUTTON_CORNER && Y < BUTTON_CORNER ? 0x00FF00FFu : state.Colour;
                 }));
  return folder + "/";
}

velmar::platform::THandle MakeImageButton(velmar::platform::THandle Parent, int X, int Y,
                                          std::int32_t Id) {
  return velmar::platform::CreateWindowEx(
      0, "IMAGEBUTTON", "", velmar::platform::WS_CHILD | velmar::platform::WS_VISIBLE, X, Y, 10, 10,
      Parent, static_cast<velmar::platform::THandle>(Id), velmar::platform::GetModuleInstance(),
      nullptr);
}

} // namespace testsupport
