#pragma once
// A drop-down list whose entries carry check boxes. Each entry has a check state, an enabled flag and
// a text colour; disabled entries are grey and cannot be checked. The control's text is the checked
// entries' texts joined with the list separator (", "). A click or Space in the open list tells the
// parent CBN_SELCHANGE with that entry current and leaves the list open; the parent toggles the
// check (Space toggles it itself). It draws itself in the place of a combo box of its dialog.

#include "controls/CStandInList.h"

#include <string>
#include <vector>

class CDC;
class CChkComboList;

class CChkComboBox : public CStandInList {
public:
    CChkComboBox();
    ~CChkComboBox() override;

    BOOL Attach(UINT id, CWnd* dialog);

    int AddString(const std::string& text);
    int GetCount() const override { return static_cast<int>(m_entries.size()); }
    int SetCheck(int index, int check);
    int GetCheck(int index) const;
    BOOL IsItemEnabled(int index) const;
    void SetItemEnabled(int index, BOOL enabled);
    int FindStringExact(const std::string& text) const;
    void SetItemColor(int index, COLORREF colour);
    COLORREF GetItemColor(int index) const;
    std::string GetLBText(int index) const;

    // The checked entries' texts joined (the control's window text).
    const std::string& GetCheckedText();
    // A text request with a buffer: copies at most size - 1 characters and a terminator and returns
    // the full length; without a buffer returns 0.
    int GetCheckedText(char* buffer, int size);

    // The open list (null when closed).
    void ShowDropDown(BOOL show);
    CChkComboList* GetDroppedList() const { return m_pList; }
    // From the open list: a click on an entry, or Space (which toggles an enabled entry's check).
    void ListClicked(int index);
    void ListSpace(int index);

    static std::string ListSeparator();
    void DrawEntry(CDC* dc, int index, const RECT& r, bool selected);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    friend class CChkComboList;
    struct Entry {
        std::string text;
        std::uintptr_t data = 0;  // check state
        int enabled = 1;
        std::string colour;       // the text colour as "%ld"
    };
    void RecalcText();

    std::vector<Entry> m_entries;
    std::string m_strText;
    int m_bTextValid = 0;
    CChkComboList* m_pList = nullptr;
};
