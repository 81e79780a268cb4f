// The placement geometry over a list of monitors, on its own: which monitor
// is nearest to a lost window, and where the window lands on it.
#include <gtest/gtest.h>

#include <vector>

#include "user/monitors.h"

using namespace plat;
using namespace plat::user;

namespace {

// A wide monitor on the left; a small one right of it, lower down, with a
// panel along its top.
const std::vector<Monitor> kMonitors = {
    {{0, 0, 1000, 500}, {0, 0, 1000, 500}, false},
    {{1000, 300, 1400, 600}, {1000, 340, 1400, 600}, true},
};

TEST(MonitorGeometry, ALostWindowLandsOnTheNearestWorkArea) {
    struct Case {
        const char* name;
        Rect outer;
        Rect expected;
    };
    const Case cases[] = {
        // Centre on a monitor: unchanged, however much lies off it.
        {"centre on the left monitor", {-150, -40, 150, 60}, {-150, -40, 150, 60}},
        {"centre on the right monitor, under its panel", {1100, 280, 1300, 340}, {1100, 280, 1300, 340}},
        // Below the left monitor, far from the right one: straight up.
        {"below the left monitor", {100, 600, 300, 700}, {100, 400, 300, 500}},
        // Above the right monitor, nearer to it than to the left one: down
        // below the panel.
        {"above the right monitor", {1250, 0, 1350, 100}, {1250, 340, 1350, 440}},
        // Right of both, diagonally nearest to the right monitor's corner.
        {"beyond the right monitor's corner", {1500, 650, 1600, 750}, {1300, 500, 1400, 600}},
        // Larger than the work area it comes onto: shrunk to it.
        {"larger than the right work area", {1200, 620, 1800, 980}, {1000, 340, 1400, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keepFound(kMonitors, c.outer), c.expected);
    }
}

TEST(MonitorGeometry, EquallyNearMonitorsGiveTheFirstAndThePrimaryIsMarked) {
    const std::vector<Monitor> twins = {{{0, 0, 100, 100}, {0, 0, 100, 100}, false},
                                        {{200, 0, 300, 100}, {200, 0, 300, 100}, false}};
    EXPECT_EQ(nearestMonitor(twins, {149, 50}).rect, twins[0].rect);
    EXPECT_EQ(nearestMonitor(twins, {151, 50}).rect, twins[1].rect);
    EXPECT_EQ(primaryMonitor(kMonitors).rect, kMonitors[1].rect);
    EXPECT_EQ(primaryMonitor(twins).rect, twins[0].rect) << "none marked: the first";
}

}  // namespace
