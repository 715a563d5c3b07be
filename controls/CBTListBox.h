#pragma once
// A list of text rows in white on black, the selected row on blue, with the tab-separated fields of
// a row laid out in columns. Each row owns a copy of its text; the list frees the copies when rows
// are deleted and when the window is destroyed. It takes the place of a list box of its dialog.

#include "controls/CStandInList.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CDC;

class CBTListBox : public CStandInList {
public:
    CBTListBox();
    ~CBTListBox() override;

    // Takes over the list box 'id' of the dialog (its place, id and font).
    BOOL Attach(UINT id, CWnd* dialog);

    int AddString(const std::string& text);
    void GetItemText(int index, std::string& text) const;
    int DeleteString(int index);
    int GetCount() const override { return static_cast<int>(m_rows.size()); }
    // A row whose data is not a text this list made (shown blank), as a row added by other means.
    int AddForeignRow(const void* data);

    // Pixels per column from the font's average and widest character.
    static int ColumnUnit(int aveCharWidth, int maxCharWidth);
    // The pieces of a row text with the column each starts at.
    static std::vector<std::pair<int, std::string>> TabColumns(const std::string& text);
    // Owner-sort order of two rows (negative index first).
    static int CompareRows(int indexA, const std::string& a, int indexB, const std::string& b);

protected:
    void OnPaint() override;
    void OnDestroy() override;

private:
    void FreeAll();

    std::vector<const void*> m_rows;             // each row's item data
    std::unordered_set<const void*> m_rowTexts;  // the copies this list made
};
