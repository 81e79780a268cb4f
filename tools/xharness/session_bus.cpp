/*
 * Runs a dbus-daemon for a test session and makes blocking method calls on a bus through GLib.
 * PrivateBus starts the daemon, waits for its socket and only then sets an address; a BusClient
 * connects to such an address. Its method calls all pass through callWithFd, which parses the
 * arguments, releases the GLib objects and turns the outcome into a BusReply. After a failed
 * connection the client can still be called, and its replies say "not connected".
 */
#include "session_bus.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <filesystem>

#include "x_probe.h"
#include "x_session.h"

namespace xh {

PrivateBus::PrivateBus(const std::string& dir, const std::string& name, const Environment& env) {
    std::string path = dir + "/" + name;
    log_ = dir + "/" + name + ".log";
    // --nofork keeps the daemon as the direct child, so running() and stop() act on the daemon
    // itself.
    daemon_ = ChildProcess({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + path},
                           env, log_);
    // The wait also ends when the daemon exits, so running() is asked again before the address is
    // set.
    if (XProbe::waitFor([&] { return std::filesystem::exists(path) || !daemon_.running(); },
                        std::chrono::milliseconds(10000)) &&
        daemon_.running())
        address_ = "unix:path=" + path;
}

PrivateBus::~PrivateBus() { daemon_.stop(); }

std::string PrivateBus::logs() const { return readFile(log_); }

BusClient::BusClient(const std::string& address) {
    GError* error = nullptr;
    // The message bus flag makes GLib say Hello to the bus, which is how the connection gets its
    // unique name.
    conn_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error) g_error_free(error);
    // With exit-on-close set, GLib would end the test process when the bus goes away.
    if (conn_) g_dbus_connection_set_exit_on_close(conn_, FALSE);
}

BusClient::~BusClient() {
    if (conn_) {
        g_dbus_connection_close_sync(conn_, nullptr, nullptr);
        g_object_unref(conn_);
    }
}

std::string BusClient::uniqueName() const {
    const char* name = conn_ ? g_dbus_connection_get_unique_name(conn_) : nullptr;
    return name ? name : "";
}

BusReply BusClient::call(const std::string& service, const std::string& path, const std::string& method,
                         const std::string& args, std::chrono::milliseconds timeout) {
    return callWithFd(service, path, method, args, -1, timeout);
}

BusReply BusClient::callWithFd(const std::string& service, const std::string& path, const std::string& method,
                               const std::string& args, int fd, std::chrono::milliseconds timeout) {
    BusReply reply;
    if (!conn_) {
        reply.error = "not connected";
        return reply;
    }
    // The last dot parts interface from member: "org.freedesktop.DBus.NameHasOwner" becomes
    // "org.freedesktop.DBus" and "NameHasOwner". The method must therefore be given with its
    // interface.
    auto dot = method.rfind('.');
    GError* error = nullptr;
    // No expected type is passed, so the text alone decides it: a bare whole number becomes an
    // int32, and other integer types need a prefix such as "uint32".
    GVariant* parameters = g_variant_parse(nullptr, args.c_str(), nullptr, nullptr, &error);
    if (!parameters) {
        reply.error = std::string("bad arguments: ") + error->message;
        g_error_free(error);
        return reply;
    }
    GUnixFDList* fds = nullptr;
    if (fd >= 0) {
        fds = g_unix_fd_list_new();
        // The list duplicates the descriptor, so the caller still owns and closes its own. As the
        // first entry it has index 0, which "handle 0" in the arguments refers to.
        g_unix_fd_list_append(fds, fd, nullptr);
    }
    // Whether the parsed value is floating (which the call would consume)
    // differs between GLib releases (2.84's is not, and leaked): taken as
    // ours, the call only borrows it, and it is let go after.
    parameters = g_variant_take_ref(parameters);
    GVariant* result = g_dbus_connection_call_with_unix_fd_list_sync(
        conn_, service.c_str(), path.c_str(), method.substr(0, dot).c_str(), method.substr(dot + 1).c_str(),
        parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<int>(timeout.count()), fds, nullptr, nullptr,
        &error);
    g_variant_unref(parameters);
    if (fds) g_object_unref(fds);
    if (result) {
        gchar* text = g_variant_print(result, FALSE);
        reply.ok = true;
        reply.value = text;
        g_free(text);
        g_variant_unref(result);
    } else {
        // Null when the error did not come from the bus as a D-Bus error, as with a local timeout;
        // the text then starts with ": ".
        gchar* name = g_dbus_error_get_remote_error(error);
        reply.error = std::string(name ? name : "") + ": " + error->message;
        g_free(name);
        g_error_free(error);
    }
    return reply;
}

bool BusClient::hasOwner(const std::string& name) {
    // A failed call leaves value empty, so it gives false just as a name without an owner does.
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                "('" + name + "',)")
               .value == "(true,)";
}

bool BusClient::ownName(const std::string& name) {
    // 1: the primary owner now.
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.RequestName",
                "('" + name + "', uint32 4)")
               .value == "(uint32 1,)";
}

}  // namespace xh
