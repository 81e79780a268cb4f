// The pointer as a Wayland compositor tells it over the session bus. Under
// XWayland the X server knows the pointer only while it is over an X
// window; the compositor knows it everywhere. Its own script (KWin) or
// extension (GNOME Shell) calls this program's unique bus name, never a
// broadcast, with the position in the compositor's logical pixels, the size
// of its desktop in the same pixels, and the X button mask where the
// compositor tells the buttons (-1 where not). Messages from anyone but the
// compositor's own connection are answered with an error and dropped.
//
// Object /org/ravireda/Pointer, interface org.ravireda.PointerFeed:
//   Moved(x, y, width, height, buttons)   numbers of any D-Bus integer or
//                                          double type
// The call is answered at once, so a sender that waits for the answer
// before it sends again sends no faster than the program takes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "geometry/geometry.h"

namespace plat::qt {

// Maps the compositor's logical pixels to the X root's pixels: exact when
// both are the same size; otherwise scaled by the ratio of the sizes (a
// scaled desktop, where XWayland's root is in device pixels).
Point compositorToRoot(double x, double y, double width, double height, Size root);

class PointerFeed {
public:
    // Serves on `bus` (a connection name of QDBusConnection) and takes
    // messages only from `sender` (the compositor's unique name). `news` is
    // called on the program's thread after each message that changed
    // something. Null when the object cannot be registered.
    static std::unique_ptr<PointerFeed> serve(const std::string& bus, const std::string& sender,
                                              std::function<Size()> rootSize, std::function<void()> news);
    ~PointerFeed();
    PointerFeed(const PointerFeed&) = delete;
    PointerFeed& operator=(const PointerFeed&) = delete;

    static constexpr const char* kPath = "/org/ravireda/Pointer";
    static constexpr const char* kInterface = "org.ravireda.PointerFeed";

    // Whether a position came yet.
    bool known() const { return known_; }
    // The last position, in the X root's pixels.
    Point position() const { return position_; }
    // The last X button mask, when the compositor tells the buttons.
    std::optional<std::uint16_t> buttons() const { return buttons_; }
    // Whether a message changed the position or the buttons since the last takeNews().
    bool hasNews() const { return news_; }
    void takeNews() { news_ = false; }

    // One message, as the bus delivers it: the sender's unique name and
    // the five numbers. False when it is refused (a stranger, too few numbers).
    bool take(const std::string& from, const double (&values)[5]);

private:
    class BusObject;
    PointerFeed(std::string bus, std::string sender, std::function<Size()> rootSize, std::function<void()> news);

    std::string bus_;
    std::string sender_;
    std::function<Size()> rootSize_;
    std::function<void()> newsCallback_;
    std::unique_ptr<BusObject> object_;
    bool known_ = false;
    Point position_;
    std::optional<std::uint16_t> buttons_;
    bool news_ = false;
};

}  // namespace plat::qt
