#pragma once
// The compact prints list of the Level 2 window, the ECN book window and the Prints window: one print a
// row, in price, size and a third column (the reporting market maker or exchange, or the trade's minute
// and second). The list only draws; its owner decides which prints become rows, where they go, how many
// are kept and each row's colours. Each row owns a heap copy of its 72-byte trade record.

#include "controls/CQuickList.h"
#include "windows/common/ITradeListOwner.h"
#include "windows/common/model/TradeListLayout.h"

#include <string>

class ISessionSettings;
struct CMsgTrade;

class CTradeList : public CQuickList {
public:
    static constexpr UINT kMenuPrints = 416;
    static constexpr UINT kCmdChangePrintsColumns = 33280;

    explicit CTradeList(ISessionSettings* settings);
    ~CTradeList() override;

    // Sets the show-exchange flag (selectExchange) or the show-time flag; the caller recalculates.
    void ShowColumn(BOOL value, bool selectExchange);
    void SetProportionSet(int set) { m_nProportionSet = set; }
    BOOL IsExchangeShown() const { return m_bShowExchange; }
    BOOL IsTimeShown() const { return m_bShowTime; }
    // Display positions of the price, size and third columns (a permutation of 0, 1, 2; anything
    // else is ignored); the caller recalculates and redraws.
    void SetColumnPositions(int price, int size, int third);
    TRADE_COLUMN_POSITIONS ColumnPositions() const { return m_Positions; }
    // Where the texts of a row start for a row rectangle at x = left, as drawn.
    TRADE_TEXT_X TextPositions(int left, int priceTextWidth, int sizeTextWidth, int thirdTextWidth) const;

    // Any thread: a row with its own copy of the print at the head (the owner's order).
    int AddTrade(const CMsgTrade& trade, COLORREF text, COLORREF back, int height, BOOL live);

    void RecalcColumnWidths(int unused = 0) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;

    void OnChangePrintsColumns();
    TRADE_COLUMN_WIDTHS Widths() const { return {m_pColWidths[0], m_pColWidths[1], m_pColWidths[2]}; }
    int SizeReferenceWidth() const { return m_nSizeRefWidth; }
    // The texts of a row as drawn (tests read rows back through them).
    void RowTexts(const CMsgTrade& trade, std::string& price, std::string& size, std::string& third) const;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    ITradeListOwner* Owner() const;

    ISessionSettings* m_pSessionSettings;
    std::string m_strColText[3];
    BOOL m_bShowExchange = TRUE;
    BOOL m_bShowTime = FALSE;
    int m_nProportionSet = 0;
    TRADE_COLUMN_POSITIONS m_Positions;
    std::string m_strSizeRef = "9999";
    std::string m_strSizeRefWide = "999900";
    int m_nSizeRefWidth = 0;
    int m_nSizeRefHeight = 0;
    bool m_bMeasured = false;
    ITradeListOwner* m_pOwner = nullptr;
};
