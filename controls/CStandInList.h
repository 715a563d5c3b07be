#pragma once
// What the controls drawn in the place of a dialog's list box or combo box share: the dialog's box they
// replace, their font ("MS Sans Serif" 8 points unless the box had one), rows of one height and the
// current row; as a list, a click on a row makes it current and tells the parent LBN_SELCHANGE.

#include "platform/ui/CFont.h"
#include "platform/ui/CWnd.h"

class CStandInList : public CWnd {
public:
    virtual int GetCount() const = 0;
    int GetCurSel() const { return m_nCurSel; }
    // The row becomes current (none, -1, for an index out of range) and the control repaints.
    int SetCurSel(int index);
    int GetItemHeight() const { return m_nItemHeight; }

protected:
    explicit CStandInList(int itemHeight);

    // Hides the dialog's item 'id' and gives its rectangle in the dialog's client coordinates (and its font
    // when `takeFont` and it has one); null when the dialog has no such item.
    CWnd* HideDialogItem(UINT id, CWnd* dialog, RECT& rect, bool takeFont);
    // Hides the dialog's item 'id' and makes this control with its id in its place (a visible child with
    // `style` added); FALSE when the dialog has no such item or the window cannot be made.
    BOOL ReplaceDialogItem(UINT id, CWnd* dialog, DWORD style, bool takeFont);
    void OnLButtonDown(UINT flags, POINT point) override;

    int m_nCurSel = -1;
    int m_nItemHeight;
    CFont m_Font;
};
