#pragma once
// The clipped-text check: texts drawn wider than their box (a cell, a header section, a label, a
// button's caption) or higher than its rows, each with the window that drew it, the control and the text.
// Off unless a test switches it on, or the program runs with CP_CLIPPED_TEXT=1 in its environment (then
// each new one is also written to stderr as one "clipped text:" line, and every window shown is walked
// now and then for what TextFitFaults finds, each fault written once the same way). Interface thread.

#include "platform/core/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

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

// One text a control of a window shows, measured in the control's own font and placed as the control
// places it: what a window-wide check compares with the room the control gives it.
struct SHOWN_TEXT {
    std::string control;    // "<item id> <class>"
    std::string text;
    std::string face;       // the family the font really resolved to
    RECT box{};             // the room for the text, in the window's client coordinates
    int width = 0;          // the text's advance
    int inkLeft = 0;        // where its letters go as the control draws them, same coordinates
    int inkRight = 0;       // (one past the last column; cut to the box)
    int inkTop = 0;
    int inkBottom = 0;
    int space = 0;          // the advance of a blank in its font (0 where not known)
    bool rightAligned = false;  // set against what follows it (a caption to its value: "Ver. 4.2.0")
    bool elided = false;    // the control draws an elision mark where the text does not fit
    bool greyed = false;    // the control is disabled
    int contrast = 0;       // how far its ink stands out from the colour behind it (0..765; -1 out of sight)
    std::string coveredBy;  // a sibling control shown over part of the text, if any
    bool hidden = false;    // wholly under another control (a title that control replaces)
};

// Every text the window's controls show: labels, buttons, check boxes and radios, group titles, tab
// captions, list and grid column titles. For each list or grid column whose title `widest` knows, that
// value too, as a cell of the column would show it. Interface thread; the window should be visible.
std::vector<SHOWN_TEXT> ShownTexts(const CWnd& window,
                                   const std::function<std::string(const std::string& title)>& widest = {});

// Capitals and digits at least this high (a 9-pixel font's): a font fitted down below fits but cannot be read.
constexpr int kLeastLetterHeight = 6;

// What is wrong with texts a window shows, one line each ("<control> | \"<text>\" | <what>"): wider or
// higher than their room, under another control, not standing out from their background, drawn in a face
// the program does not map, fitted down to letters too small to read, and, where `neighbours` (a window
// that places its controls itself), texts on one line that run into each other.
std::vector<std::string> TextFitFaults(const std::vector<SHOWN_TEXT>& texts, bool neighbours = true);
