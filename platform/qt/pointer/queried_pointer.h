// The pointer as the X server answers a pointer query, and how long that
// answer serves: for the raw-event and polling sources.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "qt/pointer/pointer_source.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class QueriedPointer {
public:
    QueriedPointer(X11& x11, std::function<std::uint32_t()> clock) : x11_(x11), clock_(std::move(clock)) {}

    // Asks the server now; the answer is remembered.
    PointerSnapshot ask();
    // The remembered answer while it holds (`untilForgotten`: until
    // forget(); otherwise a few milliseconds, so that the calls that
    // follow closely share it), else a new one.
    PointerSnapshot recent(bool untilForgotten);
    void forget() { valid_ = false; }

private:
    X11& x11_;
    std::function<std::uint32_t()> clock_;
    PointerSnapshot last_;
    std::uint32_t askedAt_ = 0;
    bool valid_ = false;
};

}  // namespace plat::qt
