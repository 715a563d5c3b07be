#pragma once
// Answers "have you handled everything up to now?" for the desktop tests, which otherwise could only wait
// for a quiet period after each step. With CP_SETTLE_ANSWERS set, the program makes an unmapped window of
// its own on the display, marked with the property _CP_SETTLE_ANSWERS (its process id). A client message
// _CP_SETTLE_QUESTION to that window (its first number a question's serial) reaches the program after every
// input the display sent it before: the program writes the serial to the window's property _CP_SETTLED once
// that input, the work it posted in turn and the repaints it asked for have run (a turn of the event loop
// in which nothing else was delivered). Without the variable, or without X11, Install does nothing and the
// program pays nothing.

class CSettleAnswer {
public:
    // Once, after the Qt application exists.
    static void Install();
};
