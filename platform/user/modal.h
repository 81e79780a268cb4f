// USER's modal bracket, around one call that the backend answers (a message
// box, a popup menu, the colour dialog) or a dialog box's own loop: the
// settings writes waiting are flushed first; while it runs USER is in a
// modal loop (its modal depth is up, a due icon menu waits); afterwards the
// clicks made meanwhile never pair with later ones into a double-click, and
// the program's idle loop counts it as a change.
#pragma once

#include <utility>

namespace plat::user {

class ModalSession {
public:
    ModalSession();
    ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;
};

// Runs `call` inside a ModalSession and returns what it returns.
template <class Call>
decltype(auto) runModal(Call&& call) {
    ModalSession session;
    return std::forward<Call>(call)();
}

}  // namespace plat::user
