#pragma once
// The time and sales list: a virtual report list that holds no rows. For each painted row it asks its
// parent for the row (message 3055: wParam the custom-draw record, lParam the row buffer; the parent
// answers 1, or -1 when there is no row), picks each cell's text by the column heading and its colours
// by the row's print class, and draws the cell itself. It keeps the list font and the nine colour pairs.
// Interface thread only.

#include <memory>
#include <string>

#include "marketdata/ChartRecords.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CListCtrl.h"
#include "windows/quotes/model/TosColorTable.h"

constexpr UINT WM_TOS_GET_ROW = WM_USER + 2031;   // 3055

class xCListCtrl : public CListCtrl {
public:
    xCListCtrl();
    ~xCListCtrl() override;

    void SetListFont(const LOGFONT* font);
    CFont* GetListFont() const { return m_font.get(); }
    std::string GetColorString() const { return m_colors.GetColorString(); }
    void ApplyColorString(const std::string& text) { m_colors.ApplyColorString(text); }
    void GetRowColors(uint8_t code, COLORREF& text, COLORREF& back) const { m_colors.GetRowColors(code, text, back); }
    TosColorTable& Colors() { return m_colors; }

    // The cell's text for a heading of the row in the buffer (after the item stage prepared it).
    std::string CellText(const std::string& heading) const;
    // Fills the cell texts from a row.
    void PrepareRow(const CLabelItem& row);

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnCustomDraw(NMHDR* header, LRESULT* result);

private:
    void DrawCell(const std::string& text, COLORREF back, COLORREF fore, RECT rect, CDC* dc);

    std::unique_ptr<CFont> m_font;
    CLabelItem m_row;
    std::string m_price, m_size, m_bid, m_ask, m_sizes, m_exchange;
    TosColorTable m_colors;
};
