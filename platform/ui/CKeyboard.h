#pragma once
// The keyboard's owner: where each key typed goes is decided here, once. A key goes to exactly one place:
// - a modal box up over the program takes the keys the display still sends to a window under it, and a
//   key typed ahead of a move of the keyboard (a click, a window opened by a key) goes where the keyboard
//   was moved (KeyTranslation); a key the toolkit would drop around a box (typed before the key ahead of
//   it reached the program, into a window a box blocks, into a window gone) is held with the keys after
//   it and handed to this road in order, each once the one before has acted and a box just up has the
//   display's keyboard; a box leaving gives the display's keyboard to the window under it first
//   (CModalKeyAhead);
// - in the window that has it, the control holding the keyboard first: a text field keeps the keys that
//   type or edit text (it takes or refuses each character, and a refused one is used up there with the
//   field's mark), unless the window puts its own keys ahead of its fields (the Level 2 montage in its
//   own symbol and share boxes); a window that hands keys on to another window (a box or a page to the
//   window it belongs to) asks FieldKeepsKey first and never hands on a key its field keeps;
// - then the window's own keys, then the application's.
// One clock: a move of the keyboard is fresh for KeyMoveSettles() after it was made (KeyMoveFresh).

#include "platform/ui/CWnd.h"
#include "platform/ui/KeyStroke.h"

#include <chrono>

class QWidget;

class CKeyboard {
public:
    // Whether the key of `msg` (a key down or a character) belongs to the text field it was typed into:
    // characters of the main block without Ctrl or Alt, Space, Backspace, Delete, Left, Right, Home and
    // End, and the edit keys Ctrl+A, C, V, X, Y, Z and Ctrl/Shift+Insert. False when the control that
    // holds the keyboard takes no typed text, and for Enter, Escape, Tab, Up, Down, the paging keys, the
    // numeric pad and the function keys, which keep their meanings in the window.
    static bool FieldKeepsKey(const MSG& msg);
    // The same for a virtual key with its modifiers, whatever holds the keyboard.
    static bool IsFieldKey(UINT virtualKey, bool shift, bool ctrl, bool alt);

    // The one clock of the key road: keys typed within this time of a move of the keyboard (a click on
    // another window, a window given the keyboard by the program) follow that move; a key the toolkit was
    // left to hand on and has not within it was dropped by it, and the keys held behind it go on.
    static std::chrono::milliseconds KeyMoveSettles() { return std::chrono::milliseconds(1500); }
    static bool KeyMoveFresh(std::chrono::steady_clock::time_point since);
};
