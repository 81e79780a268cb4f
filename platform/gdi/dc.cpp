// Opening and closing device contexts.
#include "gdi/dc.h"

#include <memory>

#include "gdi/dc_state.h"
#include "gdi/handle_table.h"
#include "gdi/objects.h"

namespace plat::gdi {
namespace {

struct DCRegistry {
    HandleTable<std::unique_ptr<DeviceContext>> table;
    long long closedPixels = 0;  // written by device contexts already closed
};

DCRegistry& registry() {
    static DCRegistry r;
    return r;
}

void select(HGDIOBJ h, int delta) {
    if (GdiObject* o = findObject(h); o && !o->stock) o->selections += delta;
}

}  // namespace

HDC OpenDC(Surface& surface, std::vector<Rect> clip) {
    auto dc = std::make_unique<DeviceContext>(surface, std::move(clip));
    dc->pen = stockObject(BLACK_PEN);
    dc->brush = stockObject(WHITE_BRUSH);
    return makeHandle<HDC>(registry().table.add(std::move(dc)));
}

Rect CloseDC(HDC hdc, std::vector<Rect>* parts) {
    DCRegistry& r = registry();
    DeviceContext* dc = findDC(hdc);
    if (parts) parts->clear();
    if (!dc) return {};
    const Rect dirty = dc->painter.dirty();
    if (parts) *parts = dc->painter.dirtyParts().rects();
    r.closedPixels += dc->painter.pixelsWritten();
    select(dc->pen, -1);
    select(dc->brush, -1);
    r.table.erase(handleValue(hdc));
    return dirty;
}

bool IsOpenDC(HDC hdc) { return findDC(hdc) != nullptr; }

int OpenDCCount() { return static_cast<int>(registry().table.size()); }

long long PixelsWritten() {
    const DCRegistry& r = registry();
    long long total = r.closedPixels;
    r.table.forEach([&](std::uintptr_t, const std::unique_ptr<DeviceContext>& dc) {
        total += dc->painter.pixelsWritten();
    });
    return total;
}

HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ h) {
    GdiObject* o = findObject(h);
    if (!o) return nullptr;
    HGDIOBJ& slot = o->kind == ObjectKind::Pen ? dc.pen : dc.brush;
    const HGDIOBJ previous = slot;
    select(h, +1);
    select(previous, -1);
    slot = h;
    return previous;
}

DeviceContext* findDC(HDC hdc) {
    std::unique_ptr<DeviceContext>* dc = registry().table.find(handleValue(hdc));
    return dc ? dc->get() : nullptr;
}

}  // namespace plat::gdi
