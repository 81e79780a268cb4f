// The cost of one frame of the moving eyes, without the X server: the
// program's tick (both pupils painted over and drawn anew through a device
// context), the damage USER tells the backend, and the X11 desktop's share
// up to the socket: the painted mask looked at where see-through pixels were
// painted, the painted
// parts of each piece, and their pixels packed as the server takes them.
// The pointer goes round the window as the desktop benchmark's circle does,
// one round in 60 frames, so that each frame moves both pupils.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/window_view.h"
#include "eyes.h"
#include "gdi/surface.h"
#include "geometry/damage_rects.h"
#include "xharness/proc_stats.h"
#include "qt/window/painted_mask.h"
#include "qt/window/pixel_upload.h"
#include "windows.h"
#include "xharness/x_session.h"

// Every allocation of the process is counted, so that a frame's are seen.
namespace {
long long allocations = 0;
}  // namespace

// The compiler pairs what it sees of these with the new-expressions that
// call them; they are a matching pair of their own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using plat::Rect;

constexpr int kClientX = 392, kClientY = 294, kClientW = 240, kClientH = 180;
constexpr int kRadius = 300;
constexpr int kFramesPerRound = 60;

// A desktop with a pointer the benchmark moves, that keeps what the program
// drew as the X11 desktop does: the damaged pieces, until a frame is put.
class SinkDesktop final : public plat::Backend {
public:
    plat::Point pointer{kClientX + kClientW / 2 + kRadius, kClientY + kClientH / 2};
    plat::DamageRects damage;
    plat::DamageRects seeThrough;

    plat::Size screenSize() override { return {1024, 768}; }
    plat::FrameExtents frameFor(DWORD, DWORD) override { return {}; }
    plat::Point defaultPosition(plat::Size, int, const Rect&) override { return {0, 0}; }
    std::uint32_t now() override { return 1000; }
    void windowCreated(HWND) override {}
    void windowDestroyed(HWND) override {}
    void windowDirty(HWND) override {}
    void surfaceDamaged(HWND, const Rect& rect) override { damage.add(rect); }
    void seeThroughPainted(HWND, const Rect& rect) override { seeThrough.add(rect); }
    plat::Point cursorPos() override { return pointer; }
    bool buttonDown(plat::MouseButton) override { return false; }
    bool nextEvent(plat::Event&, bool) override { return false; }
    void grabPointer(HWND) override {}
    void releasePointer() override {}
    int messageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    void beep(UINT) override {}
    int popupMenu(HWND, const plat::MenuTemplate&, plat::Point) override { return 0; }
    bool chooseColor(HWND, plat::ColorRequest&) override { return false; }
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The eyes' window, laid out and painted whole, as after the first WM_PAINT.
class EyesWindow {
public:
    explicit EyesWindow(SinkDesktop& desk) : desk_(desk) {
        plat::setBackend(&desk_);
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = reinterpret_cast<HINSTANCE>(1);
        wc.lpszClassName = "FrameBench";
        RegisterClass(&wc);
        hwnd_ = CreateWindowEx(0, "FrameBench", "eyes", WS_POPUP | WS_VISIBLE, kClientX, kClientY, kClientW, kClientH,
                               nullptr, nullptr, nullptr, nullptr);
        SetStartColors();
        cxClient = kClientW;
        cyClient = kClientH;
        EyeLayout();
        HDC hdc = GetDC(hwnd_);
        PaintEye(EYE_LEFT, hdc);
        PaintEye(EYE_RIGHT, hdc);
        ReleaseDC(hwnd_, hdc);
        EyeTick(hwnd_);
        surface_ = plat::user::view(hwnd_).surface;
    }
    ~EyesWindow() {
        DestroyWindow(hwnd_);
        plat::setBackend(nullptr);
    }
    HWND hwnd() const { return hwnd_; }
    const plat::Surface& surface() const { return *surface_; }

    // The pointer to the next place on its round.
    void step() {
        const double angle = 2.0 * M_PI * (++frame_ % kFramesPerRound) / kFramesPerRound;
        desk_.pointer = {kClientX + kClientW / 2 + static_cast<int>(std::lround(kRadius * std::cos(angle))),
                         kClientY + kClientH / 2 + static_cast<int>(std::lround(kRadius * std::sin(angle)))};
    }

private:
    SinkDesktop& desk_;
    HWND hwnd_ = nullptr;
    const plat::Surface* surface_ = nullptr;
    long frame_ = 0;
};

// The tick alone: drawing and damage.
void BM_Tick(benchmark::State& state) {
    SinkDesktop desk;
    EyesWindow eyes(desk);
    long long pieces = 0;
    const long long allocatedBefore = allocations;
    for (auto _ : state) {
        eyes.step();
        EyeTick(eyes.hwnd());
        pieces += static_cast<long long>(desk.damage.rects().size());
        desk.damage.clear();
        desk.seeThrough.clear();
    }
    state.counters["pieces"] = benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations - allocatedBefore),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Tick);

// The X11 desktop's share of a frame on the damage the tick left: the
// painted mask where see-through pixels were painted, the painted parts of each piece and their pixels packed
// (what a frame puts to the server).
class FrameRig {
public:
    FrameRig() : eyes_(desk_) { mask_.update(eyes_.surface(), eyes_.surface().bounds()); }

    // One frame; not inlined, so that an instruction count can be read
    // per call (valgrind --tool=callgrind, the inclusive cost of frame()).
    // `put` gets each painted part of the damage.
    template <class Put>
    [[gnu::noinline]] void frame(Put&& put) {
        eyes_.step();
        EyeTick(eyes_.hwnd());
        const plat::Surface& s = eyes_.surface();
        benchmark::DoNotOptimize(mask_.update(s, desk_.seeThrough.bounds()));
        for (const Rect& area : desk_.damage.rects()) {
            mask_.paintedParts(area, 16, parts_);
            for (const Rect& part : parts_) put(s, part);
        }
        desk_.damage.clear();
        desk_.seeThrough.clear();
    }

private:
    SinkDesktop desk_;
    EyesWindow eyes_;
    plat::qt::PaintedMask mask_;
    std::vector<Rect> parts_;
};

// Packs the parts' pixels as the X server takes them, into a buffer kept.
class PackingSink {
public:
    void start() { packed_.clear(); }
    void operator()(const plat::Surface& s, const Rect& part) {
        for (int y = part.top; y < part.bottom; ++y)
            packed_.insert(packed_.end(), s.row(y) + part.left, s.row(y) + part.right);
        benchmark::DoNotOptimize(packed_.data());
    }
    std::size_t bytes() const { return packed_.size() * 4; }

private:
    std::vector<std::uint32_t> packed_;
};

void BM_Frame(benchmark::State& state) {
    FrameRig rig;
    PackingSink sink;
    rig.frame(sink);  // the first frame makes the room later ones use again
    long long bytes = 0;
    const long long allocatedBefore = allocations;
    for (auto _ : state) {
        sink.start();
        rig.frame(sink);
        bytes += static_cast<long long>(sink.bytes());
    }
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations - allocatedBefore),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame);

// A window of the eyes' size on a private X server with no window manager.
class ServerWindow {
public:
    ServerWindow() : session_(options()) {
        if (!session_.error().empty()) return;
        conn_ = xcb_connect(session_.display().c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        window_ = xcb_generate_id(conn_);
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, kClientW, kClientH, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(conn_, window_);
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }
    ~ServerWindow() {
        if (conn_) xcb_disconnect(conn_);
    }
    ServerWindow(const ServerWindow&) = delete;
    ServerWindow& operator=(const ServerWindow&) = delete;

    bool ok() const { return window_ != 0; }
    xcb_connection_t* connection() const { return conn_; }
    xcb_window_t window() const { return window_; }
    const std::string& error() const { return session_.error(); }
    // The server's CPU time so far, seconds.
    double serverSeconds() const { return xh::procStats(session_.serverPid()).cpuSeconds; }

private:
    static xh::SessionOptions options() {
        xh::SessionOptions o;
        o.windowManager = false;
        return o;
    }
    xh::XSession session_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t window_ = 0;
};

// The whole frame to a real X server: the frame's parts put into the
// window and the connection flushed, as the X11 desktop does, through
// PutImage (argument 0) or shared memory (1). Process CPU time, so the
// socket's kernel work counts; the server's CPU time per frame is the
// counter `server_us`. One round trip every 60 frames keeps the server
// from falling behind.
void BM_FrameToServer(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    if (shared) setenv("RAVIREDA_SHM", "1", 1);
    else unsetenv("RAVIREDA_SHM");
    ServerWindow server;
    if (!server.ok()) {
        state.SkipWithError(("no X server: " + server.error()).c_str());
        return;
    }
    plat::qt::PixelUpload upload;
    if (!upload.fits(server.connection(), server.window())) {
        state.SkipWithError("the window does not take the surface's pixels");
        return;
    }
    FrameRig rig;
    auto put = [&](const plat::Surface& s, const Rect& part) { upload.put(s, part); };
    long frames = 0;
    const double serverBefore = server.serverSeconds();
    for (auto _ : state) {
        rig.frame(put);
        xcb_flush(server.connection());
        if (++frames % 60 == 0)
            std::free(xcb_get_input_focus_reply(server.connection(), xcb_get_input_focus(server.connection()), nullptr));
    }
    std::free(xcb_get_input_focus_reply(server.connection(), xcb_get_input_focus(server.connection()), nullptr));
    state.counters["server_us"] =
        benchmark::Counter((server.serverSeconds() - serverBefore) * 1e6, benchmark::Counter::kAvgIterations);
    unsetenv("RAVIREDA_SHM");
}
BENCHMARK(BM_FrameToServer)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
