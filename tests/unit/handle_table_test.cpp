// The one handle table: every object kind in it, deletion frees the entry,
// what a window owns goes with it, and no handle number comes back.
#include <gtest/gtest.h>

#include <set>

#include "headless.h"
#include "platform/core.h"
#include "platform/pictures.h"

using namespace velmar::platform;

namespace {

THandle SmallRegion() {
  struct {
    TRgnDataHeader Header;
    TRect Rect;
  } data;
  data.Header.nCount = 1;
  data.Rect = {0, 0, 4, 4};
  return ExtCreateRegion(nullptr, sizeof data, &data);
}

} // namespace

TEST(HandleTable, AMillionObjectsMadeAndFreedLeaveItAsItWas) {
  TLogPalette palette;
  palette.palNumEntries = 1;
  DeleteDC(CreateCompatibleDC(0)); // makes the stock bitmap that every context starts with
  const std::size_t before = core::ObjectCount();
  for (int i = 0; i < 1'000'000; ++i) {
    const THandle memory = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(memory, 0u);
    ASSERT_EQ(GlobalFree(memory), 0u);
    if (i % 16 == 0) { // the other picture kinds, less often: the table is one for all
      const THandle dc = CreateCompatibleDC(0);
      const THandle pal = CreatePalette(palette);
      const THandle region = SmallRegion();
      ASSERT_TRUE(dc != 0 && pal != 0 && region != 0);
      ASSERT_TRUE(DeleteDC(dc) && DeleteObject(pal) && DeleteObject(region));
    }
  }
  EXPECT_EQ(core::ObjectCount(), before);
}

TEST(HandleTable, AHandleIsOfOneKindOnly) {
  const THandle memory = GlobalAlloc(GMEM_MOVEABLE, 8);
  const THandle region = SmallRegion();
  // A memory block is no bitmap, brush or region, and DeleteObject leaves it alone.
  EXPECT_EQ(core::Find<core::TBrush>(memory), nullptr);
  TBitmap bitmap;
  EXPECT_FALSE(GetObject(memory, bitmap));
  EXPECT_FALSE(PtInRegion(memory, 1, 1));
  EXPECT_FALSE(DeleteObject(memory));
  EXPECT_EQ(GlobalSize(memory), 8u);
  EXPECT_EQ(GlobalFree(region), region); // a region is no memory block
  EXPECT_TRUE(PtInRegion(region, 1, 1));
  EXPECT_EQ(GlobalFree(memory), 0u);
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_FALSE(DeleteObject(region)); // the second delete finds nothing
}

TEST(HandleTable, AWindowTakesItsShapePropertiesAndDeviceContextWithIt) {
  // The class's cursor, icon and brush are made once, with the first window.
  ASSERT_TRUE(DestroyWindow(testsupport::HeadlessGLWindow()));
  const std::size_t before = core::ObjectCount();
  const THandle window = velmar::WindowCreate("again");
  ASSERT_NE(window, 0u);
  const THandle dc = GetDC(window);
  const THandle shape = SmallRegion();
  ASSERT_EQ(SetWindowRgn(window, shape, true), 1);
  ASSERT_TRUE(SetProp(window, "name", 7));
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_EQ(core::FindObject(window), nullptr);
  EXPECT_EQ(core::FindObject(dc), nullptr);
  EXPECT_EQ(core::FindObject(shape), nullptr);
  EXPECT_EQ(GetProp(window, "name"), 0u);
  EXPECT_EQ(core::ObjectCount(), before);
}

TEST(HandleTable, NumbersAreNeverReusedEvenAcrossAReset) {
  std::set<THandle> seen;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; ++i) {
      const THandle memory = GlobalAlloc(GMEM_MOVEABLE, 1);
      EXPECT_TRUE(seen.insert(memory).second) << memory;
      GlobalFree(memory);
    }
    const THandle kept = SmallRegion();
    EXPECT_TRUE(seen.insert(kept).second);
    core::ResetForTesting();
    EXPECT_FALSE(PtInRegion(kept, 1, 1)); // a handle from before reaches nothing
  }
}
