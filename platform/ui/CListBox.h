#pragma once
// List box: texts with item data, single or multiple selection. Items live in the control's list
// under its lock (any thread may fill it); the parent hears LBN_SELCHANGE and LBN_DBLCLK when the
// user selects or double-clicks (LBS_NOTIFY).

#include "platform/ui/CItemListWnd.h"

#include <string>
#include <vector>

constexpr int LB_ERR = -1;

class CListBox : public CItemListWnd {
public:
    // --- any thread ---
    // Also InsertString, DeleteString, GetCount, item data, GetCurSel and the finds (CItemListWnd).
    int AddString(const std::string& text);  // sorted lists insert in order (case-insensitive)
    void ResetContent();
    int GetText(int index, std::string& text) const { return ItemText(index, text); }
    std::string GetText(int index) const { return ItemText(index); }
    int GetTextLen(int index) const
    {
        std::string text;
        return ItemText(index, text);
    }
    int SetCurSel(int index);
    int SetSel(int index, BOOL select = TRUE);  // multiple selection; -1 means all
    int GetSel(int index) const;
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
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
    bool Multi() const;
    void SelectionFromWidget();

    int m_topIndex = -1;  // pending scroll request
    bool m_syncing = false;
    int m_itemHeight = 0;
};
