// What the recorded device events say about the pointer, when the
// pointer's news may be handed to the program, which of Qt's own button
// events are dropped, and where a Wayland compositor's pointer is on the X
// root (no X server needed).
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "qt/pointer/frame_pacing.h"
#include "qt/pointer/pointer_feed.h"
#include "qt/pointer/record_pointer.h"
#include "qt/pointer/toolkit_buttons.h"

using plat::Point;
using plat::qt::ButtonChange;
using plat::qt::FramePacer;
using plat::qt::PointerState;

namespace {
// One recorded device event as the server lays it out.
std::vector<std::uint8_t> event(std::uint8_t type, std::uint8_t detail, int x, int y, std::uint16_t state) {
    // Core motion, button and key events share one 32-byte layout, so the motion struct serves for
    // every type passed in. The event's time and window stay zero.
    xcb_motion_notify_event_t e{};
    e.response_type = type;
    e.detail = detail;
    e.root_x = static_cast<std::int16_t>(x);
    e.root_y = static_cast<std::int16_t>(y);
    e.state = state;
    std::vector<std::uint8_t> bytes(32);
    std::memcpy(bytes.data(), &e, 32);
    return bytes;
}

// Joins the events back to back with no padding, so the total length alone tells applyDeviceEvents
// where the data ends.
std::vector<std::uint8_t> block(std::initializer_list<std::vector<std::uint8_t>> events) {
    std::vector<std::uint8_t> out;
    for (const auto& e : events) out.insert(out.end(), e.begin(), e.end());
    return out;
}

// An X event's state holds the buttons as they were just before it: a press of the left button
// carries 0, its release carries kLeft.
constexpr std::uint16_t kLeft = XCB_BUTTON_MASK_1, kRight = XCB_BUTTON_MASK_3;
}  // namespace

TEST(RecordedPointer, EventsMoveThePointerAndChangeItsButtonsInOrder) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        // The value applyDeviceEvents has to return: false when neither the position nor a button
        // is different afterwards.
        bool changed;
        Point position;
        std::uint16_t buttons;
        std::vector<std::pair<int, bool>> changes;  // button, press
    };
    // Every case starts at (10, 20) with no button down. In the press-and-release case the buttons
    // end at 0 again, so only the list of changes still shows the click. The wheel step has no
    // release in its block, so its mask stays set.
    const Case cases[] = {
        {"a motion", block({event(XCB_MOTION_NOTIFY, 0, 300, 200, 0)}), true, {300, 200}, 0, {}},
        {"a motion to where it is", block({event(XCB_MOTION_NOTIFY, 0, 10, 20, 0)}), false, {10, 20}, 0, {}},
        {"press and release in one block",
         block({event(XCB_BUTTON_PRESS, 1, 40, 50, 0), event(XCB_MOTION_NOTIFY, 0, 45, 52, kLeft),
                event(XCB_BUTTON_RELEASE, 1, 46, 53, kLeft)}),
         true, {46, 53}, 0, {{1, true}, {1, false}}},
        {"a motion whose state does not know of the press before it",
         block({event(XCB_BUTTON_PRESS, 1, 10, 20, 0), event(XCB_MOTION_NOTIFY, 0, 15, 23, 0)}), true, {15, 23},
         kLeft, {{1, true}}},
        {"a wheel step", block({event(XCB_BUTTON_PRESS, 4, 10, 20, 0)}), true, {10, 20}, XCB_BUTTON_MASK_4,
         {{4, true}}},
        {"a key and a cut-off event are skipped",
         [] {
             // A whole key event at (500, 500), then the first 20 bytes of a motion to (600, 600):
             // 52 bytes in all. Neither may move the pointer, so it stays at (10, 20), and reading
             // the second as a full event would run past the end of the data.
             auto d = block({event(XCB_KEY_PRESS, 38, 500, 500, 0)});
             auto m = event(XCB_MOTION_NOTIFY, 0, 600, 600, 0);
             d.insert(d.end(), m.begin(), m.begin() + 20);
             return d;
         }(),
         false, {10, 20}, 0, {}},
    };
    for (const Case& c : cases) {
        PointerState state{{10, 20}, 0};
        std::vector<ButtonChange> changes;
        EXPECT_EQ(plat::qt::applyDeviceEvents(c.data.data(), c.data.size(), state, changes), c.changed) << c.what;
        EXPECT_EQ(state.position, c.position) << c.what;
        EXPECT_EQ(state.buttons, c.buttons) << c.what;
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(changes.size(), c.changes.size()) << c.what;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].button, c.changes[i].first) << c.what;
            EXPECT_EQ(changes[i].press, c.changes[i].second) << c.what;
        }
    }
}

// The right button is down from the start. The press at (7, 9) must be reported there, although
// the same block goes on to move the pointer to (30, 40).
TEST(RecordedPointer, AChangeKeepsWhereTheButtonWentAndTheOtherButtons) {
    PointerState state{{0, 0}, kRight};
    std::vector<ButtonChange> changes;
    auto d = block({event(XCB_MOTION_NOTIFY, 0, 5, 5, kRight), event(XCB_BUTTON_PRESS, 1, 7, 9, kRight),
                    event(XCB_MOTION_NOTIFY, 0, 30, 40, kRight)});
    plat::qt::applyDeviceEvents(d.data(), d.size(), state, changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].at, (Point{7, 9}));
    EXPECT_EQ(state.position, (Point{30, 40}));
    // The last motion's state names only the right button. The left one must survive it, so
    // buttons follow the presses and releases and are not copied from a motion's state.
    EXPECT_EQ(state.buttons, kLeft | kRight);
}

TEST(RecordedPointer, APressAfterTheMenuClosedIsKeptWhatTheMenuHadIsNot) {
    // What was recorded while a menu was up and just after it closed; the
    // menu's last input (the Esc, the click) was at server time 1000.
    auto e = [](std::uint8_t type, std::uint8_t button, std::uint32_t time) {
        // Unlike event() above, this sets the server time, which is what changesAfter goes by; the
        // position stays (0, 0).
        xcb_button_press_event_t b{};
        b.response_type = type;
        b.detail = button;
        b.time = time;
        std::vector<std::uint8_t> bytes(32);
        std::memcpy(bytes.data(), &b, 32);
        return bytes;
    };
    constexpr std::uint8_t kPress = XCB_BUTTON_PRESS, kRelease = XCB_BUTTON_RELEASE;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        // Server time in milliseconds of the menu's last input. A press at exactly this time
        // belongs to the menu and is not kept.
        std::uint32_t after;
        std::vector<std::pair<int, std::uint32_t>> kept;  // button, time
    };
    // A release goes with its press: the one at 1040 is later than 1000, but its press at 990 is
    // not, so both go. The 32-bit server time wraps, so later is judged by the difference: 5 -
    // 0xfffffff0 is 21, which makes that press 21 ms later although its number is smaller.
    const Case cases[] = {
        {"the right-click after an Esc", block({e(kPress, 3, 1250), e(kRelease, 3, 1330)}), 1000,
         {{3, 1250}, {3, 1330}}},
        {"the click outside that closed the menu", block({e(kPress, 1, 1000), e(kRelease, 1, 1080)}), 1000, {}},
        {"its release after the menu's last input, then a new click",
         block({e(kPress, 3, 990), e(kRelease, 3, 1040), e(kPress, 3, 1400), e(kRelease, 3, 1450)}), 1000,
         {{3, 1400}, {3, 1450}}},
        {"a click on the eyes while a box was up, before its Esc", block({e(kPress, 1, 700), e(kRelease, 1, 760)}),
         1000, {}},
        {"a press across the wrap of the server's clock", block({e(kPress, 3, 5)}), 0xfffffff0u, {{3, 5}}},
    };
    for (const Case& c : cases) {
        PointerState state{{0, 0}, 0};
        std::vector<ButtonChange> changes;
        plat::qt::applyDeviceEvents(c.data.data(), c.data.size(), state, changes);
        // The recorded changes are all collected first and sorted out afterwards, so the pointer's
        // state has already followed the ones dropped here.
        std::vector<ButtonChange> kept = plat::qt::changesAfter(changes, c.after);
        ASSERT_EQ(kept.size(), c.kept.size()) << c.what;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].button, c.kept[i].first) << c.what;
            EXPECT_EQ(kept[i].time, c.kept[i].second) << c.what;
        }
    }
}

TEST(FramePacing, AMotionAfterAStillSpellGoesAtOnceAStreamOncePerRefresh) {
    using namespace std::chrono;
    FramePacer pacer;
    // Times are made up, not read from the clock. Nothing sleeps, and margins of a few dozen
    // microseconds can be checked exactly.
    auto t = FramePacer::Clock::time_point{} + hours(1);
    EXPECT_TRUE(pacer.due(t)) << "nothing handed on yet";
    EXPECT_EQ(pacer.msUntilDue(t), 0);
    // Starts the interval that due() measures. At 60 Hz it is about 16666 µs, so 16600 µs later is
    // 66 too early and 16700 µs later is past it.
    pacer.handedOn(t);
    // 60 Hz where the rate is unknown.
    EXPECT_FALSE(pacer.due(t + microseconds(16600)));
    // 16.67 ms are left. Rounded down to 16, a wait would end before the motion is due and have to
    // be started again.
    EXPECT_EQ(pacer.msUntilDue(t), 17) << "rounded up, never early";
    EXPECT_EQ(pacer.msUntilDue(t + milliseconds(16)), 1);
    EXPECT_TRUE(pacer.due(t + microseconds(16700)));
    EXPECT_TRUE(pacer.due(t + seconds(5))) << "after a still spell";

    struct Rate {
        double hz;
        long long intervalUs;
    };
    // Zero and negative rates fall back to 60 Hz. The others are 1000000 / hz: 6944.4 µs for 144
    // Hz and 16683.4 for 59.94. The tolerance of 1 µs below covers the cut-off fraction.
    for (Rate r : {Rate{0, 16666}, Rate{-3, 16666}, Rate{144, 6944}, Rate{59.94, 16683}}) {
        pacer.setRefreshRate(r.hz);
        EXPECT_NEAR(static_cast<double>(duration_cast<microseconds>(pacer.interval()).count()),
                    static_cast<double>(r.intervalUs), 1.0)
            << r.hz << " Hz";
    }
}

// The program takes its buttons from the pointer watch: Qt's copies of a
// press or release on one of its windows are dropped (one that Qt handles
// once a menu is open closes the menu), nothing else is.
TEST(ToolkitButtons, OnlyButtonEventsOnOurWindowsAreDropped) {
    constexpr xcb_window_t kOurs = 0x1200007, kOther = 0x800003;
    // The X server gives out extension opcodes at run time, so buttonEventOf is told XInput's by
    // its caller. These values only have to differ from each other.
    constexpr std::uint8_t kXInput = 131, kOtherExtension = 140;
    // The press struct serves for motions and keys as well, as their core layout is the same.
    auto core = [](std::uint8_t type, xcb_window_t window) {
        xcb_button_press_event_t e{};
        e.response_type = type;
        e.event = window;
        std::vector<std::uint8_t> bytes(sizeof e);
        std::memcpy(bytes.data(), &e, sizeof e);
        return bytes;
    };
    // XInput 2 events all arrive with the response type XCB_GE_GENERIC. What they are shows only
    // in the extension and event_type together, and event_type means something else under another
    // extension.
    auto xi2 = [](std::uint8_t extension, std::uint16_t type, xcb_window_t window) {
        xcb_input_button_press_event_t e{};
        e.response_type = XCB_GE_GENERIC;
        e.extension = extension;
        e.event_type = type;
        e.event = window;
        e.root = 0x3b5;  // the root, where a grab's events may also name it
        std::vector<std::uint8_t> bytes(sizeof e);
        std::memcpy(bytes.data(), &e, sizeof e);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> event;
        // The opcode handed to buttonEventOf; 0 stands for a server without XInput, where no
        // generic event may be taken for a button.
        std::uint8_t opcode;
        bool dropped;
    };
    // The 0x80 bit marks an event sent by a client with SendEvent. It has to be masked off before
    // the type is compared, or such a press would pass as an unknown event.
    const Case cases[] = {
        {"a press on our window", core(XCB_BUTTON_PRESS, kOurs), kXInput, true},
        {"a release on our window", core(XCB_BUTTON_RELEASE, kOurs), kXInput, true},
        {"a press sent by another client", core(XCB_BUTTON_PRESS | 0x80, kOurs), kXInput, true},
        {"a press on another window (a menu, a dialog)", core(XCB_BUTTON_PRESS, kOther), kXInput, false},
        {"a motion on our window", core(XCB_MOTION_NOTIFY, kOurs), kXInput, false},
        {"a key on our window", core(XCB_KEY_PRESS, kOurs), kXInput, false},
        {"an XInput 2 press on our window", xi2(kXInput, XCB_INPUT_BUTTON_PRESS, kOurs), kXInput, true},
        {"an XInput 2 release on our window", xi2(kXInput, XCB_INPUT_BUTTON_RELEASE, kOurs), kXInput, true},
        {"an XInput 2 press on another window", xi2(kXInput, XCB_INPUT_BUTTON_PRESS, kOther), kXInput, false},
        {"an XInput 2 motion on our window", xi2(kXInput, XCB_INPUT_MOTION, kOurs), kXInput, false},
        {"an XInput 2 raw press", xi2(kXInput, XCB_INPUT_RAW_BUTTON_PRESS, kOurs), kXInput, false},
        {"another extension's generic event", xi2(kOtherExtension, XCB_INPUT_BUTTON_PRESS, kOurs), kXInput, false},
        {"a generic event without XInput on the server", xi2(kXInput, XCB_INPUT_BUTTON_PRESS, kOurs), 0, false},
    };
    for (const Case& c : cases) {
        auto* ev = reinterpret_cast<const xcb_generic_event_t*>(c.event.data());
        auto b = plat::qt::buttonEventOf(ev, c.opcode);
        // buttonEventOf only says whether it is a button event and on which window. The comparison
        // with kOurs makes the choice here, so an empty result and a press on another window both
        // count as kept.
        EXPECT_EQ(b && b->window == kOurs, c.dropped) << c.what;
    }
}

// A window manager's synchronous grab hands a press on again after it has
// taken it, with the press's own time: while a menu or box is up, a press
// stamped no later than its start is the one that brought it up (or came
// before it), whatever window it goes to; a later one is the user's.
TEST(ToolkitButtons, WhileAMenuIsUpPressesFromBeforeItAreDroppedOnEveryWindow) {
    auto stamped = [](std::uint32_t time, bool xi2) {
        // Room for the longer XInput 2 struct; a core event fills the first 32 bytes and leaves
        // the rest zero.
        std::vector<std::uint8_t> bytes(32 + 64);
        if (xi2) {
            xcb_input_button_press_event_t e{};
            e.response_type = XCB_GE_GENERIC;
            e.extension = 131;
            e.event_type = XCB_INPUT_BUTTON_PRESS;
            e.event = 0x800003;
            e.time = time;
            std::memcpy(bytes.data(), &e, sizeof e);
        } else {
            xcb_button_press_event_t e{};
            e.response_type = XCB_BUTTON_PRESS;
            e.event = 0x800003;
            e.time = time;
            std::memcpy(bytes.data(), &e, sizeof e);
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::uint32_t time;
        bool xi2;
        // Server time at which the menu or box came up; empty while none is up, and then the
        // press's time does not matter.
        std::optional<std::uint32_t> until;
        bool dropped;
    };
    // The limit is inclusive: 5004 is dropped, 5005 kept. Across the wrap the difference decides:
    // 0xfffffff0 lies 19 ms before 3 and is dropped, while 2 lies 18 ms after 0xfffffff0 and is
    // kept. Comparing the plain numbers would turn both round.
    const Case cases[] = {
        {"the press that opened the menu, handed on late", 5000, false, 5004, true},
        {"the same, as XInput 2 (what Qt takes)", 5000, true, 5004, true},
        {"a press in the same millisecond as the menu", 5004, true, 5004, true},
        {"the user's press on the menu", 5005, true, 5004, false},
        {"a press with no menu up", 5000, true, std::nullopt, false},
        {"before a menu that came up as the clock wrapped", 0xfffffff0u, true, 3, true},
        {"after it", 4, true, 3, false},
        {"a press after the clock wrapped, the menu before", 2, true, 0xfffffff0u, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> event = stamped(c.time, c.xi2);
        auto b = plat::qt::buttonEventOf(reinterpret_cast<const xcb_generic_event_t*>(event.data()), 131);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->time, c.time) << c.what;
        EXPECT_EQ(plat::qt::dropsButtonEvent(false, b->time, c.until), c.dropped) << c.what;
        // The first argument says that the window is ours. Then the press is dropped whatever its
        // time and whether or not a menu is up.
        EXPECT_TRUE(plat::qt::dropsButtonEvent(true, b->time, c.until)) << c.what << ", on our window";
    }
}

TEST(ToolkitButtons, KeysAreTakenForTheirTimeButtonsAreNot) {
    auto of = [](std::uint8_t type) {
        xcb_key_press_event_t k{};
        k.response_type = type;
        k.event = 0x800005;
        k.time = 4242;
        // These bytes are gone once the lambda returns, so the result has to carry its own time
        // and window.
        std::vector<std::uint8_t> bytes(32);
        std::memcpy(bytes.data(), &k, 32);
        return plat::qt::keyEventOf(reinterpret_cast<const xcb_generic_event_t*>(bytes.data()));
    };
    for (std::uint8_t type : {std::uint8_t{XCB_KEY_PRESS}, std::uint8_t{XCB_KEY_RELEASE}, std::uint8_t{XCB_KEY_PRESS | 0x80}}) {
        auto k = of(type);
        ASSERT_TRUE(k) << int(type);
        EXPECT_EQ(k->time, 4242u);
        EXPECT_EQ(k->window, 0x800005u);
    }
    // Buttons and motions have their time and window at the same offsets as keys, so only the type
    // can keep them out.
    EXPECT_FALSE(of(XCB_BUTTON_PRESS));
    EXPECT_FALSE(of(XCB_MOTION_NOTIFY));
}

// The compositor's logical pixels on XWayland's root: the same where the
// sizes agree (fractional positions of KWin 6 rounded), scaled by the
// ratio where the root is in device pixels, and taken as they are when the
// compositor tells no size.
TEST(CompositorToRoot, MapsByTheRatioOfTheSizes) {
    // Each axis has its own ratio, and rounding comes last: 1000 * 1280 / 1920 = 666.7 gives 667,
    // and 200 * 800 / 1200 = 133.3 gives 133. With a size of 0 there is no ratio to divide by, so
    // the position stays as it is even on a larger root.
    struct Case {
        double x, y, width, height;
        plat::Size root;
        Point expected;
    } cases[] = {
        {1000, 200, 1280, 800, {1280, 800}, {1000, 200}},
        {1000.6, 199.4, 1280, 800, {1280, 800}, {1001, 199}},
        {1000, 200, 1280, 800, {2560, 1600}, {2000, 400}},
        {1279, 799, 1280, 800, {2560, 1600}, {2558, 1598}},
        {1000, 200, 1920, 1200, {1280, 800}, {667, 133}},
        {1000, 200, 0, 0, {2560, 1600}, {1000, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::qt::compositorToRoot(c.x, c.y, c.width, c.height, c.root), c.expected)
            << c.x << "," << c.y << " of " << c.width << "x" << c.height << " on " << c.root.width << "x"
            << c.root.height;
}
