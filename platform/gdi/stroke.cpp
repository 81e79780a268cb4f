// Widening of one-pixel paths by a round pen.
#include "gdi/stroke.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plat::gdi {
namespace {

// Gives the largest r with r * r <= n. The double root may be slightly off for large n, so the
// loops settle it in whole numbers.
long long isqrt(long long n) {
    if (n <= 0) return 0;
    long long r = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

}  // namespace

// Works in doubled coordinates, so the disc's centre falls on whole numbers for odd and even
// widths alike. Width 5 gives rows of 3, 5, 5, 5 and 3 pixels; width 4 gives 2, 4, 4 and 2.
std::vector<StampRow> penStamp(int width) {
    const long long w = std::max(width, 1);
    const long long w2 = w * w;
    std::vector<StampRow> rows;
    if (w % 2 == 1) {
        // Offsets (dx, dy) with (2dx)² + (2dy)² <= w².
        const int reach = static_cast<int>(w / 2);
        for (int dy = -reach; dy <= reach; ++dy) {
            const int k = static_cast<int>(isqrt(w2 - 4LL * dy * dy) / 2);
            rows.push_back({dy, -k, k + 1});
        }
    } else {
        // Offsets (dx, dy) with (2dx + 1)² + (2dy + 1)² <= w².
        const int reach = static_cast<int>(w / 2);
        for (int dy = -reach; dy < reach; ++dy) {
            const long long j = 2LL * dy + 1;
            long long i = isqrt(w2 - j * j);
            // 2dx + 1 is odd, so an even root drops to the odd number below it. For width 4 and dy
            // = -2, the root of 7 is 2, i becomes 1 and the row is [-1, 1).
            if (i % 2 == 0) --i;
            if (i < 1) continue;
            const int half = static_cast<int>((i + 1) / 2);
            rows.push_back({dy, -half, half});
        }
    }
    return rows;
}

namespace {

// Orders runs by row, then by column. Strokes give many runs over few
// rows, so they are dealt out to their rows first (a counting sort) and
// each row's handful sorted alone.
void sortRuns(std::vector<Run>& runs) {
    auto byColumn = [](const Run& a, const Run& b) { return a.x0 < b.x0; };
    if (runs.size() < 2) return;
    const auto [lo, hi] = std::minmax_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.y < b.y; });
    const long long rows = static_cast<long long>(hi->y) - lo->y + 1;
    // One counter per row would be wasteful for runs scattered over many rows: 10 runs are dealt
    // out only if they span at most 104.
    if (rows > 4 * static_cast<long long>(runs.size()) + 64) {
        std::sort(runs.begin(), runs.end(),
                  [](const Run& a, const Run& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
        return;
    }
    const int top = lo->y;
    std::vector<std::size_t> start(static_cast<std::size_t>(rows) + 1, 0);
    // Counting one slot up makes the running sum leave row i's runs at [start[i], start[i + 1]):
    // rows of 2, 0 and 3 runs give 0, 2, 2, 5.
    for (const Run& r : runs) ++start[static_cast<std::size_t>(r.y - top) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<Run> dealt(runs.size());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (const Run& r : runs) dealt[next[static_cast<std::size_t>(r.y - top)]++] = r;
    for (std::size_t i = 0; i + 1 < start.size(); ++i) {
        auto first = dealt.begin() + static_cast<std::ptrdiff_t>(start[i]);
        auto last = dealt.begin() + static_cast<std::ptrdiff_t>(start[i + 1]);
        if (last - first > 1) std::sort(first, last, byColumn);
    }
    runs = std::move(dealt);
}

}  // namespace

std::vector<Run> mergeRuns(std::vector<Run> runs) {
    std::erase_if(runs, [](const Run& r) { return r.empty(); });
    sortRuns(runs);
    std::vector<Run> merged;
    merged.reserve(runs.size());
    for (const Run& r : runs) {
        // Thanks to the order, only the last merged run can meet r. Ends are exclusive, so [2, 5)
        // and [5, 8) touch and become [2, 8).
        if (!merged.empty() && merged.back().y == r.y && r.x0 <= merged.back().x1) {
            merged.back().x1 = std::max(merged.back().x1, r.x1);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

std::vector<Run> strokeRuns(const std::vector<Run>& path, int width, int rowBegin, int rowEnd) {
    std::vector<Run> covered;
    if (width <= 1) {
        for (const Run& r : path)
            if (r.y >= rowBegin && r.y < rowEnd) covered.push_back(r);
        return mergeRuns(std::move(covered));
    }
    const std::vector<StampRow> stamp = penStamp(width);
    covered.reserve(path.size() * stamp.size());
    for (const Run& r : path) {
        // Stamping would widen an empty run into real pixels.
        if (r.empty()) continue;
        for (const StampRow& s : stamp) {
            const int y = r.y + s.dy;
            if (y < rowBegin || y >= rowEnd) continue;
            // One run covers the stamps of all its pixels, from the first one's left edge to the
            // last one's right: [10, 13) with offsets [-1, 2) gives [9, 14).
            covered.push_back({y, r.x0 + s.dx0, r.x1 - 1 + s.dx1});
        }
    }
    return mergeRuns(std::move(covered));
}

}  // namespace plat::gdi
