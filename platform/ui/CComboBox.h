#pragma once
// Combo box: drop-down list or drop-down with an edit field. Items (text and item data) live in the
// control's own list under its lock, so a network thread may fill or select; the widget follows on
// the interface thread. The parent hears CBN_SELCHANGE when the user picks an item (not when code
// selects), CBN_DROPDOWN before the list opens, CBN_CLOSEUP, CBN_EDITCHANGE, CBN_SETFOCUS and
// CBN_KILLFOCUS.

#include "platform/ui/CItemListWnd.h"

#include <string>

constexpr int CB_ERR = -1;

class CComboBox : public CItemListWnd {
public:
    // --- any thread ---
    // Also InsertString, DeleteString, GetCount, item data, GetCurSel and the finds (CItemListWnd).
    int AddString(const std::string& text);  // sorted combos insert in order (case-insensitive)
    void ResetContent();
    int GetLBText(int index, std::string& text) const { return ItemText(index, text); }  // the length
    std::string GetLBText(int index) const { return ItemText(index); }
    int GetLBTextLen(int index) const
    {
        std::string text;
        return ItemText(index, text);
    }
    int SetCurSel(int index);  // -1 clears; returns CB_ERR for a bad index
    int SelectString(int startAfter, const std::string& prefix);  // the selected index or CB_ERR
    int SetDroppedWidth(int width);
    int GetDroppedWidth() const;
    // Height of the whole control with its list open (the template height); the closed field is
    // the font's height.
    void SetDropHeight(int height);
    int GetDropHeight() const;
    BOOL LimitText(int maxChars);
    // --- interface thread ---
    int GetSelectionFieldHeight() const;
    BOOL GetDroppedState() const;
    void ShowDropDown(BOOL show = TRUE);
    void GetDroppedControlRect(RECT* rect) const;
    BOOL SetEditSel(int start, int end);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;
    UINT CtlColorKind() const override { return CTLCOLOR_EDIT; }
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;

private:
    bool Sorted() const;
    bool HasEdit() const;
    void SelectionFromWidget(int index);

    int m_droppedWidth = 0;
    int m_dropHeight = 0;
    int m_limit = 0;
    bool m_syncing = false;
    friend class ComboWidget;
};
