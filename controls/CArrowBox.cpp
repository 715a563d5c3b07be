/*
 * Holds one arrow number that the setters replace and the next paint reads, each change requesting
 * a redraw.
 */
#include "controls/CArrowBox.h"

#include "controls/DrawHelpers.h"

void CArrowBox::SetArrow(int n)
{
    m_nArrow = n;
    Redraw();
}

void CArrowBox::Clear()
{
    m_nArrow = 0;
    Redraw();
}

void CArrowBox::DrawContent(CDC* pDC)
{
    RECT client;
    GetClientRect(&client);
    DrawArrow(m_nArrow, pDC, &client);
}
