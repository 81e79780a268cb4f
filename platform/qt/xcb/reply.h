// A reply (or event, or error) of xcb, owned: freed when it goes.
#pragma once

#include <cstdlib>
#include <memory>

namespace plat::qt {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeReply>;
template <typename T>
XcbReply<T> ownReply(T* reply) {
    return XcbReply<T>(reply);
}

}  // namespace plat::qt
