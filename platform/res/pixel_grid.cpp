/*
 * Turns the text of a pixel grid into an image of 32-bit pixels, with alpha in the top byte, and
 * an optional hotspot. parse() cuts the text at newlines and feeds each line to a GridReader,
 * which reads header lines until the grid line and pixel rows after it. The header fills the size,
 * the hotspot and the palette; the rows then look their characters up in that palette, so the
 * header must be complete before the first row. The first problem throws a Failure, which
 * parsePixelGrid turns into one Diagnostic and an empty result.
 */
#include "res/pixel_grid.h"

#include <array>
#include <cstdint>
#include <utility>

namespace plat::res {
namespace {

// Also keeps the int arithmetic in range: width times height is at most 256 * 256 = 65536.
constexpr int kMaxSide = 256;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words are views into the line, so they are valid only as long as the grid text itself.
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

// Unsigned decimal only. The limit of six characters keeps the value at 999999 or below, so the
// sum cannot overflow; a sign or any other character gives nothing.
std::optional<int> smallNumber(std::string_view s) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Exactly six digits, so the top byte of the result stays 0 and colour() can put the alpha there.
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

// Thrown at the first error and caught by parsePixelGrid, which adds the file name.
struct Failure {
    int line;
    std::string message;
};

// Reads a grid file line by line: the header lines, then the rows.
class GridReader {
public:
    explicit GridReader(GridUse use) : use_(use) {}

    void line(std::string_view line, int lineNo) {
        lineNo_ = lineNo;
        while (!line.empty() && (line.back() == '\r' || isBlank(line.back()))) line.remove_suffix(1);
        // Tested before comments and blank lines are skipped: inside the grid '#' may be a pixel
        // character, and an empty line counts as a row.
        if (inGrid_) {
            row(line);
            return;
        }
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first == line.size() || line[first] == '#') return;
        // The line has a non-blank character here, so header() gets at least one word and may read
        // w[0].
        header(words(line));
    }

    PixelGrid finish() {
        if (!inGrid_) throw Failure{lineNo_ > 0 ? lineNo_ : 1, "no grid line"};
        if (rows_ < height_) {
            throw Failure{lineNo_, "grid has " + std::to_string(rows_) + " rows, expected " + std::to_string(height_)};
        }
        return std::move(grid_);
    }

private:
    // Once all rows are in, only lines that are empty after trimming are accepted.
    void row(std::string_view line) {
        if (rows_ == height_) {
            if (!line.empty()) throw Failure{lineNo_, "more rows than the size gives (" + std::to_string(height_) + ")"};
            return;
        }
        if (static_cast<int>(line.size()) != width_) {
            throw Failure{lineNo_, "row has " + std::to_string(line.size()) + " characters, expected " +
                                       std::to_string(width_)};
        }
        for (int x = 0; x < width_; ++x) {
            unsigned char c = static_cast<unsigned char>(line[static_cast<std::size_t>(x)]);
            // The size test comes first because the palette has 128 entries and a byte of 0x80 or
            // above would index past its end.
            if (c >= palette_.size() || !palette_[c]) {
                std::string shown = c >= 0x21 && c < 0x7F ? std::string("'") + static_cast<char>(c) + "'"
                                                          : "byte " + std::to_string(c);
                throw Failure{lineNo_, "pixel " + shown + " in column " + std::to_string(x + 1) + " has no colour line"};
            }
            // Pixels lie row by row from the top: with width 32, column 5 of row 2 is at index 2 *
            // 32 + 5 = 69.
            grid_.image.pixels[static_cast<std::size_t>(rows_ * width_ + x)] = *palette_[c];
        }
        ++rows_;
    }

    void header(const std::vector<std::string_view>& w) {
        const std::string_view key = w[0];
        if (key == "size") {
            size(w);
        } else if (key == "hotspot") {
            hotspot(w);
        } else if (key == "colour" || key == "color") {
            colour(w);
        } else if (key == "grid" && w.size() == 1) {
            startGrid();
        } else {
            throw Failure{lineNo_, "unknown line \"" + std::string(key) + "\" (expected size, hotspot, colour or grid)"};
        }
    }

    void size(const std::vector<std::string_view>& w) {
        // A width of 0 means that no size was given yet; the range check below lets no real width
        // be 0.
        if (width_) throw Failure{lineNo_, "size given twice"};
        std::optional<int> wv = w.size() == 3 ? smallNumber(w[1]) : std::nullopt;
        std::optional<int> hv = w.size() == 3 ? smallNumber(w[2]) : std::nullopt;
        if (!wv || !hv) throw Failure{lineNo_, "expected \"size WIDTH HEIGHT\""};
        if (*wv < 1 || *wv > kMaxSide || *hv < 1 || *hv > kMaxSide) {
            throw Failure{lineNo_, "size must be 1 to " + std::to_string(kMaxSide) + " each way"};
        }
        width_ = *wv;
        height_ = *hv;
    }

    void hotspot(const std::vector<std::string_view>& w) {
        if (use_ == GridUse::Icon) throw Failure{lineNo_, "an icon has no hotspot"};
        if (grid_.hotspot) throw Failure{lineNo_, "hotspot given twice"};
        std::optional<int> xv = w.size() == 3 ? smallNumber(w[1]) : std::nullopt;
        std::optional<int> yv = w.size() == 3 ? smallNumber(w[2]) : std::nullopt;
        if (!xv || !yv) throw Failure{lineNo_, "expected \"hotspot X Y\""};
        grid_.hotspot = Point{*xv, *yv};
        // The hotspot may come before the size, so startGrid() checks its position later; the line
        // is kept so that the error points here and not at the grid line.
        hotspotLine_ = lineNo_;
    }

    void colour(const std::vector<std::string_view>& w) {
        if (w.size() != 3 || w[1].size() != 1) {
            throw Failure{lineNo_, "expected \"colour CHARACTER RRGGBB\" or \"colour CHARACTER transparent\""};
        }
        unsigned char c = static_cast<unsigned char>(w[1][0]);
        if (c < 0x21 || c >= 0x7F) throw Failure{lineNo_, "a pixel character must be a visible ASCII character"};
        if (palette_[c]) throw Failure{lineNo_, std::string("colour of '") + w[1][0] + "' given twice"};
        if (w[2] == "transparent") {
            palette_[c] = 0x00000000u;
        } else if (std::optional<std::uint32_t> v = rgb(w[2])) {
            // Opaque alpha over the colour: 102030 becomes 0xFF102030.
            palette_[c] = 0xFF000000u | *v;
        } else {
            throw Failure{lineNo_, "colour \"" + std::string(w[2]) + "\" is neither RRGGBB nor transparent"};
        }
    }

    void startGrid() {
        if (!width_) throw Failure{lineNo_, "grid before size"};
        // Coordinates count from 0, so in an image 32 wide the largest valid x is 31. Negative
        // ones cannot occur, as smallNumber() takes no sign.
        if (grid_.hotspot && (grid_.hotspot->x >= width_ || grid_.hotspot->y >= height_)) {
            throw Failure{hotspotLine_, "hotspot outside the image"};
        }
        inGrid_ = true;
        grid_.image.width = width_;
        grid_.image.height = height_;
        grid_.image.pixels.assign(static_cast<std::size_t>(width_ * height_), 0);
    }

    GridUse use_;
    PixelGrid grid_;
    int width_ = 0;
    int height_ = 0;
    int hotspotLine_ = 0;
    std::array<std::optional<std::uint32_t>, 128> palette_{};
    bool inGrid_ = false;
    int rows_ = 0;
    int lineNo_ = 0;
};

// The last line needs no newline, and a newline at the very end does not start another, empty
// line.
std::optional<PixelGrid> parse(std::string_view text, GridUse use) {
    GridReader reader(use);
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        reader.line(line, ++lineNo);
    }
    return reader.finish();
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
