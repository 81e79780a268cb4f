// The program's end of its KWin script's feed: an object on the session
// bus that takes the script's sealed reports (`sealed_reports.h`) from
// KWin's own connection only, opens them with this load's key and hands
// them to the `PointerFeed`. A report that is not KWin's, not sealed under
// the key or not newer than the last is answered with an error and dropped.
//
// Object /org/ravireda/Pointer, interface org.ravireda.PointerFeed:
//   Moved(n, w0, w1, w2, w3, w4, w5)   report n and its six sealed words,
//                                       numbers of any D-Bus integer or
//                                       double type
// The call is answered at once, so a sender that waits for the answer
// before it sends again sends no faster than the program takes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qt/wayland/sealed_reports.h"

namespace plat::qt {

class PointerFeed;

class KWinReports {
public:
    static constexpr const char* kPath = "/org/ravireda/Pointer";
    static constexpr const char* kInterface = "org.ravireda.PointerFeed";

    // Serves on `bus` (a connection name of QDBusConnection) for reports
    // from `sender` (KWin's unique name). `heard` is called after each
    // report taken. Null when the object cannot be registered.
    static std::unique_ptr<KWinReports> serve(const std::string& bus, const std::string& sender, PointerFeed& feed,
                                              std::function<void()> heard);
    ~KWinReports();
    KWinReports(const KWinReports&) = delete;
    KWinReports& operator=(const KWinReports&) = delete;

    // The key of the script loaded next; reports count from 1 again.
    void useKey(const SealKey& key);

    // One call as the bus delivers it: the sender and the seven numbers.
    // False when it is refused.
    bool take(const std::string& from, const double (&numbers)[7]);

private:
    class BusObject;
    KWinReports(std::string bus, std::string sender, PointerFeed& feed, std::function<void()> heard);

    std::string bus_;
    std::string sender_;
    PointerFeed& feed_;
    std::function<void()> heard_;
    std::unique_ptr<BusObject> object_;
    SealKey key_{};
    std::uint32_t last_ = 0;
};

}  // namespace plat::qt
