/*
 * Receives the sealed pointer reports on the session bus and passes the opened values to the
 * pointer feed. A virtual object registered at a fixed path turns a Moved call into seven doubles,
 * and `take` decides whether they are accepted; its verdict picks the reply or the error sent
 * back. The key and the number of the last accepted report are the state that `take` checks
 * against, and `useKey` replaces both together.
 */
#include "qt/wayland/kwin_reports.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cmath>
#include <utility>

#include "qt/pointer/pointer_feed.h"

namespace plat::qt {

class KWinReports::BusObject : public QDBusVirtualObject {
public:
    explicit BusObject(KWinReports& reports) : reports_(reports) {}

    QString introspect(const QString&) const override {
        // Seven doubles are announced, but the handler takes whatever QVariant converts to a
        // double.
        QString args;
        for (int i = 0; i < 7; ++i) args += QStringLiteral("<arg type=\"d\"/>");
        return QStringLiteral("<interface name=\"org.ravireda.PointerFeed\"><method name=\"Moved\">") + args +
               QStringLiteral("</method></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves the call to QtDBus, which answers it as unhandled.
        if (message.interface() != QLatin1String(kInterface) || message.member() != QLatin1String("Moved"))
            return false;
        double numbers[7] = {};
        const QList<QVariant> args = message.arguments();
        bool ok = args.size() == 7;
        // The count is checked before the loop indexes, and the first failed conversion ends it.
        for (int i = 0; ok && i < 7; ++i) numbers[i] = args[i].toDouble(&ok);
        // `take` runs the feed and `heard` before the reply goes out, so a sender that waits for
        // it is held back by that work.
        if (ok && reports_.take(message.service().toStdString(), numbers))
            connection.send(message.createReply());
        else
            connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("not a report of ours")));
        return true;
    }

private:
    KWinReports& reports_;
};

KWinReports::KWinReports(std::string bus, std::string sender, PointerFeed& feed, std::function<void()> heard)
    : bus_(std::move(bus)), sender_(std::move(sender)), feed_(feed), heard_(std::move(heard)) {}

std::unique_ptr<KWinReports> KWinReports::serve(const std::string& bus, const std::string& sender,
                                                PointerFeed& feed, std::function<void()> heard) {
    std::unique_ptr<KWinReports> reports(new KWinReports(bus, sender, feed, std::move(heard)));
    // The bus object keeps a reference to this instance, which therefore stays at one heap address
    // and cannot be copied.
    reports->object_ = std::make_unique<BusObject>(*reports);
    QDBusConnection connection(QString::fromStdString(bus));
    if (!connection.registerVirtualObject(QLatin1String(kPath), reports->object_.get())) return nullptr;
    return reports;
}

KWinReports::~KWinReports() {
    // Taken off the bus here, before the members go, so QtDBus holds no pointer to a destroyed
    // object.
    if (object_) QDBusConnection(QString::fromStdString(bus_)).unregisterObject(QLatin1String(kPath));
}

void KWinReports::useKey(const SealKey& key) {
    key_ = key;
    // The count restarts with the key, because a newly loaded script numbers from 1 and would
    // otherwise be refused until it passed the old count.
    last_ = 0;
}

bool KWinReports::take(const std::string& from, const double (&numbers)[7]) {
    if (from != sender_) return false;
    SealedReport words{};
    // The casts below need whole numbers from 0 to 4294967295. Writing the test as a negated
    // conjunction also refuses NaN, for which the comparisons are false.
    for (int i = 0; i < 7; ++i)
        if (!(numbers[i] >= 0 && numbers[i] <= 4294967295.0 && numbers[i] == std::floor(numbers[i]))) return false;
    auto n = static_cast<std::uint32_t>(numbers[0]);
    for (int i = 0; i < 6; ++i) words[i] = static_cast<std::uint32_t>(numbers[i + 1]);
    // Report 0 is refused, as `last_` starts at 0. Gaps are allowed: after 5, report 7 is taken,
    // while 5 and 4 are not.
    if (n <= last_) return false;
    auto values = openReport(key_, n, words);
    if (!values) return false;
    // Moved on only once the report has opened, so a refused one with a high number cannot shut
    // out the reports that follow.
    last_ = n;
    double v[5];
    for (int i = 0; i < 5; ++i) v[i] = (*values)[i];
    feed_.take(v);
    if (heard_) heard_();
    return true;
}

}  // namespace plat::qt
