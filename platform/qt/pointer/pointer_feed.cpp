/*
 * Receives pointer positions and buttons from one client on the bus and keeps the latest. serve()
 * registers a BusObject, which turns each Moved call into five numbers and gives them to take().
 * That checks the sender, converts the position to root coordinates and, on a change, stores it,
 * marks news and runs the callback.
 */
#include "qt/pointer/pointer_feed.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cmath>
#include <utility>

namespace plat::qt {

// Scales each axis by itself: x 640 of width 1280 on a root 2560 wide gives 1280. Without a usable
// size, or with one equal to the root's, the position is only rounded.
Point compositorToRoot(double x, double y, double width, double height, Size root) {
    if (width <= 0 || height <= 0 || (std::lround(width) == root.width && std::lround(height) == root.height))
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    return {static_cast<int>(std::lround(x * root.width / width)),
            static_cast<int>(std::lround(y * root.height / height))};
}

// The object on the bus; it hands each call to the feed and answers it.
class PointerFeed::BusObject : public QDBusVirtualObject {
public:
    explicit BusObject(PointerFeed& feed) : feed_(feed) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.ravireda.PointerFeed\">"
            "<method name=\"Moved\"><arg type=\"i\"/><arg type=\"i\"/><arg type=\"i\"/><arg type=\"i\"/>"
            "<arg type=\"i\"/></method></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(kInterface) || message.member() != QLatin1String("Moved"))
            return false;
        double values[5] = {};
        const QList<QVariant> args = message.arguments();
        bool numbers = args.size() == 5;
        for (int i = 0; numbers && i < 5; ++i) {
            bool ok = false;
            values[i] = args[i].toDouble(&ok);
            numbers = ok;
        }
        // The service of an incoming message is its sender's bus name, which take() compares with
        // sender_. A repeated position is still answered with a normal reply; only a wrong sender
        // or bad arguments get the error.
        if (numbers && feed_.take(message.service().toStdString(), values)) {
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("not the compositor, or not five numbers")));
        }
        return true;
    }

private:
    PointerFeed& feed_;
};

PointerFeed::PointerFeed(std::string bus, std::string sender, std::function<Size()> rootSize,
                         std::function<void()> news)
    : bus_(std::move(bus)), sender_(std::move(sender)), rootSize_(std::move(rootSize)),
      newsCallback_(std::move(news)) {}

std::unique_ptr<PointerFeed> PointerFeed::serve(const std::string& bus, const std::string& sender,
                                                std::function<Size()> rootSize, std::function<void()> news) {
    std::unique_ptr<PointerFeed> feed(new PointerFeed(bus, sender, std::move(rootSize), std::move(news)));
    feed->object_ = std::make_unique<BusObject>(*feed);
    QDBusConnection connection(QString::fromStdString(bus));
    if (!connection.registerVirtualObject(QLatin1String(kPath), feed->object_.get())) return nullptr;
    return feed;
}

PointerFeed::~PointerFeed() {
    if (object_) QDBusConnection(QString::fromStdString(bus_)).unregisterObject(QLatin1String(kPath));
}

bool PointerFeed::take(const std::string& from, const double (&v)[5]) {
    if (from != sender_) return false;
    Point p = compositorToRoot(v[0], v[1], v[2], v[3], rootSize_());
    std::optional<std::uint16_t> buttons;
    // A negative fifth number leaves buttons empty, which FedSource treats as no button news; 0
    // means that none is held. Bits outside the mask are dropped, so 0x0110 becomes 0x0100.
    if (v[4] >= 0) buttons = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v[4]) & 0x0700u);
    if (known_ && p == position_ && buttons == buttons_) return true;
    known_ = true;
    position_ = p;
    buttons_ = buttons;
    news_ = true;
    // Called last, so that a callback asking for the position or buttons gets the new ones.
    if (newsCallback_) newsCallback_();
    return true;
}

}  // namespace plat::qt
