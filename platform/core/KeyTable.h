#pragma once
// The one rule of which keys a control keeps and which its window takes: for each class of key and each
// kind of control holding the keyboard, who has the key first. Every road a key takes reads it: the
// session's windows (session/KeyRoute.h), a window that hands keys on to the window it belongs to
// (CKeyboard::FieldKeepsKey), and a window's own exceptions, which it declares on its control as a named
// row (KEY_EXCEPTION) rather than being found by a field's name. Pure functions; any thread.

#include <cstdint>
#include <optional>

enum class KeyClass {
    Character,   // a character of the main block (letters, the digit row, punctuation), Shift or not
    Space,
    Editing,     // Backspace, Delete, Left, Right, Home, End
    UpDown,
    Paging,      // Page Up, Page Down
    NumericPad,  // the numeric pad's digits, operators and point (Num Lock on)
    Tab,         // Tab and Shift+Tab
    Enter,
    Escape,
    CtrlEdit,    // Ctrl+A, C, V, X, Y, Z, Ctrl+Insert, Shift+Insert
    Chord,       // any other key with Ctrl or Alt
    Function,    // F1 to F24
    Other,       // Insert, Pause, the modifier keys alone and every key not named above
};
constexpr int kKeyClassCount = static_cast<int>(KeyClass::Other) + 1;

enum class KeyControl {
    Edit,        // takes typed text (an editable combo box whose edit holds the keyboard included)
    GreyedEdit,  // never holds the keyboard: a click on it puts it on the window's first field
    Button,
    CheckBox,    // check boxes and radio buttons
    Combo,       // a drop-down list
    List,
    Grid,        // the program's own drawn lists and grids
    Window,      // the window itself, no control focused
};
constexpr int kKeyControlCount = static_cast<int>(KeyControl::Window) + 1;

enum class KeyOwner {
    Field,             // the control, whatever the key is bound to
    FieldUnlessBound,  // the control, unless the window binds the key to a command of its own, which acts
                       // first (what it declines goes on to the control)
    Window,            // the window's keys and the application's first, the control what they decline; a
                       // command that leaves the window never acts from a control that types or presses
    Everywhere,        // the key map first, wherever the focus is
    NextField,         // the window walks its fields
};

// The class of a Windows virtual key pressed with the given modifiers.
KeyClass KeyClassOf(unsigned virtualKey, bool shift, bool ctrl, bool alt);

// The table: who has a key of `keyClass` first when `control` holds the keyboard.
KeyOwner KeyOwnerOf(KeyControl control, KeyClass keyClass);

constexpr unsigned KeyClassBit(KeyClass keyClass) { return 1u << static_cast<unsigned>(keyClass); }

// A window's own exception to the table, declared on one of its controls: keys of the classes `classes`
// (KeyClassBit) typed there go to `owner` instead. With `refusedOnly` the row holds only for characters the
// field does not take.
struct KEY_EXCEPTION {
    const char* name;
    unsigned classes;
    KeyOwner owner;
    bool refusedOnly;
    const char* why;
};

// The size field of a window whose size-step keys act on it (the ticket's and Basket Order Entry's Size, the
// stop box's): a character the field never holds ("," bound to "Reduce Size To Next 1000") is the window's
// own command when the window binds it.
const KEY_EXCEPTION& SizeStepExceptionRow();

// Who has the key on a control that declares `row`, when the row covers it; nullopt where the table holds.
// `fieldTakes` says whether the field takes the character the key types.
std::optional<KeyOwner> ExceptionOwnerOf(const KEY_EXCEPTION& row, KeyClass keyClass, bool fieldTakes);

// The US layout's character of a main-block key (Space included), 0 for any other key.
char MainBlockCharacter(unsigned virtualKey, bool shift);

// The names the tables are written with, for messages.
const char* KeyClassName(KeyClass keyClass);
const char* KeyControlName(KeyControl control);
const char* KeyOwnerName(KeyOwner owner);
