// Surface pixels put into an X window arrive as they are, through the
// request (PutImage) and through shared memory, also after the shared
// memory has been gone round several times (where a put could land on the
// part of it that the server has not copied out yet, or at a wrong place).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "gdi/surface.h"
#include "qt/window/pixel_upload.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

namespace {

constexpr int kW = 200, kH = 120;
constexpr int kSquare = 40;

// A window on a private X server without a window manager, where nothing
// covers it.
class UploadTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        xh::SessionOptions o;
        o.windowManager = false;
        session_ = std::make_unique<xh::XSession>(o);
        ASSERT_TRUE(session_->error().empty()) << session_->error();
        conn_ = xcb_connect(session_->display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(conn_));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        window_ = xcb_generate_id(conn_);
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screen->root, 10, 10, kW, kH, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(conn_, window_);
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        if (GetParam()) setenv("RAVIREDA_SHM", "1", 1);
    }
    void TearDown() override {
        unsetenv("RAVIREDA_SHM");
        if (conn_) xcb_disconnect(conn_);
    }

    std::unique_ptr<xh::XSession> session_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t window_ = 0;
};

// A square of `color` at (x, y) on a surface of another colour.
void paint(plat::Surface& s, int x, int y, std::uint32_t color) {
    for (int row = y; row < y + kSquare; ++row)
        for (int col = x; col < x + kSquare; ++col) s.row(row)[col] = color;
}

TEST_P(UploadTest, PutsArriveAsTheyAreRoundAfterRound) {
    plat::Surface surface(kW, kH);
    const std::uint32_t back = 0xFF102030;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) surface.row(y)[x] = back;
    plat::qt::PixelUpload upload;
    ASSERT_TRUE(upload.fits(conn_, window_));
    upload.put(surface, surface.bounds());

    // A square moves to and fro, each step put as its old and new place:
    // 1,000 steps of 6.7 KB go round a megabyte of shared memory six times.
    int x = 0;
    int step = 3;
    for (int i = 0; i < 1000; ++i) {
        const int from = x;
        if (x + step < 0 || x + step + kSquare > kW) step = -step;
        x += step;
        paint(surface, from, 40, back);
        paint(surface, x, 40, 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8));
        const int left = std::min(from, x), right = std::max(from, x) + kSquare;
        upload.put(surface, {left, 40, right, 40 + kSquare});
        xcb_flush(conn_);
    }

    xh::XProbe probe(session_->display());
    xh::Pixels shown = probe.grab({10, 10, kW, kH});
    ASSERT_EQ(shown.width, kW);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x2 = 0; x2 < kW; ++x2) wrong += shown.at(x2, y) != (surface.pixel(x2, y) & 0xFFFFFFu) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the surface";
}

INSTANTIATE_TEST_SUITE_P(Ways, UploadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SharedMemory" : "PutImage"; });

}  // namespace
