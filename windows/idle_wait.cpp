// The idle loop's wait. The program asks for a message without waiting and
// runs its tick whenever there is none, which on Win32 (where an empty
// queue does not hand the processor to other programs) would keep a core
// busy. Here the second empty answer in a row with nothing changed since
// the first waits: until a message comes, or the pointer or the left
// button is not what the last tick saw. The pointer is read no more often
// than once a display frame.
//
// A low-level mouse hook tells of every motion and button anywhere, so
// that while the pointer stands still nothing but a check once a second
// wakes the program. The hook does not hear everything: under Wine it
// hears only the input of Wine's own windows, and on Windows not the input
// that goes to a program of a higher integrity level. The check once a
// second is for that: if the pointer moved unheard, the wait reads it once
// a frame from then on.
#include <cstdint>
#include <optional>

#include "glue.h"

namespace winglue {
namespace {

struct InputState {
    POINT pointer{};
    bool buttonDown = false;
    friend bool operator==(const InputState& a, const InputState& b) {
        return a.pointer.x == b.pointer.x && a.pointer.y == b.pointer.y && a.buttonDown == b.buttonDown;
    }
};

InputState readInput() {
    InputState state;
    GetCursorPos(&state.pointer);
    state.buttonDown = (getKeyState(VK_LBUTTON) & 0x80) != 0;
    return state;
}

class Stopwatch {
public:
    Stopwatch() {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        frequency_ = f.QuadPart;
    }
    std::int64_t nowMs() const {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return c.QuadPart * 1000 / frequency_;
    }

private:
    std::int64_t frequency_ = 1;
};

// One display frame in milliseconds (60 Hz when the display does not say).
DWORD frameMs() {
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    DWORD hz = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) ? mode.dmDisplayFrequency : 0;
    if (hz <= 1) hz = 60;
    return (1000 + hz - 1) / hz;
}

bool inputHeard = false;  // the hook heard a motion or a button

LRESULT CALLBACK mouseHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        inputHeard = true;
        if (wParam != WM_MOUSEMOVE && wParam != WM_MOUSEWHEEL && wParam != WM_MOUSEHWHEEL) mouseButtonHeard();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

constexpr DWORD kUnheardCheckMs = 1000;

class IdleWait {
public:
    IdleWait() = default;
    ~IdleWait() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    IdleWait(const IdleWait&) = delete;
    IdleWait& operator=(const IdleWait&) = delete;

    BOOL peek(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
        if (PeekMessageA(msg, hwnd, filterMin, filterMax, removeMsg) ||
            takeQuit(msg, filterMin, filterMax, removeMsg) ||
            (quiet_ && waitForChange(msg, hwnd, filterMin, filterMax, removeMsg))) {
            if (msg->message == WM_QUIT && (removeMsg & PM_REMOVE)) quitCode_.reset();
            quiet_ = false;
            return TRUE;
        }
        // The tick that follows sees this.
        quiet_ = true;
        seen_ = readInput();
        lastReadMs_ = clock_.nowMs();
        return FALSE;
    }

    void quitAsked(int exitCode) { quitCode_ = exitCode; }

private:
    // The quit message the program asked for, once nothing else is queued.
    // Win32 keeps it as a flag of the queue, which a wait for messages may
    // clear without handing it to anyone (Wine does), so it is kept here.
    bool takeQuit(LPMSG msg, UINT filterMin, UINT filterMax, UINT removeMsg) {
        const bool filtered = (filterMin | filterMax) != 0;
        if (!quitCode_ || (filtered && (WM_QUIT < filterMin || WM_QUIT > filterMax))) return false;
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(*quitCode_);
        if (removeMsg & PM_REMOVE) quitCode_.reset();
        return true;
    }

    // True with a message taken into `msg`, as the caller asked for it (a
    // WM_QUIT only looked at is gone all the same), false when the input
    // changed.
    bool waitForChange(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
        if (!hookTried_) {
            hookTried_ = true;
            hook_ = SetWindowsHookExW(WH_MOUSE_LL, mouseHook, GetModuleHandleW(nullptr), 0);
            polling_ = hook_ == nullptr;
        }
        inputHeard = false;
        for (;;) {
            // The next read is due a frame after the last one once there is
            // news (or always, when polling), else a second after it. The
            // time is kept from the last read: wake-ups in between that
            // bring no message for the program do not put it off.
            const std::int64_t interval = polling_ || inputHeard ? frame_ : kUnheardCheckMs;
            const std::int64_t untilDue = lastReadMs_ + interval - clock_.nowMs();
            if (untilDue > 0) {
                // Woken by what came since the last look at the queue only:
                // an input the queue holds but PeekMessage does not hand out
                // would wake the wait again at once, for good.
                DWORD woken = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(untilDue), QS_ALLINPUT, 0);
                if (woken == WAIT_OBJECT_0) {
                    // Sent messages and the hook's calls are handled in here.
                    if (PeekMessageA(msg, hwnd, filterMin, filterMax, removeMsg)) return true;
                    continue;
                }
            }
            InputState now = readInput();
            lastReadMs_ = clock_.nowMs();
            if (!(now == seen_)) {
                if (!inputHeard) polling_ = true;  // it moved unheard
                return false;
            }
            inputHeard = false;
        }
    }

    Stopwatch clock_;
    const DWORD frame_ = frameMs();
    bool quiet_ = false;  // the last answer was "empty" and no message came since
    InputState seen_;
    std::int64_t lastReadMs_ = 0;
    bool hookTried_ = false;
    HHOOK hook_ = nullptr;
    bool polling_ = false;
    std::optional<int> quitCode_;
};

IdleWait& idleWait() {
    static IdleWait wait;
    return wait;
}

}  // namespace

BOOL peekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    return idleWait().peek(msg, hwnd, filterMin, filterMax, removeMsg);
}

void postQuitMessage(int exitCode) {
    PostQuitMessage(exitCode);
    idleWait().quitAsked(exitCode);
}

}  // namespace winglue
