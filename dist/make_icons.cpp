// make_icons GRID OUTDIR NAME SIZE...: the desktop icons of the installed
// program, made at build time from the About box's icon so that the picture
// has one source. Parses the pixel grid file GRID and writes, for each SIZE,
// OUTDIR/SIZExSIZE/apps/NAME.png: the picture scaled (icon_scale.h), its
// transparency kept. Exit status 0, or 1 with the reason on stderr.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "image_files/image_files.h"
#include "icon_scale.h"
#include "res/pixel_grid.h"

namespace {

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
        if (!plat::image_files::writeImageFile(file.string(), plat::dist::scaleIcon(grid->image, size), plat::image_files::Alpha::Keep))
            return fail("cannot write " + file.string());
    }
    return 0;
}
