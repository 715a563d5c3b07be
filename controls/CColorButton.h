#pragma once
// An owner-drawn push button with its own font, a flat face colour, a bevelled frame drawn line by
// line, an embossed caption when disabled and a caption that shifts by one pixel when pressed.

#include "platform/ui/CButton.h"
#include "platform/ui/CFont.h"

#include <string>

class CDC;

namespace Corvantis {

class CColorButton : public CButton {
public:
    CColorButton();

    void SetButtonFont(int nPointSize, const std::string& face, BOOL bBold);
    // The face and caption colours; repaints.
    void SetColors(COLORREF face, COLORREF text);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // Frame styles: bit 4 black outline, bit 2 raised, bit 1 sunken.
    static void DrawFrame(CDC* dc, RECT r, int style);

    COLORREF m_crText;
    COLORREF m_crFace;
    CFont m_Font;
};

}  // namespace Corvantis
