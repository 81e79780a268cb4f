// Qt key codes to the program's virtual-key codes.
#pragma once

namespace plat::qt {

// The VK_ code of a Qt::Key, or 0 for a key the program has no code for.
int virtualKey(int qtKey);

}  // namespace plat::qt
