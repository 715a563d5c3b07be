#pragma once
// The keyboard's owner: where each key typed goes is decided here, once. A key goes to exactly one place:
// - a modal box up over the program takes the keys the display still sends to a window under it, and a
//   key typed ahead of a move of the keyboard (a click, a window opened by a key) goes where the keyboard
//   was moved (KeyTranslation); a key the toolkit would drop around a box (typed before the key ahead of
//   it reached the program, into a window a box blocks, into a window gone) is held with the keys after
//   it and handed to this road in order, each once the one before has acted and a box just up has the
//   display's keyboard; a box leaving gives the display's keyboard to the window under it first
//   (CModalKeyAhead);
// - in the window that has it, the key table (platform/core/KeyTable.h) says, for each class of key and
//   each kind of control holding the keyboard, whether the control or the window has it first: a text
//   field keeps the characters it types (it takes or refuses each, and a refused one is used up there
//   with the field's mark) and, unless its window binds them to a command of its own, the keys that
//   edit its text; a window's own exceptions are rows it declares on its control
//   (CDialog::DeclareKeyException), never found by a field's name; the Level 2 montage puts its own keys
//   ahead of its own symbol and share boxes; a window that hands keys on to another window (a box or a
//   page to the window it belongs to) asks FieldKeepsKey first and never hands on a key its field keeps;
// - then the window's own keys, then the application's.
// One clock: a move of the keyboard is fresh for KeyMoveSettles() after it was made (KeyMoveFresh).

#include "platform/core/KeyTable.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyStroke.h"

#include <chrono>
#include <optional>

class QWidget;

class CKeyboard {
public:
    // Whether the key of `msg` (a key down or a character) belongs to the text field it was typed into, by
    // the key table (platform/core/KeyTable.h) and the exception row its window declares on the field:
    // false when the control that holds the keyboard takes no typed text. `windowBinds`: the window the key
    // is handed to binds it to a command of its own, which a key the field keeps unless bound then goes to.
    static bool FieldKeepsKey(const MSG& msg, bool windowBinds = false);
    // The table's kind of control for what a key meets.
    static KeyControl ControlOf(CWnd::FocusKind kind);
    // Where the exception row declared on `target` by its window sends the key, nullopt where the table
    // holds (no row, or one that does not cover the key).
    static std::optional<KeyOwner> DeclaredOwner(const CWnd* target, UINT virtualKey, bool shift, bool ctrl, bool alt);

    // The one clock of the key road: keys typed within this time of a move of the keyboard (a click on
    // another window, a window given the keyboard by the program) follow that move; a key the toolkit was
    // left to hand on and has not within it was dropped by it, and the keys held behind it go on.
    static std::chrono::milliseconds KeyMoveSettles() { return std::chrono::milliseconds(1500); }
    static bool KeyMoveFresh(std::chrono::steady_clock::time_point since);
};
