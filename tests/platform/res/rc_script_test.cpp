// The resource script parser, on small scripts.
#include "res/rc_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows.h"

using namespace plat;
using namespace plat::res;

namespace {

// A problem fails the test but does not stop it, so callers check the sizes with ASSERT before
// they index into the result.
ResourceScript parseOk(const std::string& text) {
    std::vector<Diagnostic> problems;
    ResourceScript s = parseResourceScript(text, "t.rc", problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].toString());
    return s;
}

TEST(RcScript, TheContextMenu) {
    ResourceScript s = parseOk(R"rc(
PopupMenu MENU
BEGIN
    POPUP "IDE_DUMMY"
    BEGIN
        MENUITEM "Clear (&L)", 2
        POPUP "Colors (&C)"
        BEGIN
            MENUITEM "Iris (&I)", 5
        END
        MENUITEM SEPARATOR
        MENUITEM "Exit      (&X)", 4
    END
END
)rc");
    ASSERT_EQ(s.menus.size(), 1u);
    const MenuTemplate& m = s.menus[0];
    EXPECT_EQ(m.name, "PopupMenu");
    ASSERT_EQ(m.items.size(), 1u);
    const MenuItem& top = m.items[0];
    EXPECT_TRUE(top.popup);
    EXPECT_EQ(top.text, "IDE_DUMMY");
    ASSERT_EQ(top.items.size(), 4u);
    EXPECT_EQ(top.items[0].text, "Clear (&L)");
    EXPECT_EQ(top.items[0].id, 2u);
    EXPECT_FALSE(top.items[0].popup);
    EXPECT_TRUE(top.items[1].popup);
    ASSERT_EQ(top.items[1].items.size(), 1u);
    EXPECT_EQ(top.items[1].items[0].text, "Iris (&I)");
    EXPECT_EQ(top.items[1].items[0].id, 5u);
    // A separator takes a place in the list like other items, with an empty text, so the Exit item
    // after it has index 3.
    EXPECT_TRUE(top.items[2].separator);
    EXPECT_EQ(top.items[2].text, "");
    // Runs of spaces inside a string are kept as written.
    EXPECT_EQ(top.items[3].text, "Exit      (&X)");
    EXPECT_EQ(top.items[3].id, 4u);
}

TEST(RcScript, TheAboutBox) {
    ResourceScript s = parseOk(R"rc(
AboutBox DIALOG 0, 0, 130, 80
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
CAPTION "About Ravireda"
FONT 10, "system"
BEGIN
    DEFPUSHBUTTON "OK", IDOK, 39, 59, 50, 14
    LTEXT "Ravireda Ver1.3E ", -1, 43, 9, 69, 9
    ICON 103, -1, 13, 10, 18, 20
END
)rc");
    ASSERT_EQ(s.dialogs.size(), 1u);
    const DialogTemplate& d = s.dialogs[0];
    EXPECT_EQ(d.name, "AboutBox");
    EXPECT_EQ(d.box, (Rect{0, 0, 130, 80}));
    // The named styles combined: 0x80000000 popup, 0x10000000 visible, 0x00C00000 caption,
    // 0x00080000 system menu, 0x80 modal frame and 0x40 set font.
    EXPECT_EQ(d.style, 0x90C800C0u);
    EXPECT_EQ(d.caption, "About Ravireda");
    EXPECT_EQ(d.fontName, "system");
    EXPECT_EQ(d.pointSize, 10);
    ASSERT_EQ(d.controls.size(), 3u);

    EXPECT_EQ(d.controls[0].kind, DialogControl::Kind::DefPushButton);
    EXPECT_EQ(d.controls[0].text, "OK");
    EXPECT_EQ(d.controls[0].id, IDOK);
    // The script gives position and size, the template stores edges: 39, 59, 50, 14 becomes right
    // 39 + 50 = 89 and bottom 59 + 14 = 73.
    EXPECT_EQ(d.controls[0].box, (Rect{39, 59, 89, 73}));
    // The script names no style for this control, so it gets the defaults of its kind. Each kind
    // is a visible child; buttons add a tab stop, texts start a group, and icons add neither.
    EXPECT_EQ(d.controls[0].style, DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));

    EXPECT_EQ(d.controls[1].kind, DialogControl::Kind::LeftText);
    EXPECT_EQ(d.controls[1].text, "Ravireda Ver1.3E ");
    EXPECT_EQ(d.controls[1].id, -1);
    EXPECT_EQ(d.controls[1].box, (Rect{43, 9, 112, 18}));
    EXPECT_EQ(d.controls[1].style, DWORD(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));

    EXPECT_EQ(d.controls[2].kind, DialogControl::Kind::Icon);
    // The number of an icon is kept as decimal text, the same form that resourceKey gives for a
    // numeric name.
    EXPECT_EQ(d.controls[2].text, "103");
    EXPECT_EQ(d.controls[2].id, -1);
    EXPECT_EQ(d.controls[2].box, (Rect{13, 10, 31, 30}));
    EXPECT_EQ(d.controls[2].style, DWORD(WS_CHILD | WS_VISIBLE | SS_ICON));
}

TEST(RcScript, TheOtherSpellings) {
    // One script for the freer syntax: keywords in any case, braces for BEGIN and END, hex
    // numbers, an L suffix, both kinds of comment, and the words DISCARDABLE and PRELOAD, which
    // are skipped.
    ResourceScript s = parseOk(
        "/* block\n comment */ VUDEDO cursor DISCARDABLE \"dir/vudedo.cursor\" // the cursor\n"
        "0x67 ICON PRELOAD \"about.icon\"\n"
        "m menu { popup \"P\" { menuitem \"Say \"\"hi\"\"\", 0x10 } MENUITEM \"Cancel\", IDCANCEL }\n"
        "d dialog -5, 7, 20, 30 style 0x80000000L | ds_modalframe {\n"
        "  PUSHBUTTON \"Go\", 3, 1, 2, 3, 4, NOT WS_TABSTOP | WS_DISABLED\n"
        "  CTEXT \"c\", 4, 0, 0, 1, 1\n"
        "  RTEXT \"r\", IDNO, 0, 0, 1, 1\n"
        "  ICON \"VUDEDO\", 5, 0, 0, 1, 1\n"
        "}\n"
        "plain DIALOG 0, 0, 1, 1 BEGIN END\n");
    ASSERT_EQ(s.cursors.size(), 1u);
    EXPECT_EQ(s.cursors[0].name, "VUDEDO");
    // Only the file name is kept; the directory in front of it is dropped.
    EXPECT_EQ(s.cursors[0].file, "vudedo.cursor");
    EXPECT_EQ(s.cursors[0].line, 2);
    ASSERT_EQ(s.icons.size(), 1u);
    // 0x67 is 103, and a numeric name is stored in decimal however it was written.
    EXPECT_EQ(s.icons[0].name, "103");
    EXPECT_EQ(s.icons[0].line, 3);

    ASSERT_EQ(s.menus.size(), 1u);
    ASSERT_EQ(s.menus[0].items.size(), 2u);
    // Two quotes in a row inside a string stand for one.
    EXPECT_EQ(s.menus[0].items[0].items.at(0).text, "Say \"hi\"");
    EXPECT_EQ(s.menus[0].items[0].items.at(0).id, 16u);
    EXPECT_EQ(s.menus[0].items[1].id, UINT(IDCANCEL));

    ASSERT_EQ(s.dialogs.size(), 2u);
    const DialogTemplate& d = s.dialogs[0];
    // A negative origin is allowed, and the edges follow from it: -5 + 20 = 15 and 7 + 30 = 37.
    EXPECT_EQ(d.box, (Rect{-5, 7, 15, 37}));
    // 0x80000000 is WS_POPUP. A STYLE statement replaces the default style, so the border and
    // system menu of the dialog without one are absent here.
    EXPECT_EQ(d.style, DWORD(WS_POPUP | DS_MODALFRAME));
    ASSERT_EQ(d.controls.size(), 4u);
    EXPECT_EQ(d.controls[0].kind, DialogControl::Kind::PushButton);
    // Styles given on a control change its defaults instead of replacing them: NOT takes the tab
    // stop away, WS_DISABLED is added, and child and visible remain.
    EXPECT_EQ(d.controls[0].style, DWORD(WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON));
    EXPECT_EQ(d.controls[1].kind, DialogControl::Kind::CenterText);
    EXPECT_EQ(d.controls[1].style, DWORD(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER));
    EXPECT_EQ(d.controls[2].kind, DialogControl::Kind::RightText);
    EXPECT_EQ(d.controls[2].id, IDNO);
    EXPECT_EQ(d.controls[3].text, "VUDEDO");

    // No STYLE: a bordered popup with a system menu.
    EXPECT_EQ(s.dialogs[1].style, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU));
    EXPECT_TRUE(s.dialogs[1].controls.empty());
}

TEST(RcScript, ErrorsNameTheLineAndStopTheScript) {
    struct Case {
        const char* script;
        // The line of the token that did not fit, which may come after the mistake: a missing
        // comma at the end of a line is noticed at the next token. The end of the text counts as
        // the line after the last line break, so "A\n" reports 2. A comment left open reports the
        // line where it starts.
        int line;
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        {"A MENU\nBEGIN\n  MENUITEM \"x\" 2\nEND\n", 3, "expected ','"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", 2\n", 4, "not closed with END"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", 2, GRAYED\nEND\n", 3, "options are not supported"},
        {"A MENU\nBEGIN\n  MENUITEM \"x, 2\nEND\n", 3, "string not closed"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", 70000\nEND\n", 3, "out of range"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", IDMAYBE\nEND\n", 3, "unknown id name 'IDMAYBE'"},
        {"A MENU\nBEGIN\n  ITEM \"x\", 1\nEND\n", 3, "expected MENUITEM, POPUP or END"},
        {"A BITMAP \"a.bmp\"\n", 1, "unknown resource type 'BITMAP'"},
        {"A\n", 2, "expected a resource type"},
        {"A CURSOR a.cursor\n", 1, "expected a file name in quotes"},
        {"\n\nD DIALOG 0, 0, 10\nBEGIN END\n", 4, "expected ','"},
        {"D DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN END\n", 2, "unknown style 'WS_BOGUS'"},
        {"D DIALOG 0, 0, 1, 1\nMENU x\nBEGIN END\n", 2, "unknown dialog statement 'MENU'"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n EDITTEXT 1, 0, 0, 1, 1\nEND\n", 3, "expected a control"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT \"t\", 1, 0, 0, 1\nEND\n", 4, "expected ','"},
        {"D DIALOG 0, 0, 99999, 1 BEGIN END\n", 1, "out of range"},
        {"/* never closed\n\nA MENU BEGIN END\n", 1, "comment not closed"},
        {"A MENU BEGIN END\n@\n", 2, "unexpected character '@'"},
        {"A MENU BEGIN END\n\x01\n", 2, "unexpected byte 0x01"},
        {"A MENU BEGIN END\n12ab MENU BEGIN END\n", 2, "malformed number"},
        {"A MENU BEGIN END\n99999999999 MENU BEGIN END\n", 2, "number too big"},
        {"70000 ICON \"x\"\n", 1, "above 65535"},
    };
    for (const Case& c : cases) {
        std::vector<Diagnostic> problems;
        parseResourceScript(c.script, "bad.rc", problems);
        // One problem for each script, since parsing ends at the first error; the rest of the text
        // is not looked at.
        ASSERT_EQ(problems.size(), 1u) << c.script;
        EXPECT_EQ(problems[0].file, "bad.rc");
        EXPECT_EQ(problems[0].line, c.line) << c.script << "\n" << problems[0].toString();
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].toString();
    }
}

TEST(RcScript, KeepsWhatCameBeforeAnError) {
    std::vector<Diagnostic> problems;
    ResourceScript s = parseResourceScript(
        "Good MENU BEGIN MENUITEM \"a\", 1 END\n"
        "Half MENU BEGIN MENUITEM \"b\", 2\n"
        "C CURSOR \"c.cursor\"\n",
        "t.rc", problems);
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 looks only at the start, so this checks that the text begins with the
    // file and line.
    EXPECT_EQ(problems[0].toString().rfind("t.rc:3: ", 0), 0u) << problems[0].toString();
    // The unfinished menu is dropped whole, not kept with the items read so far, and the cursor
    // after the error is not reached.
    ASSERT_EQ(s.menus.size(), 1u);
    EXPECT_EQ(s.menus[0].name, "Good");
    EXPECT_TRUE(s.cursors.empty());
}

TEST(RcScript, SurvivesHostileInput) {
    // Deep nesting, junk bytes and an empty script: errors or nothing, no crash.
    std::string deep = "M MENU BEGIN ";
    // Far deeper than a real menu: the parser must stop at a depth limit of its own, or nesting
    // could use up the stack.
    for (int i = 0; i < 10000; ++i) deep += "POPUP \"p\" BEGIN ";
    std::vector<Diagnostic> problems;
    ResourceScript s = parseResourceScript(deep, "deep.rc", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("nested too deeply"), std::string::npos);
    EXPECT_TRUE(s.menus.empty());

    std::string junk = "J MENU BEGIN ";
    // Gives the values 1 to 251, never a zero byte, in a scattered order that is the same in each
    // run, so a failure can be repeated. The product stays below 800 million and fits an int.
    for (int i = 0; i < 100000; ++i) junk.push_back(static_cast<char>((i * 7919) % 251 + 1));
    // The vector is used again, so it is emptied for the count to belong to this script alone.
    problems.clear();
    parseResourceScript(junk, "junk.rc", problems);
    EXPECT_EQ(problems.size(), 1u);

    problems.clear();
    s = parseResourceScript("", "empty.rc", problems);
    // A script without resources is valid, unlike an empty pixel grid, which is an error.
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(s.menus.empty() && s.dialogs.empty() && s.cursors.empty() && s.icons.empty());
}

TEST(RcScript, ResourceKeys) {
    // Numbers become decimal text and names upper case, so that lookups ignore case. A null name
    // gives an empty key, not "0".
    EXPECT_EQ(resourceKey(MAKEINTRESOURCE(103)), "103");
    EXPECT_EQ(resourceKey("VuDeDo"), "VUDEDO");
    EXPECT_EQ(resourceKey(static_cast<LPCSTR>(nullptr)), "");
}

}  // namespace
