// The same eyes under every common X11 window manager: one X session per
// manager, in which the program is started framed and frameless at its
// saved place, toggled, dragged, maximized, minimized, ended from its menu,
// started again, and kept on top. Each check is reported on its own line
// ("[manager] check: ok" or "FAILED"), and a failing one leaves a screenshot.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

#include "desktop_fixture.h"
#include "xharness/late_replay.h"
#include "xharness/request_watch.h"
#include "xharness/window_managers.h"

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kKeyX = 'x';
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kKeyEscape = 0xff1b;
// The two colours of the other program's window under the eyes.
constexpr std::uint32_t kBackdropA = 0xc0c0c0, kBackdropB = 0x909090;
// The place every run starts from, the outer rectangle.
const xh::XRect kSaved{300, 200, 360, 240};

// Generous: kwin and mutter under a loaded machine answer slowly.
constexpr auto kWait = 20s;
// What the user sees at most between a window going onto the screen (or
// the manager taking it off to iconify it) and the eyes in it: a wait for
// a manager's answer must never leave the user looking at nothing. Half a
// second; the test's own look (a grab of the window, a poll) and a loaded
// machine add to what it measures, so it allows 900 ms (docs/desktop.md
// has the figures); each wait for a manager's answer this guards against
// lasted a second or more.
constexpr auto kShowWithin = 900ms;
// How far in a framed window's client corners are looked at (seeThrough).
constexpr int kFramedInset = 8;

xh::Settings savedAt(const xh::XRect& r, int type) {
    auto s = placed(r.x, r.y, r.width, r.height);
    s["TYPE"] = std::to_string(type);
    return s;
}

}  // namespace

class EveryWindowManagerTest : public DesktopTest, public ::testing::WithParamInterface<xh::WindowManager> {
protected:
    void SetUp() override {
        xh::SessionOptions o;
        o.width = 1280;
        o.height = 800;
        o.windowManager = !GetParam().none();
        o.manager = GetParam().name;
        startSession(o);
    }

    const xh::WindowManager& wm() const { return GetParam(); }

    // Records one check of the matrix; a failed one fails the test, says
    // why and leaves a screenshot named after it.
    bool check(const std::string& what, bool ok, const std::string& why = {}) {
        std::printf("[%s] %s: %s\n", wm().name.c_str(), what.c_str(), ok ? "ok" : "FAILED");
        std::fflush(stdout);
        if (!ok) {
            ADD_FAILURE() << wm().name << ": " << what << (why.empty() ? "" : ": ") << why;
            std::string file = what;
            for (char& c : file)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
            std::string path = ::testing::TempDir() + "ravireda-" + wm().name + "-" + file + ".ppm";
            if (x().grab({0, 0, x().screenWidth(), x().screenHeight()}).savePpm(path))
                std::fprintf(stderr, "screenshot: %s\n", path.c_str());
        }
        return ok;
    }
    // The same, with why it failed looked at once the check is over: a
    // place waited for is described as it ended, not as it began.
    bool check(const std::string& what, bool ok, const std::function<std::string()>& why) {
        return check(what, ok, ok ? std::string() : why());
    }

    std::string describe(xcb_window_t w) {
        std::ostringstream os;
        auto e = x().frameExtents(w).value_or(xh::Extents{});
        os << "outer " << outerArea(w) << ", client " << clientArea(w) << ", frame " << e.left << "," << e.right << ","
           << e.top << "," << e.bottom << "; settings";
        for (const auto& [k, v] : settings())
            if (k == "XPOS" || k == "YPOS" || k == "WIDTH" || k == "HEIGHT" || k == "TYPE") os << " " << k << "=" << v;
        return os.str();
    }

    bool hasFrame(xcb_window_t w) { return outerArea(w) != clientArea(w); }

    // Where the window is and what the settings say, once it holds there.
    bool placedAt(xcb_window_t w, const xh::XRect& outer, bool framed, int type) {
        return xh::XProbe::waitFor(
            [&] {
                // A manager that keeps its frame on a bare window (fvwm),
                // or the frame a window had when it took it in (lwm),
                // still keeps the outer rectangle.
                bool frameRight = !wm().none() && (framed || !wm().honoursUndecorated) ? hasFrame(w) : !hasFrame(w);
                if (wm().keepsFirstFrame) frameRight = true;
                auto s = settings();
                return outerArea(w) == outer && frameRight && x().viewable(w) && s["TYPE"] == std::to_string(type) &&
                       s["XPOS"] == std::to_string(outer.x) && s["YPOS"] == std::to_string(outer.y) &&
                       s["WIDTH"] == std::to_string(outer.width) && s["HEIGHT"] == std::to_string(outer.height);
            },
            kWait);
    }

    bool eyesShown(xcb_window_t w) {
        return xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = grabClient(w);
                return px.width > 0 && xh::readEye(px, 0).eyeball > px.width * px.height / 20 &&
                       xh::readEye(px, 1).eyeball > px.width * px.height / 20;
            },
            kWait);
    }

    // Both eyeballs are painted in the window now.
    bool eyesPainted(xcb_window_t w) {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).eyeball > 0 && xh::readEye(px, 1).eyeball > 0;
    }

    // The eyes are drawn for the client area the window has: together they
    // span most of its width and height (drawn for another size, they sit
    // small in a corner or are cut off).
    bool paintedForItsSize(xcb_window_t w) {
        return xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = grabClient(w);
                if (px.width < 8 || px.height < 8) return false;
                int left = px.width, right = -1, top = px.height, bottom = -1;
                for (int y = 0; y < px.height; ++y)
                    for (int x = 0; x < px.width; ++x)
                        if ((px.at(x, y) & 0xFFFFFF) == xh::kEyeball) {
                            left = std::min(left, x), right = std::max(right, x);
                            top = std::min(top, y), bottom = std::max(bottom, y);
                        }
                return right - left >= px.width * 3 / 4 && bottom - top >= px.height * 3 / 4;
            },
            kWait);
    }

    // The program asks nothing of the window's geometry for `period` while
    // nothing changes (no ConfigureWindow request of its own).
    bool asksNoGeometry(xcb_window_t w, std::chrono::milliseconds period, int& asked) {
        xh::RequestWatch configures(session().display(), w, XCB_CONFIGURE_WINDOW);
        if (!configures.error().empty()) {
            ADD_FAILURE() << configures.error();
            return false;
        }
        xh::XProbe::waitFor([&] { return configures.count() > 0; }, period);
        asked = configures.count();
        return asked == 0;
    }

    // Checks that the eyes show within kShowWithin of `since` (once `onScreen`
    // held: the map, or the manager's iconify).
    void showsSoon(const std::string& what, const std::function<bool()>& onScreen,
                   const std::function<bool()>& shown) {
        bool there = xh::XProbe::waitFor(onScreen, kWait);
        auto since = std::chrono::steady_clock::now();
        bool seen = there && xh::XProbe::waitFor(shown, kWait);
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
        if (seen) std::printf("[%s] %s: shown after %lld ms\n", wm().name.c_str(), what.c_str(), static_cast<long long>(took.count()));
        check(what, seen && took <= kShowWithin,
              there ? (seen ? "shown after " + std::to_string(took.count()) + " ms" : "never shown") : "never there");
    }

    // The window beneath shows outside the eyes: in the corners of the
    // client area, `inset` pixels in, and between the eyes. What a frame
    // draws over the client's edge is the manager's: Breeze 6 (KWin 6) lays
    // a 1 px outline and bottom corners rounded over 5 px onto it, so a
    // framed window's corners are looked at further in.
    bool seeThrough(xcb_window_t w, int inset = 2) {
        return xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = grabClient(w);
                if (px.width < 4 * inset || px.height < 4 * inset) return false;
                int right = px.width - 1 - inset, bottom = px.height - 1 - inset;
                for (xh::XPoint p : {xh::XPoint{inset, inset}, {right, inset}, {inset, bottom}, {right, bottom},
                                     {px.width / 2, px.height / 2}}) {
                    std::uint32_t c = px.at(p.x, p.y) & 0xFFFFFF;
                    if (c != kBackdropA && c != kBackdropB) return false;
                }
                return true;
            },
            kWait);
    }

    // Eyeball pixels inside `area` of the screen.
    int eyeballPixels(const xh::XRect& area) {
        xh::Pixels px = x().grab(area);
        return px.width > 0 ? xh::countColor(px, {0, 0, px.width, px.height}, xh::kEyeball) : 0;
    }

    // A double-click on one eye (the left or the right, so that it never
    // pairs with the clicks of the double-click before).
    void doubleClick(xcb_window_t w, int eye) {
        xh::XRect c = clientArea(w);
        x().moveTo({c.x + c.width * (1 + 2 * eye) / 4, c.y + c.height / 2});
        x().doubleClick(1);
    }

    bool exitsWithZero(xh::RaviredaRun& run) {
        auto code = run.process().wait(std::chrono::duration_cast<std::chrono::milliseconds>(kWait));
        return code && *code == 0;
    }

    // An ordinary window of another program, raised above the others.
    xcb_window_t otherWindow(const xh::XRect& area) {
        xcb_window_t other = x().createBackdrop(area, 0x808080, 0x404040);
        x().raise(other);
        return other;
    }

    void maximize(xcb_window_t w, const xh::XRect& normal) {
        x().requestMaximize(w, true);
        check("maximize covers the screen and writes TYPE=4",
              xh::XProbe::waitFor(
                  [&] {
                      xh::XRect o = outerArea(w);
                      auto s = settings();
                      return o.width >= x().screenWidth() * 9 / 10 && o.height >= x().screenHeight() * 8 / 10 &&
                             s["TYPE"] == "4" && s["WIDTH"] == std::to_string(kSaved.width);
                  },
                  kWait),
              [&] { return describe(w); });
        check("maximized eyes fill the window", eyesShown(w));
        x().requestMaximize(w, false);
        check("restore from maximized returns to the place", placedAt(w, normal, true, 0),
              [&] { return describe(w); });
    }

    void minimize(xcb_window_t w, const xh::XRect& normal) {
        x().watch(w);
        x().takeSeen();
        x().requestIconify(w);
        // Off the screen, however briefly (the small eyes may be back
        // before the next look).
        int unmaps = 0;
        showsSoon(
            "the small eyes show within half a second of the minimize",
            [&] { return (unmaps += x().takeSeen().unmaps) > 0 || !x().viewable(w) || x().iconic(w); },
            [&] { return clientArea(w).width == 32 && x().viewable(w) && !x().iconic(w) && eyesPainted(w); });
        xh::XRect icon;
        // The small eyes at their place, and still there a second later.
        bool small = xh::XProbe::settles(
            [&] {
                xh::XRect now = clientArea(w);
                bool shown = now.width == 32 && now.height == 32 && x().viewable(w) && !x().iconic(w) &&
                             settings()["TYPE"] == "1";
                bool still = now == icon;
                icon = now;
                return shown && still;
            },
            1s, kWait);
        check("minimize shows the small eyes and writes TYPE=1", small, describe(w));
        if (small) {
            auto pupilDx = [&] {
                xh::Pixels px = grabClient(w);
                return px.width > 0 ? xh::readEye(px, 1).dx : 0.0;
            };
            x().moveTo({icon.x + 300, icon.center().y});
            bool right = xh::XProbe::waitFor([&] { return pupilDx() > 0.5; }, kWait);
            auto pupilDy = [&] {
                xh::Pixels px = grabClient(w);
                return px.width > 0 ? xh::readEye(px, 1).dy : 0.0;
            };
            x().moveTo({icon.center().x, std::max(0, icon.y - 300)});
            bool up = xh::XProbe::waitFor([&] { return pupilDy() < -0.5; }, kWait);
            check("the small eyes keep moving", right && up);
            doubleClick(w, 0);
            check("a double-click restores the minimized eyes", placedAt(w, normal, true, 0),
                  [&] { return describe(w); });
        }
    }

    // A right-click that a manager focusing on click holds with a
    // synchronous grab and hands on late, as on a loaded machine
    // (LateReplay, on the eyes' top-level window, else on the eyes, else on
    // the root where the manager grabs the buttons on both itself): the
    // menu it opened stays once the press is handed on, and Esc closes it.
    // Some managers keep windows of their own among the popups: the menu
    // is the one more.
    bool menuStaysAfterALateReplay(xcb_window_t w, std::string& why) {
        std::optional<xh::LateReplay> late;
        for (xcb_window_t on : {x().topLevelOf(w), w, x().root()}) {
            late.emplace(session().display(), on, 300ms);
            if (late->error().empty()) break;
        }
        if (!late->error().empty()) {
            why = late->error();
            return false;
        }
        std::size_t others = x().popups().size();
        auto menuUp = [&] { return x().popups().size() == others + 1; };
        xh::XRect client = clientArea(w);
        x().moveTo({client.x + client.width / 4 + 20, client.y + client.height / 2});
        x().watchKeyboardGrab();
        x().click(3);
        bool menu = xh::XProbe::waitFor([&] { return menuUp() && x().keyboardGrabbed(); }, kWait);
        bool handedOn = menu && xh::XProbe::waitFor([&] { return late->replayed() > 0; }, kWait);
        x().sync();
        bool stays = handedOn && xh::XProbe::holdsFor(menuUp, 300ms);
        x().key(kEscape);
        bool closed = xh::XProbe::waitFor([&] { return x().popups().size() == others; }, kWait);
        why = !menu ? "no menu" : !handedOn ? "the press was not handed on" : !stays ? "the menu closed" : "";
        return stays && closed;
    }

    // Right-click on the eyes, then Exit from the menu once it takes keys
    // (it grabs the keyboard a moment after it shows: a key before that
    // goes to the window with the focus).
    bool exitFromMenu(xh::RaviredaRun& run, xcb_window_t w) {
        xh::XRect client = clientArea(w);
        x().moveTo({client.x + client.width / 4, client.y + client.height / 2});
        x().watchKeyboardGrab();
        x().click(3);
        bool menu = xh::XProbe::waitFor([&] { return !x().popups().empty() && x().keyboardGrabbed(); }, kWait);
        if (menu) x().key(kKeyX);
        bool exited = menu && exitsWithZero(run);
        // Still running, it would keep the next start from showing its
        // eyes: that check is about the next start only.
        if (!exited) run.process().stop();
        return exited;
    }

    // The wink, with the button held on the desktop (a manager may open a
    // menu of its own there and hold the pointer, as twm does), then open
    // again; each look compares the two eyes of one picture.
    void winkOnTheDesktop(xcb_window_t w) {
        auto shows = [&](bool (*look)(const xh::Pixels&)) {
            return xh::XProbe::waitFor([&] { return look(grabClient(w)); }, kWait);
        };
        x().moveTo({1100, 700});
        check("both eyes open before the press", shows(xh::bothEyesOpen));
        x().press(1);
        check("the left eye winks while the button is held on the desktop", shows(xh::leftEyeWinks));
        x().release(1);
        check("and opens again when it is let go", shows(xh::bothEyesOpen));
        if (!x().popups().empty()) {
            // The manager's menu stays: closed as its user would.
            x().key(kKeyEscape);
            xh::XProbe::waitFor([&] { return x().popups().empty(); }, kWait);
        }
    }

    int stackIndex(xcb_window_t w) {
        auto order = x().stacking();
        auto it = std::find(order.begin(), order.end(), x().topLevelOf(w));
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }
};

TEST_P(EveryWindowManagerTest, TheEyesBehaveTheSame) {
    // One window of another program under the eyes, as on a real desktop.
    x().createBackdrop({200, 120, 640, 480}, kBackdropA, kBackdropB, 16);

    // ---- A framed start at the saved place, and what the user does to it.
    auto& first = startRavireda(savedAt(kSaved, 0));
    std::optional<xcb_window_t> mapped;
    showsSoon(
        "the eyes show within half a second of the map", [&] { return (mapped = first.waitForWindow(x(), "Ravireda", 0ms)).has_value(); },
        [&] { return eyesPainted(*mapped); });
    xcb_window_t w = waitForEyes(first);
    ASSERT_NE(w, 0u) << first.output();
    check("starts framed at the saved place", placedAt(w, kSaved, true, 0), [&] { return describe(w); });
    check("painted for the size it has", paintedForItsSize(w), [&] { return describe(w); });
    int asked = 0;
    check("asks for no geometry for 5 s while nothing changes", asksNoGeometry(w, 5s, asked),
          std::to_string(asked) + " ConfigureWindow requests");

    if (!wm().desktopPressGrabsServer) winkOnTheDesktop(w);

    x().watch(w);
    x().takeSeen();
    doubleClick(w, 0);
    // Mapped anew without its frame, under a manager.
    int unmaps = 0;
    if (!wm().none())
        showsSoon(
        "frame off: the eyes show within half a second of the map",
        [&] { return (unmaps += x().takeSeen().unmaps) > 0 && x().viewable(w); }, [&] { return eyesPainted(w); });
    check("frame off keeps the outer rectangle and writes TYPE=2", placedAt(w, kSaved, false, 2),
          [&] { return describe(w); });
    check("frame off shows the eyes", eyesShown(w));
    check("frame off: see-through", seeThrough(w));
    doubleClick(w, 1);
    check("frame on keeps the outer rectangle and writes TYPE=0", placedAt(w, kSaved, true, 0),
          [&] { return describe(w); });
    check("frame on shows the eyes", eyesShown(w));
    check("frame on: see-through", seeThrough(w, kFramedInset));

    xh::XRect client = clientArea(w);
    xh::XRect dragged{kSaved.x + 60, kSaved.y + 40, kSaved.width, kSaved.height};
    x().moveTo({client.x + client.width / 4, client.y + client.height / 2});
    x().press(1);
    // As a hand does: the window is held (the program grabs the pointer)
    // before the mouse moves.
    check("a press on the eyes starts a drag", xh::XProbe::waitFor([&] { return x().pointerGrabbed(); }, kWait));
    x().moveTo({client.x + client.width / 4 + 60, client.y + client.height / 2 + 40}, 12);
    x().release(1);
    check("a drag moves the window and writes XPOS and YPOS", placedAt(w, dragged, true, 0),
          [&] { return describe(w); });
    // The picture went along: the eyes at the new place, none left behind
    // in the strip that the window uncovered.
    // (Counted from the place the window was checked at, kSaved: a look at
    // the client area taken as the drag starts may already see it moving.)
    xh::XRect uncovered{kSaved.x, kSaved.y, 50, kSaved.height};
    bool moved = xh::XProbe::waitFor([&] { return eyesShown(w) && eyeballPixels(uncovered) == 0; }, kWait);
    check("a drag moves the picture", moved,
          std::to_string(eyeballPixels(uncovered)) + " eyeball pixels left behind (" + describe(w) + ")" +
              (eyesShown(w) ? "" : ", and the eyes are not shown at the new place"));

    // Maximize and minimize are asked of a window manager (as its buttons
    // or a taskbar would); without one nobody does them, nor do the tiling
    // managers, nor twm a maximize.
    if (!wm().none() && wm().maximizes) maximize(w, dragged);
    if (!wm().none() && wm().iconifies) minimize(w, dragged);
    check("the menu's Exit ends the program with code 0", exitFromMenu(first, w), first.output());
    {
        // What the user chose, not what a manager laid the window out in.
        auto s = settings();
        check("after Exit WIDTH, HEIGHT and TYPE are the user's",
              s["WIDTH"] == std::to_string(kSaved.width) && s["HEIGHT"] == std::to_string(kSaved.height) &&
                  s["TYPE"] == "0",
              "WIDTH=" + s["WIDTH"] + " HEIGHT=" + s["HEIGHT"] + " TYPE=" + s["TYPE"]);
    }

    // ---- Started again: where it was left, over and over.
    auto& second = startRavireda();
    w = waitForEyes(second);
    ASSERT_NE(w, 0u) << second.output();
    check("a restart comes back at the same place", placedAt(w, dragged, true, 0), [&] { return describe(w); });
    doubleClick(w, 0);
    check("frame off before the next restart", placedAt(w, dragged, false, 2), [&] { return describe(w); });
    check("Exit again", exitFromMenu(second, w), second.output());

    auto& third = startRavireda();
    w = waitForEyes(third);
    ASSERT_NE(w, 0u) << third.output();
    check("starts frameless at the saved place", placedAt(w, dragged, false, 2), [&] { return describe(w); });
    check("started frameless: see-through", seeThrough(w));
    std::string why;
    check("a right-click handed on late by a grab opens a menu that stays", menuStaysAfterALateReplay(w, why), why);
    check("Exit from the frameless eyes", exitFromMenu(third, w), third.output());

    // ---- Kept on top.
    auto topmost = savedAt(kSaved, 0);
    topmost["TOPMOST"] = "1";
    auto& fourth = startRavireda(topmost);
    w = waitForEyes(fourth);
    ASSERT_NE(w, 0u) << fourth.output();
    // One window maps over the eyes, then another that was below is raised:
    // once that raise is done, the eyes must still be above both.
    xcb_window_t below = otherWindow({250, 150, 400, 300});
    xcb_window_t over = otherWindow({350, 250, 400, 300});
    x().raise(below);
    // (A tiling manager puts the two side by side: no raise is to be seen.)
    auto overlap = [&] {
        xh::XRect p = outerArea(below), q = outerArea(over);
        return p.x < q.right() && q.x < p.right() && p.y < q.bottom() && q.y < p.bottom();
    };
    bool above = xh::XProbe::waitFor(
        [&] {
            int ours = stackIndex(w), a = stackIndex(below), b = stackIndex(over);
            return (a > b || !overlap()) && ours > a && ours > b;
        },
        kWait);
    check("topmost stays above another window that is raised", above && eyesShown(w),
          "stacking: eyes " + std::to_string(stackIndex(w)) + ", raised " + std::to_string(stackIndex(below)));

    // ---- Hidden by a manager that gives it back only from its own menu:
    // the window is mapped anew once, as the small eyes, and then left
    // as the manager keeps it (last: nothing after it needs the window).
    if (wm().hidesForGood) {
        x().requestIconify(w);
        check("iconified by the manager, it writes TYPE=1",
              xh::XProbe::waitFor([&] { return x().iconic(w) && settings()["TYPE"] == "1"; }, kWait));
        xh::RequestWatch maps(session().display(), w, XCB_MAP_WINDOW);
        xh::XProbe::waitFor([&] { return maps.count() > 1; }, 3s);
        check("kept hidden, it is not mapped again and again", maps.error().empty() && maps.count() <= 1,
              maps.error() + std::to_string(maps.count()) + " MapWindow requests in 3 s");
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, EveryWindowManagerTest, ::testing::ValuesIn(xh::windowManagers()),
                         [](const ::testing::TestParamInfo<xh::WindowManager>& info) { return info.param.name; });
