// A private D-Bus daemon for a test session (its own address in the
// session's scratch directory), and a test's own connection to a bus, with
// method calls written in GVariant's text form.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "child_process.h"

typedef struct _GDBusConnection GDBusConnection;

namespace xh {

class PrivateBus {
public:
    // Starts a bus with the session bus's configuration (services that the
    // desktop's programs start on demand included) at `dir`/`name`. The
    // services it starts get `env` (the session's home and XDG
    // directories: dconf writes the user's settings there).
    PrivateBus(const std::string& dir, const std::string& name, const Environment& env);
    ~PrivateBus();
    // "unix:path=...", empty when the daemon did not start.
    const std::string& address() const { return address_; }
    std::string logs() const;

private:
    std::string address_;
    std::string log_;
    ChildProcess daemon_;
};

// What a method call came back with.
struct BusReply {
    bool ok = false;
    std::string value;  // the reply's values in GVariant text form, "(true,)"
    std::string error;  // the D-Bus error name and message, when not ok
};

class BusClient {
public:
    explicit BusClient(const std::string& address);
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    bool connected() const { return conn_ != nullptr; }
    // This connection's unique name.
    std::string uniqueName() const;
    // Calls `method` ("interface.Member") with `args`, a tuple in GVariant
    // text form ("('ravireda-pointer',)", "()" for none).
    BusReply call(const std::string& service, const std::string& path, const std::string& method,
                  const std::string& args = "()",
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // The same with `fd` (a copy of it) passed along: `args` names it as
    // "handle 0".
    BusReply callWithFd(const std::string& service, const std::string& path, const std::string& method,
                        const std::string& args, int fd,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Whether `name` has an owner on the bus.
    bool hasOwner(const std::string& name);
    // Takes a well-known name (some services answer only its owner).
    bool ownName(const std::string& name);

private:
    GDBusConnection* conn_ = nullptr;
};

}  // namespace xh
