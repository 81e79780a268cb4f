#include "res/pixel_grid.h"

#include <array>
#include <cstdint>

namespace plat::res {
namespace {

constexpr int kMaxSide = 256;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<int> smallNumber(std::string_view s) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<std::uint32_t> rgb(std::string_view s) {
    if (s.size() != 6) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

struct Failure {
    int line;
    std::string message;
};

std::optional<PixelGrid> parse(std::string_view text, GridUse use) {
    PixelGrid grid;
    int width = 0, height = 0;
    int hotspotLine = 0;
    std::array<std::optional<std::uint32_t>, 128> palette{};
    bool inGrid = false;
    int rows = 0;
    int lineNo = 0;

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || isBlank(line.back()))) line.remove_suffix(1);

        if (inGrid) {
            if (rows == height) {
                if (!line.empty()) throw Failure{lineNo, "more rows than the size gives (" + std::to_string(height) + ")"};
                continue;
            }
            if (static_cast<int>(line.size()) != width) {
                throw Failure{lineNo, "row has " + std::to_string(line.size()) + " characters, expected " +
                                          std::to_string(width)};
            }
            for (int x = 0; x < width; ++x) {
                unsigned char c = static_cast<unsigned char>(line[static_cast<std::size_t>(x)]);
                if (c >= palette.size() || !palette[c]) {
                    std::string shown = c >= 0x21 && c < 0x7F ? std::string("'") + static_cast<char>(c) + "'"
                                                              : "byte " + std::to_string(c);
                    throw Failure{lineNo, "pixel " + shown + " in column " + std::to_string(x + 1) +
                                              " has no colour line"};
                }
                grid.image.pixels[static_cast<std::size_t>(rows * width + x)] = *palette[c];
            }
            ++rows;
            continue;
        }

        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first == line.size() || line[first] == '#') continue;
        std::vector<std::string_view> w = words(line);
        const std::string_view key = w[0];
        if (key == "size") {
            if (width) throw Failure{lineNo, "size given twice"};
            std::optional<int> wv = w.size() == 3 ? smallNumber(w[1]) : std::nullopt;
            std::optional<int> hv = w.size() == 3 ? smallNumber(w[2]) : std::nullopt;
            if (!wv || !hv) throw Failure{lineNo, "expected \"size WIDTH HEIGHT\""};
            if (*wv < 1 || *wv > kMaxSide || *hv < 1 || *hv > kMaxSide) {
                throw Failure{lineNo, "size must be 1 to " + std::to_string(kMaxSide) + " each way"};
            }
            width = *wv;
            height = *hv;
        } else if (key == "hotspot") {
            if (use == GridUse::Icon) throw Failure{lineNo, "an icon has no hotspot"};
            if (grid.hotspot) throw Failure{lineNo, "hotspot given twice"};
            std::optional<int> xv = w.size() == 3 ? smallNumber(w[1]) : std::nullopt;
            std::optional<int> yv = w.size() == 3 ? smallNumber(w[2]) : std::nullopt;
            if (!xv || !yv) throw Failure{lineNo, "expected \"hotspot X Y\""};
            grid.hotspot = Point{*xv, *yv};
            hotspotLine = lineNo;
        } else if (key == "colour" || key == "color") {
            if (w.size() != 3 || w[1].size() != 1) {
                throw Failure{lineNo, "expected \"colour CHARACTER RRGGBB\" or \"colour CHARACTER transparent\""};
            }
            unsigned char c = static_cast<unsigned char>(w[1][0]);
            if (c < 0x21 || c >= 0x7F) throw Failure{lineNo, "a pixel character must be a visible ASCII character"};
            if (palette[c]) throw Failure{lineNo, std::string("colour of '") + w[1][0] + "' given twice"};
            if (w[2] == "transparent") {
                palette[c] = 0x00000000u;
            } else if (std::optional<std::uint32_t> v = rgb(w[2])) {
                palette[c] = 0xFF000000u | *v;
            } else {
                throw Failure{lineNo, "colour \"" + std::string(w[2]) + "\" is neither RRGGBB nor transparent"};
            }
        } else if (key == "grid" && w.size() == 1) {
            if (!width) throw Failure{lineNo, "grid before size"};
            if (grid.hotspot && (grid.hotspot->x >= width || grid.hotspot->y >= height)) {
                throw Failure{hotspotLine, "hotspot outside the image"};
            }
            inGrid = true;
            grid.image.width = width;
            grid.image.height = height;
            grid.image.pixels.assign(static_cast<std::size_t>(width * height), 0);
        } else {
            throw Failure{lineNo, "unknown line \"" + std::string(key) + "\" (expected size, hotspot, colour or grid)"};
        }
    }
    if (!inGrid) throw Failure{lineNo > 0 ? lineNo : 1, "no grid line"};
    if (rows < height) {
        throw Failure{lineNo, "grid has " + std::to_string(rows) + " rows, expected " + std::to_string(height)};
    }
    return grid;
}

}  // namespace

std::optional<PixelGrid> parsePixelGrid(std::string_view text, const std::string& fileName,
                                        std::vector<Diagnostic>& problems, GridUse use) {
    try {
        return parse(text, use);
    } catch (const Failure& f) {
        problems.push_back(Diagnostic{fileName, f.line, f.message});
        return std::nullopt;
    }
}

}  // namespace plat::res
