// The skeleton of USER's own modal loops, the move loop and a dialog box's
// loop: windows keep painting, each turn waits for one event, whose buttons
// are noted and which counts as a change the program could see; the events
// a loop leaves for the program go back to the head of the input queue, in
// their order, when it ends.
#pragma once

#include <functional>

#include "backend/backend.h"

namespace plat::user {

// What a modal loop makes of one event.
enum class ModalTurn {
    Next,   // the loop goes on
    Done,   // the loop is over
    Later,  // not the loop's business: the event waits for the program
};

// Runs a loop until `handle` says it is done, or `over()` (asked before each
// wait) says so, or a signal asks the program to end. Returns false only in
// the last case.
bool runModalLoop(const std::function<ModalTurn(const Event&)>& handle, const std::function<bool()>& over);

}  // namespace plat::user
