// The table of pens and brushes.
#include "gdi/objects.h"

#include <array>
#include <atomic>

#include "gdi/dc.h"
#include "gdi/handle_table.h"

namespace plat::gdi {

std::uintptr_t nextHandleValue() {
    // Spaced like aligned addresses, starting well above small integers so
    // that a number or an index mistaken for a handle is not found.
    static std::atomic<std::uintptr_t> next{0x10000};
    // fetch_add returns the value before the step, so the first handle is 0x10000 and the next
    // 0x10010. The numbers have to keep growing: HandleTable appends each new item at the end of
    // its list and finds it again by binary search.
    return next.fetch_add(0x10);
}

namespace {

// Sizes the stock array, so NULL_PEN has to stay the largest stock index; a greater one would be
// written past the array's end.
constexpr int kStockCount = NULL_PEN + 1;

struct ObjectRegistry {
    HandleTable<GdiObject> table;
    std::array<std::uintptr_t, kStockCount> stock{};
    // Raised only by add() below. The constructor puts stock objects straight into the table, so
    // the count starts at zero.
    int created = 0;  // live objects that are not stock

    ObjectRegistry() {
        auto brush = [](COLORREF c, bool hollow = false) {
            GdiObject o;
            o.kind = ObjectKind::Brush;
            o.stock = true;
            o.brush = {hollow, c};
            return o;
        };
        auto pen = [](int style, COLORREF c) {
            GdiObject o;
            o.kind = ObjectKind::Pen;
            o.stock = true;
            o.pen = {style, 0, c};
            return o;
        };
        stock[WHITE_BRUSH] = table.add(brush(RGB(255, 255, 255)));
        stock[LTGRAY_BRUSH] = table.add(brush(RGB(192, 192, 192)));
        stock[GRAY_BRUSH] = table.add(brush(RGB(128, 128, 128)));
        stock[DKGRAY_BRUSH] = table.add(brush(RGB(64, 64, 64)));
        stock[BLACK_BRUSH] = table.add(brush(RGB(0, 0, 0)));
        stock[NULL_BRUSH] = table.add(brush(0, true));
        stock[WHITE_PEN] = table.add(pen(PS_SOLID, RGB(255, 255, 255)));
        stock[BLACK_PEN] = table.add(pen(PS_SOLID, RGB(0, 0, 0)));
        stock[NULL_PEN] = table.add(pen(PS_NULL, 0));
    }

    HGDIOBJ add(GdiObject o) {
        ++created;
        return makeHandle<HGDIOBJ>(table.add(o));
    }
};

ObjectRegistry& registry() {
    static ObjectRegistry r;
    return r;
}

}  // namespace

HGDIOBJ stockObject(int which) {
    if (which < 0 || which >= kStockCount) return nullptr;
    return makeHandle<HGDIOBJ>(registry().stock[static_cast<std::size_t>(which)]);
}

HPEN createPen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    GdiObject o;
    o.kind = ObjectKind::Pen;
    // A negative width is stored as 0, which draws one pixel wide: -3 gives the same pen as 0.
    o.pen = {style, width < 0 ? 0 : width, color};
    return registry().add(o);
}

HBRUSH createSolidBrush(COLORREF color) {
    GdiObject o;
    o.kind = ObjectKind::Brush;
    o.brush = {false, color};
    return registry().add(o);
}

// The pointer leads into the table's vector, so creating or deleting any object may invalidate it.
GdiObject* findObject(HGDIOBJ h) { return registry().table.find(handleValue(h)); }

bool deleteObject(HGDIOBJ h) {
    ObjectRegistry& r = registry();
    GdiObject* o = r.table.find(handleValue(h));
    if (!o) return false;
    // Tested before the selection count, so deleting a stock object reports success even while it
    // is selected, and its handle stays valid.
    if (o->stock) return true;
    if (o->selections > 0) return false;
    // Ends the life of *o, so its fields have to be read before this.
    r.table.erase(handleValue(h));
    --r.created;
    return true;
}

int LiveObjectCount() { return registry().created; }

}  // namespace plat::gdi
