// What the program made USER do, as the scenario's `stats` step reports it.
#pragma once

namespace plat::user {

struct Counters {
    long long paintMessages = 0;  // WM_PAINT delivered to window procedures
    long long invalidations = 0;  // InvalidateRect calls that added to an update region
};

// Since the start of the run.
const Counters& counters();

}  // namespace plat::user
