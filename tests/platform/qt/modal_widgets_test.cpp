// The dialog boxes, the colour dialog and the menu of the X11 desktop as
// widgets, on Qt's offscreen platform (no X server needed): what each key
// and button reports, where the controls sit, which colour the dialog
// answers, and where a key goes while a menu is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iomanip>
#include <utility>
#include <vector>

#include "qt/modal/modal_ui.h"
#include "qt/window/native_window.h"
#include "qt/modal/qt_color_dialog.h"
#include "qt/modal/qt_dialog_box.h"
#include "res/resources.h"
#include "windows.h"

using namespace plat;
using namespace plat::qt;

namespace {

using Kind = DialogControl::Kind;

// The rectangle is left, top, right, bottom within the client area: {78, 118, 178, 146} is a
// button 100 wide and 28 high. The default flag follows from the kind, so a test picks the default
// button by passing DefPushButton.
DialogControlView control(Kind kind, int id, const char* text, Rect rect) {
    DialogControlView c;
    c.kind = static_cast<int>(kind);
    c.id = id;
    c.text = text;
    c.rect = rect;
    c.isDefault = kind == Kind::DefPushButton;
    return c;
}

// A made-up handle: the tests hand it over, look boxes up by it and compare it, but no real window
// stands behind it.
HWND const kDialog = reinterpret_cast<HWND>(std::uintptr_t{0x40000});

// Prepares a complete dialog description but does not show it, so a test can change `view` first
// and then call open(). What the box reports lands in `events`.
struct DialogFixture : ::testing::Test {
    DialogFixture() {
        icon.image.width = 32;
        icon.image.height = 32;
        icon.image.pixels.assign(32 * 32, 0xFFC00000u);  // opaque red
        icon.image.pixels[0] = 0;                         // one transparent corner

        view.hwnd = kDialog;
        view.caption = "About Ravireda";
        view.fontName = "system";
        view.pointSize = 10;
        view.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        // Screen coordinates: the client area is 260 by 160 (360 - 100, 280 - 120). The outer
        // rectangle adds one pixel at the left, right and bottom, and 20 at the top for the
        // caption.
        view.client = {100, 120, 360, 280};
        view.outer = {99, 100, 361, 281};
        view.controls = {
            control(Kind::DefPushButton, IDOK, "OK", {78, 118, 178, 146}),
            control(Kind::PushButton, 7, "&Help", {190, 118, 250, 146}),
            control(Kind::LeftText, -1, "Ravireda Ver1.3E ", {86, 18, 224, 36}),
            control(Kind::CenterText, -1, "in the middle", {20, 50, 240, 66}),
            control(Kind::RightText, -1, "on the right", {20, 70, 240, 86}),
            control(Kind::Icon, -1, "103", {26, 20, 62, 60}),
        };
        // Relies on the icon control being the last in the list above. The pointer leads to the
        // fixture's own `icon`, which must stay alive while the box uses it.
        view.controls.back().icon = &icon;
    }

    QWidget* open() {
        boxes.open(view, nullptr);
        QWidget* w = boxes.find(kDialog);
        // Lets Qt handle the pending show and focus events before a test sends keys or measures.
        QApplication::processEvents();
        return w;
    }

    IconImage icon;
    DialogView view;
    std::vector<Event> events;
    // Declared after `events` on purpose: members are destroyed in reverse order, so the boxes are
    // gone before the vector their callback fills. The fixed clock of 1234 lets a test check the
    // time stamp of an event.
    DialogBoxes boxes{[this](const Event& e) { events.push_back(e); }, [] { return 1234u; }};
};

// Compares the text as it was set, mnemonic sign included, so "&Help" finds the button and "Help"
// does not. Returns null when there is no match.
QPushButton* buttonNamed(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

TEST_F(DialogFixture, EveryWayOfAnsweringIsReportedAndTheBoxStaysOpen) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        unsigned command;
    };
    // The expected number is the id of the button that answers: 7 is Help's id from the fixture.
    // Esc and the close box give IDCANCEL although the dialog has no such button.
    std::vector<Case> cases = {
        {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, IDOK},
        {"keypad Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }, IDOK},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, IDCANCEL},
        {"the close box", [](QWidget* w) { w->close(); }, IDCANCEL},
        {"a click on Help", [](QWidget* w) { QTest::mouseClick(buttonNamed(w, "&Help"), Qt::LeftButton); }, 7},
        {"Enter with the focus on Help",
         [](QWidget* w) {
             // With the focus on a button, Enter must press that one and not the default OK.
             buttonNamed(w, "&Help")->setFocus();
             QTest::keyClick(buttonNamed(w, "&Help"), Qt::Key_Return);
         },
         7},
        {"a click on OK", [](QWidget* w) { QTest::mouseClick(buttonNamed(w, "OK"), Qt::LeftButton); }, IDOK},
    };
    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    // All the cases share one open box, because an answer is just reported and the box waits for
    // close(). The focus one case leaves behind is therefore what the next one starts with.
    for (const Case& c : cases) {
        events.clear();
        c.act(w);
        QApplication::processEvents();
        // Exactly one event: a key handled both by the button and by the box would give two. The
        // assertion also guards the events[0] below.
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].type, Event::Type::DialogCommand) << c.what;
        EXPECT_EQ(events[0].hwnd, kDialog) << c.what;
        EXPECT_EQ(events[0].command, c.command) << c.what;
        EXPECT_EQ(events[0].time, 1234u) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what << " closed the box";
    }

    // Closing by handle is what really takes the box away, unlike the answers above.
    boxes.close(kDialog);
    EXPECT_EQ(boxes.find(kDialog), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogFixture, WithoutADefaultButtonEnterStillGivesIdOk) {
    view.controls = {control(Kind::PushButton, 9, "Other", {10, 10, 80, 30}),
                     control(Kind::LeftText, -1, "text", {10, 40, 80, 56})};
    QWidget* w = open();
    // The focus on no button.
    for (QPushButton* b : w->findChildren<QPushButton*>()) b->clearFocus();
    // Makes sure the test is about the right thing: if "Other" still had the focus, Enter could
    // press it and report 9. The cast of a null focus widget also gives null.
    ASSERT_EQ(qobject_cast<QPushButton*>(w->focusWidget()), nullptr);
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_EQ(events.size(), 1u);
    // No control here has this id, so it comes from the box itself.
    EXPECT_EQ(events[0].command, static_cast<unsigned>(IDOK));
}

TEST_F(DialogFixture, TheBoxAndItsControlsSitWhereTheCoreLaidThemOut) {
    QWidget* w = open();
    EXPECT_EQ(w->windowTitle(), QString("About Ravireda"));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // geometry() leaves out the window frame, so it must match the client rectangle and not the
    // outer one.
    EXPECT_EQ(w->geometry(), QRect(100, 120, 260, 160));

    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->text() == "OK") {
            EXPECT_EQ(b->geometry(), QRect(78, 118, 100, 28));
            EXPECT_TRUE(b->isDefault());
        } else {
            // 250 - 190 is 60 wide, 146 - 118 is 28 high.
            EXPECT_EQ(b->geometry(), QRect(190, 118, 60, 28));
            EXPECT_FALSE(b->isDefault());
        }
    }
    int texts = 0;
    bool iconSeen = false;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        // The icon and the texts are all labels; the one with a pixmap is the icon. Its rectangle
        // is 36 by 40 (62 - 26, 60 - 20), yet the label must take the image's 32 by 32.
        if (!l->pixmap().isNull()) {
            iconSeen = true;
            // Drawn at its own size from the rectangle's corner.
            EXPECT_EQ(l->geometry(), QRect(26, 20, 32, 32));
            QImage im = l->pixmap().toImage();
            // One coloured pixel and the clear corner show that the transparency survives the way
            // into the pixmap.
            EXPECT_EQ(im.pixel(5, 5), 0xFFC00000u);
            EXPECT_EQ(qAlpha(im.pixel(0, 0)), 0);
            continue;
        }
        ++texts;
        // The labels hold markup, so the plain text is taken back out before it is measured and
        // compared. The blank at the end of "Ravireda Ver1.3E " must still be there.
        QString plain = QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        QFontMetrics fm(l->font());
        EXPECT_LE(fm.horizontalAdvance(plain), l->width()) << plain.toStdString();
        EXPECT_LE(fm.height(), l->height()) << plain.toStdString();
        if (plain.startsWith("Ravireda")) {
            EXPECT_EQ(l->geometry(), QRect(86, 18, 138, 18));
            EXPECT_EQ(plain, QString("Ravireda Ver1.3E "));
            EXPECT_TRUE(l->alignment() & Qt::AlignLeft);
        } else if (plain.startsWith("in the")) {
            EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
        } else {
            EXPECT_TRUE(l->alignment() & Qt::AlignRight);
        }
    }
    // Without these counts a box with no labels at all would pass, since the checks in the loop
    // would never run.
    EXPECT_EQ(texts, 3);
    EXPECT_TRUE(iconSeen);
}

TEST_F(DialogFixture, AFontSmallEnoughForTheWidestText) {
    // Taken before the long text is added, for comparison: the font is worked out from the whole
    // view, so one text that is too wide shrinks it for the entire dialog.
    QFont roomy = dialogFont(view);
    view.controls.push_back(control(Kind::LeftText, -1, "a credit line much too long for its place", {10, 90, 150, 106}));
    QFont tight = dialogFont(view);
    EXPECT_LT(tight.pixelSize(), roomy.pixelSize());
    // The place is 140 pixels wide (150 - 10).
    EXPECT_LE(QFontMetrics(tight).horizontalAdvance("a credit line much too long for its place"), 140);
    // The 10-point system font's cell is 16 pixels high; the letters fill
    // three quarters of it when nothing is too wide.
    EXPECT_EQ(roomy.pixelSize(), 12);
}

TEST(DialogLabel, MnemonicsAreUnderlinedAndDoubledAmpersandsKept) {
    struct Case {
        const char* text;
        const char* markup;
    };
    // A single & underlines the letter after it and vanishes, even at the end where no letter
    // follows; a doubled one gives one real ampersand, escaped for the markup. Blanks become
    // &nbsp; because rich text would otherwise fold or drop them, as with the one that ends
    // "Ver1.3E ".
    for (Case c : std::vector<Case>{{"&About", "<u>A</u>bout"},
                                    {"Fish && chips", "Fish&nbsp;&amp;&nbsp;chips"},
                                    {"a<b>", "a&lt;b&gt;"},
                                    {"end&", "end"},
                                    {"Ver1.3E ", "Ver1.3E&nbsp;"}})
        EXPECT_EQ(labelMarkup(c.text), QString(c.markup)) << c.text;
}

// ---- The colour dialog ---------------------------------------------------------

namespace {

// A COLORREF holds blue, green, red from the high byte down, so 0x0000FF is red. The order
// matters: the grid shows two rows of eight, and the tests count on 0x123456 being at index 5 and
// on what stands at 7, 8 and 15.
constexpr COLORREF kCustom[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0x123456, 0xFFFF00, 0xFFFFFF,
                                  0x808000, 0x000080, 0x008000, 0x800080, 0x800000, 0x008080, 0x808080, 0x654321};

// The result starts as a marker that no swatch holds, so a cancelled dialog can be shown to have
// left it alone.
ColorRequest request(COLORREF initial, bool valid = true, bool preventFullOpen = true) {
    ColorRequest r;
    r.initial = initial;
    r.initialValid = valid;
    r.preventFullOpen = preventFullOpen;
    for (int i = 0; i < 16; ++i) r.custom[i] = kCustom[i];
    r.result = 0xDEADu;
    return r;
}

// Runs the dialog; `act` runs once it is up, with the dialog.
bool runWith(ColorRequest& r, std::function<void(QWidget*)> act) {
    bool ran = false;
    // runColorDialog does not return until the dialog is closed, so the action is queued first and
    // runs from the dialog's own event loop. The action has to close the dialog, or the call below
    // keeps waiting.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        ran = true;
        act(d);
    });
    bool ok = runColorDialog(nullptr, r);
    EXPECT_TRUE(ran) << "the dialog did not show";
    return ok;
}

// Keys to whatever has the focus, as the keyboard would.
void keys(QWidget* d, std::initializer_list<Qt::Key> ks) {
    for (Qt::Key k : ks) {
        // The focus is looked up again for each key, since the key before may have moved it.
        QWidget* target = d->focusWidget() ? d->focusWidget() : d;
        QTest::keyClick(target, k);
    }
}

// Index of a swatch in rows of eight, counted from zero: basic(5, 7) is 47, the last basic colour.
std::size_t basic(int row, int col) { return static_cast<std::size_t>(row * 8 + col); }

}  // namespace

TEST(ColorDialog, ArrowKeysMoveTheSelectionFromTheInitialColourAndEnterConfirms) {
    struct Case {
        const char* what;
        COLORREF initial;
        bool valid;
        std::vector<Qt::Key> keys;
        COLORREF want;
    };
    const COLORREF black = 0;
    // The selection walks through six basic rows and then two custom rows, wrapping at both ends.
    // Black starts at basic(5, 7), though custom 0 is black too. Up twice gives row 3, column 7,
    // and Right then runs on to (4, 0). Down three times passes custom 7 and custom 15 and comes
    // out at basic (0, 7). With no valid initial colour the passed 0x123456 must be ignored, and
    // the first arrow key selects swatch 0 instead of moving.
    std::vector<Case> cases = {
        {"black at once", black, true, {}, black},
        {"up twice and right", black, true, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right}, kBasicColors[basic(4, 0)]},
        {"down into the custom colours", black, true, {Qt::Key_Down}, kCustom[7]},
        {"down from the last row to the first", black, true, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         kBasicColors[basic(0, 7)]},
        {"up out of the custom colours", 0x123456, true, {Qt::Key_Up}, kBasicColors[basic(5, 5)]},
        {"up from the first row to the last", kBasicColors[0], true, {Qt::Key_Up}, kCustom[8]},
        {"right at the end of a row to the next", kBasicColors[basic(0, 7)], true, {Qt::Key_Right},
         kBasicColors[basic(1, 0)]},
        {"left from the first swatch to the last", kBasicColors[0], true, {Qt::Key_Left}, kCustom[15]},
        {"right from the last swatch to the first", kCustom[15], true, {Qt::Key_Right}, kBasicColors[0]},
        {"a colour in the custom grid only", 0x123456, true, {}, 0x123456},
        {"no initial colour: black", 0x123456, false, {}, black},
        {"no initial colour: a key selects the first swatch", 0x123456, false, {Qt::Key_Down}, kBasicColors[0]},
    };
    for (const Case& c : cases) {
        ColorRequest r = request(c.initial, c.valid);
        bool ok = runWith(r, [&](QWidget* d) {
            for (Qt::Key k : c.keys) keys(d, {k});
            keys(d, {Qt::Key_Return});
        });
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(r.result, c.want) << c.what << std::hex << ": got " << r.result << ", wanted " << c.want;
    }
}

// This colour is in neither grid, so no swatch can stand for it; Enter must still give it back and
// not fall back to black.
TEST(ColorDialog, AnInitialColourNotOnAnySwatchIsAnsweredAsItIs) {
    ColorRequest r = request(0x0A0B0C);
    EXPECT_TRUE(runWith(r, [](QWidget* d) { keys(d, {Qt::Key_Return}); }));
    EXPECT_EQ(r.result, 0x0A0B0Cu);
}

TEST(ColorDialog, CancelEscAndTheCloseBoxAnswerNothing) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
    };
    // The Esc case moves the selection first, to show that a changed choice is dropped as well.
    std::vector<Case> cases = {
        {"Esc", [](QWidget* d) { keys(d, {Qt::Key_Up, Qt::Key_Escape}); }},
        {"the close box", [](QWidget* d) { d->close(); }},
        {"Cancel", [](QWidget* d) { QTest::mouseClick(buttonNamed(d, "Cancel"), Qt::LeftButton); }},
        {"Enter on Cancel",
         [](QWidget* d) {
             // Enter confirms elsewhere in the dialog, but on a focused Cancel it must cancel.
             buttonNamed(d, "Cancel")->setFocus();
             keys(d, {Qt::Key_Return});
         }},
    };
    for (const Case& c : cases) {
        ColorRequest r = request(0);
        EXPECT_FALSE(runWith(r, c.act)) << c.what;
        EXPECT_EQ(r.result, 0xDEADu) << c.what;
    }
}

TEST(ColorDialog, TheCustomColourEditorOpensOnlyWhenAllowed) {
    for (bool prevent : {true, false}) {
        ColorRequest r = request(0, true, prevent);
        bool enabled = !prevent;
        runWith(r, [&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QString(kColorDialogTitle));
            EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
            EXPECT_NE(buttonNamed(d, "OK"), nullptr);
            QPushButton* define = buttonNamed(d, "Define Custom Colors >>");
            ASSERT_NE(define, nullptr);
            // Copied while the dialog is up, because the button may be gone once runWith returns.
            enabled = define->isEnabled();
            keys(d, {Qt::Key_Escape});
        });
        EXPECT_EQ(enabled, !prevent) << "prevent full open: " << prevent;
    }
}

TEST(ColorDialog, AClickOnASwatchSelectsIt) {
    ColorRequest r = request(0);
    ASSERT_TRUE(runWith(r, [](QWidget* d) {
        // The grid of basic colours: 8 x 6 swatches, 26 x 22 pixels apart.
        QWidget* grid = nullptr;
        // The grid is found by its size, 208 by 132 pixels, so a change of the swatch spacing must
        // be made here and in the click below too.
        for (QWidget* w : d->findChildren<QWidget*>())
            if (w->size() == QSize(8 * 26, 6 * 22)) grid = w;
        ASSERT_NE(grid, nullptr);
        // The middle of the swatch in column 2, row 1: x is 52 + 13 = 65 and y is 22 + 11 = 33.
        // That is basic(1, 2), index 10.
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(2 * 26 + 13, 1 * 22 + 11));
        keys(d, {Qt::Key_Return});
    }));
    EXPECT_EQ(r.result, kBasicColors[basic(1, 2)]);
}

TEST(ColorDialog, TheBasicColoursAreAllDifferentAndHoldBlackAndWhite) {
    for (std::size_t i = 0; i < kBasicColors.size(); ++i) {
        // The top byte of an RGB COLORREF is zero; a stray bit there would make equal colours
        // compare as different.
        EXPECT_EQ(kBasicColors[i] & 0xFF000000u, 0u) << i;
        // With two equal swatches an initial colour would not tell which one to select.
        for (std::size_t j = i + 1; j < kBasicColors.size(); ++j) EXPECT_NE(kBasicColors[i], kBasicColors[j]) << i << " " << j;
    }
    EXPECT_EQ(kBasicColors[basic(0, 7)], 0xFFFFFFu);
    // The arrow key cases above count on black being here, in the last place of the last row.
    EXPECT_EQ(kBasicColors[basic(5, 7)], 0x000000u);
}

namespace {
// Plays the program behind the window: it notes the virtual key codes it is given and ignores the
// other notices.
struct KeyRecorder : NativeWindow::Listener {
    void nativeClose(HWND) override {}
    void nativeKey(HWND, int virtualKey, bool down) override {
        // Releases are left out, so the one that arrives after the menu has closed does not count
        // as a key the program got.
        if (down) presses.push_back(virtualKey);
    }
    void nativeGeometryChanged(HWND) override {}
    void nativeStateChanged(HWND, Qt::WindowStates) override {}
    std::vector<int> presses;
};
}  // namespace

// Before the menu holds the keyboard, a key reaches the window that has the
// focus: one of ours hands it to the menu, which chooses by it.
TEST(PopupMenu, AKeyThatReachesOurWindowWhileTheMenuIsOpenChoosesInTheMenu) {
    // Declared before the window, so that it outlives the window that reports to it.
    KeyRecorder listener;
    NativeWindow window(kDialog, listener);
    window.setGeometry(100, 100, 200, 150);
    window.show();
    MenuTemplate menu;
    // The letter after & chooses the item, so x must give Exit and its id 12. The tab parts the
    // label from the shortcut text shown beside it.
    for (auto [text, id] : {std::pair{"&Clear", 11u}, std::pair{"E&xit\t(X)", 12u}}) {
        MenuItem item;
        item.text = text;
        item.id = id;
        menu.items.push_back(item);
    }
    bool sent = false;
    // runPopupMenu waits for a choice, so the key is queued beforehand and arrives while the menu
    // is open.
    QTimer::singleShot(0, [&] {
        sent = QApplication::activePopupWidget() != nullptr;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        // sendEvent delivers straight to the window, past Qt's own routing of keys to an open
        // popup. That is the situation under test: the window has to pass the key on.
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
    });
    // Should the key be lost, the menu closes unchosen instead of waiting.
    QTimer::singleShot(5000, [] {
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
    });
    EXPECT_EQ(runPopupMenu(menu, QPoint(120, 120)), 12);
    EXPECT_TRUE(sent) << "the menu was not open when the key came";
    // (The release, once the menu is gone, is the window's again.)
    EXPECT_TRUE(listener.presses.empty()) << "the program got the menu's key";

    // With no menu open, the key is the program's.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // The same key as before, so the open menu is what made the difference. The code for a letter
    // key is its capital, hence 'X' for "x".
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(listener.presses, std::vector<int>{'X'});
}

// Widgets need a QApplication, so the tests bring their own main. The platform is chosen when that
// object is built, which is why the variable must be set before it; setting it here also overrides
// what the environment says.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The offscreen platform says so each time it cannot do what a window
    // manager would.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        // Other Qt messages still go to stderr, so real warnings stay visible.
        if (!msg.startsWith("This plugin does not support")) fprintf(stderr, "%s\n", qPrintable(msg));
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
