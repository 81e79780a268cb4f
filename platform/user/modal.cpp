// USER's modal bracket.
#include "user/modal.h"

#include "kernel/profile_cache.h"
#include "user/user_core.h"

namespace plat::user {

ModalScope::ModalScope() {
    // A backend's modal UI runs a loop of its own, where the core's loop
    // and its settings flushes stand still: what waits goes to disk first.
    kernel::flushProfiles();
    ++core().modalDepth;
}

ModalScope::~ModalScope() {
    --core().modalDepth;
    forgetClicks();
    touch();
}

}  // namespace plat::user
