// The see-through repaint of the Windows build, in place of the program's
// own (shell/seethrough.cpp). On the 16-bit platform the window is hidden
// and shown again before each paint, so that what lies beneath redraws
// around the eyes. The main window here is a layered one keyed on the
// see-through colour (see_through.h): what lies beneath always shows
// there, and the hiding would only unmap the window, take the activation
// from another program and back, and fight a maximize with a repaint
// that never ends.
#include "../shell/shell.h"

void SeeThroughRefresh(HWND hwnd) { (void)hwnd; }
