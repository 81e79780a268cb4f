// USER's modal bracket.
#include "user/modal.h"

#include "user/user_core.h"

namespace plat::user {

ModalScope::ModalScope() { ++core().modalDepth; }

ModalScope::~ModalScope() {
    --core().modalDepth;
    forgetClicks();
    touch();
}

}  // namespace plat::user
