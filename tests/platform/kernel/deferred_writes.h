// The settings writes of a test deferred on a clock the test moves by hand.
#pragma once

#include <cstdint>

#include "kernel/profile_cache.h"

namespace kernel_test {

// The test's clock, in milliseconds; Deferred sets it to 5000.
inline std::uint32_t g_now = 5000;
inline std::uint32_t testClock() { return g_now; }

// Writes are deferred on the test's clock while it lives.
class Deferred {
public:
    Deferred() {
        g_now = 5000;
        plat::kernel::deferProfileWrites(testClock);
    }
    ~Deferred() { plat::kernel::deferProfileWrites(nullptr); }
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;
};

// The flushes that are due (all of them) handed to the writer, and tried.
inline void flushDue() {
    plat::kernel::flushDueProfiles();
    plat::kernel::waitForProfileWrites();
}
inline void flushAll() {
    plat::kernel::flushProfiles();
    plat::kernel::waitForProfileWrites();
}

}  // namespace kernel_test
