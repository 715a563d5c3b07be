#pragma once
// The clipped-text check: texts drawn wider than their box (a cell, a header section, a label, a
// button's caption), each with the window that drew it, the control and the text. Off unless a test
// switches it on, or the program runs with CP_CLIPPED_TEXT=1 in its environment (then each new one is
// also written to stderr as one "clipped text:" line). Interface thread.

#include <string>
#include <vector>

struct CLIPPED_TEXT {
    std::string window;   // the top-level window: "<template id> <caption>" ("282 Trader View")
    std::string control;  // the control: "<item id> <class>"
    std::string text;
    int needed = 0;       // pixels the text takes
    int available = 0;    // pixels its box gives
};

void SetClippedTextCheck(bool on);
bool ClippedTextCheckOn();
// Each distinct window, control and text once, in the order first seen.
std::vector<CLIPPED_TEXT> ClippedTexts();
void ClearClippedTexts();
