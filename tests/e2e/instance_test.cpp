// One copy at a time, and a new start comes back where the last one left.
#include <string>
#include <thread>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

class InstanceTest : public DesktopTest {
protected:
    void SetUp() override { startSession(); }
};

TEST_F(InstanceTest, SecondCopyShowsTheMessageBoxAndEndsWithCodeZero) {
    auto& first = startRavireda(placed(100, 100, 200, 150));
    xcb_window_t w = waitForEyes(first);
    ASSERT_NE(w, 0u);

    auto& second = startAnotherCopy();
    auto box = second.waitForWindow(x(), "Ravireda");
    // An assertion, not an expectation: the lines below dereference the box, so the test has to
    // end here without one.
    ASSERT_TRUE(box.has_value()) << "no message box from the second copy\n" << second.output();
    xh::XRect area = clientArea(*box);
    EXPECT_GT(area.width, 100) << "too small for a message box: " << area;
    // Checked before Enter is sent, since after that an ended process is the expected result.
    EXPECT_TRUE(second.process().running()) << "the box must wait for an answer";

    // Enter answers the box once it has the keyboard focus, as a new window.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return x().focus() == *box; })) << "the message box has no focus";
    x().key(0xff0d);  // Return
    auto code = second.process().wait(10s);
    ASSERT_TRUE(code.has_value()) << "the second copy did not end after Enter";
    EXPECT_EQ(*code, 0) << second.output();
    EXPECT_TRUE(first.process().running()) << "the first copy must not be touched";
    EXPECT_TRUE(x().viewable(w));
}

TEST_F(InstanceTest, RestartComesBackWhereTheLastRunLeftTheWindow) {
    // Declared outside the block because the rectangle is compared after the first run has ended.
    xh::XRect left;
    {
        auto& run = startRavireda(placed(120, 110, 220, 170));
        xcb_window_t w = waitForEyes(run);
        ASSERT_NE(w, 0u);
        xh::XRect c = clientArea(w);
        x().moveTo({c.x + c.width / 4, c.y + c.height / 3});
        ASSERT_TRUE(pressToDrag(w)) << "the program did not take the press";
        for (int i = 0; i < 15; ++i) {
            // 15 steps of 10,6 add up to 150,90; the wait after the release checks the 150 across.
            x().moveBy(10, 6);
            std::this_thread::sleep_for(15ms);
        }
        x().release(1);
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).x == c.x + 150; }));
        left = clientArea(w);
        // XPOS holds the outer left edge, frame included, not the client's. Seeing it before the
        // close request shows that the move itself stored the place, not the exit.
        ASSERT_TRUE(waitForSetting("XPOS", std::to_string(outerArea(w).x)));
        x().requestClose(w);
        // The first run must be gone before the next start, or that one would be a second copy and
        // show the message box instead of eyes.
        auto code = run.process().wait(10s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }
    // No placement is passed this time, so the rectangle has to come from what the first run
    // stored.
    auto& again = startRavireda();
    xcb_window_t w = waitForEyes(again);
    ASSERT_NE(w, 0u);
    // Compares the whole client rectangle, so a wrong height, width or y fails here too.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w) == left; })) << clientArea(w) << ", left at " << left;
}
