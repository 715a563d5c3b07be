#pragma once
// A report list whose rows stay on the list's background colour with black text, or on a colour of
// their own that a derived list gives through GetRowColor.

#include "platform/ui/CListCtrl.h"

class CColorisableListCtrl : public CListCtrl {
public:
    // FALSE with the list's background in *pColor: the row has no colour of its own.
    virtual BOOL GetRowColor(int nItem, COLORREF* pColor);

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnCustomDraw(NMHDR* header, LRESULT* result);
};
