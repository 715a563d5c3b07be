#pragma once
// Button: push (default, bitmap, owner-drawn), check box, radio button, group box. The check state
// may be set from any thread. A click tells the parent BN_CLICKED; automatic radio buttons clear
// the other buttons of their group (the controls from the previous WS_GROUP to the next).

#include "platform/ui/CWnd.h"

class CBitmap;
class CDC;

constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODA_DRAWENTIRE = 0x0001;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* dc = nullptr;  // the context to draw with
    RECT rcItem{};
    std::uintptr_t itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

class CButton : public CWnd {
public:
    void SetCheck(int check);  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE; any thread
    int GetCheck() const;
    UINT GetState() const;     // check state plus 0x0004 while pressed, 0x0008 with focus
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    // Interface thread: the image shown on a BS_BITMAP button (not owned).
    CBitmap* SetBitmap(CBitmap* bitmap);
    CBitmap* GetBitmap() const { return m_bitmap; }
    // Owner-drawn buttons (BS_OWNERDRAW) paint here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    // Presses the button as a click would (BN_CLICKED to the parent).
    void Click();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;
    void StyleChanged(DWORD before, DWORD after) override;
    UINT CtlColorKind() const override { return CTLCOLOR_BTN; }

private:
    void OnClicked();
    void ClearGroupRadios();
    int m_check = BST_UNCHECKED;
    CBitmap* m_bitmap = nullptr;
    friend class ButtonWidget;
};
