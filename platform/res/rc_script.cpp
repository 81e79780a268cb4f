/*
 * Reads a resource script by recursive descent into lists of cursors, icons, menus and dialogs,
 * and makes upper-case lookup keys from resource names. parseResourceScript runs a Parser that
 * keeps one token of lookahead in tok_: a parsing method finds its first token there and leaves
 * there the first token after its own part. An error, from the lexer or the grammar, is thrown as
 * a ParseError and ends the parse. The resources completed before it stay in the result, beside
 * one Diagnostic.
 */
#include "res/rc_script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "res/rc_lexer.h"
#include "windows.h"

namespace plat::res {
namespace {

using Kind = Token::Kind;

struct NamedValue {
    const char* name;
    DWORD value;
};

// The style names that parseStyle() accepts, in any letter case. A name not listed is an error,
// though its value can still be written as a number.
constexpr NamedValue kStyleNames[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"DS_ABSALIGN", DS_ABSALIGN},
    {"DS_SYSMODAL", DS_SYSMODAL},
    {"DS_LOCALEDIT", DS_LOCALEDIT},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_NOIDLEMSG", DS_NOIDLEMSG},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},
};

constexpr NamedValue kIdNames[] = {
    {"IDOK", IDOK},         {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
    {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},       {"IDNO", IDNO},
};

// Accepted after a resource type and then dropped: they leave no trace in the result.
constexpr const char* kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE",
                                          "DISCARDABLE", "PURE", "IMPURE"};

// Bounds the recursion of parseMenuItems(). The menu itself is level 1, so popups can nest 15 deep
// and the sixteenth is refused.
constexpr int kMaxMenuDepth = 16;

// Changes ASCII letters only and does not depend on the locale; other bytes pass unchanged.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    return true;
}

// Returns the first entry whose name matches without regard to case, or nothing. A result of 0 is
// a real value, so test the optional and not the number.
template <std::size_t N>
std::optional<DWORD> lookUpName(const NamedValue (&table)[N], std::string_view name) {
    for (const NamedValue& nv : table) {
        if (sameWord(nv.name, name)) return nv.value;
    }
    return std::nullopt;
}

// Words a token for the "found ..." part of an error. Numbers appear as the script wrote them, so
// 0x10 is not turned into 16.
std::string describe(const Token& t) {
    switch (t.kind) {
        case Kind::End: return "the end of the file";
        case Kind::Name: return "'" + t.text + "'";
        case Kind::Number: return "the number " + t.text;
        case Kind::String: return "the string \"" + t.text + "\"";
        case Kind::Comma: return "','";
        case Kind::Pipe: return "'|'";
        case Kind::Minus: return "'-'";
        case Kind::OpenBrace: return "'{'";
        case Kind::CloseBrace: return "'}'";
    }
    return "a token";
}

// Thrown at the first error; caught by parseResourceScript.
struct ParseError {
    int line;
    std::string message;
};

class Parser {
public:
    // Reads the first token at once, so the constructor itself can throw a ParseError. The lexer
    // keeps only a view, and the text must outlive the parser.
    Parser(std::string_view text) : lexer_(text) { advance(); }

    void parse(ResourceScript& out) {
        while (tok_.kind != Kind::End) parseStatement(out);
    }

private:
    // ---- tokens -----------------------------------------------------------
    void advance() {
        // A lexer error carries no token, so its line comes from the lexer. Thrown from here, it
        // reaches the caller the same way as a grammar error.
        std::optional<Token> t = lexer_.next();
        if (!t) throw ParseError{lexer_.line(), lexer_.error()};
        tok_ = std::move(*t);
    }

    // Reports the line of the current token. To name the line of an offending token, call it
    // before advance() replaces that token.
    [[noreturn]] void fail(const std::string& message) const { throw ParseError{tok_.line, message}; }

    [[noreturn]] void expected(const std::string& what) const {
        fail("expected " + what + ", found " + describe(tok_));
    }

    // The test of the kind keeps strings from acting as keywords: a quoted "END" closes nothing.
    bool atWord(std::string_view word) const { return tok_.kind == Kind::Name && sameWord(tok_.text, word); }

    // The word and the brace are interchangeable, and a block opened with one may be closed with
    // the other.
    bool atBegin() const { return tok_.kind == Kind::OpenBrace || atWord("BEGIN"); }
    bool atEnd() const { return tok_.kind == Kind::CloseBrace || atWord("END"); }

    void expectBegin(const std::string& what) {
        if (!atBegin()) expected("BEGIN or '{' to open " + what);
        advance();
    }

    void expectComma() {
        if (tok_.kind != Kind::Comma) expected("','");
        advance();
    }

    std::string expectString(const std::string& what) {
        if (tok_.kind != Kind::String) expected(what + " in quotes");
        // Moving the text out leaves tok_ without it, which is harmless because advance() replaces
        // the whole token next.
        std::string s = std::move(tok_.text);
        advance();
        return s;
    }

    // A signed number: coordinates, sizes, point sizes.
    int expectInt(const std::string& what) {
        bool negative = false;
        if (tok_.kind == Kind::Minus) {
            negative = true;
            advance();
        }
        if (tok_.kind != Kind::Number) expected(what);
        // 64 bits, because a token holds up to 4294967295 and must be negated and compared before
        // it is known to fit. The range is that of a signed 16-bit number: -32768 passes, 32768
        // does not.
        std::int64_t v = tok_.number;
        if (negative) v = -v;
        if (v < -32768 || v > 32767) fail(what + " " + (negative ? "-" : "") + tok_.text + " is out of range");
        advance();
        return static_cast<int>(v);
    }

    // x, y, width, height: a box in dialog units, `whose` naming it in errors.
    Rect expectBox(const std::string& whose) {
        int x = expectInt(whose + " x");
        expectComma();
        int y = expectInt(whose + " y");
        expectComma();
        int w = expectInt(whose + " width");
        expectComma();
        int h = expectInt(whose + " height");
        // The script gives a size but Rect holds edges: 10, 20, 50, 14 becomes left 10, top 20,
        // right 60, bottom 34. The 16-bit limits of expectInt() keep the sums far from overflow.
        return Rect{x, y, x + w, y + h};
    }

    // A control or command id: a number or IDOK, IDCANCEL, ...
    int expectId(const std::string& what) {
        if (tok_.kind == Kind::Name) {
            std::optional<DWORD> v = lookUpName(kIdNames, tok_.text);
            if (!v) fail("unknown id name '" + tok_.text + "'");
            advance();
            return static_cast<int>(*v);
        }
        // Checked here so that the error names the id as a whole. The number then goes through
        // expectInt(), so an id such as -1 is accepted and the caller must refuse it where it
        // makes no sense.
        if (tok_.kind != Kind::Number && tok_.kind != Kind::Minus) expected(what);
        return expectInt(what);
    }

    // Numbers and style names joined by '|'; NOT name takes bits away.
    DWORD parseStyle(DWORD base) {
        // The two masks never share a bit: each item sets its bits in one and removes them from
        // the other, so the last mention of a bit wins. Bits not mentioned come from the base.
        // With base 0x50000000, "NOT 0x10000000 | 2" gives cleared 0x10000000 and set 2, hence
        // 0x40000002.
        DWORD set = 0, cleared = 0;
        for (;;) {
            bool negate = false;
            // NOT applies to the one item after it, so it is looked for again after each '|'.
            if (atWord("NOT")) {
                negate = true;
                advance();
            }
            DWORD v;
            if (tok_.kind == Kind::Number) {
                v = tok_.number;
            } else if (tok_.kind == Kind::Name) {
                std::optional<DWORD> named = lookUpName(kStyleNames, tok_.text);
                if (!named) fail("unknown style '" + tok_.text + "'");
                v = *named;
            } else {
                expected("a style name or number");
            }
            advance();
            if (negate) {
                cleared |= v;
                set &= ~v;
            } else {
                set |= v;
                cleared &= ~v;
            }
            if (tok_.kind != Kind::Pipe) break;
            advance();
        }
        return (base & ~cleared) | set;
    }

    // ---- statements -------------------------------------------------------
    void parseStatement(ResourceScript& out) {
        // Remembered before the tokens move on, so that later errors about this resource can point
        // at the line where its statement starts.
        const int line = tok_.line;
        std::string name;
        if (tok_.kind == Kind::Name) {
            name = tok_.text;
        } else if (tok_.kind == Kind::Number) {
            if (tok_.number > 0xFFFF) fail("resource number " + tok_.text + " is above 65535");
            // Written back in decimal, so 0x10 and 16 both name resource "16", the form that
            // resourceKey() gives an integer name.
            name = std::to_string(tok_.number);
        } else if (tok_.kind == Kind::String) {
            name = tok_.text;
        } else {
            expected("a resource name");
        }
        advance();

        if (tok_.kind != Kind::Name) expected("a resource type after '" + name + "'");
        std::string type = tok_.text;
        advance();
        // Stops at the first name that is no option and leaves it for the statement to judge.
        while (tok_.kind == Kind::Name) {
            bool option = false;
            for (const char* o : kMemoryOptions) option = option || sameWord(tok_.text, o);
            if (!option) break;
            advance();
        }

        if (sameWord(type, "CURSOR") || sameWord(type, "ICON")) {
            std::string file = expectString("a file name");
            // Only the base name is kept, as embedded files are listed by base name:
            // "res/arrow.cur" becomes "arrow.cur".
            std::size_t slash = file.find_last_of('/');
            if (slash != std::string::npos) file = file.substr(slash + 1);
            ImageReference ref{name, file, line};
            (sameWord(type, "CURSOR") ? out.cursors : out.icons).push_back(std::move(ref));
        } else if (sameWord(type, "MENU")) {
            MenuTemplate menu;
            menu.name = name;
            expectBegin("the menu");
            // The menu is stored only after its items were parsed, so an error inside it leaves no
            // half-read menu in the result.
            menu.items = parseMenuItems(1);
            out.menus.push_back(std::move(menu));
            // menuLines runs parallel to menus, entry for entry, as dialogLines does to dialogs;
            // add to both together.
            out.menuLines.push_back(line);
        } else if (sameWord(type, "DIALOG")) {
            out.dialogs.push_back(parseDialog(name));
            out.dialogLines.push_back(line);
        } else {
            fail("unknown resource type '" + type + "' (expected CURSOR, ICON, MENU or DIALOG)");
        }
    }

    // The items up to and including the END that closes them.
    std::vector<MenuItem> parseMenuItems(int depth) {
        // The caller has already consumed the BEGIN or '{', so tok_ is the first item or the END
        // of an empty menu.
        if (depth > kMaxMenuDepth) fail("menus nested too deeply");
        std::vector<MenuItem> items;
        for (;;) {
            if (atEnd()) {
                advance();
                return items;
            }
            MenuItem item;
            if (atWord("MENUITEM")) {
                advance();
                if (atWord("SEPARATOR")) {
                    advance();
                    item.separator = true;
                } else {
                    item.text = expectString("the item's text");
                    expectComma();
                    int id = expectId("the item's command number");
                    // expectId() also takes negative numbers, which suit a control but not a menu
                    // command.
                    if (id < 0 || id > 0xFFFF) fail("command number " + std::to_string(id) + " is out of range");
                    item.id = static_cast<UINT>(id);
                    // Caught here to give a clear message; otherwise the comma would be reported
                    // as a missing MENUITEM, POPUP or END.
                    if (tok_.kind == Kind::Comma) fail("menu item options are not supported");
                }
            } else if (atWord("POPUP")) {
                advance();
                item.popup = true;
                item.text = expectString("the popup's text");
                if (tok_.kind == Kind::Comma) fail("popup options are not supported");
                expectBegin("the popup");
                // The nested call consumes the popup's own END, so this loop goes on with the next
                // item of the same level.
                item.items = parseMenuItems(depth + 1);
            } else if (tok_.kind == Kind::End) {
                // Without this case a missing END would be reported only as an unexpected token.
                fail("menu not closed with END");
            } else {
                expected("MENUITEM, POPUP or END");
            }
            items.push_back(std::move(item));
        }
    }

    // STYLE, CAPTION and FONT may come in any order or be absent. If one is repeated, the last one
    // counts.
    DialogTemplate parseDialog(const std::string& name) {
        DialogTemplate d;
        d.name = name;
        d.box = expectBox("the dialog's");

        const DWORD defaultStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
        DWORD style = defaultStyle;
        // Bits that CAPTION and FONT bring with them. They are kept apart from the style and
        // joined after the loop, because a STYLE line that follows would otherwise overwrite them.
        DWORD implied = 0;
        while (!atBegin()) {
            if (atWord("STYLE")) {
                advance();
                // Base 0: a STYLE line replaces the default style as a whole instead of adding to
                // it.
                style = parseStyle(0);
            } else if (atWord("CAPTION")) {
                advance();
                d.caption = expectString("the caption");
                implied |= WS_CAPTION;
            } else if (atWord("FONT")) {
                advance();
                d.pointSize = expectInt("the font's point size");
                expectComma();
                d.fontName = expectString("the font's name");
                implied |= DS_SETFONT;
            } else if (tok_.kind == Kind::Name) {
                fail("unknown dialog statement '" + tok_.text + "' (expected STYLE, CAPTION, FONT or BEGIN)");
            } else {
                expected("STYLE, CAPTION, FONT or BEGIN");
            }
        }
        d.style = style | implied;
        advance();

        while (!atEnd()) {
            // The end of the text is never an END, so this test is what stops the loop on a dialog
            // that is not closed.
            if (tok_.kind == Kind::End) fail("dialog not closed with END");
            d.controls.push_back(parseControl());
        }
        advance();
        return d;
    }

    // Reads one control in the order keyword, text, id, box and optional style. The commas between
    // the parts are required.
    DialogControl parseControl() {
        using CK = DialogControl::Kind;
        // Ties a keyword to the kind of control and to the style bits that it implies.
        struct ControlKeyword {
            const char* word;
            CK kind;
            DWORD style;
        };
        static constexpr ControlKeyword kControls[] = {
            {"PUSHBUTTON", CK::PushButton, BS_PUSHBUTTON | WS_TABSTOP},
            {"DEFPUSHBUTTON", CK::DefPushButton, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"LTEXT", CK::LeftText, SS_LEFT | WS_GROUP},
            {"CTEXT", CK::CenterText, SS_CENTER | WS_GROUP},
            {"RTEXT", CK::RightText, SS_RIGHT | WS_GROUP},
            {"ICON", CK::Icon, SS_ICON},
        };
        // Points into the static table, so it stays valid after advance() has replaced the
        // keyword's token.
        const ControlKeyword* keyword = nullptr;
        for (const ControlKeyword& k : kControls) {
            if (atWord(k.word)) keyword = &k;
        }
        if (!keyword) {
            expected("a control (PUSHBUTTON, DEFPUSHBUTTON, LTEXT, CTEXT, RTEXT or ICON) or END");
        }
        advance();

        DialogControl c;
        c.kind = keyword->kind;
        // An icon control names a resource where the others have their text, so a number or bare
        // name is accepted too. Numbers become decimal text, as for resource names, so that both
        // sides match.
        if (c.kind == CK::Icon) {
            if (tok_.kind == Kind::Number) {
                if (tok_.number > 0xFFFF) fail("icon number " + tok_.text + " is above 65535");
                c.text = std::to_string(tok_.number);
            } else if (tok_.kind == Kind::Name || tok_.kind == Kind::String) {
                c.text = tok_.text;
            } else {
                expected("the icon's name or number");
            }
            advance();
        } else {
            c.text = expectString("the control's text");
        }
        expectComma();
        c.id = expectId("the control's id");
        expectComma();
        c.box = expectBox("the control's");
        // What the control has without a style of its own.
        DWORD base = WS_CHILD | WS_VISIBLE | keyword->style;
        c.style = base;
        if (tok_.kind == Kind::Comma) {
            advance();
            // Unlike the dialog's STYLE, this starts from the base: the names listed add bits, and
            // only NOT removes one. An LTEXT with "NOT WS_GROUP" stays a visible child but loses
            // its group bit.
            c.style = parseStyle(base);
            if (tok_.kind == Kind::Comma) fail("extended control styles are not supported");
        }
        return c;
    }

    RcLexer lexer_;
    // The lookahead: the next token not yet consumed. After the end of the text it stays at kind
    // End.
    Token tok_;
};

}  // namespace

ResourceScript parseResourceScript(std::string_view text, const std::string& fileName,
                                   std::vector<Diagnostic>& problems) {
    ResourceScript script;
    try {
        // Built inside the try block because the constructor reads a token and may throw.
        Parser parser(text);
        parser.parse(script);
    } catch (const ParseError& e) {
        problems.push_back(Diagnostic{fileName, e.line, e.message});
    }
    // Returned after an error as well, holding the resources read before it. A caller tells
    // success from failure by whether problems grew.
    return script;
}

// Makes names comparable without regard to ASCII case: "Arrow" and "ARROW" share the key "ARROW".
std::string resourceKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = upperAscii(c);
    return key;
}

std::string resourceKey(LPCSTR name) {
    // Must come before the integer test, which a null pointer would also pass; it would then get
    // the key "0" instead of an empty one.
    if (!name) return {};
    // Such a name is a number up to 65535 stored in the pointer itself, not an address, so it must
    // be recognised before anything reads it as text. The value 5 gives the key "5".
    if (IS_INTRESOURCE(name)) return std::to_string(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
    return resourceKey(std::string_view(name));
}

}  // namespace plat::res
