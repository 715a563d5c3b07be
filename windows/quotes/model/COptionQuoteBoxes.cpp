/*
 * Widens the quote boxes for texts longer than they were made for: Note records one box's
 * overflow, Grow applies and zeroes the recorded overflows, and Reset returns to the rectangles
 * given to SetOrigin.
 */
#include "windows/quotes/model/COptionQuoteBoxes.h"

#include <algorithm>

void COptionQuoteBoxes::SetOrigin(const RECT (&rects)[kCount])
{
    for (int i = 0; i < kCount; ++i)
        m_origin[i] = rects[i];
    Reset();
}

void COptionQuoteBoxes::Reset()
{
    for (int i = 0; i < kCount; ++i) {
        m_rects[i] = m_origin[i];
        m_lengths[i] = kInitialLength[i];
        m_extra[i] = 0;
    }
}

void COptionQuoteBoxes::Note(int box, int textLength)
{
    if (box < 0 || box >= kCount)
        return;
    // The overflow is taken from the grown length: 10 characters in box 0 note 2 at length 8, then
    // 0 once Grow has made it 10.
    m_extra[box] = std::clamp(textLength - m_lengths[box], 0, kMaxExtra[box]);
}

bool COptionQuoteBoxes::Grow()
{
    bool changed = false;
    for (int box = kCount - 1; box >= 0; --box) {
        const int n = m_extra[box];
        if (n <= 0)
            continue;
        const int pixels = kPixelsPerCharacter * n;
        m_lengths[box] += n;
        m_rects[box].right += pixels;
        for (int right = box + 1; right < kCount; ++right) {
            m_rects[right].left += pixels;
            m_rects[right].right += pixels;
        }
        changed = true;
    }
    for (int& e : m_extra)
        e = 0;
    return changed;
}
