// Cursors, icons and menus from the program's resources.
#include <map>
#include <memory>
#include <set>

#include "res/resources.h"
#include "user/user_core.h"

using namespace plat;
using namespace plat::user;

namespace {

std::set<const void*>& knownCursors() {
    static std::set<const void*> cursors;
    return cursors;
}

// A loaded menu: its items, and a handle for each item's submenu.
struct MenuObject {
    std::string name;
    std::vector<MenuItem> items;
    std::map<int, HMENU> submenus;  // by item position
    bool root = false;
};

std::map<HMENU, std::unique_ptr<MenuObject>>& menus() {
    static std::map<HMENU, std::unique_ptr<MenuObject>> table;
    return table;
}

HMENU newMenu(const std::string& name, const std::vector<MenuItem>& items) {
    static std::uintptr_t next = 0x20000;
    HMENU h = reinterpret_cast<HMENU>(next);
    next += 0x10;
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
    HMENU h = newMenu(t->name, t->items);
    findMenu(h)->root = true;
    return h;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
    MenuObject* m = findMenu(hMenu);
    if (!m) return nullptr;
    auto it = m->submenus.find(nPos);
    return it == m->submenus.end() ? nullptr : it->second;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT, int x, int y, int, HWND hWnd, LPCRECT) {
    MenuObject* m = findMenu(hMenu);
    if (!m || !core().windows.find(hWnd)) return FALSE;
    MenuTemplate t;
    t.name = m->name;
    t.items = m->items;
    ++core().modalDepth;
    int id = backend().popupMenu(hWnd, t, {x, y});
    --core().modalDepth;
    forgetClicks();
    touch();
    if (id > 0) PostMessage(hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return TRUE;
}
