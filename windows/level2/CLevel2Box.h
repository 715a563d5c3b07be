#pragma once
// The Level 2 window's order box: a caption-less popup of three lines (description, price, shares)
// lying across the window's bottom, top or above it, its lines over the bid or the ask list. It only
// shows the order; the keyboard focus always goes back to the Level 2 window, whose keys change, send
// or drop the order. The box frees itself when its window goes (Close, or its owner's destruction);
// the owner only forgets its pointer then.

#include "controls/CTextBox.h"
#include "platform/ui/CDialog.h"

class CLevel2Dlg;

class CLevel2Box : public CDialog {
public:
    CLevel2Box(CLevel2Dlg* owner, int overBid);
    ~CLevel2Box() override;

    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Destroys the window; the box is freed once, by PostNcDestroy.
    void Close();
    void PositionBox();
    // Takes a hidden box up again for the next order, over the given side.
    void Reuse(int overBid);

    CTextBox m_DescBox{2, 3};
    CTextBox m_PriceBox{2, 3};
    CTextBox m_SharesBox{2, 3};
    CLevel2Dlg* m_pLevel2Dlg;
    int m_bOverBid;
    int m_bPriceLocked = 1;

    // The top edge of the box for the owner's rectangle, box height, position (0 bottom, 1 top,
    // 2 above) and caption; never negative.
    static int BoxTop(const RECT& owner, int height, int position, bool caption, int captionHeight);
    // The font height of the lines: the fixed font's height up to 21, else 21.
    static int LineHeight(bool fixedFont, int fontHeight);

private:
    void LayoutLines();
    void ApplyFonts();

    // The owner's font the lines were last given.
    bool m_bFontsApplied = false;
    LOGFONT m_AppliedFont{};
    int m_nAppliedHeight = 0;
};
