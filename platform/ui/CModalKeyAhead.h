#pragma once
// Keys typed around a box, at any pace. The toolkit reads the display's keys in batches and hands them to
// the program later; a key it hands on while a box blocks the window the key was typed into is dropped
// before any filter of ours sees it (the Enter meant for the box was lost), and so is a key sent to a
// window that has gone (the keys after the Enter that closed the box). So the keys are read off the
// display connection first: a key typed while the key before it has not reached the program yet, or into
// a window a box holding the keyboard blocks, or into a window that has gone (or is hidden), is taken
// here, with every key after it, and each is handed to the key road once the one before it has acted (the
// box has taken it, or closed and its opener has gone on): at the window it was typed into, as if the box
// had come and gone at once (DeliverHeldKey). A key whose window has gone goes to the window that one
// belonged to, else to the active one; with none, it is refused with a beep. Each key waits only for the
// one before it, and, while a box holding the keyboard has just come up, for the display to give the box
// the keyboard (a window manager maps and activates it in its own time), within the road's clock. As the
// box leaves, the window under it takes the display's keyboard first (BoxLeaving), so that the keys typed
// next reach it rather than a window the manager chooses. Installed once with the key routing; without
// X11 it does nothing.

class QKeyEvent;
class QWidget;

class CModalKeyAhead {
public:
    static void Install();
    // The key router tells of every key event the toolkit hands to the program (at its first receiver):
    // the key typed before the ones held here has reached it.
    static void Seen(const QKeyEvent& key);
    // A modal loop starts (possibly inside the handler of a key handed on from here): the keys held go on
    // reaching the road inside it.
    static void LoopStarted();
    // A window of the program was activated by the display: a box holding the keyboard has it now, and
    // the keys held for it go on.
    static void Activated(QWidget* window);
    // A box holding the keyboard is about to leave the display (closed, or its loop over): `under`, the
    // window it stood over, takes the display's keyboard first, when the box has it.
    static void BoxLeaving(QWidget* box, QWidget* under);
    // The window of ours that held the display's input focus when `key` was typed (the display delivered
    // the key there), or null when it is not known (no display, a key handed on inside the program, the
    // display's focus on no window of ours).
    static QWidget* TypedInto(const QKeyEvent& key);
};
