// Message boxes, the bell, and modal dialog boxes from templates.
#include <algorithm>
#include <vector>

#include "res/resources.h"
#include "user/modal_loop.h"
#include "user/monitors.h"
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

struct plat::user::RunningDialog {
    HWND hwnd = nullptr;
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
};

namespace {

std::vector<RunningDialog*>& runningDialogs() { return userState().dialogs; }

RunningDialog* findDialog(HWND h) {
    for (RunningDialog* d : runningDialogs())
        if (d->hwnd == h) return d;
    return nullptr;
}

// Dialog units from the template's font: the average character of the
// 10-point system font is 8 x 16 pixels; a unit is a quarter of its width
// and an eighth of its height.
Size baseUnits(const DialogTemplate& t) {
    int cy = t.pointSize > 0 ? t.pointSize * 16 / 10 : 16;
    return {std::max(1, cy / 2), std::max(1, cy)};
}

Rect toPixels(const Rect& du, Size base) {
    return {du.left * base.width / 4, du.top * base.height / 8, du.right * base.width / 4,
            du.bottom * base.height / 8};
}

DialogView layout(const DialogTemplate& t, HWND hwnd, HWND owner) {
    DialogView v;
    v.hwnd = hwnd;
    v.owner = owner;
    v.caption = t.caption;
    v.fontName = t.fontName;
    v.pointSize = t.pointSize;
    v.style = t.style;
    Size base = baseUnits(t);
    Rect box = toPixels(t.box, base);
    // Placed relative to the owner's client area, unless absolute.
    Point origin{0, 0};
    if (Window* o = userState().windows.find(owner); o && !(t.style & DS_ABSALIGN)) origin = o->client.topLeft();
    Rect client = box.translated(origin.x, origin.y);
    FrameExtents f = (t.style & (WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME)) ? backend().frameFor(WS_CAPTION, 0)
                                                                             : FrameExtents{};
    Rect outer{client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
    // Keep it on the work area of its owner's monitor (without an owner,
    // of the primary monitor); its top-left corner first, if it is larger.
    std::vector<Monitor> monitors = desktopMonitors();
    Window* ownerWindow = userState().windows.find(owner);
    Rect area = ownerWindow ? monitorOf(*ownerWindow).work : primaryMonitor(monitors).work;
    int dx = std::max(0, area.left - outer.left) - std::max(0, outer.right - area.right);
    int dy = std::max(0, area.top - outer.top) - std::max(0, outer.bottom - area.bottom);
    if (outer.left + dx < area.left) dx = area.left - outer.left;
    if (outer.top + dy < area.top) dy = area.top - outer.top;
    v.outer = outer.translated(dx, dy);
    v.client = client.translated(dx, dy);
    for (const DialogControl& c : t.controls) {
        DialogControlView cv;
        cv.kind = static_cast<int>(c.kind);
        cv.id = c.id;
        cv.text = c.text;
        cv.rect = toPixels(c.box, base);
        cv.isDefault = c.kind == DialogControl::Kind::DefPushButton;
        if (c.kind == DialogControl::Kind::Icon) cv.icon = res::findIcon(c.text.c_str());
        v.controls.push_back(cv);
    }
    return v;
}

}  // namespace

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    return runModal(
        [&] { return backend().messageBox(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType); });
}

void MessageBeep(UINT uType) { backend().beep(uType); }

int DialogBox(HINSTANCE, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc) {
    const DialogTemplate* t = res::findDialog(lpTemplate);
    if (!t || !lpDialogFunc) return -1;
    UserState& c = userState();
    RunningDialog dialog;
    dialog.hwnd = reinterpret_cast<HWND>(c.nextDialog);
    c.nextDialog += 0x10;
    dialog.proc = lpDialogFunc;
    runningDialogs().push_back(&dialog);
    ModalSession modal;
    backend().dialogOpened(layout(*t, dialog.hwnd, hWndParent));
    touch();
    lpDialogFunc(dialog.hwnd, WM_INITDIALOG, 0, 0);

    // The owner takes no input while the dialog is up; what the desktop asks
    // of it (close, resize) waits until the dialog is gone.
    auto take = [&](const Event& e) {
        switch (e.type) {
            case Event::Type::DialogCommand:
                if (e.hwnd == dialog.hwnd)
                    lpDialogFunc(dialog.hwnd, WM_COMMAND, static_cast<WPARAM>(e.command), 0);
                return ModalTurn::Next;
            case Event::Type::Activate:
            case Event::Type::Expose:
            case Event::Type::Wake:
                handleEvent(e);
                return ModalTurn::Next;
            case Event::Type::Close:
            case Event::Type::SysCommand:
            case Event::Type::Configure:
            case Event::Type::StateChanged:
            case Event::Type::MonitorsChanged:
                return ModalTurn::Later;
            default:
                return ModalTurn::Next;
        }
    };
    if (!runModalLoop(take, [&] { return dialog.ended; })) {
        // The program is asked to end: the dialog ends as cancelled,
        // whatever its procedure would make of IDCANCEL.
        dialog.ended = true;
        dialog.result = IDCANCEL;
    }

    backend().dialogClosed(dialog.hwnd);
    std::erase(runningDialogs(), &dialog);
    return dialog.result;  // the modal session ends here
}

void EndDialog(HWND hDlg, int nResult) {
    if (RunningDialog* d = findDialog(hDlg)) {
        d->ended = true;
        d->result = nResult;
    }
}
