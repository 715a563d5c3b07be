/*
 * Colours list rows through custom draw, where each stage must request the next: the list stage
 * asks for item notifications, the item stage sets black text and asks for subitem ones, and the
 * subitem stage sets the background.
 */
#include "controls/CColorisableListCtrl.h"

BOOL CColorisableListCtrl::GetRowColor(int, COLORREF* pColor)
{
    *pColor = GetBkColor();
    return FALSE;
}

const CMessageMap* CColorisableListCtrl::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CListCtrl::GetMessageMap()).OnNotifyReflect(NM_CUSTOMDRAW, &CColorisableListCtrl::OnCustomDraw);
    return &map;
}

void CColorisableListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        draw->clrText = 0;
        *result = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        COLORREF colour = GetBkColor();
        // The result can be ignored because colour already holds the list's background if an
        // override leaves it unset.
        GetRowColor(static_cast<int>(draw->nmcd.dwItemSpec), &colour);
        draw->clrTextBk = colour;
        *result = CDRF_DODEFAULT;
        return;
    }
    default:
        *result = CDRF_DODEFAULT;
        return;
    }
}
