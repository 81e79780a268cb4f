// The lookups of res/resources.h through a resource table embedded with
// ravi_embed_resources from the fixture files.
#include "res/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

using namespace plat;

namespace {

// What the first lookup printed: the table is read then, once.
std::string gLoadMessages;

// Looks up menus, dialogs, cursors and icons by name in the table built from the fixture files,
// and checks the messages that loading it prints. The environment makes the first lookup with
// stderr captured, before googletest starts the tests, and leaves the text in gLoadMessages for
// the last one. A lookup made earlier than that would print the messages uncaptured and make that
// comparison fail.
class CaptureFirstLoad : public testing::Environment {
public:
    void SetUp() override {
        testing::internal::CaptureStderr();
        res::findMenu("PopupMenu");
        gLoadMessages = testing::internal::GetCapturedStderr();
    }
};

// Registering during static initialisation puts the environment in place before the tests run.
// googletest takes ownership of the object and deletes it, so nothing here may.
[[maybe_unused]] testing::Environment* const gCapture = testing::AddGlobalTestEnvironment(new CaptureFirstLoad);

TEST(ResourceLookup, TheMenuAndDialog) {
    const MenuTemplate* m = res::findMenu("popupmenu");
    ASSERT_NE(m, nullptr);
    // Names ignore case, and both spellings must give the same object, not an equal copy.
    EXPECT_EQ(res::findMenu("PopupMenu"), m);
    ASSERT_EQ(m->items.size(), 1u);
    const MenuItem& popup = m->items[0];
    ASSERT_EQ(popup.items.size(), 5u);
    EXPECT_EQ(popup.items[0].text, "Clear (&L)");
    ASSERT_EQ(popup.items[1].items.size(), 4u);
    EXPECT_EQ(popup.items[1].items[3].text, "Closed Eyes (&C)");
    EXPECT_EQ(popup.items[1].items[3].id, 8u);
    EXPECT_EQ(popup.items[2].text, "About...(&A)");
    EXPECT_TRUE(popup.items[3].separator);
    EXPECT_EQ(popup.items[4].id, 4u);

    const DialogTemplate* d = res::findDialog("AboutBox");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->style, 0x90C800C0u);
    EXPECT_EQ(d->controls.size(), 3u);

    // From the second script, parsed as well.
    EXPECT_NE(res::findMenu("Second"), nullptr);
}

TEST(ResourceLookup, CursorsAndIcons) {
    const CursorImage* c = res::findCursor("Arrow");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->image.width, 4);
    EXPECT_EQ(c->image.height, 3);
    EXPECT_EQ(c->hotspot, (Point{1, 2}));
    EXPECT_EQ(c->image.pixels[0], 0xFF000000u);
    EXPECT_EQ(c->image.pixels[1], 0x00000000u);
    // Pixels run row by row, so with a width of 4 index 5 is column 1 of row 1.
    EXPECT_EQ(c->image.pixels[5], 0xFFFFFFFFu);

    const IconImage* i = res::findIcon(MAKEINTRESOURCE(103));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->image.pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}));
}

TEST(ResourceLookup, BrokenResourcesAreMissingAndReported) {
    EXPECT_EQ(res::findIcon("Broken"), nullptr);
    EXPECT_EQ(res::findCursor("Lost"), nullptr);
    EXPECT_EQ(res::findDialog("Bad"), nullptr);
    EXPECT_EQ(res::findMenu("AfterBad"), nullptr);
    EXPECT_EQ(res::findMenu("nothing"), nullptr);
    EXPECT_EQ(res::findCursor(nullptr), nullptr);

    EXPECT_EQ(gLoadMessages,
              "resource error: test.rc:7: no resource file \"nowhere.cursor\"\n"
              "resource error: broken.icon:5: row has 2 characters, expected 3\n"
              "resource error: later.rc:3: expected ',', found 'BEGIN'\n"
              "resource error: later.rc:2: second menu named 'popupmenu' (the first one stays)\n");
}

}  // namespace
