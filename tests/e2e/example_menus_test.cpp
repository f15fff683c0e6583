// The menu-callbacks example as its README line says: CreateMenuBar puts a
// bar of three image buttons along the top, GetInputCommand gives the
// background the clicked button's colour, CreateMouseMenu opens a menu of the
// colours where the right button is released.
#include <gtest/gtest.h>

#include "example_run.h"

using namespace testsupport;

namespace {

constexpr int BUTTON_CENTRES[3] = {68, 178, 288}, BUTTON_MIDDLE_Y = 30, STRIP_Y = 58;
constexpr int MENU_X = 300, MENU_Y = 250, ENTRY_W = 120, ENTRY_H = 24;
constexpr int SPOT_X = 500, SPOT_Y = 400; // a bare place of the background

enum TColour { RED, GREEN, BLUE, GREY, OTHER };

TColour ColourOf(const std::uint8_t *C) {
  const int R = 10 * C[0], G = 10 * C[1], B = 10 * C[2]; // a colour leads by 60 %
  if (R > 16 * C[1] && R > 16 * C[2]) return RED;
  if (G > 16 * C[0] && G > 16 * C[2]) return GREEN;
  if (B > 16 * C[0] && B > 16 * C[1]) return BLUE;
  if (std::abs(R - G) < 80 && std::abs(G - B) < 80) return GREY;
  return OTHER;
}

TColour At(const testsupport::TFrame &F, int X, int Y) {
  return ColourOf(PixelAt(F, X, Y));
}

} // namespace

TEST(ExampleMenus, MenuBarButtonsCommandsAndTheMouseMenuEachChangeThePicture) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "menus", "Menu e comandi", {"make_button_pictures"}));
  Probe.MoveTo(SPOT_X, SPOT_Y);

  // The bar made by CreateMenuBar: three buttons, a strip of each one's colour beneath.
  const testsupport::TFrame Start = PictureWhen(Probe, Run.Win, [](const testsupport::TFrame &F) {
    return At(F, BUTTON_CENTRES[2], STRIP_Y) == BLUE && PixelAt(F, BUTTON_CENTRES[2], 30)[2] > 150;
  });
  const TColour Strips[3] = {RED, GREEN, BLUE};
  for (int I = 0; I < 3; ++I) {
    EXPECT_GT(PixelAt(Start, BUTTON_CENTRES[I], BUTTON_MIDDLE_Y)[2], 150) << "button " << I;
    EXPECT_EQ(At(Start, BUTTON_CENTRES[I], STRIP_Y), Strips[I]) << "strip " << I;
  }
  EXPECT_EQ(At(Start, SPOT_X, SPOT_Y), GREY);

  // A click on the second button: its command turns the background green.
  Probe.MoveTo(BUTTON_CENTRES[1], BUTTON_MIDDLE_Y);
  Probe.Button(1, true);
  Probe.Button(1, false);
  const auto Background = [&](TColour Colour) {
    return PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
      return At(F, SPOT_X, SPOT_Y) == Colour;
    });
  };
  EXPECT_EQ(At(Background(GREEN), SPOT_X, SPOT_Y), GREEN);

  // The right button released over the window: the menu of colours opens there.
  Probe.MoveTo(MENU_X, MENU_Y);
  Probe.Button(3, true);
  Probe.Button(3, false);
  const int EntryX = MENU_X + ENTRY_W / 2;
  const testsupport::TFrame Menu = PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
    return At(F, EntryX, MENU_Y + ENTRY_H / 2) == RED;
  });
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(At(Menu, EntryX, MENU_Y + I * ENTRY_H + ENTRY_H / 2), Strips[I]) << "entry " << I;
  EXPECT_EQ(At(Menu, SPOT_X, SPOT_Y), GREEN);

  // A left click on its third entry: the background turns blue and the menu closes.
  Probe.MoveTo(EntryX, MENU_Y + 2 * ENTRY_H + ENTRY_H / 2);
  Probe.Button(1, true);
  Probe.Button(1, false);
  const testsupport::TFrame Chosen = Background(BLUE);
  EXPECT_EQ(At(Chosen, SPOT_X, SPOT_Y), BLUE);
  EXPECT_EQ(At(Chosen, EntryX, MENU_Y + ENTRY_H / 2), BLUE);

  EXPECT_EQ(Run.End(Probe, true), 0);
  EXPECT_EQ(Run.Result.Stdout, "comando 302\nmenu 3\n");
}
