// Small pieces the X11 desktop's files share: millisecond deadlines that
// hold across the wrap of the 32-bit clock, a monotonic clock in
// nanoseconds, owning xcb replies, and the choice of raw pointer events.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <optional>

namespace plat::qt {

// Whether the millisecond time `at` has come by `now`.
inline bool due(std::uint32_t now, std::uint32_t at) { return static_cast<std::int32_t>(now - at) >= 0; }

// Folds the wait until `at` into `timeoutMs` (-1: no limit yet).
inline void shortenWait(int& timeoutMs, std::uint32_t now, std::uint32_t at) {
    int ms = due(now, at) ? 0 : static_cast<int>(at - now);
    timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
}

// A time something waits for, or none.
class Deadline {
public:
    void set(std::uint32_t at) { at_ = at; }
    void clear() { at_.reset(); }
    bool pending() const { return at_.has_value(); }
    // Set and come by `now`.
    bool due(std::uint32_t now) const { return at_ && plat::qt::due(now, *at_); }
    // Set and not yet come by `now`.
    bool ahead(std::uint32_t now) const { return at_ && !plat::qt::due(now, *at_); }
    void shortenWait(int& timeoutMs, std::uint32_t now) const {
        if (at_) plat::qt::shortenWait(timeoutMs, now, *at_);
    }

private:
    std::optional<std::uint32_t> at_;
};

// The steady clock in nanoseconds.
std::uint64_t steadyNs();

// A reply (or event, or error) of xcb, which the caller frees.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeReply>;
template <typename T>
XcbReply<T> ownReply(T* reply) {
    return XcbReply<T>(reply);
}

// Asks for XInput 2 raw motions and button presses and releases of every
// master pointer, on `root` of `c`: the cookie of the checked request.
xcb_void_cookie_t selectRawPointerEvents(xcb_connection_t* c, xcb_window_t root);

}  // namespace plat::qt
