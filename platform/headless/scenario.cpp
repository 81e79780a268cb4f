/*
 * Turns the text of a scenario script into a Scenario, or throws ScenarioSyntaxError with the line
 * number at the first bad line. parseScenario builds one Parser, whose constructor cuts the text
 * into lines; parse() cuts each line into words with splitWords and hands them to step(), which
 * checks the arguments and either sets a field of the Scenario or appends a Step. Setup verbs are
 * accepted only while the step list is still empty. A relayout changes the screen partway, so
 * points are checked against the screen in force at their own line, not the initial one.
 */
#include "headless/scenario.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <cstdio>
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

// Names are in lower case because key() lowers the script's word before comparing. Letters and
// digits have no row here, since key() computes their codes.
constexpr NamedValue kKeys[] = {
    {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"tab", VK_TAB},     {"space", VK_SPACE},
    {"left", VK_LEFT},    {"right", VK_RIGHT}, {"up", VK_UP},      {"down", VK_DOWN},
};

// Names lack the "id" prefix because namedId strips it before the lookup, so IDYES, idyes and yes
// all give IDYES.
constexpr NamedValue kAnswers[] = {
    {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
    {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},
};

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // byte above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a decimal number only if it fills the whole word: "12" gives true, "12x" and "" give
// false. On false, `value` may still have been overwritten ("12x" leaves 12 in it), so callers
// must not use it then.
bool parseInt(const std::string& word, int& value) {
    if (word.empty()) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // std::from_chars takes a minus sign but no plus, so a leading plus is skipped by hand. A lone
    // "+" leaves an empty range, which from_chars rejects.
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

// Good for one parse() call, which moves the finished Scenario out. The current line's words, its
// number and its index are members, so the helpers take word positions rather than strings and can
// report errors by line.
class Parser {
public:
    explicit Parser(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // getline removes only the line feed. Without this, a script with CRLF line ends would
            // carry a carriage return into its last word and into the lines of a file block.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }

    Scenario parse() {
        // The index is a member because fileBlock moves it forward over the block's body; the
        // increment here then steps past the block's closing line.
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            lineNo_ = static_cast<int>(index_) + 1;
            try {
                words_ = splitWords(lines_[index_]);
            } catch (const std::invalid_argument& e) {
                // splitWords knows no line number, so its exception is turned into a syntax error
                // that carries one.
                fail(e.what());
            }
            // Blank and comment-only lines stop here, which is why name() and expectArgs may rely
            // on words_ having at least one entry.
            if (words_.empty()) continue;
            if (!step()) break;  // `end`
        }
        return std::move(s_);
    }

private:
    // The [[noreturn]] lets button() and key() end in a call to this without a return value, and
    // lets answerStep leave `kind` unset on its error branch.
    [[noreturn]] void fail(const std::string& message) { throw ScenarioSyntaxError(lineNo_, message); }

    const std::string& name() const { return words_[0]; }

    // The limits count arguments without the verb: "move 10 20" has three words and n = 2.
    // Handlers call this before they index words_, so that the positions they read exist.
    void expectArgs(std::size_t min, std::size_t max, const char* usage) {
        std::size_t n = words_.size() - 1;
        if (n < min || n > max) fail(std::string("usage: ") + usage);
    }

    // Reads word `i` as an integer with both limits inclusive; `what` names the value in the
    // messages. It does no check on the number of words, so expectArgs has to come first.
    int number(std::size_t i, int min, int max, const char* what) {
        int v = 0;
        if (!parseInt(words_[i], v)) fail(std::string(what) + " is not a number: '" + words_[i] + "'");
        if (v < min || v > max)
            fail(std::string(what) + " " + words_[i] + " is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
        return v;
    }

    Point point(std::size_t i) {
        // Braces fix the order of evaluation from left to right, so a bad x is reported before a
        // bad y.
        Point p{number(i, -32768, 32767, "x"), number(i + 1, -32768, 32767, "y")};
        // Uses the current screen, so after a relayout to a smaller one, a point that was accepted
        // earlier in the script can be refused.
        if (!Rect::fromSize({0, 0}, screenNow_).contains(p))
            fail("point " + std::to_string(p.x) + "," + std::to_string(p.y) + " is outside the " +
                 std::to_string(screenNow_.width) + "x" + std::to_string(screenNow_.height) + " screen");
        return p;
    }

    // WxH+X+Y, all at least 0 (1 for the size).
    Rect geometry(const std::string& word, const char* what) {
        int w = 0, h = 0, x = 0, y = 0;
        char tail = 0;
        // The extra %c detects trailing text: "800x600+0+0" converts exactly 4 fields, while
        // "800x600+0+0z" converts 5 and is refused. %d also accepts a sign, so "+-5" reads as -5
        // and has to be caught by the tests on x and y.
        if (std::sscanf(word.c_str(), "%dx%d+%d+%d%c", &w, &h, &x, &y, &tail) != 4 || w < 1 || h < 1 || x < 0 ||
            y < 0 || w > kMaxScreenSide || h > kMaxScreenSide || x > kMaxScreenSide || y > kMaxScreenSide)
            fail(std::string(what) + " '" + word + "' is not WxH+X+Y");
        return Rect::fromSize({x, y}, {w, h});
    }

    // monitors|relayout WxH+X+Y[*] [work WxH+X+Y] ...
    std::vector<Monitor> monitorList(const std::string& verb) {
        std::string usage = verb + " WxH+X+Y[*] [work WxH+X+Y] ... (* marks the primary monitor)";
        if (words_.size() < 2) fail("usage: " + usage);
        std::vector<Monitor> list;
        for (std::size_t i = 1; i < words_.size(); ++i) {
            std::string word = words_[i];
            if (lower(word) == "work") {
                // A work area belongs to the monitor just before it, so it can't come first. This
                // also guarantees that the list has a monitor once the loop is over.
                if (list.empty() || i + 1 >= words_.size()) fail("usage: " + usage);
                Rect work = geometry(words_[++i], "work area");
                // The intersection equals the work area only when no part of it sticks out of the
                // monitor.
                if (work.intersected(list.back().rect) != work)
                    fail("work area '" + words_[i] + "' is not within its monitor");
                list.back().work = work;
                continue;
            }
            bool primary = !word.empty() && word.back() == '*';
            // The star has to go before geometry() sees the word, as it would count as trailing
            // text.
            if (primary) word.pop_back();
            Monitor m;
            // The work area starts as the full monitor and stays so unless a "work" pair follows.
            m.rect = m.work = geometry(word, "monitor");
            m.primary = primary;
            list.push_back(m);
        }
        int primaries = 0;
        for (const Monitor& m : list) primaries += m.primary ? 1 : 0;
        if (primaries > 1) fail("more than one primary monitor");
        // With no star in the list, the first monitor becomes the primary one, so the result has
        // exactly one.
        if (primaries == 0) list.front().primary = true;
        Size screen = screenOf(list);
        // Each size and offset was limited on its own, but their sum was not: a monitor of the
        // greatest width at a nonzero x still ends beyond the limit.
        if (screen.width > kMaxScreenSide || screen.height > kMaxScreenSide)
            fail("the monitors make a screen larger than " + std::to_string(kMaxScreenSide) + "x" +
                 std::to_string(kMaxScreenSide));
        return list;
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
        // Win32 key codes for letters and digits equal their upper-case ASCII codes, so "a" and
        // "A" both give 65 and "7" gives 55.
        if (w.size() == 1 && std::isalnum(static_cast<unsigned char>(w[0])))
            return std::toupper(static_cast<unsigned char>(w[0]));
        for (const NamedValue& k : kKeys)
            if (lower(w) == k.name) return k.value;
        fail("unknown key '" + w + "' (Enter, Esc, Tab, Space, Left, Right, Up, Down, a letter or a digit)");
    }

    // Setup verbs write to the Scenario and append no step, so they can be mixed freely among
    // themselves. The first step of another kind, even an answer or a print, closes the setup
    // phase.
    void setupStep() {
        if (!s_.steps.empty()) fail("setup step '" + name() + "' after the first run step");
    }

    // Appends a step stamped with the current line. The reference points into the vector and is
    // invalid after the next append, so callers fill it at once, having read and checked their
    // arguments beforehand.
    Step& add(StepKind kind) {
        Step st;
        st.kind = kind;
        st.line = lineNo_;
        s_.steps.push_back(st);
        return s_.steps.back();
    }

    // Consumes the lines after "file NAME" up to a line holding only "end", and stores them as
    // they stand, comment signs and quotes included, since they don't go through splitWords.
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
            // Blanks around the word are ignored, but its case counts: "  end " closes the block,
            // while "End" is kept as content. A file therefore can't contain a line that is just
            // "end".
            if (a != std::string::npos && l.substr(a, b - a + 1) == "end") {
                s_.files.push_back(std::move(f));
                return;
            }
            f.lines.push_back(l);
        }
        lineNo_ = start;
        fail("file '" + fileName + "' has no 'end' line");
    }

    // An id as a number or one of IDOK ... IDNO (the "ID" may be left out).
    bool namedId(const std::string& word, int& value) {
        // Numbers win over names and are not range-checked here; dialogAnswer adds its own limits.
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

    void messageBoxAnswer(Step& st) {
        expectArgs(2, 2, "answer messagebox ID");
        if (!namedId(words_[2], st.answer))
            fail("unknown message box answer '" + words_[2] +
                 "' (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO or a number)");
    }

    // answer menu ID | none | "L1 L2 ..." (also unquoted: answer menu L1 L2 ...)
    void menuAnswer(Step& st) {
        const char* usage = "answer menu ID | answer menu none | answer menu \"MNEMONICS\"";
        expectArgs(2, 64, usage);
        // Splits every word again on white space, so that the quoted "f o" and the unquoted f o
        // give the same two letters.
        std::vector<std::string> letters;
        for (std::size_t i = 2; i < words_.size(); ++i) {
            std::istringstream in(words_[i]);
            for (std::string w; in >> w;) letters.push_back(w);
        }
        if (words_.size() == 3 && lower(words_[2]) == "none") {
            st.form = AnswerForm::None;
            return;
        }
        // A single word starting with a digit is taken as a command id, not as a mnemonic: "answer
        // menu 5" means id 5. Digits work as mnemonics only among several unquoted words, as in
        // "answer menu F 1".
        if (words_.size() == 3 && !words_[2].empty() && std::isdigit(static_cast<unsigned char>(words_[2][0]))) {
            st.answer = number(2, 0, 0xFFFF, "menu command");
            return;
        }
        // Reached when the argument is quoted but empty or blank, which passes the word count yet
        // yields no letter.
        if (letters.empty()) fail(std::string("usage: ") + usage);
        st.form = AnswerForm::Path;
        for (const std::string& l : letters) {
            if (l.size() != 1 || !std::isgraph(static_cast<unsigned char>(l[0])))
                fail("menu mnemonic '" + l + "' is not one character");
            // The path is one upper-case character per menu level, so "f o" becomes "FO".
            st.text += static_cast<char>(std::toupper(static_cast<unsigned char>(l[0])));
        }
    }

    void colorAnswer(Step& st) {
        const char* usage =
            "answer color RRGGBB | cancel | basic N | custom N | key KEY... (arrows, then Enter or Esc)";
        // The first argument picks the form, and each form then checks its own word count.
        // Anything that isn't a keyword falls through to the RRGGBB reading at the end.
        std::string form = lower(words_[2]);
        if (form == "cancel") {
            expectArgs(2, 2, usage);
            st.form = AnswerForm::Cancel;
            st.cancelled = true;
            return;
        }
        if (form == "basic" || form == "custom") {
            expectArgs(3, 3, usage);
            st.form = form == "basic" ? AnswerForm::Basic : AnswerForm::Custom;
            st.answer = form == "basic" ? number(3, 0, 47, "basic colour") : number(3, 0, 15, "custom colour");
            return;
        }
        if (form == "key" || form == "keys") {
            // The minimum of 2 lets "answer color key" through without keys, so that the test
            // after the loop can report the missing Enter or Esc.
            expectArgs(2, 256, usage);
            st.form = AnswerForm::Keys;
            for (std::size_t i = 3; i < words_.size(); ++i) {
                std::string k = lower(words_[i]);
                int vk = k == "left"    ? VK_LEFT
                         : k == "right" ? VK_RIGHT
                         : k == "up"    ? VK_UP
                         : k == "down"  ? VK_DOWN
                         : k == "enter" ? VK_RETURN
                         : k == "esc"   ? VK_ESCAPE
                                        : 0;
                if (!vk) fail("unknown colour dialog key '" + words_[i] + "' (Left, Right, Up, Down, Enter or Esc)");
                // Together with the test after the loop this keeps the rule that Enter or Esc
                // occurs exactly once, as the last key.
                if (!st.keys.empty() && (st.keys.back() == VK_RETURN || st.keys.back() == VK_ESCAPE))
                    fail("answer color key: nothing may follow Enter or Esc");
                st.keys.push_back(vk);
            }
            if (st.keys.empty() || (st.keys.back() != VK_RETURN && st.keys.back() != VK_ESCAPE))
                fail("answer color key: the keys must end with Enter or Esc");
            return;
        }
        expectArgs(2, 2, usage);
        const std::string& value = words_[2];
        unsigned rgb = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rgb, 16);
        // The length test is needed besides the parse, as "FFF" is valid hexadecimal. Signs and an
        // 0x prefix fail because from_chars takes neither for an unsigned value.
        if (value.size() != 6 || ec != std::errc() || end != value.data() + value.size())
            fail("colour '" + value + "' is not RRGGBB (six hexadecimal digits) or cancel");
        st.form = AnswerForm::Color;
        // The script writes red first, while RGB() puts red in the low byte: "FF8000" gives red
        // 255, green 128, blue 0, stored as 0x0080FF.
        st.color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }

    void dialogAnswer(Step& st) {
        const char* usage = "answer dialog button ID | answer dialog close";
        expectArgs(2, 3, usage);
        std::string form = lower(words_[2]);
        // The exact word count is tested with the keyword, so "close 1" and "button" without an id
        // both end at the usage message.
        if (form == "close" && words_.size() == 3) {
            st.form = AnswerForm::Close;
            return;
        }
        if (form == "button" && words_.size() == 4) {
            // An id may be a number or a name such as IDOK; the range test matters for numbers,
            // which namedId accepts even when negative.
            if (!namedId(words_[3], st.answer) || st.answer < 0 || st.answer > 0xFFFF)
                fail("dialog button '" + words_[3] + "' is not an id (0 to 65535, IDOK, IDCANCEL, ...)");
            return;
        }
        fail(std::string("usage: ") + usage);
    }

    void answerStep() {
        // The handlers read words_[2] before or without a further count, so it must exist by now.
        if (words_.size() < 3)
            fail("usage: answer messagebox ID | answer menu ... | answer color ... | answer dialog ...");
        std::string what = lower(words_[1]);
        AnswerKind kind;
        if (what == "messagebox") kind = AnswerKind::MessageBox;
        else if (what == "menu") kind = AnswerKind::Menu;
        else if (what == "color") kind = AnswerKind::Color;
        else if (what == "dialog") kind = AnswerKind::Dialog;
        else fail("unknown answer '" + words_[1] + "' (messagebox, menu, color or dialog)");
        // Filled locally and appended only after its handler has accepted it. It counts as a run
        // step, so no setup verb may follow it.
        Step st;
        st.kind = StepKind::Answer;
        st.line = lineNo_;
        st.answerKind = kind;
        switch (kind) {
            case AnswerKind::MessageBox: messageBoxAnswer(st); break;
            case AnswerKind::Menu: menuAnswer(st); break;
            case AnswerKind::Color: colorAnswer(st); break;
            case AnswerKind::Dialog: dialogAnswer(st); break;
        }
        s_.steps.push_back(std::move(st));
    }

    // Returns false at `end`.
    bool step() {
        // Verbs match in any case. Each branch checks the word count before it reads arguments,
        // and the error for an unknown verb quotes the word as written.
        const std::string n = lower(name());
        if (n == "screen") {
            setupStep();
            expectArgs(2, 2, "screen W H");
            // The order matters: "screen" after "monitors" is refused, whereas "monitors" after
            // "screen" replaces the size.
            if (!s_.monitors.empty()) fail("screen: the monitors set the screen already");
            s_.screen = {number(1, 1, kMaxScreenSide, "width"), number(2, 1, kMaxScreenSide, "height")};
            screenNow_ = s_.screen;
        } else if (n == "monitors") {
            setupStep();
            s_.monitors = monitorList("monitors");
            s_.screen = screenNow_ = screenOf(s_.monitors);
        } else if (n == "relayout") {
            std::vector<Monitor> list = monitorList("relayout");
            // Only the running screen changes; s_.screen keeps the size the scenario starts with.
            // Later lines are read in the order of their steps, so their points are checked
            // against the new layout.
            screenNow_ = screenOf(list);
            add(StepKind::Relayout).monitors = std::move(list);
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
            // Three words mean an X without a Y, which the range of 1 to 3 arguments can't exclude
            // by itself.
            if (words_.size() == 3) fail(std::string("usage: ") + n + " BUTTON [X Y]");
            MouseButton b = button(1);
            Point p;
            if (words_.size() == 4) p = point(2);
            Step& st = add(n == "press" ? StepKind::Press : StepKind::Release);
            st.button = b;
            // Without coordinates the point keeps its default value, and this flag is what tells
            // it from a real one.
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
            // Seven words are the verb, the button, four coordinates and the count; without the
            // last, a drag takes 4 steps.
            int steps = words_.size() == 7 ? number(6, 1, 10000, "steps") : 4;
            Step& st = add(StepKind::Drag);
            st.button = b;
            st.point = from;
            st.hasPoint = true;
            st.to = to;
            st.count = steps;
        } else if (n == "wait") {
            expectArgs(1, 1, "wait MS");
            // The upper limit is 24 hours: 24 x 3600 x 1000 ms.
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
            // A name needs more than four characters, so a bare ".png" gets an empty extension and
            // is refused. Case doesn't matter: "SHOT.PNG" passes.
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
            // Words are joined with one blank each, so runs of blanks survive only inside quotes:
            // a   "b  c" prints as a b  c.
            for (std::size_t i = 1; i < words_.size(); ++i) text += (i > 1 ? " " : "") + words_[i];
            add(StepKind::Print).text = text;
        } else if (n == "end") {
            expectArgs(0, 0, "end");
            add(StepKind::End);
            // Stops parse(), so text after this line isn't checked at all. A script that simply
            // runs out gets no End step.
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
    // Must stay declared after s_, because members are initialised in declaration order and this
    // one copies the default screen from it.
    Size screenNow_ = s_.screen;  // the screen where the step being read runs
};

}  // namespace

// True for the steps that only report on the state. A new StepKind counts as not an observation
// until it is listed here.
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
        case StepKind::Relayout: return "relayout";
        case StepKind::Wait: return "wait";
        case StepKind::Answer: return "answer";
        case StepKind::Screenshot: return "screenshot";
        case StepKind::Pixel: return "pixel";
        case StepKind::Dump: return "dump";
        case StepKind::Stats: return "stats";
        case StepKind::Print: return "print";
        case StepKind::End: return "end";
    }
    // Reached only for a value that is none of the listed kinds.
    return "?";
}

// Splits on blanks and tabs. A quoted part keeps its blanks and joins the text it touches: ab"c
// d"e is the one word abc de. Quotes have no escape, and an unclosed one throws
// std::invalid_argument.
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
                // A comment may start in the middle of a word: "wait 5#x" gives "wait" and "5".
                // Inside quotes the sign is plain text, as the quote branch skips over it.
                break;
            } else {
                word += line[i++];
            }
        }
        // The word may be empty, as "" yields one, so callers must test for that before they look
        // at its first character.
        words.push_back(word);
        if (i < n && line[i] == '#') break;
    }
    return words;
}

// The screen spans from 0,0 to the farthest right and bottom edges, gaps included: 800x600+0+0
// with 1024x768+800+0 gives 1824x768.
Size screenOf(const std::vector<Monitor>& monitors) {
    Size s;
    for (const Monitor& m : monitors) s = {std::max(s.width, m.rect.right), std::max(s.height, m.rect.bottom)};
    return s;
}

Scenario parseScenario(const std::string& text) { return Parser(text).parse(); }

}  // namespace plat::headless
