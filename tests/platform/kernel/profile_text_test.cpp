// The profile file format in memory: how a value is found, and how an edit
// changes only the bytes it must.
#include "kernel/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace profile = plat::kernel::profile;

namespace {

// A file with the usual clutter: comments, blank lines, other sections,
// CRLF line breaks, and a last line without a line break.
const std::string kCrlfFixture =
    "; Ravireda settings\r\n"
    "[Other]\r\n"
    "unknown = keep me \r\n"
    "\r\n"
    "[WINK]\r\n"
    "XPOS = 10\r\n"
    "; a note\r\n"
    "YPOS=20\r\n"
    "\r\n"
    "; about the last section\r\n"
    "[Last]\r\n"
    "z=1";

// One edit of kCrlfFixture and the complete text it must give. Comparing the complete text, not
// just the edited line, is what catches a comment, a blank or a CRLF lost elsewhere.
struct EditCase {
    const char* what;
    const char* section;
    const char* key;
    // nullopt asks for the key's removal, while "" stores an empty value and keeps the line. A
    // null pointer inside the optional is not allowed, because the test turns it into a
    // string_view, which reads up to the terminator.
    std::optional<const char*> value;
    std::string expected;
};

class ProfileEdit : public testing::TestWithParam<EditCase> {};

// Runs once for each EditCase below. Names are given in another case than the file's in some of
// them ("wink", "xpos"), so a match must ignore case and still leave the file's spelling alone.
TEST_P(ProfileEdit, ChangesOnlyWhatItMust) {
    const EditCase& c = GetParam();
    std::optional<std::string_view> value;
    if (c.value) value = *c.value;
    EXPECT_EQ(profile::withValue(kCrlfFixture, c.section, c.key, value), c.expected) << c.what;
}

// Test names may hold only letters, digits and underscores, so the sentences in `what` cannot
// serve as names. The lambda numbers the cases from their place in the list (case0, case1 and so
// on), and a failure prints `what` to tell them apart. Inserting a case in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    CrlfFile, ProfileEdit,
    testing::Values(
        EditCase{"a value changes in place, keeping the key's spelling and blanks", "wink", "xpos", "30",
                 "; Ravireda settings\r\n[Other]\r\nunknown = keep me \r\n\r\n[WINK]\r\nXPOS = 30\r\n"
                 "; a note\r\nYPOS=20\r\n\r\n; about the last section\r\n[Last]\r\nz=1"},
        EditCase{"a new key goes after the section's last key, with the file's CRLF", "WINK", "WIDTH", "5",
                 "; Ravireda settings\r\n[Other]\r\nunknown = keep me \r\n\r\n[WINK]\r\nXPOS = 10\r\n"
                 "; a note\r\nYPOS=20\r\nWIDTH=5\r\n\r\n; about the last section\r\n[Last]\r\nz=1"},
        EditCase{"a key added to a last line without a line break gets one before it", "Last", "k", "v",
                 "; Ravireda settings\r\n[Other]\r\nunknown = keep me \r\n\r\n[WINK]\r\nXPOS = 10\r\n"
                 "; a note\r\nYPOS=20\r\n\r\n; about the last section\r\n[Last]\r\nz=1\r\nk=v"},
        EditCase{"a new section goes at the end, after a blank line", "NEW", "k", "v",
                 "; Ravireda settings\r\n[Other]\r\nunknown = keep me \r\n\r\n[WINK]\r\nXPOS = 10\r\n"
                 "; a note\r\nYPOS=20\r\n\r\n; about the last section\r\n[Last]\r\nz=1\r\n\r\n[NEW]\r\nk=v\r\n"},
        EditCase{"a null value removes the key's line", "WINK", "YPOS", std::nullopt,
                 "; Ravireda settings\r\n[Other]\r\nunknown = keep me \r\n\r\n[WINK]\r\nXPOS = 10\r\n"
                 "; a note\r\n\r\n; about the last section\r\n[Last]\r\nz=1"},
        EditCase{"removing a missing key changes nothing", "WINK", "nothing", std::nullopt, kCrlfFixture},
        EditCase{"an empty value replaces the old one; the blanks around it stay", "Other", "unknown", "",
                 "; Ravireda settings\r\n[Other]\r\nunknown =  \r\n\r\n[WINK]\r\nXPOS = 10\r\n"
                 "; a note\r\nYPOS=20\r\n\r\n; about the last section\r\n[Last]\r\nz=1"}),
    [](const testing::TestParamInfo<EditCase>& info) { return "case" + std::to_string(info.index); });

// These texts hold no CRLF to copy, so added lines end in a bare LF.
TEST(ProfileText, EditsOfAnEmptyOrLfTextUseLf) {
    // Nothing stands before the new section here, so no blank line is put above it.
    EXPECT_EQ(profile::withValue("", "WINK", "XPOS", "1"), "[WINK]\nXPOS=1\n");
    // One blank line is added to set the new section apart from x=1.
    EXPECT_EQ(profile::withValue("[A]\nx=1\n", "B", "y", "2"), "[A]\nx=1\n\n[B]\ny=2\n");
    // The text already ends in a blank line, and a second one must not pile up.
    EXPECT_EQ(profile::withValue("[A]\nx=1\n\n", "B", "y", "2"), "[A]\nx=1\n\n[B]\ny=2\n");
    // A header-only section: the key goes right below the header.
    EXPECT_EQ(profile::withValue("[A]\n[B]\nq=1\n", "A", "k", "v"), "[A]\nk=v\n[B]\nq=1\n");
}

TEST(ProfileText, EditTargetsTheKeyAReadWouldReturn) {
    // The key lives only in the second section of that name: that is what a
    // read returns, so that is what a write changes.
    const std::string text = "[W]\na=1\n[X]\nk=0\n[w]\nk=2\nk=3\n";
    // [W] and [w] count as one section in two pieces. The k=0 under [X] lies between them and must
    // not match, and of k=2 and k=3 the first wins. The write below therefore turns k=2 into k=9
    // and leaves k=3 as it is.
    ASSERT_EQ(profile::findValue(text, "W", "k"), "2");
    EXPECT_EQ(profile::withValue(text, "W", "k", "9"), "[W]\na=1\n[X]\nk=0\n[w]\nk=9\nk=3\n");
    // Removal clears every occurrence, so the key reads as missing after it.
    std::string removed = profile::withValue(text, "W", "K", std::nullopt);
    // Had only k=2 gone, k=3 would show up at the next read. The [w] header stays although no key
    // is left under it.
    EXPECT_EQ(removed, "[W]\na=1\n[X]\nk=0\n[w]\n");
    EXPECT_EQ(profile::findValue(removed, "W", "k"), std::nullopt);
    // A new key goes to the first section of that name.
    EXPECT_EQ(profile::withValue(text, "W", "new", "n"), "[W]\na=1\nnew=n\n[X]\nk=0\n[w]\nk=2\nk=3\n");
}

// Both [A] and [a] go, since section names ignore case. The comment "; c" stands above [B] but
// after [A]'s header, so it goes with [A], while "; top" comes before any header and stays. Naming
// a section that is not there returns the text unchanged.
TEST(ProfileText, RemovingASectionTakesItsLinesUpToTheNextHeader) {
    EXPECT_EQ(profile::withoutSection("; top\n[A]\nx=1\n; c\n[B]\ny=2\n[a]\nz=3\n", "A"), "; top\n[B]\ny=2\n");
    EXPECT_EQ(profile::withoutSection("[A]\nx=1\n", "Z"), "[A]\nx=1\n");
}

TEST(ProfileText, RefusesNamesAndValuesThatWouldAddLines) {
    struct Case {
        const char* section;
        const char* key;
        std::optional<const char*> value;
        bool writable;
    };
    // Blanks around a name or value are accepted, but a key of nothing but blanks is as bad as an
    // empty one. A key such as a=b would make the line a=b=1, where the key's end is no longer
    // clear, whereas = and brackets do no harm inside a value. A lone \r is refused just like \n.
    const Case cases[] = {
        {"WINK", "XPOS", "12", true},
        {"WINK", "XPOS", std::nullopt, true},
        {" WINK ", " XPOS ", " 12 ", true},
        {"WINK", "XPOS", "1\n[EVIL]\nk=v", false},
        {"WINK", "XPOS", "1\r[EVIL]", false},
        {"WINK", "X\nPOS", "1", false},
        {"WI\nNK", "XPOS", "1", false},
        {"WINK]\n[EVIL", "XPOS", "1", false},
        {"WINK]", "XPOS", "1", false},
        {"WINK", "a=b", "1", false},
        {"WINK", "[EVIL]", "1", false},
        {"WINK", " [EVIL", "1", false},
        {"WINK", ";comment", "1", false},
        {"WINK", "", "1", false},
        {"WINK", "   ", "1", false},
        {"", "XPOS", "1", false},
        {"WINK", "XPOS", "a=b[c]", true},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> value;
        if (c.value) value = *c.value;
        // The quotes make empty and blank names visible in a failure message.
        EXPECT_EQ(profile::isWritable(c.section, c.key, value), c.writable)
            << "section '" << c.section << "' key '" << c.key << "'";
    }
}

}  // namespace
