// The floor of a paced eyes client on X11: a bare xcb client that wakes
// from poll once per refresh interval (17 ms), puts two 39 x 39 pieces of
// pixels into its 240 x 180 window, as a frame of moving pupils does, and
// flushes. No toolkit and no drawing: its CPU time per wake-up is the
// least that a client drawing one frame a refresh interval costs on this
// machine, the yardstick bench_desktop holds the program's wake-ups to.
//
//   bench_floor X Y   (the window's place on the screen; DISPLAY names the server)
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kWidth = 240, kHeight = 180, kPiece = 39;
constexpr long kIntervalNs = 17000000;

void later(timespec& t, long ns) {
    t.tv_nsec += ns;
    if (t.tv_nsec >= 1000000000) {
        t.tv_nsec -= 1000000000;
        ++t.tv_sec;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int x = argc > 2 ? std::atoi(argv[1]) : 0, y = argc > 2 ? std::atoi(argv[2]) : 0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[2] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), kWidth, kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char name[] = "bench_floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
    xcb_map_window(c, w);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, w, 0, nullptr);
    xcb_flush(c);

    static std::uint32_t pixels[kPiece * kPiece];
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (unsigned frame = 0;; ++frame) {
        later(next, kIntervalNs);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long ms = (next.tv_sec - now.tv_sec) * 1000 + (next.tv_nsec - now.tv_nsec) / 1000000;
        poll(&pfd, 1, ms > 0 ? static_cast<int>(ms) : 0);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
        if (xcb_connection_has_error(c)) return 0;
        for (int i = 0; i < kPiece * kPiece; ++i) pixels[i] = (frame & 1) ? 0xffffffu : static_cast<std::uint32_t>(i);
        for (int eye = 0; eye < 2; ++eye)
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, kPiece, kPiece, static_cast<std::int16_t>(40 + eye * 120),
                          70, 0, 24, sizeof pixels, reinterpret_cast<const std::uint8_t*>(pixels));
        xcb_flush(c);
    }
}
