/*
 * Keeps messages in arrival order and hands out the first one that fits a window and a message
 * range, taking it out of the queue or leaving it there.
 */
#include "user/message_queue.h"

#include <algorithm>

namespace plat::user {

namespace {
bool matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
    // A filter for one window also passes over messages whose hwnd is null.
    if (hwnd && m.hwnd != hwnd) return false;
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}
}  // namespace

void MessageQueue::post(const MSG& msg) { messages_.push_back(msg); }

std::optional<MSG> MessageQueue::take(HWND hwnd, UINT min, UINT max, bool remove) {
    auto it = std::find_if(messages_.begin(), messages_.end(),
                           [&](const MSG& m) { return matches(m, hwnd, min, max); });
    if (it == messages_.end()) return std::nullopt;
    MSG m = *it;
    if (remove) messages_.erase(it);
    return m;
}

void MessageQueue::dropWindow(HWND hwnd) {
    std::erase_if(messages_, [&](const MSG& m) { return m.hwnd == hwnd; });
}

}  // namespace plat::user
