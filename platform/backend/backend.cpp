/*
 * Keeps the process-wide backend pointer without owning it; asking for the backend while it is
 * null aborts.
 */
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
Backend* g_backend = nullptr;
}

Backend& backend() {
    if (!g_backend) {
        std::fputs("ravireda: no desktop backend was set up\n", stderr);
        std::abort();
    }
    return *g_backend;
}

void setBackend(Backend* b) { g_backend = b; }

}  // namespace plat
