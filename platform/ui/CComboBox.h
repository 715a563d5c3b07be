#pragma once
// Combo box: drop-down list or drop-down with an edit field. Items (text and item data) live in the
// control's own list under its lock, so a network thread may fill or select; the widget follows on
// the interface thread. The parent hears CBN_SELCHANGE when the user picks an item (not when code
// selects), CBN_DROPDOWN before the list opens, CBN_CLOSEUP, CBN_EDITCHANGE, CBN_SETFOCUS and
// CBN_KILLFOCUS.

#include "platform/ui/CWnd.h"

#include <string>
#include <vector>

constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
public:
    // --- any thread ---
    int AddString(const std::string& text);  // sorted combos insert in order (case-insensitive)
    int InsertString(int index, const std::string& text);  // -1 appends
    int DeleteString(int index);             // the remaining count, CB_ERR for a bad index
    void ResetContent();
    int GetCount() const;
    int GetLBText(int index, std::string& text) const;  // the length, CB_ERR for a bad index
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;     // CB_ERR (as unsigned) for a bad index
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<std::uintptr_t>(data)); }
    void* GetItemDataPtr(int index) const;
    int SetCurSel(int index);                // -1 clears; returns CB_ERR for a bad index
    int GetCurSel() const;
    // First item after 'startAfter' (-1: from the top) whose text begins with / equals the text, not
    // minding case; the search wraps around. CB_ERR when none.
    int FindString(int startAfter, const std::string& prefix) const;
    int FindStringExact(int startAfter, const std::string& text) const;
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
    struct Item {
        std::string text;
        std::uintptr_t data = 0;
    };
    int InsertLocked(int index, const std::string& text);
    bool Sorted() const;
    bool HasEdit() const;
    void SelectionFromWidget(int index);

    std::vector<Item> m_items;
    int m_curSel = -1;
    int m_droppedWidth = 0;
    int m_dropHeight = 0;
    int m_limit = 0;
    unsigned m_version = 1;
    unsigned m_shownVersion = 0;
    bool m_syncing = false;
    friend class ComboWidget;
};
