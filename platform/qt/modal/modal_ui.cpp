/*
 * Turns Win32-style requests into Qt widgets and the user's answer back into Win32 ids. Message
 * boxes and popup menus run a nested event loop inside exec() and return only once closed, while a
 * notice is merely shown and handed to the caller to own. Whatever must act on an open menu
 * therefore has to run from that nested loop, as the timer in takePointerForMenu does.
 */
#include "qt/modal/modal_ui.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <vector>

#include "qt/exit_signal_watch.h"
#include "windows.h"

namespace plat::qt {

namespace {
struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

// The order matters: runMessageBox uses the default button's number as an index here, so
// MB_YESNOCANCEL with MB_DEFBUTTON2 gives index 1, No. Unlisted types get a lone OK.
std::vector<ButtonSpec> buttonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default: return {{QMessageBox::Ok, IDOK}};
    }
}

// The icon is one value within the mask, not a set of bits: MB_ICONEXCLAMATION (0x30) contains the
// bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20), so it is compared whole.
QMessageBox::Icon iconFor(UINT flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

void addItems(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.popup) {
            QMenu* sub = menu.addMenu(QString::fromLatin1(item.text.c_str()));
            addItems(*sub, item.items);
        } else {
            QAction* a = menu.addAction(QString::fromLatin1(item.text.c_str()));
            // The id travels in the action's data, where runPopupMenu reads it back; an item with
            // id 0 would look like no choice.
            a->setData(static_cast<int>(item.id));
        }
    }
}
}  // namespace

int runMessageBox(QWindow* owner, const std::string& text, const std::string& caption, UINT flags) {
    std::vector<ButtonSpec> specs = buttonsFor(flags);
    QMessageBox::StandardButtons all;
    for (const ButtonSpec& s : specs) all |= s.button;
    QMessageBox box(iconFor(flags), QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()), all);
    box.setWindowModality(Qt::ApplicationModal);
    ExitSignalWatch::cancelOnExit(box);
    std::size_t defIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // A number beyond the buttons, such as MB_DEFBUTTON3 with MB_YESNO (index 2 of 2), leaves the
    // default to Qt.
    if (defIndex < specs.size()) box.setDefaultButton(specs[defIndex].button);
    if (owner) {
        // Asking for winId() forces the native window into being; before that windowHandle() may
        // be null, and the owner could not be set ahead of exec().
        box.winId();
        if (QWindow* handle = box.windowHandle()) handle->setTransientParent(owner);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonSpec& s : specs)
        if (clicked && box.standardButton(clicked) == s.button) return s.id;
    // Closed without a button: the box's cancel, or its only button.
    for (const ButtonSpec& s : specs)
        if (s.id == IDCANCEL) return IDCANCEL;
    // A closed MB_YESNO box has two buttons and no cancel, so it yields IDCANCEL; a closed MB_OK
    // box yields IDOK.
    return specs.size() == 1 ? specs[0].id : IDCANCEL;
}

int runPopupMenu(const MenuTemplate& menu, QPoint logicalPos) {
    QMenu popup;
    addItems(popup, menu.items);
    QAction* chosen = popup.exec(logicalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void takePointerForMenu() {
    // The popup is looked up when the timer fires, so a menu closed by then is skipped.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            if (QWindow* handle = popup->windowHandle()) handle->setMouseGrabEnabled(true);
    });
}

void ringBell() { QApplication::beep(); }

std::unique_ptr<QWidget> showNotice(const std::string& caption, const std::string& text, const std::string& offer,
                                    std::function<void()> accepted) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QString::fromStdString(caption),
                                             QString::fromStdString(text), QMessageBox::Ok);
    if (!offer.empty()) {
        QPushButton* yes = box->addButton(QString::fromStdString(offer), QMessageBox::AcceptRole);
        box->setDefaultButton(yes);
        // With the button as context the connection ends with it, so accepted is not called once
        // the box is gone.
        QObject::connect(yes, &QPushButton::clicked, yes, std::move(accepted));
    }
    box->setWindowModality(Qt::NonModal);
    // A top-level window of its own, transient for nothing. Shown as a
    // dialog with no parent, the toolkit would name its client leader in
    // WM_TRANSIENT_FOR, a window no manager manages; mutter warns of it,
    // and GNOME Shell has been seen to die of an X error once the program
    // that showed such a box ended. The eyes' window cannot stand in: the
    // box shows before it is mapped.
    box->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
    return box;
}

}  // namespace plat::qt
