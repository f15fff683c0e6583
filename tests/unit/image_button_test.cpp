// The image button's procedure on windows without a display: creation,
// the state machine with its capture and notifications, destruction.
#include <gtest/gtest.h>

#include "headless.h"
#include "picture_buttons.h"
#include "picture_fixtures.h"
#include "platform/core.h"
#include "platform/pictures.h"
#include "swap_in.h"

namespace {

using velmar::platform::THandle;
using velmar::platform::TLParam;

// Notifications checks every WParam against this value, so a notification that kept only the low
// 16 bits would fail there.
constexpr std::int32_t ID = 0x12345; // above 65535: the whole value reaches wParam

// Packs the pair like a mouse message's lParam, X in the low word and Y in the high word; the
// masks keep negative values to 16 bits, so Point(-5, 20) gives 0x0014FFFB.
TLParam Point(int X, int Y) {
  return static_cast<TLParam>((static_cast<std::uint32_t>(Y) & 0xFFFF) << 16 |
                              (static_cast<std::uint32_t>(X) & 0xFFFF));
}

class ImageButton : public ::testing::Test {
protected:
  // The core table is emptied first, so the parent and button get fresh handles and nothing is
  // left over from an earlier test; a failed ASSERT here stops the test before its body runs.
  void SetUp() override {
    velmar::platform::core::ResetForTesting();
    Parent = testsupport::HeadlessGLWindow();
    ASSERT_NE(Parent, 0u);
    Button = testsupport::MakeImageButton(Parent, 50, 60, ID);
    ASSERT_NE(Button, 0u);
  }
  // Resetting again leaves the next test an empty table; any handle this test still holds then
  // reaches nothing.
  void TearDown() override { velmar::platform::core::ResetForTesting(); }
  // The cases below expect 1 when normal, 2 when hovered and 3 when pressed.
  THandle State() const { return velmar::platform::GetProp(Button, "HOVERMODEBYTE"); }
  // The WM_COMMAND notifications waiting for the parent, taken out.
  int Notifications() {
    // Takes the messages out with PM_REMOVE, so each call counts only the notifications posted
    // since the previous one.
    int count = 0;
    velmar::platform::TMsg msg;
    while (velmar::platform::PeekMessage(msg, Parent, velmar::platform::WM_COMMAND,
                                         velmar::platform::WM_COMMAND,
                                         velmar::platform::PM_REMOVE)) {
      EXPECT_EQ(msg.WParam, static_cast<velmar::platform::TWParam>(ID));
      EXPECT_EQ(msg.LParam, 0);
      ++count;
    }
    return count;
  }
  // The buttons' pictures, for as long as the test runs.
  testsupport::TSwapIn<std::string> Pictures{velmar::BmpType,
                                             testsupport::WriteButtonPictures("unit")};
  // Both are set in SetUp, which stops the test if either is 0.
  THandle Parent = 0, Button = 0;
};

TEST_F(ImageButton, CreationSizesShapesAndStoresThePictures) {
  velmar::platform::TRect button, parent;
  ASSERT_TRUE(velmar::platform::GetWindowRect(Button, button));
  ASSERT_TRUE(velmar::platform::GetWindowRect(Parent, parent));
  // Moved by the fixed (3, 19) and sized to the normal picture.
  EXPECT_EQ(button.Left - parent.Left, 47);
  EXPECT_EQ(button.Top - parent.Top, 41);
  EXPECT_EQ(button.Right - button.Left, testsupport::BUTTON_W);
  EXPECT_EQ(button.Bottom - button.Top, testsupport::BUTTON_H);
  // A new button starts in the normal state.
  EXPECT_EQ(State(), 1u);
  const struct {
    const char *Name;
    std::uint32_t Colour;
  } pictures[] = {{"NORMALBITMAP", testsupport::BUTTON_NORMAL},
                  {"HOVERBITMAP", testsupport::BUTTON_HOVER},
                  {"PRESSBITMAP", testsupport::BUTTON_PRESSED}};
  // Each picture is kept as a device context, with a bitmap and a palette selected into it; the
  // bitmap's pixel at (20, 20) must be that picture's fixture colour.
  for (const auto &picture : pictures) {
    const THandle dc = velmar::platform::GetProp(Button, picture.Name);
    const THandle bitmap = velmar::platform::GetCurrentObject(dc, velmar::platform::OBJ_BITMAP);
    EXPECT_EQ(velmar::platform::BitmapPixel(bitmap, 20, 20), picture.Colour) << picture.Name;
    EXPECT_NE(velmar::platform::GetCurrentObject(dc, velmar::platform::OBJ_PAL), 0u)
        << picture.Name;
  }
  // The window's shape and the hover-test region are two regions of the same shape.
  const THandle hover = velmar::platform::GetProp(Button, "HOVERBUTTONREGION");
  const THandle shape = velmar::platform::GetWindowRgn(Button);
  ASSERT_NE(hover, 0u);
  ASSERT_NE(shape, 0u);
  // Two separate handles whose rectangles match, so deleting one leaves the other in place.
  EXPECT_NE(hover, shape);
  EXPECT_EQ(velmar::platform::RegionRects(hover), velmar::platform::RegionRects(shape));
  // (0, 0) lies in the corner left out of the shape, while (10, 0) on the same top row is inside
  // it.
  EXPECT_FALSE(velmar::platform::PtInRegion(hover, 0, 0));
  EXPECT_TRUE(velmar::platform::PtInRegion(hover, 10, 0));
}

// Every case runs on the one button from SetUp; after each step the test checks the hover state,
// whether the button holds the capture, and how many notifications the parent received.
TEST_F(ImageButton, StateMachineFollowsThePointer) {
  enum TEvent { MOVE, DOWN, UP };
  struct TStep {
    TEvent Event;
    int X, Y;
    velmar::platform::TWParam Keys;
    THandle State; // afterwards
    bool Captured;
    int Notified;
  };
  const THandle self = Button;
  struct TCase {
    const char *Name;
    std::vector<TStep> Steps;
  };
  const TCase cases[] = {
      {"hover, press, release notifies",
       {{MOVE, 20, 20, 0, 2, true, 0},
        {DOWN, 20, 20, 1, 3, true, 0},
        {UP, 20, 20, 0, 1, false, 1}}},
      {"press, leave the shape, release elsewhere: nothing",
       {{DOWN, 20, 20, 1, 3, true, 0}, {MOVE, 2, 2, 1, 1, false, 0}, {UP, 2, 2, 0, 1, false, 0}}},
      {"press, off and back on with the button held, release notifies",
       {{DOWN, 20, 20, 1, 3, true, 0},
        {MOVE, 200, 20, 1, 1, false, 0},
        {MOVE, 20, 20, 1, 3, true, 0},
        {UP, 20, 20, 0, 1, false, 1}}},
      {"release in hover without a press: no notification",
       {{MOVE, 20, 20, 0, 2, true, 0}, {UP, 20, 20, 0, 1, false, 0}}},
      {"entering with the right button held shows pressed",
       {{MOVE, 20, 20, velmar::platform::MK_RBUTTON, 3, true, 0}}},
      {"moves inside change nothing in hover",
       {{MOVE, 20, 20, 0, 2, true, 0}, {MOVE, 25, 25, 1, 2, true, 0}}},
      {"a move over the magenta corner is outside",
       {{MOVE, 20, 20, 0, 2, true, 0}, {MOVE, 3, 3, 0, 1, false, 0}}},
      {"negative coordinates while captured are outside",
       {{MOVE, 20, 20, 0, 2, true, 0}, {MOVE, -5, 20, 0, 1, false, 0}}},
      {"double click notifies twice",
       {{DOWN, 20, 20, 1, 3, true, 0},
        {UP, 20, 20, 0, 1, false, 1},
        {DOWN, 20, 20, 1, 3, true, 0},
        {UP, 20, 20, 0, 1, false, 1}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    for (const TStep &step : c.Steps) {
      const std::uint32_t message = step.Event == MOVE   ? velmar::platform::WM_MOUSEMOVE
                                    : step.Event == DOWN ? velmar::platform::WM_LBUTTONDOWN
                                                         : velmar::platform::WM_LBUTTONUP;
      // The handler answers 0 to all three messages.
      EXPECT_EQ(velmar::platform::SendMessage(Button, message, step.Keys, Point(step.X, step.Y)),
                0);
      EXPECT_EQ(State(), step.State);
      EXPECT_EQ(velmar::platform::GetCapture() == self, step.Captured);
      EXPECT_EQ(Notifications(), step.Notified);
    }
    // With no keys and a point outside the shape, this release always ends in state 1 without
    // capture, and the drain below clears any notification, so the next case starts from a fresh
    // button.
    velmar::platform::SendMessage(Button, velmar::platform::WM_LBUTTONUP, 0,
                                  Point(2, 2)); // back to normal
    Notifications();
  }
}

TEST_F(ImageButton, DestructionRemovesPropertiesAndDeletesObjects) {
  const THandle hover = velmar::platform::GetProp(Button, "HOVERBUTTONREGION");
  const THandle normal = velmar::platform::GetProp(Button, "NORMALBITMAP");
  const THandle bitmap = velmar::platform::GetCurrentObject(normal, velmar::platform::OBJ_BITMAP);
  const THandle palette = velmar::platform::GetCurrentObject(normal, velmar::platform::OBJ_PAL);
  // Taken before WM_DESTROY; sending the message straight to the procedure leaves the window
  // record in place, so the pointer can still be read afterwards.
  std::map<std::string, THandle> *props = &velmar::platform::core::FindWindow(Button)->Props;
  // The five are the three picture contexts, the hover region and the mode byte.
  ASSERT_EQ(props->size(), 5u);
  EXPECT_EQ(velmar::platform::SendMessage(Button, velmar::platform::WM_DESTROY, 0, 0), 0);
  EXPECT_TRUE(props->empty());
  // Already deleted: a second delete finds nothing.
  for (const THandle object : {hover, normal, bitmap, palette})
    EXPECT_FALSE(velmar::platform::DeleteObject(object));
}

TEST_F(ImageButton, MissingPicturesStillMakeAButtonThatClicks) {
  // Pointing the picture folder at a path with no files makes every picture load fail for the next
  // button.
  velmar::BmpType = testsupport::PictureFolder() + "/absent/";
  const THandle plain = testsupport::MakeImageButton(Parent, 30, 40, 7);
  ASSERT_NE(plain, 0u);
  // Without pictures the button has no hover region and no window shape.
  EXPECT_EQ(velmar::platform::GetProp(plain, "HOVERBUTTONREGION"), 0u);
  EXPECT_EQ(velmar::platform::GetWindowRgn(plain), 0u);
  velmar::platform::TRect rect;
  velmar::platform::GetWindowRect(plain, rect);
  EXPECT_EQ(rect.Right - rect.Left, 10); // the size it was created with
  velmar::platform::SendMessage(plain, velmar::platform::WM_MOUSEMOVE, 0, Point(1, 1));
  // With no region, the move cannot count as inside, so the state stays 1.
  EXPECT_EQ(velmar::platform::GetProp(plain, "HOVERMODEBYTE"),
            1u); // no shape: moves change nothing
  // A press and release still post WM_COMMAND to the parent, carrying this button's ID of 7.
  velmar::platform::SendMessage(plain, velmar::platform::WM_LBUTTONDOWN, 1, Point(1, 1));
  velmar::platform::SendMessage(plain, velmar::platform::WM_LBUTTONUP, 0, Point(1, 1));
  velmar::platform::TMsg msg;
  ASSERT_TRUE(velmar::platform::PeekMessage(msg, Parent, velmar::platform::WM_COMMAND,
                                            velmar::platform::WM_COMMAND,
                                            velmar::platform::PM_REMOVE));
  EXPECT_EQ(msg.WParam, 7u);
}

TEST_F(ImageButton, RegistrationIsPartOfTheMainClassRegistration) {
  velmar::platform::TWndClassEx cls;
  ASSERT_TRUE(velmar::platform::GetClassInfoEx(0, "IMAGEBUTTON", cls));
  // Creating the image button in SetUp registered the class, so it can be looked up by name with a
  // null instance.
  EXPECT_EQ(cls.WndProc, &velmar::HoverButtonHandler);
  EXPECT_EQ(cls.Style, 0u);
  // The host state holds the record the registry gives back.
  const velmar::platform::TWndClassEx &held = velmar::WindowClassEx;
  // Both this record and the one from GetClassInfoEx must point at the same class name string, not
  // just equal text.
  EXPECT_EQ(held.Size, 48u);
  EXPECT_EQ(held.WndProc, &velmar::HoverButtonHandler);
  EXPECT_STREQ(held.ClassName, "IMAGEBUTTON");
  EXPECT_EQ(held.ClassName, cls.ClassName);
  EXPECT_EQ(held.Instance, velmar::platform::GetModuleInstance());
  EXPECT_EQ(held.Icon, velmar::platform::LoadIcon(0, velmar::platform::IDI_APPLICATION));
  EXPECT_EQ(held.IconSm, held.Icon);
  EXPECT_EQ(held.Cursor, velmar::platform::LoadCursor(0, velmar::platform::IDC_ARROW));
  EXPECT_EQ(held.Background, velmar::platform::GetStockObject(velmar::platform::NULL_BRUSH));
  EXPECT_EQ(held.MenuName, nullptr);
  // Registering again returns true and leaves the held record's procedure as it was.
  EXPECT_TRUE(velmar::ImageButtonRegister()); // a second call finds it and goes no further
  EXPECT_EQ(velmar::WindowClassEx.WndProc, &velmar::HoverButtonHandler);
}

} // namespace
