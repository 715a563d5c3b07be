#pragma once
// What the executions, order history and positions windows share: colours from the session's scheme,
// the grey column header boxes above their list, the stored rectangle at open and at close, and the
// full work-area height toggle (command 625).

#include <cstdint>
#include <memory>
#include <span>

#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"

class CTextBox;

class CBlotterDlg : public CBaseDlg {
public:
    // Stretches the window over the work area's height and back to the rectangle it had.
    void ToggleFullHeight();

protected:
    using CBaseDlg::CBaseDlg;

    // The scheme's colour of the item; 0 without a session or when the scheme has none.
    COLORREF SchemeColor(int32_t item) const;
    // A column header: Arial 14, black on the given face colour.
    void InitHeader(CTextBox& box, UINT id, const char* text, COLORREF face);
    // Header boxes from x = 7 along the list's column widths (the last one 'lastTrim' narrower), in a new
    // bold Arial font of the given height. No box runs past 'right' (the list's right edge): at a narrow
    // width the columns' least widths add up to more than the list, and the window's edge would cut it.
    void PlaceHeaders(std::span<const std::unique_ptr<CTextBox>> headers, const int* widths, int lastTrim, int top,
                      int height, int right, CFont& font, int fontHeight);
    // Moves to the stored rectangle when there is one, then lays out the client area.
    void PlaceAtStoredRect();

    // Keeps the window's rectangle in its settings.
    void OnDestroy() override;
};
