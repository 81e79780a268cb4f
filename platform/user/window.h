// The window model: one record per top-level window, and the table that
// owns them, hands out their handles and keeps their stacking order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "gdi/surface.h"
#include "user/update_region.h"
#include "windows.h"

namespace plat::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

struct Window {
    HWND hwnd = nullptr;
    int number = 0;  // creation order, from 1
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    std::string title;
    DWORD style = 0;  // WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE follow the state
    DWORD exStyle = 0;
    LONG id = 0;

    Rect outer;       // screen coordinates
    Rect client;      // screen coordinates
    Rect normal;      // outer rectangle to restore to from minimized or maximized
    Point iconPos;    // top-left of the icon when minimized
    bool iconPlaced = false;
    bool restoreToMaximized = false;  // minimized from the maximized state
    ShowState state = ShowState::Normal;
    bool visible = false;
    bool sizeMoveSent = false;  // WM_SIZE and WM_MOVE of the first show
    bool destroying = false;

    UpdateRegion update;  // client coordinates
    bool erasePending = false;
    Surface surface;

    bool framed() const { return state != ShowState::Minimized && (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }
    bool topmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
};

class WindowTable {
public:
    Window& create();
    void destroy(HWND hwnd);
    // Null for a handle that is not (or no longer) a window.
    Window* find(HWND hwnd) const;

    // Top-level windows, topmost first.
    const std::vector<HWND>& zOrder() const { return zorder_; }
    void raise(HWND hwnd);  // to the top of its band (topmost or not)
    void lower(HWND hwnd);  // to the bottom of its band
    void restack(HWND hwnd);  // into its band after a change of WS_EX_TOPMOST

private:
    std::map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<HWND> zorder_;
    int nextNumber_ = 1;
    std::uintptr_t nextHandle_ = 0x1000;
};

}  // namespace plat::user
