// Opening and closing device contexts.
#include "gdi/dc.h"

#include <memory>
#include <utility>

#include "gdi/dc_state.h"
#include "gdi/handle_table.h"
#include "gdi/objects.h"

namespace plat::gdi {
namespace {

// Hands out device contexts as handles and takes them back, holding the open ones in a table and a
// few closed ones for reuse. OpenDC() moves a context into the table, findDC() and selectInto()
// work on it there, and CloseDC() takes it out, collects what it painted and drops its selections.
// Each non-stock pen or brush carries a count of its selections, which selectInto() and CloseDC()
// keep in step.
struct DCRegistry {
    HandleTable<std::unique_ptr<DeviceContext>> table;
    // Closed ones, kept to be opened again: opening and closing a device
    // context for every frame allocates nothing.
    std::vector<std::unique_ptr<DeviceContext>> spare;
    long long closedPixels = 0;  // written by device contexts already closed
};

constexpr std::size_t kMostSpare = 4;

DCRegistry& registry() {
    static DCRegistry r;
    return r;
}

void count(GdiObject* o, int delta) {
    if (o && !o->stock) o->selections += delta;
}

void select(HGDIOBJ h, int delta) { count(findObject(h), delta); }

}  // namespace

HDC OpenDC(Surface& surface, std::vector<Rect> clip) {
    DCRegistry& r = registry();
    std::unique_ptr<DeviceContext> dc;
    if (r.spare.empty()) {
        dc = std::make_unique<DeviceContext>(surface, std::move(clip));
    } else {
        dc = std::move(r.spare.back());
        r.spare.pop_back();
        dc->reset(surface, clip);
    }
    // Set directly, without count(), because stock objects carry no selection count. Both paths
    // above leave pen and brush null.
    dc->pen = stockObject(BLACK_PEN);
    dc->brush = stockObject(WHITE_BRUSH);
    return makeHandle<HDC>(r.table.add(std::move(dc)));
}

Rect CloseDC(HDC hdc, std::vector<Rect>* parts, std::vector<Rect>* seeThrough) {
    DCRegistry& r = registry();
    if (parts) parts->clear();
    if (seeThrough) seeThrough->clear();
    std::unique_ptr<DeviceContext> dc;
    // An unknown or already closed handle ends here, with the caller's lists already emptied.
    if (!r.table.take(handleValue(hdc), dc)) return {};
    const Rect dirty = dc->painter.dirty();
    if (parts) *parts = dc->painter.dirtyParts().rects();
    if (seeThrough) *seeThrough = dc->painter.seeThroughPainted().rects();
    // PixelsWritten() visits only open contexts, so this one's share must be added before it
    // leaves.
    r.closedPixels += dc->painter.pixelsWritten();
    select(dc->pen, -1);
    select(dc->brush, -1);
    // With four spares already kept, a fifth context is freed on return.
    if (r.spare.size() < kMostSpare) r.spare.push_back(std::move(dc));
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
    // Counting up before down keeps the count from dipping when h is already selected; it ends
    // unchanged.
    count(o, +1);
    select(previous, -1);
    slot = h;
    return previous;
}

// The pointer must not outlive CloseDC(), since the same object may then serve another surface.
DeviceContext* findDC(HDC hdc) {
    std::unique_ptr<DeviceContext>* dc = registry().table.find(handleValue(hdc));
    return dc ? dc->get() : nullptr;
}

}  // namespace plat::gdi
