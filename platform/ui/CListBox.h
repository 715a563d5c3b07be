#pragma once
// List box: texts with item data, single or multiple selection. Items live in the control's list
// under its lock (any thread may fill it); the parent hears LBN_SELCHANGE and LBN_DBLCLK when the
// user selects or double-clicks (LBS_NOTIFY).

#include "platform/ui/CWnd.h"

#include <string>
#include <vector>

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
public:
    // --- any thread ---
    int AddString(const std::string& text);  // sorted lists insert in order (case-insensitive)
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetText(int index, std::string& text) const;
    std::string GetText(int index) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<std::uintptr_t>(data)); }
    void* GetItemDataPtr(int index) const;
    int SetCurSel(int index);
    int GetCurSel() const;
    int SetSel(int index, BOOL select = TRUE);  // multiple selection; -1 means all
    int GetSel(int index) const;
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    int FindString(int startAfter, const std::string& prefix) const;
    int FindStringExact(int startAfter, const std::string& text) const;
    int SelectString(int startAfter, const std::string& prefix);
    int SetTopIndex(int index);
    // --- interface thread ---
    int GetTopIndex() const;
    int GetItemHeight(int index = 0) const;
    int SetItemHeight(int index, UINT height);
    int GetItemRect(int index, RECT* rect) const;
    int ItemFromPoint(POINT p, BOOL& outside) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;
    UINT CtlColorKind() const override { return CTLCOLOR_LISTBOX; }

private:
    struct Item {
        std::string text;
        std::uintptr_t data = 0;
        bool selected = false;
    };
    bool Multi() const;
    int InsertLocked(int index, const std::string& text);
    void SelectionFromWidget();

    std::vector<Item> m_items;
    int m_curSel = -1;
    int m_topIndex = -1;  // pending scroll request
    unsigned m_version = 1;
    unsigned m_shownVersion = 0;
    bool m_syncing = false;
    int m_itemHeight = 0;
};
