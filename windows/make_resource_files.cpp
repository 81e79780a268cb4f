// make_resource_files OUTDIR GRID...: the Windows build's cursor and icon
// files, made at build time from the program's pixel grids so that each
// picture has one source. A GRID named *.cursor becomes a cursor file
// (.cur layout, with the grid's hot spot), any other an icon file (.ico
// layout); each is written to OUTDIR under the grid's own file name, which
// is the name the resource script gives. One image per file, 32 bits per
// pixel with its transparency mask. Exit status 0, or 1 with the reason on
// stderr.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "res/pixel_grid.h"

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "make_resource_files: %s\n", why.c_str());
    return 1;
}

class LittleEndian {
public:
    void u8(std::uint32_t v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The image as a device-independent bitmap the way icon and cursor files
// hold it: the header (twice the height: colour rows, then mask rows), the
// colour rows bottom-up, then the mask (a set bit shows what is beneath).
std::string iconBitmap(const plat::Image& image) {
    const int w = image.width;
    const int h = image.height;
    const int maskStride = ((w + 31) / 32) * 4;
    LittleEndian out;
    out.u32(40);
    out.u32(static_cast<std::uint32_t>(w));
    out.u32(static_cast<std::uint32_t>(2 * h));
    out.u16(1);   // planes
    out.u16(32);  // bits per pixel
    out.u32(0);   // no compression
    out.u32(static_cast<std::uint32_t>(w * h * 4 + maskStride * h));
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t argb = image.pixels[static_cast<std::size_t>(y) * w + x];
            out.u32((argb >> 24) == 0 ? 0 : argb);  // B, G, R, A in that order
        }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < w; ++x)
            if ((image.pixels[static_cast<std::size_t>(y) * w + x] >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        for (std::uint8_t b : row) out.u8(b);
    }
    return out.bytes();
}

// A file of one image: the directory, its one entry, the bitmap. A cursor's
// entry carries the hot spot where an icon's names planes and bit count.
std::string iconFile(const plat::res::PixelGrid& grid, bool cursor) {
    const std::string bitmap = iconBitmap(grid.image);
    LittleEndian out;
    out.u16(0);
    out.u16(cursor ? 2 : 1);
    out.u16(1);
    out.u8(grid.image.width >= 256 ? 0 : static_cast<std::uint32_t>(grid.image.width));
    out.u8(grid.image.height >= 256 ? 0 : static_cast<std::uint32_t>(grid.image.height));
    out.u8(0);  // no palette
    out.u8(0);
    if (cursor) {
        out.u16(static_cast<std::uint32_t>(grid.hotspot ? grid.hotspot->x : 0));
        out.u16(static_cast<std::uint32_t>(grid.hotspot ? grid.hotspot->y : 0));
    } else {
        out.u16(1);
        out.u16(32);
    }
    out.u32(static_cast<std::uint32_t>(bitmap.size()));
    out.u32(6 + 16);  // the bitmap follows the directory and its entry
    return out.bytes() + bitmap;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return fail("usage: make_resource_files OUTDIR GRID...");
    const std::filesystem::path outDir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path gridPath = argv[i];
        const bool cursor = gridPath.extension() == ".cursor";
        std::ifstream in(gridPath);
        if (!in) return fail("cannot read " + gridPath.string());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<plat::res::Diagnostic> problems;
        std::optional<plat::res::PixelGrid> grid = plat::res::parsePixelGrid(
            text.str(), gridPath.string(), problems, cursor ? plat::res::GridUse::Cursor : plat::res::GridUse::Icon);
        if (!grid)
            return fail(problems.empty() ? gridPath.string() + ": not a pixel grid" : problems.front().toString());
        const std::filesystem::path outPath = outDir / gridPath.filename();
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out << iconFile(*grid, cursor);
        if (!out.flush()) return fail("cannot write " + outPath.string());
    }
    return 0;
}
