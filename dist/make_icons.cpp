// make_icons GRID OUTDIR NAME SIZE...: the desktop icons of the installed
// program, made at build time from the About box's icon so that the picture
// has one source. Parses the pixel grid file GRID and writes, for each SIZE,
// OUTDIR/SIZExSIZE/apps/NAME.png: the picture scaled (see scaled()), its
// transparency kept. Exit status
// 0, or 1 with the reason on stderr.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless/image_files.h"
#include "res/pixel_grid.h"

namespace {

// Enlarging: each target pixel takes the source pixel under its centre
// (nearest neighbour), so the pixel art stays crisp. Shrinking: each target
// pixel takes the darkest opaque pixel of the source pixels it covers, so
// that one-pixel black lines (the frame, the eyes' outlines) survive instead
// of falling between the samples; it is see-through only where all of them
// are.
std::uint32_t darkestOpaque(const plat::Image& src, int x0, int y0, int x1, int y1) {
    std::uint32_t best = 0;
    int bestLight = 1 << 30;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t p = src.pixels[static_cast<std::size_t>(y) * src.width + x];
            if ((p >> 24) == 0) continue;
            int light = 299 * static_cast<int>((p >> 16) & 0xFF) + 587 * static_cast<int>((p >> 8) & 0xFF) +
                        114 * static_cast<int>(p & 0xFF);
            if (light < bestLight) {
                bestLight = light;
                best = p;
            }
        }
    return best;
}

plat::Image scaled(const plat::Image& src, int size) {
    plat::Image out;
    out.width = size;
    out.height = size;
    out.pixels.reserve(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (size >= src.width && size >= src.height) {
                int sx = (2 * x + 1) * src.width / (2 * size);
                int sy = (2 * y + 1) * src.height / (2 * size);
                out.pixels.push_back(src.pixels[static_cast<std::size_t>(sy) * src.width + sx]);
            } else {
                int x0 = x * src.width / size, x1 = std::max(x0 + 1, (x + 1) * src.width / size);
                int y0 = y * src.height / size, y1 = std::max(y0 + 1, (y + 1) * src.height / size);
                out.pixels.push_back(darkestOpaque(src, x0, y0, x1, y1));
            }
        }
    }
    return out;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "make_icons: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return fail("usage: make_icons GRID OUTDIR NAME SIZE...");
    const std::string gridPath = argv[1];
    const std::filesystem::path outDir = argv[2];
    const std::string name = argv[3];

    std::ifstream in(gridPath);
    if (!in) return fail("cannot read " + gridPath);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<plat::res::Diagnostic> problems;
    std::optional<plat::res::PixelGrid> grid =
        plat::res::parsePixelGrid(text.str(), gridPath, problems, plat::res::GridUse::Icon);
    if (!grid) return fail(problems.empty() ? gridPath + ": not a pixel grid" : problems.front().toString());

    for (int i = 4; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) return fail(std::string("bad size ") + argv[i]);
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path dir = outDir / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::path file = dir / (name + ".png");
        if (!plat::headless::writeImageFile(file.string(), scaled(grid->image, size), plat::headless::Alpha::Keep))
            return fail("cannot write " + file.string());
    }
    return 0;
}
