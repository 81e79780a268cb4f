// Building the resource table from a set of files held in memory.
#include "res/resource_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

using namespace plat;
using namespace plat::res;

namespace {

// Loads tables from small sets of files written in the tests, then checks which resources can be
// found and which problems were reported. Loading parses the scripts, fetches the grids they name
// from the same set, and adds problems to the caller's list while the sound resources stay
// available. Diagnostics are turned into text here so that a whole list, with its order, can be
// compared at once.
std::vector<std::string> messages(const std::vector<Diagnostic>& problems) {
    std::vector<std::string> out;
    for (const Diagnostic& d : problems) out.push_back(d.toString());
    return out;
}

TEST(ResourceTable, ScriptsAndTheGridsTheyName) {
    // The .rc ending, in either case, makes a file a script: B.RC is parsed, while notes.txt is
    // ignored and its garbage not reported. A script may name grids that come after it in the set.
    const EmbeddedFile files[] = {
        {"a.rc", "VUDEDO CURSOR \"v.cursor\"\n103 ICON \"i.icon\"\nM MENU BEGIN MENUITEM \"x\", 1 END\n"},
        {"v.cursor", "size 1 1\nhotspot 0 0\ncolour x ff0000\ngrid\nx\n"},
        {"i.icon", "size 2 1\ncolour x 00ff00\ncolour . transparent\ngrid\nx.\n"},
        {"notes.txt", "M MENU garbage that is not a script"},
        {"B.RC", "D DIALOG 0, 0, 1, 1 BEGIN END\n"},
    };
    ResourceTable table;
    std::vector<Diagnostic> problems;
    table.load(files, std::size(files), problems);
    // The message is built only when the check fails, so at(0) is not reached on an empty list.
    EXPECT_TRUE(problems.empty()) << messages(problems).at(0);

    const CursorImage* c = table.cursor("vudedo");
    ASSERT_NE(c, nullptr);
    // The lookup ignores case, but the stored name keeps the script's spelling.
    EXPECT_EQ(c->name, "VUDEDO");
    EXPECT_EQ(c->image.pixels, std::vector<std::uint32_t>{0xFFFF0000});
    EXPECT_EQ(c->hotspot, (Point{0, 0}));

    const IconImage* i = table.icon(MAKEINTRESOURCE(103));
    ASSERT_NE(i, nullptr);
    // MAKEINTRESOURCE carries the number in the pointer value with no string behind it, yet it
    // must reach the same entry as the text "103".
    EXPECT_EQ(table.icon("103"), i);
    EXPECT_EQ(i->image.width, 2);
    EXPECT_EQ(i->image.pixels, (std::vector<std::uint32_t>{0xFF00FF00, 0x00000000}));

    EXPECT_NE(table.menu("m"), nullptr);
    EXPECT_NE(table.dialog("D"), nullptr);

    // Each type has its own names; unknown names and null find nothing.
    EXPECT_EQ(table.icon("VUDEDO"), nullptr);
    EXPECT_EQ(table.menu("D"), nullptr);
    EXPECT_EQ(table.cursor(MAKEINTRESOURCE(103)), nullptr);
    EXPECT_EQ(table.menu(nullptr), nullptr);
    EXPECT_EQ(table.dialog("nothing"), nullptr);
}

TEST(ResourceTable, ProblemsLeaveJustTheirResourcesOut) {
    const EmbeddedFile files[] = {
        {"a.rc",
         "C1 CURSOR \"missing.cursor\"\n"
         "C2 CURSOR \"bad.cursor\"\n"
         "C3 CURSOR \"good.cursor\"\n"
         "c3 CURSOR \"bad.cursor\"\n"
         "I1 ICON \"good.cursor\"\n"
         "M MENU BEGIN END\n"},
        {"b.rc", "m MENU BEGIN MENUITEM \"second\", 1 END\nN MENU BEGIN oops END\n"},
        {"bad.cursor", "size 1 1\ngrid\nx\n"},
        {"good.cursor", "size 1 1\nhotspot 0 0\ncolour x 000000\ngrid\nx\n"},
    };
    ResourceTable table;
    std::vector<Diagnostic> problems;
    table.load(files, std::size(files), problems);
    // Name clashes are listed after the syntax errors of their own script, so b.rc:2 precedes
    // b.rc:1. Both C2 and c3 name bad.cursor, but its fault appears once, because c3 is turned
    // down for its name.
    EXPECT_EQ(messages(problems), (std::vector<std::string>{
                                      "a.rc:1: no resource file \"missing.cursor\"",
                                      "bad.cursor:3: pixel 'x' in column 1 has no colour line",
                                      "a.rc:4: second cursor named 'c3' (the first one stays)",
                                      "good.cursor:2: an icon has no hotspot",
                                      "b.rc:2: expected MENUITEM, POPUP or END, found 'oops'",
                                      "b.rc:1: second menu named 'm' (the first one stays)",
                                  }));
    EXPECT_EQ(table.cursor("C1"), nullptr);
    EXPECT_EQ(table.cursor("C2"), nullptr);
    EXPECT_NE(table.cursor("C3"), nullptr);
    // The same file serves C3 as a cursor but fails here, since the hotspot a cursor may have is
    // an error in an icon.
    EXPECT_EQ(table.icon("I1"), nullptr);
    ASSERT_NE(table.menu("M"), nullptr);
    // The first M has no items and the second has one, so an empty list tells which of them was
    // kept.
    EXPECT_TRUE(table.menu("M")->items.empty()) << "the first menu named M stays";
    EXPECT_EQ(table.menu("N"), nullptr);
}

}  // namespace
