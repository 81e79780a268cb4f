// The skeleton of USER's own modal loops.
#include "user/modal_loop.h"

#include <deque>
#include <vector>

#include "user/user_state.h"

namespace plat::user {

namespace {

// Dispatches pending paints, then waits for one event and returns it
// (false: nothing came).
bool modalNextEvent(Event& e) {
    UserState& c = userState();
    // Windows keep painting while a modal loop runs.
    for (int guard = 0; guard < 64; ++guard) {
        HWND h = windowNeedingPaint(nullptr);
        if (!h) break;
        deliver(h, WM_PAINT, 0, 0);
    }
    if (c.input.empty()) pumpEvents(true);
    if (c.input.empty()) return false;
    e = c.input.front();
    c.input.pop_front();
    return true;
}

// The events a loop left for the program, back at the head of the queue
// however the loop ends.
class LaterEvents {
public:
    LaterEvents() = default;
    ~LaterEvents() {
        std::deque<Event>& input = userState().input;
        input.insert(input.begin(), later_.begin(), later_.end());
    }
    LaterEvents(const LaterEvents&) = delete;
    LaterEvents& operator=(const LaterEvents&) = delete;

    void add(const Event& e) { later_.push_back(e); }

private:
    std::vector<Event> later_;
};

}  // namespace

bool runModalLoop(const std::function<ModalTurn(const Event&)>& handle, const std::function<bool()>& over) {
    LaterEvents later;
    for (;;) {
        if (over && over()) return true;
        Event e;
        bool got = modalNextEvent(e);
        if (exitRequested()) return false;
        if (!got) continue;
        touch();
        noteButtons(e);
        switch (handle(e)) {
            case ModalTurn::Next: break;
            case ModalTurn::Done: return true;
            case ModalTurn::Later: later.add(e); break;
        }
    }
}

}  // namespace plat::user
