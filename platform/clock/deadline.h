// Millisecond times of a 32-bit clock that wraps (about every 49 days):
// whether one has come, how long until it comes, and a time something
// waits for. Compared as the signed difference, so they hold across the
// wrap as long as the times compared lie within 24 days of each other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace plat::clock {

// Whether the millisecond time `at` has come by `now`.
inline bool due(std::uint32_t now, std::uint32_t at) { return static_cast<std::int32_t>(now - at) >= 0; }

// Whether `a` comes before `b`.
inline bool earlier(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

// Folds the wait until `at` into `timeoutMs` (-1: no limit yet).
inline void shortenWait(int& timeoutMs, std::uint32_t now, std::uint32_t at) {
    int ms = due(now, at) ? 0 : static_cast<int>(at - now);
    timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
}

// Keeps the earlier of `at` and what `soonest` holds.
inline void keepEarliest(std::optional<std::uint32_t>& soonest, std::uint32_t at) {
    if (!soonest || earlier(at, *soonest)) soonest = at;
}

// A time something waits for, or none.
class Deadline {
public:
    void set(std::uint32_t at) { at_ = at; }
    void clear() { at_.reset(); }
    bool pending() const { return at_.has_value(); }
    // Set and come by `now`.
    bool due(std::uint32_t now) const { return at_ && clock::due(now, *at_); }
    // Set and not yet come by `now`.
    bool ahead(std::uint32_t now) const { return at_ && !clock::due(now, *at_); }
    void shortenWait(int& timeoutMs, std::uint32_t now) const {
        if (at_) clock::shortenWait(timeoutMs, now, *at_);
    }

private:
    std::optional<std::uint32_t> at_;
};

}  // namespace plat::clock
