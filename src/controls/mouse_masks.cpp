/*
 * Turns Qt's button and modifier flags into the small bit masks that the controls' mouse events
 * carry.
 */
#include "controls/mouse_masks.h"

namespace vandralis {

int buttonMask(Qt::MouseButtons buttons)
{
    int mask = 0;
    // Buttons other than these three add nothing; left and right held together give 3.
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

int shiftMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    // Ctrl and Alt together give 6; Meta adds nothing.
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

}  // namespace vandralis
