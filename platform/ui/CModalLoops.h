#pragma once
// The modal loops running now: choosers, message boxes, popup menus and modal dialogs, each inside a
// handler of its owner. A window must not be destroyed under such a loop (the handler goes on with it
// once the loop returns), so the program's teardown ends them first and comes back once they have
// returned. Interface thread only.

#include <functional>

class CWnd;

class CModalLoops {
public:
    // Loops running now; `except` is a dialog whose own loop is the caller's (the main window runs as one).
    static int Count(const CWnd* except = nullptr);
    // Makes every loop but `except`'s return, innermost first, as cancelled. They return once the
    // handler that called this has returned.
    static void EndAll(const CWnd* except = nullptr);

    // Registers one running loop for its lifetime; `end` makes the loop return (as Cancel). `dialog` is
    // the dialog whose own loop it is, if any.
    class Scope {
    public:
        explicit Scope(std::function<void()> end, const CWnd* dialog = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int m_id;
    };
};
