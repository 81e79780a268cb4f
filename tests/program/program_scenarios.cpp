/*
 * Builds scenario text, runs the headless program on it and turns the output and screenshots into
 * values that tests can compare. A test joins the text from Settings or Frameless with its own
 * commands, passes it to RunProgram and hands the result to the readers below. Unreadable output
 * is recorded as a non-fatal gtest failure and the reader carries on, so a caller must check how
 * many entries came back before indexing them.
 */
#include "program_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace prog {

std::string ToString(const Box& b) {
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")";
}

// The block closes with its own "end" line, so a caller can append commands directly after it.
std::string Settings(const std::vector<std::string>& keyValues) {
    std::string text = "file ravireda.ini\n[WINK]\n";
    for (const std::string& kv : keyValues) text += kv + "\n";
    return text + "end\n";
}

std::string Frameless(int x, int y, int w, int h, const std::vector<std::string>& more) {
    std::vector<std::string> lines = {"TYPE=2", "XPOS=" + std::to_string(x), "YPOS=" + std::to_string(y),
                                      "WIDTH=" + std::to_string(w), "HEIGHT=" + std::to_string(h)};
    // Empty entries are dropped, so a caller can pass "" for a setting it does not want.
    for (const std::string& line : more)
        if (!line.empty()) lines.push_back(line);
    return Settings(lines);
}

// Uses EXPECT because gtest's ASSERT macros need a void function; the result is therefore returned
// even after a failed check.
scenario::ScenarioResult RunProgram(const std::string& scenarioText) {
    scenario::ScenarioResult r = scenario::RunScenario(scenario::HeadlessExe(), scenarioText);
    EXPECT_FALSE(r.timedOut) << scenarioText;
    EXPECT_EQ(r.exitCode, 0) << r.err << "\n--- scenario:\n" << scenarioText;
    // The error text is searched as well as the exit code, since a sanitizer can report a problem
    // and still let the process exit with 0.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("resource error"), std::string::npos) << r.err;
    return r;
}

namespace {

Box parseBox(const std::string& text) {
    Box b;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &b.left, &b.top, &b.right, &b.bottom) != 4)
        ADD_FAILURE() << "not a rectangle: " << text;
    return b;
}

}  // namespace

std::vector<WindowLine> MainWindowLines(const scenario::ScenarioResult& r) {
    std::vector<WindowLine> found;
    for (const std::string& line : r.linesStartingWith("window 1 ")) {
        WindowLine w;
        std::size_t open = line.find('"');
        // A missing opening quote makes close npos too, so the single test of close below covers
        // both quotes.
        std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        std::optional<std::string> style = scenario::Field(line, "style");
        std::optional<std::string> exStyle = scenario::Field(line, "exstyle");
        std::optional<std::string> outer = scenario::Field(line, "outer");
        std::optional<std::string> client = scenario::Field(line, "client");
        if (close == std::string::npos || !style || !exStyle || !outer || !client) {
            ADD_FAILURE() << "unexpected window line: " << line;
            // A malformed line is skipped, so the result can hold fewer entries than there were
            // window lines.
            continue;
        }
        w.title = line.substr(open + 1, close - open - 1);
        w.style = static_cast<std::uint32_t>(std::stoul(*style, nullptr, 16));
        w.exStyle = static_cast<std::uint32_t>(std::stoul(*exStyle, nullptr, 16));
        // State words are read only after the closing quote, so a title containing "active" or
        // "normal" cannot set them.
        std::istringstream words(line.substr(close + 1));
        std::string word;
        while (words >> word) {
            if (word == "visible") w.visible = true;
            if (word == "normal" || word == "minimized" || word == "maximized") w.state = word;
            if (word == "active") w.active = true;
        }
        w.outer = parseBox(*outer);
        w.client = parseBox(*client);
        found.push_back(w);
    }
    return found;
}

std::map<std::string, std::string> ParseSettings(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t eq = line.find('=');
        // Section headers and other lines without "=" are ignored. The first "=" splits the line,
        // so a value may contain more of them, and a repeated key keeps its last value.
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

std::vector<std::map<std::string, std::string>> DumpedSettings(const scenario::ScenarioResult& r) {
    std::vector<std::map<std::string, std::string>> dumps;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        if (r.lines[i] != "file ravireda.ini") continue;
        std::string text;
        // The file's content is the run of lines prefixed "| " after the header; the first line
        // without the prefix ends it. A file with no content still adds an empty map, keeping one
        // entry per dumped file.
        for (std::size_t j = i + 1; j < r.lines.size() && r.lines[j].rfind("| ", 0) == 0; ++j)
            text += r.lines[j].substr(2) + "\n";
        dumps.push_back(ParseSettings(text));
    }
    return dumps;
}

std::vector<Stats> StatsLines(const scenario::ScenarioResult& r) {
    std::vector<Stats> found;
    for (const std::string& line : r.linesStartingWith("stats ")) {
        Stats s;
        if (std::sscanf(line.c_str(), "stats paints=%lld invalidations=%lld pixels=%lld gdi=%lld dcs=%lld", &s.paints,
                        &s.invalidations, &s.pixels, &s.gdi, &s.dcs) != 5)
            ADD_FAILURE() << "unexpected stats line: " << line;
        // Added even when parsing failed, so indexes still match the order of the stats commands.
        found.push_back(s);
    }
    return found;
}

scenario::Picture Shot(const scenario::ScenarioResult& r, const std::string& name) {
    std::optional<scenario::Picture> pic = scenario::ReadPpm(r.path(name));
    if (!pic) {
        ADD_FAILURE() << "no screenshot " << name;
        return {};
    }
    return *pic;
}

// The area is in picture coordinates, but the returned box is relative to the origin, with right
// and bottom exclusive. A lone match at (130, 150) with origin (100, 100) gives (30, 50, 31, 51);
// no match gives nullopt.
std::optional<Box> ColorBox(const scenario::Picture& pic, const Box& area, std::uint32_t rgb, int originX,
                            int originY) {
    std::optional<Box> box;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, pic.height); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.right, pic.width); ++x) {
            if (pic.at(x, y) != rgb) continue;
            if (!box) box = Box{x, y, x + 1, y + 1};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    }
    if (box) *box = Box{box->left - originX, box->top - originY, box->right - originX, box->bottom - originY};
    return box;
}

// Client-relative boxes with a margin of 3 percent, rounded down. For 200 x 100, half is 100, mx 6
// and my 3, giving (6, 3, 94, 97) and (106, 3, 194, 97). An odd width leaves its last column out
// of both halves.
RimBoxes ExpectedRims(int w, int h) {
    int half = w / 2;
    int mx = w * 3 / 100;
    int my = h * 3 / 100;
    RimBoxes rims;
    rims.waku[0] = Box{mx, my, half - mx, h - my};
    rims.waku[1] = Box{mx + half, my, 2 * half - mx, h - my};
    return rims;
}

// Scans row by row and returns the first offending pixel as desktop coordinates and hex colour, or
// an empty string if there is none.
std::string FirstPaintedOutsideRims(const scenario::Picture& pic, const Box& client) {
    RimBoxes rims = ExpectedRims(client.width(), client.height());
    for (int y = client.top; y < client.bottom; ++y) {
        for (int x = client.left; x < client.right; ++x) {
            if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) continue;
            bool nearRim = false;
            for (const Box& b : rims.waku) {
                // Grown by a pixel on every side, so that the rasteriser's
                // choice of edge pixels does not matter.
                double a = b.width() / 2.0 + 1.0;
                double bb = b.height() / 2.0 + 1.0;
                // Measured from the pixel's centre, hence the 0.5. With a 200 x 100 client, a is
                // 45 for the left rim: in row 50, x = 5 lies 44.5 from the centre and is accepted,
                // x = 4 lies 45.5 away and is not.
                double dx = (x - client.left + 0.5) - (b.left + b.right) / 2.0;
                double dy = (y - client.top + 0.5) - (b.top + b.bottom) / 2.0;
                // An empty rim box must be skipped, because the added pixel would otherwise give
                // it an area of its own.
                if (b.width() > 0 && b.height() > 0 && (dx * dx) / (a * a) + (dy * dy) / (bb * bb) <= 1.0)
                    nearRim = true;
            }
            if (nearRim) continue;
            std::uint32_t got = pic.at(x, y);
            if (got != scenario::DesktopColor(x, y)) {
                char text[64];
                std::snprintf(text, sizeof text, "%d,%d %06X", x, y, static_cast<unsigned>(got));
                return text;
            }
        }
    }
    return "";
}

}  // namespace prog
