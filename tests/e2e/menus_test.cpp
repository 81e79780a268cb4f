// The context menu and what it leads to on the real desktop: the menu at
// the pointer, Exit, the frame toggle, the About box and the colour dialog.
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_fixture.h"
#include "xharness/late_replay.h"

using namespace std::chrono_literals;

namespace {

// Keysyms.
constexpr std::uint32_t kKeyA = 'a', kKeyC = 'c', kKeyI = 'i', kKeyP = 'p', kKeyX = 'x';
constexpr std::uint32_t kReturn = 0xff0d, kEscape = 0xff1b, kTab = 0xff09;
constexpr std::uint32_t kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

class MenuTestBase : public DesktopTest {
protected:
    std::vector<xh::XRect> popups() { return x().popups(); }

    // Right-clicks at `at` and waits for the menu and for it to take keys
    // (it grabs the keyboard once it shows: a key before that is not the
    // menu's); its rectangle. The program reads the pointer's place when it
    // takes the click, so the click follows the move at once.
    std::optional<xh::XRect> openMenuAt(xh::XPoint at) {
        x().moveTo(at);
        x().watchKeyboardGrab();
        x().click(3);
        std::optional<xh::XRect> menu;
        std::size_t shown = 0;
        bool grabbed = false;
        xh::XProbe::waitFor(
            [&] {
                auto p = popups();
                shown = p.size();
                grabbed = x().keyboardGrabbed();
                menu.reset();
                if (shown == 1 && grabbed) menu = p[0];
                return menu.has_value();
            },
            10s);
        if (!menu)
            std::cerr << "after the right click at " << at.x << "," << at.y << ": " << shown
                      << " menus on the screen, the keyboard " << (grabbed ? "grabbed" : "not grabbed") << "\n";
        return menu;
    }

    // Opens the submenu of the open menu with `key` and waits for it.
    bool openSubmenu(std::uint32_t key) {
        x().key(key);
        return xh::XProbe::waitFor([&] { return popups().size() == 2; }, 10s);
    }

    bool menuGone() {
        return xh::XProbe::waitFor([&] { return popups().empty(); }, 10s);
    }

    // The program's window titled `title`, once it shows and has the
    // keyboard focus (keys before that go elsewhere).
    std::optional<xcb_window_t> waitForDialog(const std::string& title) {
        std::optional<xcb_window_t> found;
        xh::XProbe::waitFor(
            [&] {
                for (xcb_window_t w : x().windowsNamed(title))
                    if (x().viewable(w) && x().focus() == w) found = w;
                return found.has_value();
            },
            10s);
        return found;
    }

    // Whether a window titled `title` is on the screen.
    bool shown(const std::string& title) {
        for (xcb_window_t w : x().windowsNamed(title))
            if (x().viewable(w)) return true;
        return false;
    }

    bool dialogGone(const std::string& title) {
        return xh::XProbe::waitFor([&] { return !shown(title); }, 10s);
    }

    // The dialog titled `title` stays up for half a second.
    bool staysOpen(const std::string& title) {
        return xh::XProbe::holdsFor([&] { return shown(title); }, 500ms);
    }

    // Waits until the pupils follow the pointer to the other side of the
    // window: the program is back in its idle loop after a menu or dialog.
    bool backToIdle(xcb_window_t w) {
        xh::XRect c = clientArea(w);
        auto dx = [&] {
            xh::Pixels px = grabClient(w);
            return px.width > 0 ? xh::readEye(px, 1).dx : 0.0;
        };
        bool toRight = dx() <= 0;
        x().moveTo({toRight ? c.right() + 150 : std::max(0, c.x - 150), c.center().y}, 12);
        return xh::XProbe::waitFor([&] { return toRight ? dx() > 1 : dx() < -1; }, 10s);
    }

    xcb_window_t focus() { return x().focus(); }

    // A point on the left eye: the window is only where the eyes are.
    xh::XPoint onLeftEye(xcb_window_t w) {
        xh::XRect c = clientArea(w);
        return {c.x + c.width / 4, c.y + c.height / 2};
    }

    // Pixels of `color` in the client area of `w`.
    int pixelsOf(xcb_window_t w, std::uint32_t color) {
        xh::Pixels px = grabClient(w);
        return px.width > 0 ? xh::countColor(px, {0, 0, px.width, px.height}, color) : 0;
    }
};

// Under openbox.
class MenuTest : public MenuTestBase {
protected:
    void SetUp() override { startSession(); }
};

// Under openbox, and with no window manager.
class MenuOnEitherDesktopTest : public MenuTestBase, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        xh::SessionOptions o;
        o.windowManager = GetParam();
        startSession(o);
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, MenuOnEitherDesktopTest, ::testing::Bool(), desktopName);

TEST_P(MenuOnEitherDesktopTest, RightClickOpensTheMenuAtThePointerAndXExitsWithCodeZero) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect client = clientArea(w);
    auto before = settingsAfterTheStart();

    xh::XPoint at{client.x + client.width / 4 + 10, client.y + client.height / 2 + 20};
    auto menu = openMenuAt(at);
    ASSERT_TRUE(menu) << "no menu after a right click";
    EXPECT_EQ(menu->x, at.x);
    EXPECT_EQ(menu->y, at.y);
    // Five items and a separator, each on its own line.
    EXPECT_GT(menu->height, 5 * 12);
    EXPECT_GT(menu->width, 40);

    x().key(kKeyX);
    auto code = run.process().wait(10s);
    ASSERT_TRUE(code.has_value()) << "still running after Exit";
    EXPECT_EQ(*code, 0) << run.output();
    EXPECT_EQ(settings(), before) << "Exit wrote settings";
}

TEST_P(MenuOnEitherDesktopTest, EscapeOrAClickOutsideClosesTheMenuWithNothingChosen) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect client = clientArea(w);
    xh::XPoint at = onLeftEye(w);

    ASSERT_TRUE(openMenuAt(at));
    x().key(kEscape);
    EXPECT_TRUE(menuGone()) << "Esc left the menu open";

    // Elsewhere on the eye, so that it is no double-click.
    ASSERT_TRUE(backToIdle(w));
    auto menu = openMenuAt({at.x + 20, at.y - 20});
    ASSERT_TRUE(menu);
    x().moveTo({900, 700});
    x().click(1);
    EXPECT_TRUE(menuGone()) << "a click outside left the menu open";

    // Nothing was chosen: the program runs on in its idle loop, its window
    // as it was.
    EXPECT_TRUE(backToIdle(w)) << "the program is not back in its idle loop";
    EXPECT_TRUE(run.process().running());
    EXPECT_EQ(clientArea(w), client);
    EXPECT_TRUE(x().viewable(w));
    EXPECT_TRUE(x().windowsNamed("About Ravireda").empty());
    EXPECT_TRUE(x().windowsNamed("Color").empty());
}

// A window manager that focuses on click holds each press on the eyes
// with a synchronous grab and hands it on late (LateReplay): the program
// has taken the press from the server's record by then. The press is one
// action all the same: the menu it opened stays and takes keys, a drag it
// started moves the eyes and is no double-click, and the menu opens again
// after one was closed by a click outside or by Esc.
TEST_P(MenuOnEitherDesktopTest, APressHandedOnLateByAGrabIsOneAction) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    // On the root's child: a manager grabs on its frame and on the client;
    // the outermost grab takes the press first.
    xh::LateReplay late(session().display(), x().topLevelOf(w), 300ms);
    ASSERT_TRUE(late.error().empty()) << late.error();
    xh::XPoint at = onLeftEye(w);
    int replays = 0;
    // The menu it opened is up once the held press was handed on, and still
    // takes the keyboard; Esc or a click outside closes it.
    auto menuStaysAfterTheReplay = [&](xh::XPoint where) {
        if (!openMenuAt(where)) return false;
        ++replays;
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return late.replayed() >= replays; })) << "the press was not handed on";
        // The server hands the press to the menu, if at all, at once: a
        // menu that survives the next round trips took no second press.
        x().sync();
        bool stays = xh::XProbe::holdsFor([&] { return popups().size() == 1; }, 300ms);
        EXPECT_TRUE(stays) << "the menu closed when the press was handed on";
        return stays;
    };
    EXPECT_TRUE(menuStaysAfterTheReplay(at)) << "first menu";
    x().key(kEscape);
    ASSERT_TRUE(menuGone()) << "Esc left the menu open";
    ASSERT_TRUE(backToIdle(w));
    EXPECT_TRUE(menuStaysAfterTheReplay({at.x + 20, at.y - 20})) << "after a menu closed with Esc";
    x().moveTo({900, 700});
    x().click(1);
    ASSERT_TRUE(menuGone()) << "a click outside left the menu open";
    ASSERT_TRUE(backToIdle(w));
    EXPECT_TRUE(menuStaysAfterTheReplay({at.x - 20, at.y + 20})) << "after a menu closed by a click outside";
    x().key(kEscape);
    ASSERT_TRUE(menuGone());
    ASSERT_TRUE(backToIdle(w));

    // A drag: the move loop takes the pointer once the press is handed on,
    // and the eyes go where the pointer went; the press, seen twice by
    // the server, is no double-click (which would take the frame away).
    bool framed = x().asksForDecorations(w);
    xh::XRect before = outerArea(w);
    x().moveTo({at.x + 30, at.y});
    ASSERT_TRUE(pressToDrag(w)) << "the press did not start a move";
    ++replays;
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return late.replayed() >= replays; }));
    x().moveTo({at.x + 30 + 60, at.y + 40});
    x().release(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::XRect now = outerArea(w);
        return now.x == before.x + 60 && now.y == before.y + 40;
    })) << "the drag did not move the eyes by 60,40";
    EXPECT_EQ(x().asksForDecorations(w), framed) << "the drag's press toggled the frame";
    EXPECT_TRUE(run.process().running());
}

TEST_F(MenuTest, DoubleClickRemovesTheFrameAndASecondOneRestoresItAtTheSameOuterRectangle) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect framed = outerArea(w);
    xh::XRect framedClient = clientArea(w);
    auto ext = x().frameExtents(w).value_or(xh::Extents{});
    ASSERT_GT(ext.top, 0) << "openbox gave the window no title bar";

    auto doubleClick = [&] {
        x().moveTo(onLeftEye(w));
        x().doubleClick(1);
    };

    doubleClick();
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        auto e = x().frameExtents(w).value_or(xh::Extents{1, 1, 1, 1});
        return e.left == 0 && e.right == 0 && e.top == 0 && e.bottom == 0 && clientArea(w) == framed;
    })) << "frameless client area " << clientArea(w) << ", wanted the old outer rectangle " << framed;
    EXPECT_TRUE(waitForSetting("TYPE", "2"));
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).eyeball > 0 && xh::readEye(px, 1).eyeball > 0;
    })) << "the eyes were not painted in the frameless window";

    // The double-click time (500 ms) runs out, so that the next click
    // starts a double-click of its own.
    std::this_thread::sleep_for(700ms);
    doubleClick();
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return outerArea(w) == framed && clientArea(w) == framedClient; }))
        << "framed again at " << outerArea(w) << ", wanted " << framed;
    EXPECT_TRUE(waitForSetting("TYPE", "0"));
    // The manager tells the frame's extents once it framed the window: not
    // necessarily before the window is in place.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return x().frameExtents(w).value_or(xh::Extents{}).top == ext.top; }))
        << "the title bar is " << x().frameExtents(w).value_or(xh::Extents{}).top << " high, wanted " << ext.top;
}

TEST_P(MenuOnEitherDesktopTest, AboutBoxOpensWithAStaysOnEscAndCloseAndClosesWithEnter) {
    auto& run = startRavireda(placed(150, 120, 560, 320));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect client = clientArea(w);

    ASSERT_TRUE(openMenuAt(onLeftEye(w)));
    x().key(kKeyA);
    auto box = waitForDialog("About Ravireda");
    ASSERT_TRUE(box) << "no About box";
    EXPECT_TRUE(menuGone());
    // 130 x 80 dialog units of the 10-point system font, at the top left
    // of the owner's client area.
    xh::XRect area = clientArea(*box);
    EXPECT_EQ(area, (xh::XRect{client.x, client.y, 260, 160}));

    // Modal: the eyes stand still, and the main window takes no drag.
    auto rightPupil = [&] {
        xh::Pixels px = grabClient(w);
        return px.width > 0 ? xh::readEye(px, 1).dx : 0.0;
    };
    // Each time the program is given half a second to move them anyway.
    double still = rightPupil();
    auto standsStill = [&] { return std::abs(rightPupil() - still) <= 0.5; };
    x().moveTo({client.right() + 200, client.center().y}, 12);
    EXPECT_TRUE(xh::XProbe::holdsFor(standsStill, 500ms)) << "the eyes moved while the About box was open";
    x().moveTo({std::max(0, client.x - 120), client.center().y}, 12);
    EXPECT_TRUE(xh::XProbe::holdsFor(standsStill, 500ms)) << "the eyes moved while the About box was open";
    xh::XPoint grip{client.x + client.width * 3 / 4, client.y + client.height * 3 / 4};
    x().moveTo(grip);
    x().press(1);
    for (int i = 0; i < 10; ++i) x().moveBy(5, 3);
    x().release(1);
    EXPECT_TRUE(xh::XProbe::holdsFor([&] { return clientArea(w) == client; }, 500ms))
        << "the main window moved under the About box to " << clientArea(w);

    x().key(kEscape);
    EXPECT_TRUE(staysOpen("About Ravireda")) << "Esc closed the About box";
    if (session().hasWindowManager()) {
        x().requestClose(*box);
        EXPECT_TRUE(staysOpen("About Ravireda")) << "the close box closed the About box";
    }
    EXPECT_TRUE(run.process().running());

    x().key(kReturn);
    EXPECT_TRUE(dialogGone("About Ravireda")) << "Enter did not close the About box";
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return focus() == w; }, 10s)) << "the main window is not active again";
    // The idle loop runs again: the pupils follow the pointer.
    x().moveTo({client.right() + 200, client.center().y}, 12);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return rightPupil() > still + 0.5; }, 10s)) << rightPupil();
    EXPECT_TRUE(run.process().running());
}

TEST_P(MenuOnEitherDesktopTest, ColorDialogFromTheMenuTakesTheColourChosenWithArrowKeysAndEnter) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_GT(pixelsOf(w, xh::kPupil), 0);

    ASSERT_TRUE(openMenuAt(onLeftEye(w)));
    ASSERT_TRUE(openSubmenu(kKeyC)) << "no Color submenu after C";
    x().key(kKeyP);
    auto dialog = waitForDialog("Color");
    ASSERT_TRUE(dialog) << "no colour dialog after C P";
    EXPECT_TRUE(menuGone());

    // Black starts selected (the last of the basic colours): two rows up
    // is a dark grey, and the next swatch after it is a dark red.
    for (std::uint32_t k : {kUp, kUp, kRight}) x().key(k);
    x().key(kReturn);
    EXPECT_TRUE(dialogGone("Color"));
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return focus() == w; }, 10s)) << "the main window is not active again";
    EXPECT_TRUE(waitForSetting("colKurome", "00000040"));
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return pixelsOf(w, 0x400000) > 50 && pixelsOf(w, xh::kPupil) == 0; }))
        << "the pupils are not the new colour";
    EXPECT_GT(pixelsOf(w, xh::kEyeball), 0) << "the eyeballs changed too";
}

TEST_P(MenuOnEitherDesktopTest, ColorDialogSteppingIntoTheCustomColours) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);

    ASSERT_TRUE(openMenuAt(onLeftEye(w)));
    ASSERT_TRUE(openSubmenu(kKeyC)) << "no Color submenu after C";
    x().key(kKeyI);
    ASSERT_TRUE(waitForDialog("Color"));
    // From black down into the custom colours (black, red, green, yellow,
    // blue, magenta, cyan, white in the first row) to white, then back
    // along the row to cyan, and on again.
    for (std::uint32_t k : {kDown, kLeft, kLeft, kRight}) x().key(k);
    x().key(kReturn);
    EXPECT_TRUE(dialogGone("Color"));
    EXPECT_TRUE(waitForSetting("colSirome", "00ffff00"));
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return pixelsOf(w, 0x00FFFF) > 500; })) << "the eyeballs are not cyan";
}

TEST_P(MenuOnEitherDesktopTest, CancellingTheColorDialogChangesNothing) {
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    int eyeball = pixelsOf(w, xh::kEyeball);
    auto before = settingsAfterTheStart();

    // Esc, the Cancel button (the focus taken there with Tab, past the
    // custom colours, the disabled editor button and OK) and the close box,
    // each after a move of the selection.
    int ways = session().hasWindowManager() ? 3 : 2;
    for (int way = 0; way < ways; ++way) {
        ASSERT_TRUE(backToIdle(w));
        xh::XPoint at = onLeftEye(w);
        ASSERT_TRUE(openMenuAt({at.x, at.y + way * 20}));  // no double-click
        ASSERT_TRUE(openSubmenu(kKeyC)) << "no Color submenu after C";
        x().key(kKeyI);
        auto dialog = waitForDialog("Color");
        ASSERT_TRUE(dialog);
        x().key(kUp);
        const char* how = "Esc";
        if (way == 0) {
            x().key(kEscape);
        } else if (way == 1) {
            how = "Enter on Cancel";
            for (int i = 0; i < 3; ++i) x().key(kTab);
            x().key(kReturn);
        } else {
            how = "the close box";
            x().requestClose(*dialog);
        }
        EXPECT_TRUE(dialogGone("Color")) << how << " left the dialog open";
    }
    // The program is back in its idle loop: whatever it made of the
    // dialogs is done.
    EXPECT_TRUE(backToIdle(w)) << "the program is not back in its idle loop";
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(pixelsOf(w, xh::kEyeball), eyeball);
    EXPECT_TRUE(run.process().running());
}

// A signal that asks the program to end while modal UI is up closes it as
// cancelled and ends the program with code 0, its settings as they were.
struct SignalUnderModal {
    const char* name;
    int signal;
    const char* opens;  // menu keys after the right click ("" : the menu itself)
    const char* title;  // the window that shows, if not the menu
    friend void PrintTo(const SignalUnderModal& c, std::ostream* os) { *os << c.name; }
};

class SignalUnderModalTest : public MenuTestBase, public ::testing::WithParamInterface<SignalUnderModal> {
protected:
    void SetUp() override { startSession(); }
};

INSTANTIATE_TEST_SUITE_P(Signals, SignalUnderModalTest,
                         ::testing::Values(SignalUnderModal{"TermUnderTheMenu", SIGTERM, "", nullptr},
                                           SignalUnderModal{"IntUnderTheAboutBox", SIGINT, "a", "About Ravireda"},
                                           SignalUnderModal{"HupUnderTheColorDialog", SIGHUP, "ci", "Color"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SignalUnderModalTest, EndsTheProgramWithCodeZeroAndChangesNothing) {
    const SignalUnderModal& c = GetParam();
    auto& run = startRavireda(placed(200, 150, 300, 200));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    auto before = settingsAfterTheStart();
    ASSERT_TRUE(openMenuAt(onLeftEye(w)));
    // Every key but the last opens a submenu.
    for (const char* k = c.opens; *k; ++k) {
        if (k[1]) {
            ASSERT_TRUE(openSubmenu(static_cast<std::uint32_t>(*k))) << "no submenu after " << *k;
        } else {
            x().key(static_cast<std::uint32_t>(*k));
        }
    }
    if (c.title) {
        ASSERT_TRUE(waitForDialog(c.title)) << c.title << " did not open";
    }

    ASSERT_EQ(::kill(run.pid(), c.signal), 0);
    auto code = run.process().wait(10s);
    ASSERT_TRUE(code.has_value()) << "still running after the signal";
    EXPECT_EQ(*code, 0) << run.output();
    EXPECT_EQ(settings(), before);
}
