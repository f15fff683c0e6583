// The image-button example as its README line says: two buttons with the
// pictures make_button_pictures writes; each click prints the button's
// identifier and adds a square in the button's colour to the row beside it.
#include <gtest/gtest.h>

#include "example_run.h"

using namespace testsupport;

namespace {

constexpr int BUTTON_X = 40, FIRST_Y = 40, SECOND_Y = 100, BUTTON_W = 96, BUTTON_H = 40;
constexpr int SQUARE = 20 * 20;

bool Orange(const std::uint8_t *C) {
  return C[0] > 200 && C[1] > 120 && C[1] < 180 && C[2] < 60;
}
bool Blue(const std::uint8_t *C) {
  return C[0] < 80 && C[1] > 100 && C[1] < 160 && C[2] > 220;
}

// Squares of one colour in the row level with a button.
int Squares(const testsupport::TFrame &F, int ButtonY, bool (*Colour)(const std::uint8_t *)) {
  const int Pixels = CountPixels(F, BUTTON_X + BUTTON_W, ButtonY, F.Width, ButtonY + BUTTON_H,
                                 [&](const std::uint8_t *C) { return Colour(C); });
  return (Pixels + SQUARE / 2) / SQUARE;
}

} // namespace

TEST(ExampleImageButtons, EachClickPrintsAndAddsASquareBesideItsButton) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "image_buttons", "Bottoni immagine", {"make_button_pictures"}));
  // Both buttons show their picture (a blue face) and no square is there yet.
  const auto Face = [](const testsupport::TFrame &F, int Y) {
    return PixelAt(F, BUTTON_X + BUTTON_W / 2, Y + BUTTON_H / 2)[2];
  };
  const testsupport::TFrame Start = PictureWhen(
      Probe, Run.Win, [&](const testsupport::TFrame &F) { return Face(F, SECOND_Y) > 150; });
  for (const int Y : {FIRST_Y, SECOND_Y})
    EXPECT_GT(Face(Start, Y), 150) << Y;
  EXPECT_EQ(Squares(Start, FIRST_Y, Orange) + Squares(Start, SECOND_Y, Blue), 0);

  const auto Click = [&](int ButtonY, int Orange_, int Blue_) {
    Probe.MoveTo(BUTTON_X + BUTTON_W / 2, ButtonY + BUTTON_H / 2);
    Probe.Button(1, true);
    Probe.Button(1, false);
    const testsupport::TFrame F = PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &P) {
      return Squares(P, FIRST_Y, Orange) == Orange_ && Squares(P, SECOND_Y, Blue) == Blue_;
    });
    EXPECT_EQ(Squares(F, FIRST_Y, Orange), Orange_);
    EXPECT_EQ(Squares(F, SECOND_Y, Blue), Blue_);
  };
  Click(FIRST_Y, 1, 0);
  Click(FIRST_Y, 2, 0);
  Click(SECOND_Y, 2, 1);

  EXPECT_EQ(Run.End(Probe, true), 0);
  EXPECT_EQ(Run.Result.Stdout, "button 101 clicked\nbutton 101 clicked\nbutton 102 clicked\n");
}
