#pragma once
// A list of texts each carrying a colour shown as a swatch left of its text (chart overlays, market
// maker colours). It draws itself in the place of a list box of its dialog.

#include "controls/CStandInList.h"

#include <string>
#include <vector>

class CColorListBox : public CStandInList {
public:
    CColorListBox();

    // Takes over the list box 'id' of the dialog; the list starts empty with item 0 selected.
    BOOL Attach(UINT id, CWnd* dialog);

    int AddStringWithData(const std::string& text, DWORD color);
    DWORD GetCurSelData() const;
    int SetCurSelData(DWORD color);
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    void EnableItem(int index, BOOL enable);
    // The entry's text and colour ("" and 0 for no entry); DeleteString gives the count left or -1.
    std::string GetText(int index) const;
    DWORD GetItemData(int index) const;
    int DeleteString(int index);

protected:
    void OnPaint() override;

private:
    struct Item {
        std::string text;
        DWORD color = 0;
        bool enabled = true;
    };
    std::vector<Item> m_items;
    BOOL m_bContentReset = FALSE;
};
