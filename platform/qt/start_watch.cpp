/*
 * Keeps the furthest step the start has reached in one process-wide atomic number and lets a
 * detached thread complain on stderr if the last step is late. startReached raises the number and
 * wakes the thread at the end; watchStart launches the thread and fixes the moment its wait is
 * counted from.
 */
#include "qt/start_watch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace plat::qt {
namespace {

struct Watch {
    std::atomic<int> step{static_cast<int>(StartStep::Begun)};
    std::mutex m;
    std::condition_variable presented;
    std::string display;
};

Watch& watch() {
    static Watch* w = new Watch;  // the look may outlive static destructors
    return *w;
}

const char* waitingFor(StartStep step) {
    switch (step) {
        case StartStep::Begun: return "still connecting to the X display";
        case StartStep::Display: return "Qt is still starting";
        case StartStep::Toolkit: return "the program has not made its window yet";
        case StartStep::WindowMade: return "the program has not shown its window yet";
        case StartStep::WindowShown:
            return "the window is mapped but not on the screen: the window manager has not shown it (or framed it) yet";
        case StartStep::Exposed: return "the window is on the screen but its pixels are not drawn yet";
        case StartStep::Presented: break;
    }
    return "";
}

void look(std::chrono::steady_clock::time_point start) {
    Watch& w = watch();
    std::unique_lock<std::mutex> lock(w.m);
    const auto until = start + std::chrono::milliseconds(kStartWatchMs);
    // The step is checked before sleeping too, so a start that finished before this thread ran
    // returns at once.
    if (w.presented.wait_until(lock, until, [&] { return w.step >= static_cast<int>(StartStep::Presented); })) return;
    const auto step = static_cast<StartStep>(w.step.load());
    std::fprintf(stderr, "ravireda: no window on the screen %u ms after the start (DISPLAY=%s): %s\n", kStartWatchMs,
                 w.display.c_str(), waitingFor(step));
}

}  // namespace

void startReached(StartStep step) {
    Watch& w = watch();
    int s = static_cast<int>(step);
    int was = w.step.load();
    // A failed exchange reloads `was`, so the number only rises: WindowShown (4) noted after
    // Exposed (5) changes nothing.
    while (was < s && !w.step.compare_exchange_weak(was, s)) {
    }
    if (step == StartStep::Presented && was < s) {
        // Without the lock the notice could fall between the waiter's check and its sleep, and the
        // thread would sleep on to its deadline.
        std::lock_guard<std::mutex> hold(w.m);
        w.presented.notify_all();
    }
}

void watchStart(const char* display) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // Written before the thread exists, so it needs no lock here.
        watch().display = display ? display : "";
        std::thread(look, std::chrono::steady_clock::now()).detach();
    });
}

}  // namespace plat::qt
