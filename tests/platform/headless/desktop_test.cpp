// The headless desktop's geometry answers: the frames it gives, its screen
// and monitor, and the cascade of default positions.
#include <gtest/gtest.h>

#include "headless/headless_desktop.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;

namespace {

TEST(HeadlessDesktop, FramesAndCascade) {
    HeadlessDesktop d({200, 200}, FrameLook{3, 10});
    EXPECT_EQ(d.frameFor(WS_OVERLAPPEDWINDOW, 0), (FrameExtents{3, 13, 3, 3}));
    EXPECT_EQ(d.frameFor(WS_POPUP | WS_THICKFRAME, 0), (FrameExtents{3, 13, 3, 3}));
    EXPECT_EQ(d.frameFor(WS_POPUP | WS_CAPTION, 0), (FrameExtents{3, 13, 3, 3}));
    EXPECT_EQ(d.frameFor(WS_POPUP, WS_EX_TOPMOST), (FrameExtents{}));
    EXPECT_EQ(d.screenSize(), (Size{200, 200}));
    ASSERT_EQ(d.monitors().size(), 1u);
    EXPECT_EQ(d.monitors()[0].work, (Rect{0, 0, 200, 200}));

    // A 100 x 100 window fits at 24, 48, 72 and 96; the fifth starts over.
    const Rect screen{0, 0, 200, 200};
    const int expected[] = {24, 48, 72, 96, 24, 48};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.defaultPosition({100, 100}, i, screen), (Point{expected[i], expected[i]})) << i;
    EXPECT_EQ(d.defaultPosition({190, 50}, 3, screen), (Point{0, 0}));  // no room for a cascade
    EXPECT_EQ(d.defaultPosition({176, 176}, 2, screen), (Point{24, 24}));
    // On a monitor elsewhere, from its work area's corner.
    EXPECT_EQ(d.defaultPosition({100, 100}, 1, Rect{300, 40, 600, 400}), (Point{348, 88}));
}

}  // namespace
