#pragma once
// The aggregated view of one side of the Level 2 book: one row per price bucket with the number of
// quotes of 100 shares or more, their size-weighted average price and their total size. Built from the
// rows of the same side's CLevel2List and kept up to date quote by quote by the book building.
//
// One lock guards the rows: the list's own (the row model's). At the row limit the worst bucket goes,
// never the best.

#include "windows/level2/CLevel2SideList.h"
#include "windows/level2/model/Level2Row.h"

#include <atomic>
#include <string>

class ISessionSettings;
class CLevel2List;
class ILevel2ListOwner;

class CLevel2PriceAggList : public CLevel2SideList {
public:
    static constexpr UINT kMenuBid = 344;
    static constexpr UINT kMenuAsk = 345;

    CLevel2PriceAggList(ISessionSettings* settings, int bidSide, int ignored);
    ~CLevel2PriceAggList() override;

    BOOL Attach(UINT id, CWnd* parent, int rowLimit = 100);

    // TRUE when the best price changed.
    BOOL SetReferencePrice(float price);
    float GetReferencePrice() const { return m_fRefPrice.load(); }
    void RebuildFromList(CLevel2List* list);
    void AddQuote(const LEVEL2_ROW& row);
    int RemoveQuote(const LEVEL2_ROW& row);
    int ChangeQuoteSize(int bucket, int change, float price);
    void RecolourLevels();
    // A new symbol: the list may be built again.
    void SetSymbol(const std::string& symbol);

    void RecalcColumnWidths(int unused = 0) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;
    void OnItemClick(void* pData, int nType) override;

    struct ROW_TEXTS {
        std::string count, price, size;
        COLORREF text = 0, back = 0;
    };
    bool RowTexts(int index, ROW_TEXTS& out);
    bool GetRow(int index, LEVEL2_AGG_ROW& out);

    std::atomic<BOOL> m_bEnabled{FALSE};
    std::atomic<BOOL> m_bValid{TRUE};
    int m_nCountCol = 0, m_nPriceCol = 1, m_nSizeCol = 2;
    // Follows the window's basis-point grouping with the book lists; the buckets themselves come from
    // the book list's rows, so the list does not read it.
    BOOL m_bGroupByBasisPoints = FALSE;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;

private:
    LEVEL2_AGG_ROW* FindBucketRow(int bucket, int* index);
    void InsertRow(const LEVEL2_AGG_ROW& record, COLORREF text, COLORREF back);
    void Texts(int index, const LEVEL2_AGG_ROW& row, ROW_TEXTS& out) const;

    std::string m_strSymbol;
    std::atomic<float> m_fRefPrice{0};
    bool m_bFirstRowClicked = false;
    std::string m_strSampleCount = "99", m_strSampleSize = "99999";
    SIZE m_szSample[3]{};
    bool m_bSamplesMeasured = false;
    ILevel2ListOwner* m_pOwner = nullptr;
};
