// Opaque handles for GDI's objects and device contexts. A handle is a
// pointer-sized number that is looked up in a table and never dereferenced,
// so a stale or made-up handle is simply not found. Numbers are never
// reused, and no number is ever both a device context and an object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace plat::gdi {

// A fresh handle number, unique for the whole process.
std::uintptr_t nextHandleValue();

template <class Handle>
std::uintptr_t handleValue(Handle h) {
    return reinterpret_cast<std::uintptr_t>(h);
}

template <class Handle>
Handle makeHandle(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

template <class T>
class HandleTable {
public:
    std::uintptr_t add(T value) {
        const std::uintptr_t h = nextHandleValue();
        items_.emplace(h, std::move(value));
        return h;
    }
    T* find(std::uintptr_t h) {
        auto it = items_.find(h);
        return it == items_.end() ? nullptr : &it->second;
    }
    bool erase(std::uintptr_t h) { return items_.erase(h) != 0; }
    std::size_t size() const { return items_.size(); }
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (const auto& [h, item] : items_) visit(h, item);
    }

private:
    std::unordered_map<std::uintptr_t, T> items_;
};

}  // namespace plat::gdi
