// The application's message queue: posted and input messages in arrival
// order, and the quit request.
#pragma once

#include <deque>
#include <optional>

#include "windows.h"

namespace plat::user {

class MessageQueue {
public:
    void post(const MSG& msg);
    // The first message that matches the filter (hwnd null: any window;
    // min = max = 0: any message), removed when `remove`.
    std::optional<MSG> take(HWND hwnd, UINT min, UINT max, bool remove);
    void dropWindow(HWND hwnd);
    bool empty() const { return messages_.empty(); }

    void postQuit(int code) {
        quitPending_ = true;
        quitCode_ = code;
    }
    bool quitPending() const { return quitPending_; }
    int quitCode() const { return quitCode_; }
    void clearQuit() { quitPending_ = false; }

private:
    std::deque<MSG> messages_;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

}  // namespace plat::user
