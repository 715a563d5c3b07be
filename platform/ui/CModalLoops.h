#pragma once
// The modal loops running now: choosers, message boxes, popup menus and modal dialogs, each inside a
// handler of its owner. A window must not be destroyed under such a loop (the handler goes on with it
// once the loop returns), so the program's teardown ends them first and comes back once they have
// returned. Interface thread only.
// A loop's modal window holds the keyboard while the loop runs (see HoldKeysFor): whatever key the
// display still sends to a window under it reaches the modal window instead, and the hold ends with the
// loop however it ends (an answer, code ending it, an exception leaving it), the one below taking over.

#include <functional>

class CWnd;
class QWidget;

class CModalLoops {
public:
    // Loops running now; `except` is a dialog whose own loop is the caller's (the main window runs as one).
    static int Count(const CWnd* except = nullptr);
    // Makes every loop but `except`'s return, innermost first, as cancelled. They return once the
    // handler that called this has returned.
    static void EndAll(const CWnd* except = nullptr);

    // Registers one running loop for its lifetime; `end` makes the loop return (as Cancel). `dialog` is
    // the dialog whose own loop it is, if any. `window` is the modal window the loop runs for, which
    // holds the keyboard meanwhile: none for a popup menu (it takes its keys itself) or for a loop
    // with nothing under it (the main window's).
    class Scope {
    public:
        explicit Scope(std::function<void()> end, const CWnd* dialog = nullptr, QWidget* window = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int m_id;
        int m_keyHold = 0;
    };
};
