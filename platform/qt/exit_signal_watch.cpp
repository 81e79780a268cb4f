#include "qt/exit_signal_watch.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QWidget>

#include "kernel/exit_signals.h"

namespace plat::qt {

ExitSignalWatch::ExitSignalWatch(Backend& desktop) : desktop_(desktop) {
    kernel::catchExitSignals();
    int fd = kernel::exitSignalFd();
    if (fd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { fired(); });
    // A signal that came before the loop first ran.
    if (kernel::exitRequested()) fired();
}

ExitSignalWatch::~ExitSignalWatch() = default;

void ExitSignalWatch::fired() {
    kernel::drainExitSignalFd();
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
    // The dialogs that run loops of their own, the standard colour editor
    // (opened from the colour dialog) included.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        if (dialog->property(kCancelOnExit).toBool() || qobject_cast<QColorDialog*>(dialog)) dialog->reject();
    }
    desktop_.requestWake(desktop_.now());
}

}  // namespace plat::qt
