#pragma once
// One key press or release as the windows read it: the Windows virtual key, the set-1 scan code with
// its extended bit, the repeat state and which side's Shift, Ctrl and Alt were down. Built from Qt
// key events (X11 native key codes) or injected directly by tests.

#include "platform/core/WinTypes.h"

struct KeyStroke {
    UINT virtualKey = 0;   // VK_ number as wParam carries it (VK_SHIFT, not VK_LSHIFT, for a Shift key)
    UINT scanCode = 0;     // set-1 make code, without the E0 prefix
    bool extended = false; // E0-prefixed key (right Ctrl/Alt, arrows, NUM ENTER, NUM /)
    bool down = true;      // press (WM_KEYDOWN / WM_SYSKEYDOWN) or release
    bool repeat = false;   // auto-repeat: the key was already down
    UINT repeatCount = 1;
    // Modifier keys held while this key was pressed (after applying this stroke when it is one).
    bool leftShift = false, rightShift = false;
    bool leftCtrl = false, rightCtrl = false;
    bool leftAlt = false, rightAlt = false;
    // Generic state for a modifier whose side is not known (implied when a side is set).
    bool shift = false, ctrl = false, alt = false;

    bool AltDown() const { return alt || leftAlt || rightAlt; }
    bool CtrlDown() const { return ctrl || leftCtrl || rightCtrl; }
    bool ShiftDown() const { return shift || leftShift || rightShift; }

    // WM_KEYDOWN or WM_SYSKEYDOWN (Alt held without Ctrl, or F10), and the up forms.
    UINT Message() const;
    // wParam: the virtual key; side modifier keys report their generic key (VK_SHIFT, VK_CONTROL,
    // VK_MENU), as key messages do.
    WPARAM WParam() const;
    // lParam: repeat count (0-15), scan code (16-23), extended (24), context/Alt (29),
    // previous state (30), transition (31).
    LPARAM LParam() const;
};

// The side key (VK_LSHIFT .. VK_RMENU) a modifier key's scan code names; 0 for other keys.
UINT SideModifierFromScanCode(UINT scanCode, bool extended);

// A key stroke for a virtual key on the US layout (scan code and extended bit from the layout),
// with no modifiers held. Tests build strokes with it and then set the modifier fields.
KeyStroke MakeKeyStroke(UINT virtualKey, bool down = true);
