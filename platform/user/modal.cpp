// USER's modal bracket.
#include "user/modal.h"

#include "kernel/profile_cache.h"
#include "user/user_state.h"

namespace plat::user {

ModalSession::ModalSession() {
    // A backend's modal UI runs a loop of its own, where USER's loop
    // and its settings flushes stand still: what waits goes to disk first.
    kernel::flushProfiles();
    ++userState().modalDepth;
}

ModalSession::~ModalSession() {
    --userState().modalDepth;
    forgetClicks();
    touch();
}

}  // namespace plat::user
