// Banding of a list of clip rectangles.
#include "gdi/clip_region.h"

#include <algorithm>

namespace plat::gdi {

// The limit depends on the list as given, not on the parts kept: a list of only empty rectangles
// makes a limited region without bands, where nothing is drawn.
ClipRegion::ClipRegion(const std::vector<Rect>& rects) : unlimited_(rects.empty()) {
    std::vector<Rect> parts;
    for (const Rect& r : rects)
        if (!r.empty()) parts.push_back(r);

    // No rectangle starts or ends between two neighbouring edges, so each covers a strip wholly or
    // not at all. Rows 0-10 and 5-15 give edges 0, 5, 10, 15 and thus three strips.
    std::vector<int> edges;
    for (const Rect& r : parts) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        Band band{edges[i], edges[i + 1], {}};
        for (const Rect& r : parts)
            if (r.top <= band.top && r.bottom >= band.bottom) band.columns.emplace_back(r.left, r.right);
        if (band.columns.empty()) continue;
        std::sort(band.columns.begin(), band.columns.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& c : band.columns) {
            // Touching intervals join too: [0, 5) and [5, 9) become [0, 9).
            if (!merged.empty() && c.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, c.second);
            else
                merged.push_back(c);
        }
        band.columns = std::move(merged);
        // Join with the band above when it has the same columns.
        if (!bands_.empty() && bands_.back().bottom == band.top && bands_.back().columns == band.columns)
            bands_.back().bottom = band.bottom;
        else
            bands_.push_back(std::move(band));
    }
    for (const Rect& r : parts) bounds_ = bounds_.united(r);
}

const ClipRegion::Band* ClipRegion::bandAt(int y) const {
    // Finds the first band starting below y; only the one before it can hold y, unless y lies in a
    // gap or past the end.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.top; });
    if (it == bands_.begin()) return nullptr;
    --it;
    return y < it->bottom ? &*it : nullptr;
}

}  // namespace plat::gdi
