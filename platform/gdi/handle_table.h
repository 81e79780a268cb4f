// Opaque handles for GDI's objects and device contexts. A handle is a
// pointer-sized number that is looked up in a table and never dereferenced,
// so a stale or made-up handle is simply not found. Numbers are never
// reused, and no number is ever both a device context and an object.
#pragma once

#include <cstdint>
#include <algorithm>
#include <utility>
#include <vector>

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

// Live items by handle, in a flat list sorted by handle (new handles are
// always the largest): a lookup looks at the newest item first, then
// searches, and adding and erasing allocate nothing once the list has had
// room for as many.
template <class T>
class HandleTable {
public:
    std::uintptr_t add(T value) {
        const std::uintptr_t h = nextHandleValue();
        items_.emplace_back(h, std::move(value));
        return h;
    }
    // Holds until the next add, take or erase.
    T* find(std::uintptr_t h) {
        auto it = at(h);
        return it == items_.end() ? nullptr : &it->second;
    }
    // Moves the item out of the table; nothing when h is no live item.
    bool take(std::uintptr_t h, T& out) {
        auto it = at(h);
        if (it == items_.end()) return false;
        out = std::move(it->second);
        items_.erase(it);
        return true;
    }
    bool erase(std::uintptr_t h) {
        auto it = at(h);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    std::size_t size() const { return items_.size(); }
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (const auto& [h, item] : items_) visit(h, item);
    }

private:
    using Items = std::vector<std::pair<std::uintptr_t, T>>;
    typename Items::iterator at(std::uintptr_t h) {
        // The newest item first: what was just made is looked up most.
        if (!items_.empty() && items_.back().first == h) return items_.end() - 1;
        auto it = std::lower_bound(items_.begin(), items_.end(), h,
                                   [](const auto& item, std::uintptr_t v) { return item.first < v; });
        return it != items_.end() && it->first == h ? it : items_.end();
    }
    Items items_;
};

}  // namespace plat::gdi
