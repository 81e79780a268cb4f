// Cursors and menus from the program's resources.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "res/resources.h"
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

namespace {

std::set<const void*>& knownCursors() { return userState().cursors; }

std::map<HMENU, std::unique_ptr<MenuObject>>& menus() { return userState().menus; }

// Builds the menu and, by recursion, its submenus, each with a handle of its own. The handle is
// taken before the recursion moves the counter on: the first menu loaded gets 0x20000, and if its
// items 1 and 3 are plain popups they get 0x20010 and 0x20020, filed under keys 1 and 3.
HMENU newMenu(const std::string& name, const std::vector<MenuItem>& items) {
    HMENU h = reinterpret_cast<HMENU>(userState().nextMenu);
    userState().nextMenu += 0x10;
    auto obj = std::make_unique<MenuObject>();
    obj->name = name;
    obj->items = items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].popup) obj->submenus[static_cast<int>(i)] = newMenu(items[i].text, items[i].items);
    menus()[h] = std::move(obj);
    return h;
}

MenuObject* findMenu(HMENU h) {
    auto it = menus().find(h);
    return it == menus().end() ? nullptr : it->second.get();
}

// Stands for the desktop's own arrow (LoadCursor with no instance).
HCURSOR const kSystemCursor = reinterpret_cast<HCURSOR>(std::uintptr_t{0x7F00});

}  // namespace

namespace plat::user {
const CursorImage* cursorFromHandle(HCURSOR h) {
    // The handle is the image's address, so it is looked up before it is used as a pointer.
    // LoadCursor does not enter kSystemCursor here, which has no image behind it.
    return knownCursors().count(h) ? reinterpret_cast<const CursorImage*>(h) : nullptr;
}
}  // namespace plat::user

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (!hInstance) return kSystemCursor;
    const CursorImage* c = res::findCursor(lpCursorName);
    if (!c) return nullptr;
    knownCursors().insert(c);
    return reinterpret_cast<HCURSOR>(const_cast<CursorImage*>(c));
}

HMENU LoadMenu(HINSTANCE, LPCSTR lpMenuName) {
    const MenuTemplate* t = res::findMenu(lpMenuName);
    if (!t) return nullptr;
    // Every call builds a new set of handles, also for a menu loaded before.
    return newMenu(t->name, t->items);
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
    MenuObject* m = findMenu(hMenu);
    if (!m) return nullptr;
    // Positions count from 0 over all items; one without a popup gives null.
    auto it = m->submenus.find(nPos);
    return it == m->submenus.end() ? nullptr : it->second;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT, int x, int y, int, HWND hWnd, LPCRECT) {
    MenuObject* m = findMenu(hMenu);
    if (!m || !userState().windows.find(hWnd)) return FALSE;
    MenuTemplate t;
    t.name = m->name;
    t.items = m->items;
    int id = runModal([&] { return backend().popupMenu(hWnd, t, {x, y}); });
    // The choice is posted, so the program sees it only when it next takes messages. With no
    // positive id nothing is posted, yet the result is still TRUE.
    if (id > 0) PostMessage(hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return TRUE;
}
