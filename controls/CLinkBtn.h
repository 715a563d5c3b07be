#pragma once
// The link button of a tool window: shows the window's symbol link group (a bar in the group's
// colour above a chain, or LINK above a broken chain when not linked) and opens the link colour
// popup when clicked. Every hot-cell change of the popup reaches the owner window at once as
// LCN_SELCHANGE (6025, wParam the link index 0 to 11, lParam the button's id); the popup's end is
// told with LCN_CLOSE and LCN_ACCEPT or LCN_CANCEL (wParam a link colour). A cancelled popup puts the
// owner back on the group it had when the popup opened (a final LCN_SELCHANGE with that index).

#include "controls/model/LinkGroups.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"

class CLinkColor;

class CLinkBtn : public CButton {
public:
    CLinkBtn();
    ~CLinkBtn() override;

    void SetLinkIndex(int index);
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_crLink; }
    int GetLinkIndex() const { return m_nLinkIndex; }
    // The picture shown: bitmap resource 351 ... 375.
    UINT GetBitmapId() const { return m_nBitmapId; }
    // The open popup, or null (tests drive it).
    CLinkColor* GetPopup() const { return m_pPopup; }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The reflected click: opens the popup below the button.
    BOOL OnClicked();

protected:
    const CMessageMap* GetMessageMap() const override;
    int OnCreate() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    LRESULT OnLinkSelChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnLinkAccepted(WPARAM wParam, LPARAM lParam);
    LRESULT OnLinkCancelled(WPARAM wParam, LPARAM lParam);

private:
    friend class CLinkColor;
    void AdjustSize();
    void UpdateLinkIndex();
    void Notify(UINT message, WPARAM wParam);

    COLORREF m_crLink = LINK_NONE_COLOUR;
    int m_nLinkIndex = 0;
    UINT m_nBitmapId = 357;
    CBitmap m_Bitmap;
    CLinkColor* m_pPopup = nullptr;
    int m_nLastToldIndex = 0;  // the index the owner last heard through LCN_SELCHANGE
    bool m_bPressed = false;
};
