// The driver of the virtual desktop, the one who sits at it: it makes all
// of the desktop's input (the desktop asks for some whenever the program
// waits with none queued) and answers modal UI for the user. The desktop
// decides what each box shows and where; the driver decides the user's
// answer and may report what it saw. The desktop prints nothing itself.
// (The scenario driver drives ravireda-headless.)
#pragma once

#include <string>

#include "backend/backend.h"
#include "headless/color_dialog.h"

namespace plat::headless {

class DesktopDriver {
public:
    virtual ~DesktopDriver() = default;

    // The program waits and no input is queued: queue input on the desktop
    // or move its clock. May throw to end the run.
    virtual void runUntilInput() = 0;

    // Owners are the desktop's window numbers (0: none). Each answer may
    // throw instead when the user has no answer to give.
    // A message box shows: the id of the button pressed.
    virtual int messageBox(int owner, const std::string& text, const std::string& caption, UINT flags) = 0;
    virtual void beep(UINT type) = 0;
    // A popup menu shows at `at`: the command chosen, 0 for none.
    virtual int popupMenu(int owner, const MenuTemplate& menu, Point at) = 0;
    // The colour dialog shows `dialog`: the user selects on it; true for OK,
    // false for Cancel.
    virtual bool chooseColor(int owner, ColorDialogModel& dialog) = 0;

    // Dialog boxes stay open while the user's input reaches them as input
    // (numbers count from 1 in the order they opened).
    virtual void dialogOpened(int number, int owner, const DialogView& view) = 0;
    // The user's input gave dialog `number` the command `id`.
    virtual void dialogCommand(int number, unsigned id) = 0;
    virtual void dialogClosed(int number) = 0;
};

}  // namespace plat::headless
