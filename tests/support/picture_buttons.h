// Image-button fixtures: the three state pictures of a button written into
// the picture folder, and a button made on a parent window.
#pragma once

#include <cstdint>
#include <string>

#include "velmar.h"

namespace testsupport {

constexpr std::uint32_t BUTTON_NORMAL = 0x0000A000; // 0x00RRGGBB of each state's picture
constexpr std::uint32_t BUTTON_HOVER = 0x000000C0;
constexpr std::uint32_t BUTTON_PRESSED = 0x00C00000;
constexpr int BUTTON_W = 40, BUTTON_H = 30;
constexpr int BUTTON_CORNER = 10; // the magenta square at the top-left corner of each picture

// Writes N.BMP, H.BMP and P.BMP (BUTTON_W x BUTTON_H, 24 bits) under a folder
// of their own and returns the prefix for BmpType ("folder/").
std::string WriteButtonPictures(const std::string &Folder);
// Creates a visible image button with the given identifier at (X, Y) of Parent.
velmar::platform::THandle MakeImageButton(velmar::platform::THandle Parent, int X, int Y,
                                          std::int32_t Id);

} // namespace testsupport
