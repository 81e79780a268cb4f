// Modal UI on the headless desktop: popup menus answered by command number
// or mnemonics, the colour dialog's swatches, selection and answers, dialog
// boxes fed by the scenario's input, and their pictures in the composite.
#include <gtest/gtest.h>

#include <set>

#include "headless/bitmap_font.h"
#include "headless/color_dialog.h"
#include "headless/composite.h"
#include "headless/desktop_pattern.h"
#include "headless/headless_desktop.h"
#include "headless/menu_text.h"
#include "headless/pictures.h"
#include "scenario/driver.h"
#include "scenario/scenario_errors.h"
#include "scripted_run.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;
using namespace plat::scenario;

namespace {

using Type = Event::Type;

using headless_test::lines;
using headless_test::ScriptedRun;

MenuItem command(const char* text, UINT id) {
    MenuItem m;
    m.text = text;
    m.id = id;
    return m;
}

MenuItem separator() {
    MenuItem m;
    m.separator = true;
    return m;
}

MenuItem popup(const char* text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = text;
    m.popup = true;
    m.items = std::move(items);
    return m;
}

// A menu shaped like the program's context menu, with a nested submenu.
MenuTemplate contextMenu() {
    MenuTemplate t;
    t.name = "test";
    t.items = {command("Clear (&L)", 2),
               popup("Colors (&C)", {command("Iris (&I)", 5), command("Pupil (&P)", 6),
                                     popup("&More", {command("&Deep", 9)}), command("Closed Eyes (&C)", 8)}),
               command("Abour...(&A)", 1), separator(), command("Exit      (&X)", 4)};
    return t;
}

struct Outcome {
    std::vector<std::string> out;
    int result = -1;
    std::string error;  // the scenario error, if one was thrown
    int errorLine = -1;
};

Outcome runMenu(const std::string& steps, const MenuTemplate& menu, Point at = {30, 40}) {
    ScriptedRun r(steps);
    Outcome o;
    ::testing::internal::CaptureStdout();
    try {
        o.result = r.desktop.popupMenu(nullptr, menu, at);
    } catch (const ScenarioError& e) {
        o.error = e.what();
        o.errorLine = e.line();
    }
    o.out = lines(::testing::internal::GetCapturedStdout());
    return o;
}

TEST(MenuText, MnemonicsAndShownText) {
    struct Case {
        const char* text;
        const char* shown;
        int underline;
        char mnemonic;
    } cases[] = {
        {"Exit      (&X)", "Exit      (X)", 11, 'X'},
        {"&restore", "restore", 0, 'R'},
        {"Save && &quit", "Save & quit", 7, 'Q'},
        {"a&&b", "a&b", -1, 0},
        {"none", "none", -1, 0},
        {"trailing&", "trailing&", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuLabel l = menuLabel(c.text);
        EXPECT_EQ(l.text, c.shown);
        EXPECT_EQ(l.underline, c.underline);
        EXPECT_EQ(mnemonicOf(c.text), c.mnemonic);
    }
}

TEST(HeadlessMenu, PrintsItsItemsAndSubmenus) {
    Outcome o = runMenu("answer menu none\n", contextMenu(), {12, 34});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.out, (std::vector<std::string>{
                         "menu owner=0 x=12 y=34 items=\"Clear (&L)|Colors (&C)>|Abour...(&A)|-|Exit      (&X)\"",
                         "submenu \"Colors (&C)\" items=\"Iris (&I)|Pupil (&P)|&More>|Closed Eyes (&C)\"",
                         "submenu \"Colors (&C)>&More\" items=\"&Deep\"",
                         "answered 0",
                     }));
}

TEST(HeadlessMenu, AnswersChooseItems) {
    struct Case {
        const char* step;
        int chosen;
    } cases[] = {
        {"answer menu 2", 2},         {"answer menu 6", 6},          // a submenu's item by its number
        {"answer menu 9", 9},         {"answer menu \"C P\"", 6},    // by mnemonics, one a level
        {"answer menu c c", 8},       {"answer menu \"c m d\"", 9},  // case does not matter
        {"answer menu X", 4},         {"answer menu none", 0},
        {"answer menu 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Outcome o = runMenu(std::string(c.step) + "\n", contextMenu());
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.result, c.chosen);
        EXPECT_EQ(o.out.back(), "answered " + std::to_string(c.chosen));
    }
}

TEST(HeadlessMenu, AnswersTheUserCannotGiveAreErrors) {
    MenuTemplate twins;
    twins.items = {command("&Apple", 1), command("&Avocado", 2)};
    struct Case {
        std::string steps;
        MenuTemplate menu;
        int line;
        const char* message;
    } cases[] = {
        {"answer menu 3\n", contextMenu(), 1, "answer menu: the menu has no item with command 3"},
        {"answer menu C\n", contextMenu(), 1, "'Colors (&C)' opens a submenu; it is not a command"},
        {"answer menu \"C M\"\n", contextMenu(), 1, "'&More' opens a submenu"},
        {"answer menu \"L P\"\n", contextMenu(), 1, "'Clear (&L)' is a command; it has no submenu for 'P'"},
        {"answer menu Q\n", contextMenu(), 1, "the menu has no item with the mnemonic 'Q'"},
        {"answer menu \"C Z\"\n", contextMenu(), 1, "submenu 'Colors (&C)' has no item with the mnemonic 'Z'"},
        {"answer menu a\n", twins, 1, "the menu has 2 items with the mnemonic 'A'"},
        {"print x\nmove 1 1\n", contextMenu(), 2, "unanswered menu (the next step is 'move')"},
        {"answer color cancel\n", contextMenu(), 1, "unanswered menu (the next step is 'answer')"},
        {"", contextMenu(), 0, "unanswered menu (the scenario ended)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Outcome o = runMenu(c.steps, c.menu);
        EXPECT_NE(o.error.find(c.message), std::string::npos) << o.error;
        EXPECT_EQ(o.errorLine, c.line);
    }
}

TEST(HeadlessMenu, AScreenshotShowsTheMenuAtItsPoint) {
    ScriptedRun r("pixel 50 60\nanswer menu none\npixel 50 60\n");
    ::testing::internal::CaptureStdout();
    r.desktop.popupMenu(nullptr, contextMenu(), {50, 60});
    std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[3], "pixel 50 60 000000 menu");  // the outline's corner, while it is open
    // Once answered, the menu is gone.
    Event e;
    EXPECT_FALSE(r.desktop.nextEvent(e, false));
    EXPECT_EQ(r.desktop.composite().at({50, 60}).source, ScreenPixel::Source::Desktop);
}

TEST(MenuPicture, ItemsRowsMnemonicsAndScreenEdges) {
    MenuTemplate t = contextMenu();
    Overlay o = menuOverlay(t, {10, 20}, {400, 300});
    EXPECT_EQ(o.rect.topLeft(), (Point{10, 20}));
    // 4 items of 14 rows, a separator of 7, the outline above and below.
    EXPECT_EQ(o.rect.height(), 4 * 14 + 7 + 2);
    auto at = [&](int x, int y) { return o.image.pixels[static_cast<std::size_t>(y) * o.image.width + x] & 0xFFFFFFu; };
    // "Clear (&L)": the L is the 8th character; its underline is row 7 of
    // the text, which starts 3 rows into the first item (row 1).
    int underlineY = 1 + 3 + font::kUnderlineRow;
    int lLeft = 13 + 7 * font::kAdvance;
    for (int x = lLeft; x < lLeft + font::kGlyphWidth; ++x) EXPECT_EQ(at(x, underlineY), kText) << x;
    EXPECT_EQ(at(13, underlineY), kMenuBackground);  // 'C' is not underlined
    // The separator's line, across the box.
    int sepY = 1 + 3 * 14 + 7 / 2;
    EXPECT_EQ(at(2, sepY), kText);
    EXPECT_EQ(at(o.rect.width() - 3, sepY), kText);
    EXPECT_EQ(at(2, sepY - 1), kMenuBackground);

    // Near the bottom-right corner it moves left and up just enough.
    Rect r = menuRect(t, {390, 290}, {400, 300});
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_EQ(r.size(), o.rect.size());
}

// ---- The colour dialog ----------------------------------------------------

// The program's request: black first, the same sixteen custom colours.
ColorRequest programRequest() {
    const COLORREF custom[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FFFF00, 0xFFFFFF,
                                 0x808000, 0x000080, 0x008000, 0x800080, 0x800000, 0x008080, 0x808080, 0xC0C0C0};
    ColorRequest r;
    r.initialValid = true;
    r.initial = 0;
    r.preventFullOpen = true;
    for (int i = 0; i < 16; ++i) r.custom[i] = custom[i];
    return r;
}

TEST(ColorDialogModel, FortyEightDistinctBasicColoursWithTheUsualOnes) {
    std::set<COLORREF> seen(std::begin(kBasicColors), std::end(kBasicColors));
    EXPECT_EQ(seen.size(), 48u);
    for (COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                       RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 128, 128), RGB(192, 192, 192)})
        EXPECT_TRUE(seen.count(c)) << std::hex << c;
}

TEST(ColorDialogModel, InitialSelectionFirstMatchBasicBeforeCustom) {
    ColorRequest req = programRequest();
    EXPECT_EQ(ColorDialogModel(req).selected(), 47);  // black: the basic grid's last swatch
    req.initial = RGB(255, 0, 0);
    EXPECT_EQ(ColorDialogModel(req).selected(), 8);
    req.initial = RGB(0x12, 0x34, 0x56);  // in neither grid
    EXPECT_EQ(ColorDialogModel(req).selected(), -1);
    EXPECT_EQ(ColorDialogModel(req).current(), RGB(0x12, 0x34, 0x56));
    req.custom[5] = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(ColorDialogModel(req).selected(), 48 + 5);
    req.initialValid = false;
    EXPECT_EQ(ColorDialogModel(req).selected(), -1);
    EXPECT_EQ(ColorDialogModel(req).current(), 0u);
}

TEST(ColorDialogModel, ArrowsMoveThroughOneGridAndWrap) {
    struct Case {
        int from;
        int vk;
        int to;
    } cases[] = {
        {0, VK_RIGHT, 1},  {7, VK_RIGHT, 8},   {47, VK_RIGHT, 48}, {63, VK_RIGHT, 0}, {0, VK_LEFT, 63},
        {48, VK_LEFT, 47}, {3, VK_DOWN, 11},   {43, VK_DOWN, 51},  {59, VK_DOWN, 3},  {3, VK_UP, 59},
        {50, VK_UP, 42},   {-1, VK_DOWN, 0},   {-1, VK_LEFT, 0},   {5, VK_RETURN, 5},
    };
    for (const Case& c : cases) {
        ColorRequest req = programRequest();
        ColorDialogModel m(req);
        m.select(c.from);
        m.key(c.vk);
        EXPECT_EQ(m.selected(), c.to) << c.from << " key " << c.vk;
    }
}

struct ColorOutcome {
    std::vector<std::string> out;
    bool ok = false;
    COLORREF result = 0xDEAD;
    std::string error;
};

ColorOutcome runColor(const std::string& steps, ColorRequest req = programRequest()) {
    ScriptedRun r(steps);
    ColorOutcome o;
    req.result = 0xDEAD;
    ::testing::internal::CaptureStdout();
    try {
        o.ok = r.desktop.chooseColor(nullptr, req);
        o.result = req.result;
    } catch (const ScenarioError& e) {
        o.error = e.what();
    }
    o.out = lines(::testing::internal::GetCapturedStdout());
    return o;
}

TEST(HeadlessColorDialog, PrintsTheRequest) {
    ColorOutcome o = runColor("answer color cancel\n");
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_EQ(o.out[0],
              "color owner=0 initial=000000 custom=000000,FF0000,00FF00,FFFF00,0000FF,FF00FF,00FFFF,FFFFFF,"
              "008080,800000,008000,800080,000080,808000,808080,C0C0C0");
    EXPECT_EQ(o.out[1], "answered cancel");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.result, 0xDEADu);  // untouched
}

TEST(HeadlessColorDialog, Answers) {
    struct Case {
        const char* step;
        bool ok;
        COLORREF result;
    } cases[] = {
        {"answer color FF0000", true, RGB(255, 0, 0)},
        {"answer color 808000", true, RGB(128, 128, 0)},      // basic and custom: the same colour
        {"answer color C0C0C0", true, RGB(192, 192, 192)},
        {"answer color basic 13", true, RGB(0, 0, 255)},
        {"answer color custom 9", true, RGB(128, 0, 0)},
        {"answer color key Enter", true, RGB(0, 0, 0)},       // black, as it started
        {"answer color key Left Enter", true, RGB(255, 0, 255)},
        {"answer color key down ENTER", true, RGB(255, 255, 255)},  // custom 7 below basic 47
        {"answer color key Up Up Right Enter", true, RGB(64, 0, 0)},  // 39, 31, then 32
        {"answer color key Right Esc", false, 0xDEAD},
        {"answer color cancel", false, 0xDEAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ColorOutcome o = runColor(std::string(c.step) + "\n");
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.result, c.result);
    }
}

TEST(HeadlessColorDialog, KeysWithoutAnInitialSelection) {
    ColorRequest req = programRequest();
    req.initial = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(runColor("answer color key Enter\n", req).result, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(runColor("answer color key Right Enter\n", req).result, RGB(255, 128, 128));  // swatch 0
}

TEST(HeadlessColorDialog, AColourInNeitherGridIsAnError) {
    ColorOutcome o = runColor("answer color 123456\n");
    EXPECT_NE(o.error.find("answer color: 123456 is neither a basic nor a custom colour"), std::string::npos) << o.error;
    EXPECT_NE(runColor("move 1 1\n").error.find("unanswered colour dialog (the next step is 'move')"), std::string::npos);
    EXPECT_NE(runColor("").error.find("unanswered colour dialog (the scenario ended)"), std::string::npos);
}

TEST(ColorPicture, SwatchesSelectionAndTheGreyedButton) {
    namespace L = color_layout;
    ColorRequest req = programRequest();
    ColorDialogModel model(req);
    Size cs = L::clientSize();
    Rect outer{0, 0, cs.width + 8, cs.height + 26};
    Rect client{4, 22, 4 + cs.width, 22 + cs.height};
    auto pictureAt = [&](const Overlay& o, Point p) {
        return o.image.pixels[static_cast<std::size_t>(p.y) * o.image.width + p.x] & 0xFFFFFFu;
    };
    auto inClient = [&](Point p) { return Point{p.x + client.left, p.y + client.top}; };
    Overlay o = colorOverlay(model, outer, client);
    EXPECT_EQ(o.rect, outer);
    for (int s : {0, 8, 47, 48, 63}) {
        Rect sw = L::swatch(s);
        COLORREF c = model.swatchColor(s);
        std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        EXPECT_EQ(pictureAt(o, inClient({sw.left + 2, sw.top + 2})), rgb) << s;
        EXPECT_EQ(pictureAt(o, inClient({sw.left, sw.top})), kText) << s;  // its outline
    }
    // Only the selected swatch (black, 47) has the frame around its cell.
    EXPECT_EQ(pictureAt(o, inClient(L::cell(47).topLeft())), kText);
    EXPECT_EQ(pictureAt(o, inClient(L::cell(46).topLeft())), kDialogFace);
    model.select(46);
    Overlay moved = colorOverlay(model, outer, client);
    EXPECT_EQ(pictureAt(moved, inClient(L::cell(47).topLeft())), kDialogFace);
    EXPECT_EQ(pictureAt(moved, inClient(L::cell(46).topLeft())), kText);

    // "Define Custom Colors >>" is greyed out exactly when the full dialog is prevented.
    auto textColours = [&](const Overlay& pic) {
        std::set<std::uint32_t> colours;
        Rect b = L::defineButton();
        for (int y = b.top + 3; y < b.bottom - 3; ++y)
            for (int x = b.left + 3; x < b.right - 3; ++x) colours.insert(pictureAt(pic, inClient({x, y})));
        colours.erase(kDialogFace);
        return colours;
    };
    EXPECT_EQ(textColours(o), (std::set<std::uint32_t>{kGreyText}));
    req.preventFullOpen = false;
    EXPECT_EQ(textColours(colorOverlay(ColorDialogModel(req), outer, client)), (std::set<std::uint32_t>{kText}));
}

// ---- Dialog boxes ---------------------------------------------------------

// A dialog whose client lies at (100, 100, 300, 200): OK (default) and Help
// side by side, and a static text.
DialogView testDialog() {
    DialogView v;
    v.hwnd = reinterpret_cast<HWND>(std::uintptr_t{0x40000});
    v.caption = "Test";
    v.fontName = "system";
    v.pointSize = 10;
    v.style = 0x90C800C0;
    v.outer = {96, 78, 304, 204};
    v.client = {100, 100, 300, 200};
    DialogControlView ok;
    ok.kind = static_cast<int>(DialogControl::Kind::DefPushButton);
    ok.id = IDOK;
    ok.text = "OK";
    ok.rect = {10, 10, 60, 30};
    ok.isDefault = true;
    DialogControlView help = ok;
    help.kind = static_cast<int>(DialogControl::Kind::PushButton);
    help.id = 9;
    help.text = "&Help";
    help.rect = {70, 10, 120, 30};
    help.isDefault = false;
    DialogControlView text;
    text.kind = static_cast<int>(DialogControl::Kind::LeftText);
    text.text = "Hello";
    text.rect = {10, 50, 190, 60};
    v.controls = {ok, help, text};
    return v;
}

// Runs `steps` with the test dialog open and returns the commands USER
// would take from the desktop, in order, until the steps run out.
struct DialogRun {
    std::vector<unsigned> commands;
    std::vector<Type> types;
    std::vector<std::string> out;
    std::string error;
    int errorLine = -1;
};

DialogRun runDialog(const std::string& steps) {
    ScriptedRun r(steps);
    DialogRun d;
    ::testing::internal::CaptureStdout();
    r.desktop.dialogOpened(testDialog());
    try {
        for (int guard = 0; guard < 100; ++guard) {
            Event e;
            if (!r.desktop.nextEvent(e, true)) continue;
            d.types.push_back(e.type);
            if (e.type == Type::DialogCommand) {
                EXPECT_EQ(e.hwnd, testDialog().hwnd);
                d.commands.push_back(e.command);
            }
        }
    } catch (const ScenarioError& e) {
        d.error = e.what();
        d.errorLine = e.line();
    } catch (const ScenarioEnd&) {
    }
    d.out = lines(::testing::internal::GetCapturedStdout());
    return d;
}

TEST(HeadlessDialog, TheUsersInputBecomesCommandsForTheDialog) {
    struct Case {
        const char* steps;
        std::vector<unsigned> commands;
    } cases[] = {
        {"key Enter\n", {IDOK}},
        {"key Esc\n", {IDCANCEL}},
        {"key Space\nkey a\n", {}},  // other keys reach nothing
        {"sys close\n", {IDCANCEL}},
        {"answer dialog close\n", {IDCANCEL}},
        {"answer dialog button IDOK\n", {IDOK}},
        {"answer dialog button 9\n", {9}},
        {"click left 115 115\n", {IDOK}},   // on OK
        {"click left 171 111\n", {9}},      // on Help
        {"click left 165 115\n", {}},       // between the buttons
        {"click left 150 150\n", {}},       // on the static text
        {"click right 115 115\n", {}},      // not the left button
        {"press left 115 115\nrelease left 171 111\n", {}},  // pressed on one, released on the other
        {"press left 115 115\nmove 200 150\nrelease left 119 119\n", {IDOK}},  // back on it
        {"dblclick left 115 115\n", {IDOK, IDOK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        DialogRun d = runDialog(c.steps);
        EXPECT_EQ(d.commands, c.commands);
        // Nothing here ends the dialog, so the run ends with it open.
        EXPECT_EQ(d.error, "unanswered dialog \"Test\" (the scenario ended)");
    }
}

TEST(HeadlessDialog, OpenCommandAndCloseArePrinted) {
    ScriptedRun r("key Esc\n");
    ::testing::internal::CaptureStdout();
    r.desktop.dialogOpened(testDialog());
    Event e = r.take();
    EXPECT_EQ(e.type, Type::DialogCommand);
    EXPECT_EQ(r.take().type, Type::KeyRelease);
    r.desktop.dialogClosed(testDialog().hwnd);
    std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, (std::vector<std::string>{"dialog 1 opened owner=0 caption=\"Test\"", "dialog 1 command 2",
                                             "dialog 1 closed"}));
    EXPECT_TRUE(r.desktop.dialogs().empty());
}

TEST(HeadlessDialog, AfterItClosesKeysAreKeysAgain) {
    ScriptedRun r("print a\nkey Enter\n");
    ::testing::internal::CaptureStdout();
    r.desktop.dialogOpened(testDialog());
    r.desktop.dialogClosed(testDialog().hwnd);
    Event e = r.take();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(e.type, Type::Key);
    EXPECT_EQ(e.key, VK_RETURN);
}

TEST(HeadlessDialog, UnansweredOrWrongAnswersAreErrors) {
    struct Case {
        const char* steps;
        int line;
        const char* message;
    } cases[] = {
        {"key Esc\n", 0, "unanswered dialog \"Test\" (the scenario ended)"},
        {"print x\nend\n", 2, "unanswered dialog \"Test\" (the next step is 'end')"},
        {"answer dialog button 5\n", 1, "answer dialog: the dialog has no push button 5"},
        {"answer dialog button -1\n", 1, "is not an id"},
        {"answer menu 2\n", 1, "answer: no menu is showing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        DialogRun d;
        try {
            d = runDialog(c.steps);
        } catch (const ScenarioSyntaxError& e) {
            d.error = e.what();
            d.errorLine = e.line();
        }
        EXPECT_NE(d.error.find(c.message), std::string::npos) << d.error;
        EXPECT_EQ(d.errorLine, c.line);
    }
    // With no dialog open, a dialog answer is an error too.
    ScriptedRun r("answer dialog close\n");
    try {
        Event e;
        r.desktop.nextEvent(e, true);
        ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(std::string(e.what()), "answer: no dialog is showing");
    }
}

TEST(HeadlessDialog, DumpListsTheDialogAndItsControls) {
    DialogRun d = runDialog("dump\nkey Enter\n");
    std::vector<std::string> want = {
        "dialog 1 \"Test\" owner=0 style=90C800C0 font=\"system\",10 outer=96,78,304,204 client=100,100,300,200",
        "control defpushbutton id=1 text=\"OK\" rect=10,10,60,30 default",
        "control pushbutton id=9 text=\"&Help\" rect=70,10,120,30",
        "control ltext id=-1 text=\"Hello\" rect=10,50,190,60",
    };
    ASSERT_GE(d.out.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(d.out.begin() + 1, d.out.begin() + 5), want);
}

TEST(DialogPicture, FrameCaptionButtonsAndText) {
    DialogView v = testDialog();
    Overlay o = dialogOverlay(v, "dialog 1");
    EXPECT_EQ(o.rect, v.outer);
    auto at = [&](int sx, int sy) {
        return o.image.pixels[static_cast<std::size_t>(sy - v.outer.top) * o.image.width + (sx - v.outer.left)] &
               0xFFFFFFu;
    };
    EXPECT_EQ(at(96, 78), kText);               // the outline
    EXPECT_EQ(at(98, 150), kFrameColor);        // the frame
    EXPECT_EQ(at(299, 99), kCaptionActive);     // the caption bar's last pixel
    EXPECT_EQ(at(290, 150), kDialogFace);       // the client
    // The default button's border is two pixels, the other's one.
    EXPECT_EQ(at(110, 120), kText);
    EXPECT_EQ(at(111, 120), kText);
    EXPECT_EQ(at(170, 120), kText);
    EXPECT_NE(at(171, 120), kText);
    // Text is drawn: black pixels inside the static text, in its first rows.
    int black = 0;
    for (int y = 150; y < 160; ++y)
        for (int x = 110; x < 140; ++x) black += at(x, y) == kText;
    EXPECT_GT(black, 10);
    // The caption's text is white, left in the bar.
    int white = 0;
    for (int y = 82; y < 100; ++y)
        for (int x = 100; x < 130; ++x) white += at(x, y) == kCaptionText;
    EXPECT_GT(white, 10);
}

// ---- Overlays in the composite and the font ------------------------------

TEST(Composite, OverlaysLieAboveEveryWindowTheLastOnTop) {
    ScreenWindow w;
    w.number = 1;
    w.view.visible = true;
    w.view.framed = false;
    w.view.outer = w.view.client = {0, 0, 100, 100};
    Overlay low{"dialog 1", {10, 10, 50, 50}, {}};
    low.image.width = low.image.height = 40;
    low.image.pixels.assign(1600, 0xFF112233u);
    Overlay high{"menu", {40, 40, 60, 60}, {}};
    high.image.width = high.image.height = 20;
    high.image.pixels.assign(400, 0xFF445566u);
    Composite c({100, 100}, {}, {w}, {low, high});
    EXPECT_EQ(c.at({20, 20}).source, ScreenPixel::Source::Overlay);
    EXPECT_EQ(c.at({20, 20}).overlay, "dialog 1");
    EXPECT_EQ(c.at({20, 20}).rgb, 0x112233u);
    EXPECT_EQ(c.at({45, 45}).overlay, "menu");
    EXPECT_EQ(c.at({45, 45}).rgb, 0x445566u);
    EXPECT_EQ(c.at({55, 55}).overlay, "menu");
    EXPECT_EQ(c.at({70, 70}).source, ScreenPixel::Source::Desktop);  // the window is see-through there
    Image img = c.render();
    EXPECT_EQ(img.pixels[45 * 100 + 45], 0xFF445566u);
}

TEST(Composite, CaptionsShowTheTitle) {
    ScreenWindow w;
    w.number = 1;
    w.active = true;
    w.view.visible = true;
    w.view.framed = true;
    w.view.title = "Hi";
    w.view.outer = {0, 0, 100, 80};
    w.view.client = {4, 22, 96, 76};
    Composite titled({100, 80}, {}, {w});
    int white = 0;
    for (int y = 4; y < 22; ++y)
        for (int x = 4; x < 96; ++x) {
            std::uint32_t rgb = titled.at({x, y}).rgb;
            EXPECT_TRUE(rgb == kCaptionActive || rgb == kCaptionText) << x << "," << y;
            if (rgb != kCaptionText) continue;
            ++white;
            EXPECT_GE(x, 8);  // from 4 pixels into the bar
            EXPECT_LT(x, 8 + font::textWidth("Hi"));
        }
    EXPECT_GT(white, 5);
}

TEST(BitmapFont, EveryPrintableCharacterHasItsOwnGlyph) {
    EXPECT_EQ(font::textWidth(""), 0);
    EXPECT_EQ(font::textWidth("a"), 5);
    EXPECT_EQ(font::textWidth("ab"), 11);
    std::set<std::vector<std::uint32_t>> glyphs;
    for (int c = 33; c < 127; ++c) {
        Image img;
        img.width = font::kGlyphWidth;
        img.height = font::kGlyphHeight;
        img.pixels.assign(static_cast<std::size_t>(img.width * img.height), 0);
        std::string s(1, static_cast<char>(c));
        font::drawText(img, 0, 0, s, 0xFFFFFF, {0, 0, img.width, img.height});
        int on = 0;
        for (std::uint32_t p : img.pixels) on += p != 0;
        EXPECT_GT(on, 0) << s;
        EXPECT_TRUE(glyphs.insert(img.pixels).second) << "'" << s << "' looks like another character";
    }
    // Drawing stays inside the clip.
    Image img;
    img.width = 20;
    img.height = 10;
    img.pixels.assign(200, 0);
    font::drawText(img, 0, 0, "MMMM", 0xFFFFFF, {0, 0, 8, 10}, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 8; x < 20; ++x) EXPECT_EQ(img.pixels[static_cast<std::size_t>(y) * 20 + x], 0u);
}

}  // namespace
