#pragma once
// The option chain's five quote boxes of the underlying, left to right: last price (1001), net change
// (1002), last size (1004), bid-ask (1022) and sizes (1023). Each has a length in characters; an
// update notes how many characters its text exceeds that length by (up to a limit per box), and
// growing widens each such box by 6 pixels a character and moves the boxes to its right. Boxes never
// shrink until a reset.

#include "platform/core/WinTypes.h"

class COptionQuoteBoxes {
public:
    static constexpr int kCount = 5;
    static constexpr UINT kIds[kCount] = {1001, 1002, 1004, 1022, 1023};
    static constexpr int kInitialLength[kCount] = {8, 8, 4, 17, 7};
    static constexpr int kMaxExtra[kCount] = {5, 5, 5, 10, 10};
    static constexpr int kPixelsPerCharacter = 6;
    enum Box { Price = 0, Change = 1, Size = 2, BidAsk = 3, Sizes = 4 };

    // The rectangles at creation, which a reset restores.
    void SetOrigin(const RECT (&rects)[kCount]);
    void Reset();
    void Note(int box, int textLength);
    // Applies the noted extra lengths (boxes 1023, 1022, 1004, 1002, 1001 in turn); true when a
    // rectangle changed.
    bool Grow();

    RECT Rect(int box) const { return m_rects[box]; }
    int Length(int box) const { return m_lengths[box]; }

private:
    RECT m_origin[kCount] = {};
    RECT m_rects[kCount] = {};
    int m_lengths[kCount] = {8, 8, 4, 17, 7};
    int m_extra[kCount] = {};
};
