#pragma once
// A list of texts each carrying a colour shown as a swatch left of its text (chart overlays, market
// maker colours). It draws itself in the place of a list box of its dialog.

#include "platform/ui/CFont.h"
#include "platform/ui/CWnd.h"

#include <string>
#include <vector>

class CColorListBox : public CWnd {
public:
    CColorListBox();

    // Takes over the list box 'id' of the dialog; the list starts empty with item 0 selected.
    BOOL Attach(UINT id, CWnd* dialog);

    int AddStringWithData(const std::string& text, DWORD color);
    DWORD GetCurSelData() const;
    int SetCurSelData(DWORD color);
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int index);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetItemHeight() const { return m_nItemHeight; }
    void EnableItem(int index, BOOL enable);
    // The entry's text and colour ("" and 0 for no entry); DeleteString gives the count left or -1.
    std::string GetText(int index) const;
    DWORD GetItemData(int index) const;
    int DeleteString(int index);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    struct Item {
        std::string text;
        DWORD color = 0;
        bool enabled = true;
    };
    std::vector<Item> m_items;
    int m_nCurSel = -1;
    int m_nItemHeight = 18;
    BOOL m_bContentReset = FALSE;
    CFont m_Font;
};
