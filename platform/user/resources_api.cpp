// Cursors, icons and menus from the program's resources.
#include <cstring>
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

void destroyMenu(HMENU h) {
    MenuObject* m = findMenu(h);
    if (!m) return;
    for (auto& [pos, sub] : m->submenus) destroyMenu(sub);
    menus().erase(h);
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

HCURSOR SetCursor(HCURSOR hCursor) { return hCursor; }

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (!hInstance) return nullptr;
    const IconImage* icon = res::findIcon(lpIconName);
    return icon ? reinterpret_cast<HICON>(const_cast<IconImage*>(icon)) : nullptr;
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

int GetMenuItemCount(HMENU hMenu) {
    MenuObject* m = findMenu(hMenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
    MenuObject* m = findMenu(hMenu);
    if (!m || nPos < 0 || nPos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const MenuItem& item = m->items[static_cast<std::size_t>(nPos)];
    if (item.popup) return static_cast<UINT>(-1);
    return item.separator ? 0 : item.id;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int nMaxCount, UINT uFlag) {
    MenuObject* m = findMenu(hMenu);
    if (!m) return 0;
    const MenuItem* found = nullptr;
    if (uFlag & MF_BYPOSITION) {
        if (uIDItem < m->items.size()) found = &m->items[uIDItem];
    } else {
        for (const MenuItem& item : m->items)
            if (!item.popup && !item.separator && item.id == uIDItem) found = &item;
    }
    if (!found) return 0;
    int n = static_cast<int>(found->text.size());
    if (lpString && nMaxCount > 0) {
        n = std::min(n, nMaxCount - 1);
        std::memcpy(lpString, found->text.data(), static_cast<std::size_t>(n));
        lpString[n] = '\0';
    }
    return n;
}

BOOL DestroyMenu(HMENU hMenu) {
    if (!findMenu(hMenu)) return FALSE;
    destroyMenu(hMenu);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT, int x, int y, int, HWND hWnd, LPCRECT) {
    MenuObject* m = findMenu(hMenu);
    if (!m || !core().windows.find(hWnd)) return FALSE;
    MenuTemplate t;
    t.name = m->name;
    t.items = m->items;
    beforeModalUI();
    ++core().modalDepth;
    int id = backend().popupMenu(hWnd, t, {x, y});
    --core().modalDepth;
    forgetClicks();
    touch();
    if (id > 0) PostMessage(hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return TRUE;
}
