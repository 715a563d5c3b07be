#pragma once
// Keys typed between a box showing and the box taking the keyboard. Without a window manager the display
// moves its focus to the box only once the toolkit has read that the box is mapped; a key typed before
// that is sent to the window that had the keyboard. When that window is the one the box is modal to, the
// toolkit drops the key before any filter of ours can hand it to the box, so the Enter meant for the box
// was lost and the box stayed up. The watch reads such keys off the X connection first and holds them,
// with every key after them, until the box has the keyboard, then sends them to it in their order; when
// the box has not taken the keyboard within the key road's one clock (CKeyboard::KeyMoveSettles), or is
// gone, they are dropped as before. Installed
// once with the key routing; without X11 it does nothing.

class CModalKeyAhead {
public:
    static void Install();
};
