// A reply of xcb, owned: freed when it goes.
#pragma once

#include <cstdlib>
#include <memory>

namespace xh {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

}  // namespace xh
