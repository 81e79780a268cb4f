// The forms of `answer`: one verb for each kind of modal UI.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "scenario/verbs.h"
#include "windows.h"

namespace plat::scenario {

namespace {

// Words are counted from `answer` as word 0, so word 2 is the first after the kind of UI. The form
// is left as it was, because ScenarioDriver::messageBox reads nothing but st.answer.
void readMessageBox(Parser& p, Step& st, const char*) {
    if (!Parser::namedId(p.word(2), st.answer))
        p.fail("unknown message box answer '" + p.word(2) +
               "' (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO or a number)");
}

// answer menu ID | none | "L1 L2 ..." (also unquoted: answer menu L1 L2 ...)
void readMenu(Parser& p, Step& st, const char* usage) {
    // Each argument is split at blanks again, so the quoted "F O" and the unquoted F O give the
    // same two letters.
    std::vector<std::string> letters;
    for (std::size_t i = 2; i <= p.argCount(); ++i) {
        std::istringstream in(p.word(i));
        for (std::string w; in >> w;) letters.push_back(w);
    }
    // Tested before the mnemonics, where "none" would be refused for being longer than one
    // character.
    if (p.argCount() == 2 && lower(p.word(2)) == "none") {
        st.form = AnswerForm::None;
        return;
    }
    // A single argument that begins with a digit is read as a command id, quoted or not. A path
    // whose first mnemonic is a digit therefore has to be written as separate words: `answer menu
    // 5` is command 5, `answer menu 5 F` the path "5F".
    if (p.argCount() == 2 && !p.word(2).empty() && std::isdigit(static_cast<unsigned char>(p.word(2)[0]))) {
        st.answer = p.number(2, 0, 0xFFFF, "menu command");
        return;
    }
    // An argument of blanks alone, or an empty one, gets this far without giving a letter.
    if (letters.empty()) p.usageError(usage);
    st.form = AnswerForm::Path;
    for (const std::string& l : letters) {
        if (l.size() != 1 || !std::isgraph(static_cast<unsigned char>(l[0])))
            p.fail("menu mnemonic '" + l + "' is not one character");
        // The path is kept in upper case, one character for each mnemonic: f o becomes "FO".
        st.text += static_cast<char>(std::toupper(static_cast<unsigned char>(l[0])));
    }
}

// answer color key KEY...: arrows, then Enter or Esc.
void readColorKeys(Parser& p, Step& st) {
    // Builds the key list that answerColor replays. The loop starts at word 3 because word 2 is
    // the word `key` itself.
    st.form = AnswerForm::Keys;
    for (std::size_t i = 3; i <= p.argCount(); ++i) {
        std::string k = lower(p.word(i));
        // 0 can mark an unknown word because none of these key codes is 0.
        int vk = k == "left"    ? VK_LEFT
                 : k == "right" ? VK_RIGHT
                 : k == "up"    ? VK_UP
                 : k == "down"  ? VK_DOWN
                 : k == "enter" ? VK_RETURN
                 : k == "esc"   ? VK_ESCAPE
                                : 0;
        if (!vk) p.fail("unknown colour dialog key '" + p.word(i) + "' (Left, Right, Up, Down, Enter or Esc)");
        // Looks at the key before this one, so Left Enter Right is refused on reaching Right. With
        // the test after the loop this leaves one closing key, in the last place.
        if (!st.keys.empty() && (st.keys.back() == VK_RETURN || st.keys.back() == VK_ESCAPE))
            p.fail("answer color key: nothing may follow Enter or Esc");
        st.keys.push_back(vk);
    }
    // The empty list has to be tested first, as back() on an empty vector is undefined.
    if (st.keys.empty() || (st.keys.back() != VK_RETURN && st.keys.back() != VK_ESCAPE))
        p.fail("answer color key: the keys must end with Enter or Esc");
}

// The verb's row in the table allows up to 256 arguments for the sake of `key`, so the other forms
// check their own count here. A word that names no form is taken as a colour.
void readColor(Parser& p, Step& st, const char* usage) {
    std::string form = lower(p.word(2));
    if (form == "cancel") {
        p.expectArgs(2, 2, usage);
        st.form = AnswerForm::Cancel;
        st.cancelled = true;
        return;
    }
    if (form == "basic" || form == "custom") {
        p.expectArgs(3, 3, usage);
        st.form = form == "basic" ? AnswerForm::Basic : AnswerForm::Custom;
        // Both numbers count from 0 within their own group; answerColor turns a custom one into an
        // index over both groups.
        st.answer = form == "basic" ? p.number(3, 0, 47, "basic colour") : p.number(3, 0, 15, "custom colour");
        return;
    }
    if (form == "key" || form == "keys") {
        readColorKeys(p, st);
        return;
    }
    p.expectArgs(2, 2, usage);
    const std::string& value = p.word(2);
    unsigned rgb = 0;
    // from_chars stops quietly at the first character that is not a hexadecimal digit, so success
    // alone proves little: "12345G" parses as 12345. The length and the end position are checked
    // as well.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rgb, 16);
    if (value.size() != 6 || ec != std::errc() || end != value.data() + value.size())
        p.fail("colour '" + value + "' is not RRGGBB (six hexadecimal digits) or cancel");
    st.form = AnswerForm::Color;
    // A COLORREF holds red in its lowest byte, the reverse of the written order: FF8000 is taken
    // apart into 255, 128, 0 and stored as 0x0080FF.
    st.color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The argument count is part of each condition, so `close` with an extra word falls through to the
// usage error. For a button the form stays as it was, since answerDialog treats all but Close as a
// button press.
void readDialog(Parser& p, Step& st, const char* usage) {
    std::string form = lower(p.word(2));
    if (form == "close" && p.argCount() == 2) {
        st.form = AnswerForm::Close;
        return;
    }
    if (form == "button" && p.argCount() == 3) {
        if (!Parser::namedId(p.word(3), st.answer) || st.answer < 0 || st.answer > 0xFFFF)
            p.fail("dialog button '" + p.word(3) + "' is not an id (0 to 65535, IDOK, IDCANCEL, ...)");
        return;
    }
    p.usageError(usage);
}

// The two numbers are the fewest and the most arguments, not counting `answer` itself: `answer
// dialog close` has 2 and `answer dialog button ID` has 3.
constexpr AnswerVerb kAnswerVerbs[] = {
    {"messagebox", AnswerKind::MessageBox, "answer messagebox ID", 2, 2, readMessageBox},
    {"menu", AnswerKind::Menu, "answer menu ID | answer menu none | answer menu \"MNEMONICS\"", 2, 64, readMenu},
    {"color", AnswerKind::Color,
     "answer color RRGGBB | cancel | basic N | custom N | key KEY... (arrows, then Enter or Esc)", 2, 256, readColor},
    {"dialog", AnswerKind::Dialog, "answer dialog button ID | answer dialog close", 2, 3, readDialog},
};

}  // namespace

// The match is exact, case included. The pointer is into the constant table, so it stays valid for
// the whole run; null means that no such verb exists.
const AnswerVerb* findAnswerVerb(const std::string& name) {
    auto it = std::find_if(std::begin(kAnswerVerbs), std::end(kAnswerVerbs),
                           [&](const AnswerVerb& v) { return name == v.name; });
    return it == std::end(kAnswerVerbs) ? nullptr : &*it;
}

// Gives "messagebox, menu, color or dialog" for error messages, taken from the table so that a new
// row appears by itself.
std::string answerVerbNames() {
    std::string names;
    const std::size_t n = std::size(kAnswerVerbs);
    for (std::size_t i = 0; i < n; ++i)
        names += std::string(i == 0 ? "" : i + 1 == n ? " or " : ", ") + kAnswerVerbs[i].name;
    return names;
}

}  // namespace plat::scenario
