// Costs of the rasteriser. Items are pixels written, so items per second
// compare figures of different shapes directly: a filled ellipse should
// cost about as much per pixel as a plain rectangle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdi/dc.h"
#include "gdi/raster.h"
#include "gdi/shapes.h"
#include "gdi/surface.h"
#include "windows.h"

namespace {

using plat::Rect;
using plat::Surface;
using plat::gdi::Painter;

constexpr std::uint32_t kColor = 0xFF2040A0;
constexpr Rect kDiscBox{0, 0, 600, 600};  // radius 300

// Runs `draw` on a fresh 600x600 surface and reports pixels written.
template <class Draw>
void measure(benchmark::State& state, Draw draw) {
    Surface surface(600, 600);
    Painter painter(surface);
    for (auto _ : state) {
        draw(painter);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    const long long perDraw = painter.pixelsWritten() / static_cast<long long>(state.iterations());
    state.SetItemsProcessed(state.iterations() * perDraw);
    state.counters["pixels"] = static_cast<double>(perDraw);
}

long long discPixels() {
    Surface surface(600, 600);
    Painter painter(surface);
    painter.fillEllipse(kDiscBox, kColor);
    return painter.pixelsWritten();
}

void BM_FillEllipseRadius300(benchmark::State& state) {
    measure(state, [](Painter& p) { p.fillEllipse(kDiscBox, kColor); });
}
BENCHMARK(BM_FillEllipseRadius300);

// The floor for the disc: its own rows, computed beforehand, written with a
// plain fill and no clipping or bookkeeping.
void BM_WriteDiscRowsOnly(benchmark::State& state) {
    Surface surface(600, 600);
    std::vector<plat::gdi::Run> rows;
    for (int y = kDiscBox.top; y < kDiscBox.bottom; ++y) rows.push_back(plat::gdi::ellipseSpan(kDiscBox, y));
    long long perDraw = 0;
    for (const auto& r : rows) perDraw += r.x1 - r.x0;
    for (auto _ : state) {
        for (const auto& r : rows) std::fill(surface.row(r.y) + r.x0, surface.row(r.y) + r.x1, kColor);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * perDraw);
    state.counters["pixels"] = static_cast<double>(perDraw);
}
BENCHMARK(BM_WriteDiscRowsOnly);

void BM_FillRect600x600(benchmark::State& state) {
    measure(state, [](Painter& p) { p.fillRect({0, 0, 600, 600}, kColor); });
}
BENCHMARK(BM_FillRect600x600);

// A rectangle of (about) the disc's pixel count.
void BM_FillRectOfDiscArea(benchmark::State& state) {
    static const int rows = static_cast<int>(discPixels() / 600);
    measure(state, [](Painter& p) { p.fillRect({0, 0, 600, rows}, kColor); });
}
BENCHMARK(BM_FillRectOfDiscArea);

// The upper half of the radius-300 ellipse with a 3-pixel pen.
void BM_Arc3PixelPen(benchmark::State& state) {
    measure(state, [](Painter& p) { p.drawArc(kDiscBox, {600, 300}, {0, 300}, 3, kColor); });
}
BENCHMARK(BM_Arc3PixelPen);

void BM_StrokeEllipse3PixelPen(benchmark::State& state) {
    measure(state, [](Painter& p) { p.strokeEllipse(kDiscBox, 3, kColor); });
}
BENCHMARK(BM_StrokeEllipse3PixelPen);

// The program's way: Ellipse through a device context with a pen and a
// brush of one colour, created, selected and deleted each time.
void BM_EllipseCallWithPenAndBrush(benchmark::State& state) {
    Surface surface(600, 600);
    HDC hdc = plat::gdi::OpenDC(surface);
    const long long before = plat::gdi::PixelsWritten();
    for (auto _ : state) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 160));
        HGDIOBJ oldBrush = SelectObject(hdc, brush);
        Ellipse(hdc, 0, 0, 600, 600);
        SelectObject(hdc, oldPen);
        DeleteObject(pen);
        SelectObject(hdc, oldBrush);
        DeleteObject(brush);
        benchmark::ClobberMemory();
    }
    const long long written = plat::gdi::PixelsWritten() - before;
    plat::gdi::CloseDC(hdc);
    state.SetItemsProcessed(written);
    state.counters["pixels"] = static_cast<double>(written / static_cast<long long>(state.iterations()));
}
BENCHMARK(BM_EllipseCallWithPenAndBrush);

}  // namespace
