#pragma once

#include <Qt>

namespace vandralis {

// The masks mouse events of the controls carry: Button 1 left, 2 right, 4 middle; Shift 1 Shift,
// 2 Ctrl, 4 Alt.
int buttonMask(Qt::MouseButtons buttons);
int shiftMask(Qt::KeyboardModifiers modifiers);

}  // namespace vandralis
