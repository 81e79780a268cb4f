#include "headless/scenario.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "headless/scenario_errors.h"
#include "windows.h"

namespace plat::headless {

namespace {

struct NamedValue {
    const char* name;
    int value;
};

constexpr NamedValue kKeys[] = {
    {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"tab", VK_TAB},     {"space", VK_SPACE},
    {"left", VK_LEFT},    {"right", VK_RIGHT}, {"up", VK_UP},      {"down", VK_DOWN},
};

constexpr NamedValue kAnswers[] = {
    {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
    {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool parseInt(const std::string& word, int& value) {
    if (word.empty()) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

class Parser {
public:
    explicit Parser(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }

    Scenario parse() {
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            lineNo_ = static_cast<int>(index_) + 1;
            try {
                words_ = splitWords(lines_[index_]);
            } catch (const std::invalid_argument& e) {
                fail(e.what());
            }
            if (words_.empty()) continue;
            if (!step()) break;  // `end`
        }
        return std::move(s_);
    }

private:
    [[noreturn]] void fail(const std::string& message) { throw ScenarioSyntaxError(lineNo_, message); }

    const std::string& name() const { return words_[0]; }

    void expectArgs(std::size_t min, std::size_t max, const char* usage) {
        std::size_t n = words_.size() - 1;
        if (n < min || n > max) fail(std::string("usage: ") + usage);
    }

    int number(std::size_t i, int min, int max, const char* what) {
        int v = 0;
        if (!parseInt(words_[i], v)) fail(std::string(what) + " is not a number: '" + words_[i] + "'");
        if (v < min || v > max)
            fail(std::string(what) + " " + words_[i] + " is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
        return v;
    }

    Point point(std::size_t i) {
        Point p{number(i, -32768, 32767, "x"), number(i + 1, -32768, 32767, "y")};
        if (!Rect::fromSize({0, 0}, s_.screen).contains(p))
            fail("point " + std::to_string(p.x) + "," + std::to_string(p.y) + " is outside the " +
                 std::to_string(s_.screen.width) + "x" + std::to_string(s_.screen.height) + " screen");
        return p;
    }

    MouseButton button(std::size_t i) {
        std::string b = lower(words_[i]);
        if (b == "left") return MouseButton::Left;
        if (b == "right") return MouseButton::Right;
        if (b == "middle") return MouseButton::Middle;
        fail("unknown button '" + words_[i] + "' (left, right or middle)");
    }

    int key(std::size_t i) {
        const std::string& w = words_[i];
        if (w.size() == 1 && std::isalnum(static_cast<unsigned char>(w[0])))
            return std::toupper(static_cast<unsigned char>(w[0]));
        for (const NamedValue& k : kKeys)
            if (lower(w) == k.name) return k.value;
        fail("unknown key '" + w + "' (Enter, Esc, Tab, Space, Left, Right, Up, Down, a letter or a digit)");
    }

    void setupStep() {
        if (!s_.steps.empty()) fail("setup step '" + name() + "' after the first run step");
    }

    Step& add(StepKind kind) {
        Step st;
        st.kind = kind;
        st.line = lineNo_;
        s_.steps.push_back(st);
        return s_.steps.back();
    }

    void fileBlock() {
        expectArgs(1, 1, "file NAME ... end");
        const std::string& fileName = words_[1];
        if (fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos)
            fail("file name '" + fileName + "' must be a plain file name");
        SetupFile f;
        f.name = fileName;
        int start = lineNo_;
        for (++index_; index_ < lines_.size(); ++index_) {
            const std::string& l = lines_[index_];
            std::size_t a = l.find_first_not_of(" \t");
            std::size_t b = l.find_last_not_of(" \t");
            if (a != std::string::npos && l.substr(a, b - a + 1) == "end") {
                s_.files.push_back(std::move(f));
                return;
            }
            f.lines.push_back(l);
        }
        lineNo_ = start;
        fail("file '" + fileName + "' has no 'end' line");
    }

    void answerStep() {
        expectArgs(2, 2, "answer messagebox ID | answer menu ID | answer color RRGGBB|cancel");
        std::string what = lower(words_[1]);
        const std::string& value = words_[2];
        if (what == "messagebox") {
            Step& st = add(StepKind::Answer);
            st.answerKind = AnswerKind::MessageBox;
            int v = 0;
            if (parseInt(value, v)) {
                st.answer = v;
                return;
            }
            std::string n = lower(value);
            if (n.rfind("id", 0) == 0) n = n.substr(2);
            for (const NamedValue& a : kAnswers)
                if (n == a.name) {
                    st.answer = a.value;
                    return;
                }
            fail("unknown message box answer '" + value + "' (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO or a number)");
        }
        if (what == "menu") {
            Step& st = add(StepKind::Answer);
            st.answerKind = AnswerKind::Menu;
            st.answer = number(2, 0, 0xFFFF, "menu command");
            return;
        }
        if (what == "color") {
            Step& st = add(StepKind::Answer);
            st.answerKind = AnswerKind::Color;
            if (lower(value) == "cancel") {
                st.cancelled = true;
                return;
            }
            unsigned rgb = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rgb, 16);
            if (value.size() != 6 || ec != std::errc() || end != value.data() + value.size())
                fail("colour '" + value + "' is not RRGGBB (six hexadecimal digits) or cancel");
            st.color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            return;
        }
        fail("unknown answer '" + words_[1] + "' (messagebox, menu or color)");
    }

    // Returns false at `end`.
    bool step() {
        const std::string n = lower(name());
        if (n == "screen") {
            setupStep();
            expectArgs(2, 2, "screen W H");
            s_.screen = {number(1, 1, 16384, "width"), number(2, 1, 16384, "height")};
        } else if (n == "frame") {
            setupStep();
            expectArgs(2, 2, "frame BORDER CAPTION");
            s_.border = number(1, 0, 100, "border");
            s_.caption = number(2, 0, 100, "caption");
        } else if (n == "file") {
            setupStep();
            fileBlock();
        } else if (n == "show") {
            setupStep();
            expectArgs(1, 1, "show N");
            s_.showCommand = number(1, 0, 11, "show command");
        } else if (n == "lock") {
            setupStep();
            expectArgs(0, 0, "lock");
            s_.lock = true;
        } else if (n == "move") {
            expectArgs(2, 2, "move X Y");
            Point p = point(1);
            Step& st = add(StepKind::Move);
            st.point = p;
            st.hasPoint = true;
        } else if (n == "press" || n == "release") {
            expectArgs(1, 3, n == "press" ? "press BUTTON [X Y]" : "release BUTTON [X Y]");
            if (words_.size() == 3) fail(std::string("usage: ") + n + " BUTTON [X Y]");
            MouseButton b = button(1);
            Point p;
            if (words_.size() == 4) p = point(2);
            Step& st = add(n == "press" ? StepKind::Press : StepKind::Release);
            st.button = b;
            st.hasPoint = words_.size() == 4;
            st.point = p;
        } else if (n == "click" || n == "dblclick") {
            expectArgs(3, 3, n == "click" ? "click BUTTON X Y" : "dblclick BUTTON X Y");
            MouseButton b = button(1);
            Point p = point(2);
            Step& st = add(n == "click" ? StepKind::Click : StepKind::DblClick);
            st.button = b;
            st.point = p;
            st.hasPoint = true;
        } else if (n == "drag") {
            expectArgs(5, 6, "drag BUTTON X1 Y1 X2 Y2 [STEPS]");
            MouseButton b = button(1);
            Point from = point(2);
            Point to = point(4);
            int steps = words_.size() == 7 ? number(6, 1, 10000, "steps") : 4;
            Step& st = add(StepKind::Drag);
            st.button = b;
            st.point = from;
            st.hasPoint = true;
            st.to = to;
            st.count = steps;
        } else if (n == "wait") {
            expectArgs(1, 1, "wait MS");
            int ms = number(1, 0, 86400000, "milliseconds");
            add(StepKind::Wait).count = ms;
        } else if (n == "key") {
            expectArgs(1, 1, "key NAME");
            int vk = key(1);
            add(StepKind::Key).key = vk;
        } else if (n == "sys") {
            expectArgs(1, 1, "sys minimize|maximize|restore|close");
            std::string a = lower(words_[1]);
            SysAction action;
            if (a == "minimize") action = SysAction::Minimize;
            else if (a == "maximize") action = SysAction::Maximize;
            else if (a == "restore") action = SysAction::Restore;
            else if (a == "close") action = SysAction::Close;
            else fail("unknown sys command '" + words_[1] + "' (minimize, maximize, restore or close)");
            add(StepKind::Sys).sys = action;
        } else if (n == "resize") {
            expectArgs(2, 2, "resize W H");
            Size sz{number(1, 0, 32767, "width"), number(2, 0, 32767, "height")};
            add(StepKind::Resize).size = sz;
        } else if (n == "answer") {
            answerStep();
        } else if (n == "screenshot") {
            expectArgs(1, 1, "screenshot FILE");
            const std::string& f = words_[1];
            std::string ext = f.size() > 4 ? lower(f.substr(f.size() - 4)) : std::string();
            if (f.find('/') != std::string::npos || (ext != ".png" && ext != ".ppm"))
                fail("screenshot file '" + f + "' must be a plain file name ending in .png or .ppm");
            add(StepKind::Screenshot).text = f;
        } else if (n == "pixel") {
            expectArgs(2, 2, "pixel X Y");
            Point p = point(1);
            Step& st = add(StepKind::Pixel);
            st.point = p;
            st.hasPoint = true;
        } else if (n == "dump") {
            expectArgs(0, 0, "dump");
            add(StepKind::Dump);
        } else if (n == "stats") {
            expectArgs(0, 0, "stats");
            add(StepKind::Stats);
        } else if (n == "print") {
            std::string text;
            for (std::size_t i = 1; i < words_.size(); ++i) text += (i > 1 ? " " : "") + words_[i];
            add(StepKind::Print).text = text;
        } else if (n == "end") {
            expectArgs(0, 0, "end");
            add(StepKind::End);
            return false;
        } else {
            fail("unknown step '" + name() + "'");
        }
        return true;
    }

    std::vector<std::string> lines_;
    std::size_t index_ = 0;
    int lineNo_ = 0;
    std::vector<std::string> words_;
    Scenario s_;
};

}  // namespace

bool isObservation(StepKind kind) {
    switch (kind) {
        case StepKind::Screenshot:
        case StepKind::Pixel:
        case StepKind::Dump:
        case StepKind::Stats:
        case StepKind::Print: return true;
        default: return false;
    }
}

const char* stepName(StepKind kind) {
    switch (kind) {
        case StepKind::Move: return "move";
        case StepKind::Press: return "press";
        case StepKind::Release: return "release";
        case StepKind::Click: return "click";
        case StepKind::DblClick: return "dblclick";
        case StepKind::Drag: return "drag";
        case StepKind::Key: return "key";
        case StepKind::Sys: return "sys";
        case StepKind::Resize: return "resize";
        case StepKind::Wait: return "wait";
        case StepKind::Answer: return "answer";
        case StepKind::Screenshot: return "screenshot";
        case StepKind::Pixel: return "pixel";
        case StepKind::Dump: return "dump";
        case StepKind::Stats: return "stats";
        case StepKind::Print: return "print";
        case StepKind::End: return "end";
    }
    return "?";
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n || line[i] == '#') break;
        std::string word;
        while (i < n && !blank(line[i])) {
            if (line[i] == '"') {
                std::size_t close = line.find('"', i + 1);
                if (close == std::string::npos) throw std::invalid_argument("unterminated quote");
                word.append(line, i + 1, close - i - 1);
                i = close + 1;
            } else if (line[i] == '#') {
                break;
            } else {
                word += line[i++];
            }
        }
        words.push_back(word);
        if (i < n && line[i] == '#') break;
    }
    return words;
}

Scenario parseScenario(const std::string& text) { return Parser(text).parse(); }

}  // namespace plat::headless
