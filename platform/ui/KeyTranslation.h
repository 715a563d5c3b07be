#pragma once
// Turning X11 key events into Windows key strokes. The pure part (native key code to scan code,
// the side-modifier tracker) is testable without a display; the Qt part routes real key events
// through CWnd::DeliverKeyStroke.

#include "platform/ui/KeyStroke.h"

class QWidget;

// The X11 key code (evdev code + 8) of a key: set-1 scan code and extended bit. False for keys that
// have no set-1 code here.
bool ScanCodeFromX11KeyCode(unsigned x11KeyCode, UINT* scanCode, bool* extended);

// Which side modifiers are down, kept from the modifier keys' own press and release events.
struct ModifierSides {
    bool leftShift = false, rightShift = false;
    bool leftCtrl = false, rightCtrl = false;
    bool leftAlt = false, rightAlt = false;
};

// Builds the stroke for a key event: 'sides' is updated first when the key is a side modifier,
// then copied into the stroke; shift/ctrl/alt are the toolkit's generic modifier flags (a side that
// the toolkit says is up is cleared: its release may have gone to another program).
// keypadDigit: Num Lock is on and the keypad key typed a digit or the decimal point.
KeyStroke KeyStrokeFromNative(unsigned x11KeyCode, bool down, bool autoRepeat, bool keypadDigit, bool shift, bool ctrl,
                              bool alt, ModifierSides& sides);

// Sets the key-state table (GetKeyState) from a stroke: the key itself, the six side keys and the
// three generic modifier keys.
void ApplyKeyStrokeToKeyState(const KeyStroke& stroke);

// Installs the application-wide filter that turns Qt key events into key strokes (once).
void InstallKeyRouter();

// The program moved the keyboard to another of its windows (a hop, a window opened by a key): until
// the display has made that window the active one, keys already typed reach it, not the window that
// still holds the display's focus. Ends when any window activates, a mouse button is pressed, a
// modal window is up, or after a second and a half.
void HandKeysTo(QWidget* window);

// A click gives its window the keyboard: keys typed after the press reach the window pressed (the
// toolkit asks the display to activate it, which may take effect after the next keys), and until it is
// active and its activation has been handled, the window that had the keyboard cannot take it back (a
// window resetting itself because another one activated, as a Level 2 window closing its order box,
// asks for the focus). True while `window` is the one a click took the keyboard from.
bool ClickTookKeysFrom(const QWidget* window);

// A modal window (a message box, a dialog, a chooser) holds the keyboard while its loop runs, whichever
// window had it before: keys the display still sends to another window of the program go to the topmost
// hold's window, so that no key meant for the box (its Enter, a letter, a hotkey typed as it maps) acts in
// a window under it. Keys typed in the held window itself, and in the windows and menus it opened, stay
// there. Holds nest: each ends with EndKeyHold (the modal loop's end), and the one below takes over; a
// hold whose window has gone or is hidden holds nothing. A mouse button pressed on another window ends
// every hold there is (the trader chose where to type). Returns the hold's ticket.
int HoldKeysFor(QWidget* box);
void EndKeyHold(int ticket);
// The window holding the keyboard now, or null.
QWidget* KeyHolder();

// Hands a key held while a box came and went (CModalKeyAhead) to the road, at `window` (its control that
// holds the keyboard there), as if the display sent it there now; an open menu or drop-down list takes it.
void DeliverHeldKey(QWidget* window, class QKeyEvent& key);

// While set, the key filter lets Qt key events through untouched (keys re-sent to a control).
void SetSynthesizingKeys(bool on);
