#pragma once
// Keys typed between a box showing and the box taking the keyboard, and the keys typed after them. Without
// a window manager the display moves its focus to the box only once the toolkit has read that the box is
// mapped; a key typed before that is sent to the window that had the keyboard. When that window is the one
// the box is modal to, the toolkit drops the key before any filter of ours can hand it to the box, so the
// Enter meant for the box was lost and the box stayed up. The watch reads such keys off the X connection
// first and holds them, with every key typed after them, in their order. Once the box has the keyboard it
// gives them back one at a time, each only after the one before has been handled, to where it goes then:
// the box (or the next box) while one holds the keyboard, else the window it was typed into. So the Enter
// that closes the box closes it, and "300" Enter typed after it reaches the window under it before the buy
// key that follows: each key lands where it would have had the box appeared and gone at once, and none is
// dropped while a later one acts. A box that never takes the keyboard within the key road's one clock
// (CKeyboard::KeyMoveSettles), or goes first, has the keys given back the same way. Installed once with the
// key routing; without X11 it does nothing.

class CModalKeyAhead {
public:
    static void Install();
    // The key routing saw a key event reach a window: the key given back last has been delivered, and
    // the next one goes once this one's handling is done.
    static void NoteKeyDelivered();
    // A window was activated: a box waited for may have the keyboard now.
    static void NoteActivation();
};
