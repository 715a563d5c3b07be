#pragma once
// A small table on the fast list: a header band with one caption per column and, for each row, one
// cell per column whose text comes from the row's typed value pointers (integers, prices, text,
// times of day), with optional per-cell colours and grid lines. Column widths follow the list width
// by ratio; the font can be sized so that "Symbol" fits a share of the owning window. A caption too
// wide for its column at that font is drawn in a smaller one. The lists built on it supply
// DeleteItemData and, where they sort, CompareItems.

#include "controls/CFastList.h"
#include "platform/ui/CFont.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CCVListCtrl : public CFastList {
public:
    struct FontSpec {
        float heightRatio = 0;
        const char* face = nullptr;
        int quality = 0, weight = 0, italic = 0, underline = 0, strikeOut = 0;
    };

    CCVListCtrl();
    ~CCVListCtrl() override;

    void SetFontSpec(const char* face, float ratio, int quality, int weight);
    void SetAltFontSpec(const char* face, float ratio, int quality, int weight, int italic, int underline,
                        int strikeOut);
    void SetHeaderTextColor(COLORREF c) { m_crHeaderText = c; }
    void SetHeaderBkColor(COLORREF c) { m_crHeaderBack = c; }
    void SetBkColor(COLORREF c)
    {
        m_crBkColor = c;
        m_crBackground = c;
    }
    void SetHorzGridLines(BOOL b) { m_bHorzGridLines = b; }
    void SetVertGridLines(BOOL b) { m_bVertGridLines = b; }
    void SetMinAutoSizeWidth(int w) { m_nMinAutoSizeWidth = w; }
    void SetAutoSizeColumns(BOOL b) { m_bAutoSizeColumns = b; }

    void SetFontHeight(int h);
    int FitFontToWidth(int n, const std::string& strText);
    void PlaceAndFit(int nRefWidth, int nRefHeight, int x, int y, int cx, int cy, float fRatio, BOOL bBelowLabel);
    void PlaceAndFitEx(int nRefWidth, int nRefHeight, int x, int y, int cx, int cy, float fRatio, BOOL bBelowLabel,
                       BOOL bFixedHeight, int nHeight);

    void RecalcColumnWidths(int unused) override;
    void DrawHeader(CDC* pDC, RECT* pRect) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

    // The text a cell of the given type shows for its value pointer.
    static std::string CellText(int nType, const void* value, int nDecimals);
    // Widths from a list width: the larger of the minimum and width x ratio, truncated.
    static void ColumnWidthsForWidth(CCVList<CCVColInfo>& columns, int width);

    CFont m_Font;
    CFont m_HeaderFont;
    int m_nRowHeight = 20;
    int m_nHeaderBandHeight = 20;
    int m_nItemHeight = 20;
    int m_nTallItemHeight = 30;
    FontSpec m_AltFontSpec;
    FontSpec m_FontSpec;
    COLORREF m_crHeaderText = 0;
    COLORREF m_crHeaderBack = 0xc0c0c0;
    COLORREF m_crBkColor = 0xffffff;
    BOOL m_bHorzGridLines = FALSE;
    BOOL m_bVertGridLines = FALSE;
    int m_nMinAutoSizeWidth = 0;
    BOOL m_bAutoSizeColumns = FALSE;
    LOGFONT m_LogFont{};

private:
    // Which captions need a font smaller than the header's to fit their columns, for the columns' present
    // widths and captions and the header font (measured again only when one of them changed).
    void FitHeaderCaptions(CDC* pDC);
    struct HeaderFit {
        std::vector<std::pair<int, std::string>> columns;  // room and caption
        LOGFONT shape{};
        bool measured = false;
        std::vector<int> heights;   // per column: 0 for the header font, else the smaller height
        std::map<int, CFont> fonts;  // by height
    } m_headerFit;
};
