// A cursor resource as a Qt cursor.
#pragma once

#include <QCursor>

#include "res/resources.h"

namespace plat::qt {

// The image with its hot spot; the arrow for a null cursor.
QCursor toQCursor(const CursorImage* cursor);

}  // namespace plat::qt
