/*
 * Turns the text of a scenario into a Scenario, one line at a time. The text is first cut into
 * lines; parse() then splits each line into words, looks up the verb and hands control to its
 * handler, which calls back into the argument readers and stores what they return. The handlers
 * share the parser's state: the current line and its words, the scenario being built, and the
 * screen that points are checked against. A problem found on the way goes through fail(), which
 * throws with the current line number, so the first one ends the parse.
 */
#include "scenario/parser.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "scenario/scenario_errors.h"
#include "scenario/verbs.h"
#include "windows.h"

namespace plat::scenario {

namespace {

// Names are stored in lower case because the lookups lower the scenario's word before comparing.
struct NamedValue {
    const char* name;
    int value;
};

constexpr NamedValue kKeys[] = {
    {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"tab", VK_TAB},     {"space", VK_SPACE},
    {"left", VK_LEFT},    {"right", VK_RIGHT}, {"up", VK_UP},      {"down", VK_DOWN},
};

// Stored without the "ID" prefix, which namedId strips before it searches.
constexpr NamedValue kAnswers[] = {
    {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
    {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},
};

// The whole word must be a number that fits an int: "12x" and an overflowing value both fail.
// from_chars does not accept a leading plus, so it is skipped first. Use `value` only when this
// returns true, since "12x" still writes 12 to it.
bool parseInt(const std::string& word, int& value) {
    if (word.empty()) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

}  // namespace

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Parser::Parser(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
}

Scenario Parser::parse() {
    // The index is a member, not a local, because fileBlock moves it past the lines it consumes;
    // the loop then carries on after the block's `end`.
    for (index_ = 0; index_ < lines_.size(); ++index_) {
        lineNo_ = static_cast<int>(index_) + 1;
        try {
            words_ = splitWords(lines_[index_]);
        } catch (const std::invalid_argument& e) {
            // splitWords knows nothing of line numbers, so its error is thrown again with the
            // current one.
            fail(e.what());
        }
        if (words_.empty()) continue;
        line();
        if (!s_.steps.empty() && s_.steps.back().kind == StepKind::End) break;  // later lines are not read
    }
    // The result is moved out, so a parser can be used for one parse only.
    return std::move(s_);
}

void Parser::line() {
    const Verb* verb = findVerb(lower(words_[0]));
    if (!verb) fail("unknown step '" + words_[0] + "'");
    // Setup must come first because points in run steps are checked against the screen as soon as
    // they are read.
    if (verb->setup && !s_.steps.empty()) fail("setup step '" + words_[0] + "' after the first run step");
    // The handlers index the words without checking, so the count has to be verified before the
    // handler runs.
    expectArgs(verb->minArgs, verb->maxArgs, verb->usage);
    verb->read(*this, *verb);
}

void Parser::fail(const std::string& message) const { throw ScenarioSyntaxError(lineNo_, message); }

void Parser::expectArgs(std::size_t min, std::size_t max, const std::string& usage) const {
    std::size_t n = argCount();
    if (n < min || n > max) usageError(usage);
}

// Both limits are inclusive. The caller must know that word `i` exists.
int Parser::number(std::size_t i, int min, int max, const char* what) const {
    int v = 0;
    if (!parseInt(words_[i], v)) fail(std::string(what) + " is not a number: '" + words_[i] + "'");
    if (v < min || v > max)
        fail(std::string(what) + " " + words_[i] + " is out of range (" + std::to_string(min) + " to " +
             std::to_string(max) + ")");
    return v;
}

// The screen is the one set by the latest screen, monitors or relayout line, so the same point can
// be valid before a relayout and rejected after it.
Point Parser::point(std::size_t i) const {
    Point p{number(i, -32768, 32767, "x"), number(i + 1, -32768, 32767, "y")};
    if (!Rect::fromSize({0, 0}, screenNow_).contains(p))
        fail("point " + std::to_string(p.x) + "," + std::to_string(p.y) + " is outside the " +
             std::to_string(screenNow_.width) + "x" + std::to_string(screenNow_.height) + " screen");
    return p;
}

Rect Parser::geometry(const std::string& word, const char* what) const {
    int w = 0, h = 0, x = 0, y = 0;
    char tail = 0;
    // The extra %c catches trailing text: "800x600+0+0" converts four fields and passes,
    // "800x600+0+0z" converts five and fails.
    if (std::sscanf(word.c_str(), "%dx%d+%d+%d%c", &w, &h, &x, &y, &tail) != 4 || w < 1 || h < 1 || x < 0 ||
        y < 0 || w > kMaxScreenSide || h > kMaxScreenSide || x > kMaxScreenSide || y > kMaxScreenSide)
        fail(std::string(what) + " '" + word + "' is not WxH+X+Y");
    return Rect::fromSize({x, y}, {w, h});
}

// A `work` pair applies to the monitor just before it; a monitor without one has its whole area as
// work area. "1024x768+0+0 work 1024x740+0+0 800x600+1024+0" gives two monitors, the first with a
// work area 740 high and marked primary by default.
std::vector<Monitor> Parser::monitorList(const std::string& usage) const {
    std::vector<Monitor> list;
    for (std::size_t i = 1; i < words_.size(); ++i) {
        std::string word = words_[i];
        if (lower(word) == "work") {
            if (list.empty() || i + 1 >= words_.size()) usageError(usage);
            Rect work = geometry(words_[++i], "work area");
            // The intersection equals the work area only when no part of it sticks out of the
            // monitor.
            if (work.intersected(list.back().rect) != work)
                fail("work area '" + words_[i] + "' is not within its monitor");
            list.back().work = work;
            continue;
        }
        bool primary = !word.empty() && word.back() == '*';
        if (primary) word.pop_back();
        Monitor m;
        m.rect = m.work = geometry(word, "monitor");
        m.primary = primary;
        list.push_back(m);
    }
    int primaries = 0;
    for (const Monitor& m : list) primaries += m.primary ? 1 : 0;
    if (primaries > 1) fail("more than one primary monitor");
    // The list cannot be empty here: the verbs require an argument, and a leading `work` is a
    // usage error.
    if (primaries == 0) list.front().primary = true;
    // Each monitor may be within the limit while together they are not: 5000x600+0+0 and
    // 5000x600+5000+0 span 10000, above 8192.
    Size screen = screenOf(list);
    if (screen.width > kMaxScreenSide || screen.height > kMaxScreenSide)
        fail("the monitors make a screen larger than " + std::to_string(kMaxScreenSide) + "x" +
             std::to_string(kMaxScreenSide));
    return list;
}

MouseButton Parser::button(std::size_t i) const {
    std::string b = lower(words_[i]);
    if (b == "left") return MouseButton::Left;
    if (b == "right") return MouseButton::Right;
    if (b == "middle") return MouseButton::Middle;
    fail("unknown button '" + words_[i] + "' (left, right or middle)");
}

int Parser::key(std::size_t i) const {
    const std::string& w = words_[i];
    // The virtual key codes of letters and digits equal their upper-case ASCII codes, so "a" and
    // "A" both give 65.
    if (w.size() == 1 && std::isalnum(static_cast<unsigned char>(w[0])))
        return std::toupper(static_cast<unsigned char>(w[0]));
    for (const NamedValue& k : kKeys)
        if (lower(w) == k.name) return k.value;
    fail("unknown key '" + w + "' (Enter, Esc, Tab, Space, Left, Right, Up, Down, a letter or a digit)");
}

// Returns false instead of failing, so the caller words the error. "IDOK", "idok" and "ok" all
// give IDOK, and any whole number is taken as it is.
bool Parser::namedId(const std::string& word, int& value) {
    if (parseInt(word, value)) return true;
    std::string n = lower(word);
    if (n.rfind("id", 0) == 0) n = n.substr(2);
    for (const NamedValue& a : kAnswers)
        if (n == a.name) {
            value = a.value;
            return true;
        }
    return false;
}

// Takes the raw lines, not their words, so quotes, '#' and indentation reach the file unchanged.
void Parser::fileBlock(const std::string& fileName) {
    if (fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos)
        fail("file name '" + fileName + "' must be a plain file name");
    SetupFile f;
    f.name = fileName;
    int start = lineNo_;
    for (++index_; index_ < lines_.size(); ++index_) {
        const std::string& l = lines_[index_];
        std::size_t a = l.find_first_not_of(" \t");
        std::size_t b = l.find_last_not_of(" \t");
        // Blanks around `end` are ignored but case is not: "End" is file content, and a line
        // holding just "end" cannot be.
        if (a != std::string::npos && l.substr(a, b - a + 1) == "end") {
            s_.files.push_back(std::move(f));
            return;
        }
        f.lines.push_back(l);
    }
    lineNo_ = start;
    fail("file '" + fileName + "' has no 'end' line");
}

// The reference points into the steps vector and may dangle after the next add, so fill the step
// in before adding another.
Step& Parser::add(StepKind kind) {
    Step st;
    st.kind = kind;
    st.line = lineNo_;
    s_.steps.push_back(st);
    return s_.steps.back();
}

}  // namespace plat::scenario
