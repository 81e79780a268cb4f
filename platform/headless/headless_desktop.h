// The headless virtual desktop: a screen of a fixed size with a virtual
// clock, a pointer and buttons that its driver's input sets, and modal UI
// that its driver answers. It draws nothing until asked for a composite.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "headless/desktop_driver.h"
#include "headless/color_dialog.h"
#include "headless/composite.h"
#include "headless/monitor_screen.h"
#include "headless/sys_action.h"

namespace plat::headless {

class HeadlessDesktop : public Backend {
public:
    static constexpr std::uint32_t kStartTime = 1000;   // ms, the clock's first reading
    static constexpr std::uint32_t kInputSpacing = 10;  // ms between two input events

    // Without `monitors`, one monitor shows the whole screen; with them, the
    // screen is their bounding box.
    explicit HeadlessDesktop(Size screen = {1024, 768}, FrameLook look = {}, std::vector<Monitor> monitors = {});

    // Without a driver the desktop makes no input, and a message box, a
    // popup menu or the colour dialog throws std::logic_error.
    void setDriver(DesktopDriver* driver) { driver_ = driver; }
    FrameLook frameLook() const { return look_; }

    // ---- Input, as the driver makes it. Events are queued; the pointer
    // and the buttons take the new state when USER takes the event.
    void queueMotion(Point p);
    // With `at`, the pointer first moves there (a motion event) unless it is there already.
    void queueButton(MouseButton b, bool down, const Point* at, std::uint32_t delay = kInputSpacing);
    void queueKey(int vk);  // press and release
    // Title-bar buttons of the main window; false when the program has no window.
    bool queueSysCommand(SysAction action);
    // The main window's frame dragged to the outer size `size`; false without a window.
    bool queueResize(Size size);
    // Monitors plugged, unplugged or moved: the screen becomes their bounding
    // box (the pointer stays on it) and USER is told.
    void queueMonitors(const std::vector<Monitor>& monitors);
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

    // ---- Modal UI that is showing.
    struct OpenDialog {
        DialogView view;
        int number = 0;  // dialogs are numbered from 1 in the order they opened
    };
    // Open dialog boxes, the last one on top (it takes the input).
    const std::vector<OpenDialog>& dialogs() const { return dialogs_; }
    // The top dialog's push button `id` is pressed; false when there is no
    // dialog or it has no such button.
    bool pressDialogButton(int id);
    // The top dialog's close box is clicked; false when there is no dialog.
    bool closeDialog();

    // ---- Backend
    Size screenSize() override { return screen_; }
    std::vector<Monitor> monitors() override { return monitors_; }
    FrameExtents frameFor(DWORD style, DWORD exStyle) override;
    Point defaultPosition(Size outerSize, int index, const Rect& area) override;
    std::uint32_t now() override { return clock_; }

    void windowCreated(HWND hwnd) override;
    void windowDestroyed(HWND hwnd) override;
    void windowDirty(HWND) override {}
    void surfaceDamaged(HWND, const Rect&) override {}

    Point cursorPos() override { return pointer_; }
    bool buttonDown(MouseButton button) override { return buttons_[index(button)]; }
    bool nextEvent(Event& event, bool wait) override;
    void grabPointer(HWND hwnd) override { grab_ = hwnd; }
    void releasePointer() override { grab_ = nullptr; }
    void requestBackgroundWake(std::uint32_t timeMs) override;

    int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
    void beep(UINT type) override;
    int popupMenu(HWND owner, const MenuTemplate& menu, Point screen) override;
    bool chooseColor(HWND owner, ColorRequest& request) override;
    void dialogOpened(const DialogView& view) override;
    void dialogClosed(HWND hwnd) override;

private:
    struct Pending {
        Event event;
        bool pointerEvent = false;  // its window is the one under the pointer (or the grab)
        bool toActive = false;      // its window is the active one
        Point pointer;              // the pointer once the event is taken
        bool buttons[3] = {false, false, false};
        std::optional<std::vector<Monitor>> monitors;  // the desktop's once the event is taken
    };
    static int index(MouseButton b) { return static_cast<int>(b); }
    // The state the next queued event starts from.
    const Pending* last() const { return queue_.empty() ? nullptr : &queue_.back(); }
    Pending next(Event::Type type, std::uint32_t delay);
    DesktopDriver& driver();
    // While a dialog is open: what the user's input means to it. Returns
    // the event to give USER (a DialogCommand, or `e` unchanged).
    Event dialogInput(const Event& e);
    void queueDialogCommand(unsigned command);
    // The top dialog's push button at a screen point, or nullptr.
    const DialogControlView* buttonAt(Point screen) const;

    struct OpenMenu {
        MenuTemplate menu;
        Point at;
    };
    struct OpenColorDialog {
        ColorDialogModel model;
        Rect outer;
        Rect client;
    };

    Size screen_;
    std::vector<Monitor> monitors_;
    FrameLook look_;
    DesktopDriver* driver_ = nullptr;
    std::uint32_t clock_ = kStartTime;
    Point pointer_;
    bool buttons_[3] = {false, false, false};
    HWND grab_ = nullptr;
    std::deque<Pending> queue_;
    std::optional<std::uint32_t> backgroundWake_;
    std::map<HWND, int> numbers_;  // live windows
    int created_ = 0;
    std::vector<OpenDialog> dialogs_;
    int dialogsOpened_ = 0;
    int pressedButton_ = 0;      // the dialog button the left button went down on
    bool buttonPressed_ = false;
    std::optional<OpenMenu> menu_;
    std::optional<OpenColorDialog> colorDialog_;
};

}  // namespace plat::headless
