// How USER opens and closes device contexts on window surfaces. The GDI
// calls of the API (SelectObject, Ellipse, ...) work on the HDCs made here.
#pragma once

#include <vector>

#include "geometry/geometry.h"
#include "gdi/surface.h"

namespace plat::gdi {

// A device context that draws on `surface`, in surface coordinates, clipped
// to the union of `clip` (and always to the surface's bounds). An empty clip
// list means the whole surface. It starts with BLACK_PEN, WHITE_BRUSH and
// the current position (0, 0).
HDC OpenDC(Surface& surface, std::vector<Rect> clip = {});

// Ends the device context. Returns the bounding box of every pixel it
// changed, empty when it drew nothing, and puts the same pixels in a few
// pieces into `parts` when given, and those of them that were see-through
// before (the painted outline grew there) into `seeThrough`. The lists are
// filled in the room they have. Objects still selected are merely
// deselected; they stay alive until DeleteObject.
Rect CloseDC(HDC hdc, std::vector<Rect>* parts = nullptr, std::vector<Rect>* seeThrough = nullptr);

// True while hdc is an open device context.
bool IsOpenDC(HDC hdc);

// Pens and brushes created and not yet deleted (stock objects not counted).
int LiveObjectCount();
// Device contexts opened and not yet closed.
int OpenDCCount();
// Pixels written by all device contexts since the process started.
long long PixelsWritten();

}  // namespace plat::gdi
