// The headless virtual desktop: a screen of a fixed size with a virtual
// clock, a pointer and buttons that scenario steps set, and modal UI that
// scenario steps answer. It draws nothing until asked for a composite.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/backend.h"
#include "headless/composite.h"
#include "headless/scenario.h"

namespace plat::headless {

// Where the desktop's input comes from: the scenario driver.
class Script {
public:
    virtual ~Script() = default;
    // The program waits and no input is queued: run steps until one queues
    // input or moves the clock. Throws ScenarioEnd when the steps run out.
    virtual void runUntilInput() = 0;
    // Modal UI (`what`, e.g. "message box") is showing: run the steps that
    // may run meanwhile and return the answer step of this kind. Throws
    // ScenarioError when the next step is anything else or there is none.
    virtual const Step& awaitAnswer(AnswerKind kind, const char* what) = 0;
};

class HeadlessDesktop : public Backend {
public:
    static constexpr std::uint32_t kStartTime = 1000;   // ms, the clock's first reading
    static constexpr std::uint32_t kInputSpacing = 10;  // ms between two input events

    explicit HeadlessDesktop(Size screen = {1024, 768}, FrameLook look = {});

    void setScript(Script* script) { script_ = script; }
    FrameLook frameLook() const { return look_; }

    // ---- Input, as scenario steps make it. Events are queued; the pointer
    // and the buttons take the new state when the core takes the event.
    void queueMotion(Point p);
    // With `at`, the pointer first moves there (a motion event) unless it is there already.
    void queueButton(MouseButton b, bool down, const Point* at, std::uint32_t delay = kInputSpacing);
    void queueKey(int vk);  // press and release
    // Title-bar buttons of the main window; false when the program has no window.
    bool queueSysCommand(SysAction action);
    // The main window's frame dragged to the outer size `size`; false without a window.
    bool queueResize(Size size);
    void advanceClock(std::uint32_t ms) { clock_ += ms; }
    bool hasQueuedInput() const { return !queue_.empty(); }

    // ---- Looking at the desktop.
    // The first window created that is still alive, or null.
    HWND mainWindow() const;
    // 0 for null or a window we never heard of.
    int numberOf(HWND hwnd) const;
    // Live windows in creation order.
    std::vector<HWND> windows() const;
    Composite composite() const;

    // ---- Backend
    Size screenSize() override { return screen_; }
    FrameExtents frameFor(DWORD style, DWORD exStyle) override;
    Point defaultPosition(Size outerSize, int index) override;
    std::uint32_t now() override { return clock_; }

    void windowCreated(const WindowView& view) override;
    void windowDestroyed(HWND hwnd) override;
    void windowChanged(const WindowView&, unsigned) override {}
    void surfaceUpdated(const WindowView&, const Rect&) override {}

    Point cursorPos() override { return pointer_; }
    bool buttonDown(MouseButton button) override { return buttons_[index(button)]; }
    bool nextEvent(Event& event, bool wait) override;
    void grabPointer(HWND hwnd) override { grab_ = hwnd; }
    void releasePointer() override { grab_ = nullptr; }

    int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
    void beep(UINT type) override;
    int popupMenu(HWND owner, const MenuTemplate& menu, Point screen) override;
    bool chooseColor(HWND owner, ColorRequest& request) override;

private:
    struct Pending {
        Event event;
        bool pointerEvent = false;  // its window is the one under the pointer (or the grab)
        bool toActive = false;      // its window is the active one
        Point pointer;              // the pointer once the event is taken
        bool buttons[3] = {false, false, false};
    };
    static int index(MouseButton b) { return static_cast<int>(b); }
    // The state the next queued event starts from.
    const Pending* last() const { return queue_.empty() ? nullptr : &queue_.back(); }
    Pending next(Event::Type type, std::uint32_t delay);
    const Step& answer(AnswerKind kind, const char* what);

    Size screen_;
    FrameLook look_;
    Script* script_ = nullptr;
    std::uint32_t clock_ = kStartTime;
    Point pointer_;
    bool buttons_[3] = {false, false, false};
    HWND grab_ = nullptr;
    std::deque<Pending> queue_;
    std::map<HWND, int> numbers_;  // live windows
    int created_ = 0;
};

}  // namespace plat::headless
