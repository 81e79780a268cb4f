// The kept ellipse rows: a handful of sizes per thread, the oldest
// forgotten first. A pupil, an eyeball and a rim per eye, and the two eyes
// share their sizes, so the eyes' frames find theirs every time.
#include "gdi/ellipse_shape.h"

#include <array>
#include <memory>

namespace plat::gdi {
namespace {
constexpr std::size_t kKept = 8;
}  // namespace

EllipseShape::EllipseShape(Size size) : size_(size) {
    const Rect box{0, 0, size.width, size.height};
    rows_.reserve(static_cast<std::size_t>(size.height));
    EllipseRows spans(box, 0);
    Run above{-1, 0, 0};
    Run here = spans.next();
    for (int y = 0; y < size.height; ++y) {
        const Run below = spans.next();
        const EllipseRow r = ellipseRow(box, above, here, below);
        rows_.push_back({r.full.x0, r.leftEnd, r.rightBegin, r.full.x1});
        above = here;
        here = below;
    }
}

const EllipseShape& EllipseShape::of(Size size) {
    thread_local std::array<std::unique_ptr<EllipseShape>, kKept> kept;
    thread_local std::size_t next = 0;
    for (const auto& s : kept)
        if (s && s->size_ == size) return *s;
    std::unique_ptr<EllipseShape>& slot = kept[next];
    next = (next + 1) % kKept;
    slot.reset(new EllipseShape(size));
    return *slot;
}

}  // namespace plat::gdi
