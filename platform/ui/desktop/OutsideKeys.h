#pragma once
// Typing a text, normally a symbol, and Enter into another program's X11 window. SendKeysToWindow
// takes the input focus for a moment and types real key strokes (through XTest); PostKeysToWindow
// sends key events to the window and leaves the focus alone (programs that ignore synthetic keys get
// nothing). Both open a display connection of their own and return false for a window that is gone.

#include <cstdint>
#include <functional>
#include <string>

// The key symbol and Shift state that make a character on the US layout: 'a' -> a, 'A' -> a with
// Shift, '$' -> 4 with Shift. 0 for a character no key makes.
struct OutsideKey {
    unsigned long keysym = 0;
    bool shift = false;
};
OutsideKey KeyForCharacter(char c);

// Types each character's plain key (no Shift: "A" types "a", "$" types "4"), then Return, into the
// window, once it holds the input focus; gives the focus back afterwards. False, with nothing typed,
// when the window is gone or does not take the focus.
bool SendKeysToWindow(std::uintptr_t window, const std::string& text);
// Sends each character as a key press and release with the Shift state that makes it, then Return.
bool PostKeysToWindow(std::uintptr_t window, const std::string& text);

// Where the functions report what keeps them from working (each kind once); stderr when unset.
void SetOutsideKeysLog(std::function<void(const std::string&)> log);
