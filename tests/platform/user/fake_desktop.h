// A scripted desktop for the USER tests: events come from a list the test
// fills, the clock moves only when the test says, and every call USER
// makes is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "res/resources.h"
#include "windows.h"

namespace test {

// Input helpers append to a queue and nextEvent hands it back oldest first, while the pointer and
// button fields change as soon as a helper is called. A press and release queued together
// therefore leave buttonDown false by the time the press is read.
class FakeDesktop : public plat::Backend {
public:
    plat::Size screen{1024, 768};
    // Left, top, right, bottom: a 200 by 150 framed window has a 192 by 124 client area.
    plat::FrameExtents frame{4, 22, 4, 4};
    plat::Point pointer{500, 500};
    bool buttons[3] = {false, false, false};
    std::uint32_t clock = 1000;
    std::deque<plat::Event> events;
    int waits = 0;                        // nextEvent(wait = true) calls
    std::function<void()> onWait;         // runs at each wait, before events are read
    // Its result is what popupMenu returns; while unset, every menu returns 0.
    std::function<int(const plat::MenuTemplate&, plat::Point)> onMenu;
    std::vector<std::string> menusShown;  // first item's text of each menu shown
    plat::Point lastMenuAt;
    std::vector<HWND> grabs;
    std::vector<plat::DialogView> dialogs;  // opened
    int dialogsClosed = 0;
    std::vector<std::uint32_t> backgroundWakes;  // times asked for by requestBackgroundWake

    plat::Size screenSize() override { return screen; }
    plat::FrameExtents frameFor(DWORD style, DWORD) override {
        // One matching style bit is enough; a plain WS_POPUP gets empty extents, so its client
        // area equals its outer rectangle.
        return (style & (WS_CAPTION | WS_THICKFRAME)) ? frame : plat::FrameExtents{};
    }
    plat::Point defaultPosition(plat::Size, int index, const plat::Rect&) override {
        // Index 0 gives (30, 40) and index 1 gives (50, 60), whatever the window's size.
        return {30 + 20 * index, 40 + 20 * index};
    }
    std::uint32_t now() override { return clock; }
    void windowCreated(HWND) override {}
    void windowDestroyed(HWND) override {}
    void windowDirty(HWND) override {}
    void surfaceDamaged(HWND, const plat::Rect&) override {}
    plat::Point cursorPos() override { return pointer; }
    bool buttonDown(plat::MouseButton b) override { return buttons[static_cast<int>(b)]; }
    bool nextEvent(plat::Event& e, bool wait) override {
        if (wait) {
            ++waits;
            // Runs before the empty check, so an event pushed here is returned by this same call.
            if (onWait) onWait();
        }
        // Even a waiting call returns false on an empty queue instead of blocking, so a test's
        // loop needs its own bound.
        if (events.empty()) return false;
        e = events.front();
        events.pop_front();
        return true;
    }
    // Only records the time; the test must advance the clock itself, for instance from onWait.
    void requestBackgroundWake(std::uint32_t timeMs) override { backgroundWakes.push_back(timeMs); }
    void grabPointer(HWND hwnd) override { grabs.push_back(hwnd); }
    void releasePointer() override {}
    int messageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    void beep(UINT) override {}
    int popupMenu(HWND, const plat::MenuTemplate& menu, plat::Point at) override {
        // A menu without items still adds an entry, keeping one per call.
        menusShown.push_back(menu.items.empty() ? std::string() : menu.items.front().text);
        lastMenuAt = at;
        return onMenu ? onMenu(menu, at) : 0;
    }
    bool chooseColor(HWND, plat::ColorRequest&) override { return false; }
    void dialogOpened(const plat::DialogView& view) override { dialogs.push_back(view); }
    void dialogClosed(HWND) override { ++dialogsClosed; }

    // Input as the desktop would report it; the button state follows.
    void press(plat::Point p, HWND over, plat::MouseButton b = plat::MouseButton::Left) {
        pointer = p;
        buttons[static_cast<int>(b)] = true;
        push(plat::Event::Type::ButtonPress, p, over, b);
    }
    void release(plat::Point p, HWND over, plat::MouseButton b = plat::MouseButton::Left) {
        pointer = p;
        buttons[static_cast<int>(b)] = false;
        push(plat::Event::Type::ButtonRelease, p, over, b);
    }
    void move(plat::Point p, HWND over) {
        pointer = p;
        // Left is only a filler here; the held buttons stay as they were.
        push(plat::Event::Type::Motion, p, over, plat::MouseButton::Left);
    }
    void push(plat::Event::Type type, plat::Point p, HWND over, plat::MouseButton b) {
        plat::Event e;
        e.type = type;
        e.screen = p;
        e.hwnd = over;
        e.button = b;
        // Stamped when queued, not when read: adding 100 to the clock between two presses spaces
        // them 100 apart even if one pump delivers both.
        e.time = clock;
        events.push_back(e);
    }
};

}  // namespace test
