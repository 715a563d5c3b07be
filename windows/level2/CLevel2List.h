#pragma once
// One side of a symbol's book: the bid list or the ask list of the Level 2 window (and, with the
// book-window flag, of the ECN book and the NYSE open book). Each row is one market maker's or book
// order's quote, or one of the trader's own open orders. Rows are grouped into price levels and
// coloured by level at the recount, which runs in the list's repaint before the rows are painted.
//
// Threads: rows change from the network thread (the owner's message handling) and the interface
// thread, always through the list's lock; drawing and the recount run on the interface thread inside
// the repaint under that lock.

#include "windows/level2/CLevel2SideList.h"
#include "protocol/OrderRecords.h"
#include "session/SessionFacets.h"
#include "settings/CColorMap.h"
#include "windows/level2/ILevel2ListOwner.h"
#include "windows/level2/model/Level2Recount.h"
#include "windows/level2/model/Level2Row.h"

#include <atomic>
#include <memory>
#include <string>


class CLevel2List : public CLevel2SideList {
public:
    static constexpr UINT kMenuBook = 238;

    // Given its window's facets: settings, and for its menu commands the log, orders, windows and market data.
    CLevel2List(const SESSION_FACETS& session, int bidSide, int bookWindow);
    ~CLevel2List() override;

    // Set-up on the owner's control: scroll bar, sorted, row limit, direction, single selection.
    BOOL Attach(UINT id, CWnd* parent, int rowLimit = 100);

    // ---- rows (any thread) ----
    // A new market row with its own copy of the entry; -1 when it was not kept (freed here).
    int AddBookRow(const CMsgLevel2& entry, int height, bool selected, bool hidden, LEVEL2_ROW* added = nullptr);
    int FindRowByMMIDAndPrice(std::string_view mmid, float price);
    int FindRowByMMID(std::string_view mmid);
    int FindPriceRow(float price);
    int FindRowByKey(uint32_t key);
    BOOL HasRowInBucket(int bucket);
    // The row's entry, copied under the lock; false for no row.
    bool GetRow(int index, LEVEL2_ROW& out);
    // The list's lock, for a caller that walks several rows as one (the smart sweep, the send log).
    CCriticalSection& LockRows() const { return m_Items.Lock(); }
    // The row itself, for a caller that holds the list's lock (null for no row).
    const LEVEL2_ROW* PeekRow(int index) const { return RowAt(index); }
    // Changes the side size of a row's entry and marks it for repaint.
    void SetRowSize(int index, int32_t size);
    void DeleteRow(int index);
    BOOL MarkRow(std::string_view mmid, float price);
    void RemoveBookRows();
    void AddOwnOrderRow(const CMsgOrder* order, const std::string& symbol);
    void RemoveOwnOrderRow(int32_t orderId);
    void RemoveOwnOrderRows();
    int FindOwnOrderRow(int32_t orderId);
    void MarkAllRowsDirty();
    // The owner's level-pass request, carried out by the next repaint.
    void RequestRecount(int markMode, int otherLineState);
    void ClearLineState();

    void LoadColors();
    void SetReferencePrice(float price) { m_fRefPrice.store(price); }
    // The bucket a side price falls in with the list's grouping now (the recount files rows the same way).
    int BucketOf(float price) const;
    bool GetRowColours(int index, COLORREF colours[4]);
    void SetRowColours(int index, const COLORREF colours[4]);
    float GetTopPrice();
    int GetRowHeight() const { return m_nItemHeight; }

    // ---- CQuickList ----
    void RecalcColumnWidths(int unused = 0) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;
    int CompareForResort(void* pA, void* pB) override;
    void OnItemClick(void* pData, int nType) override;
    BOOL IsResortNeeded() override;
    BOOL RefreshAfterScroll(int top, int markMode, int otherLineState) override;

    // The texts a row shows (tests read the rows back through them).
    struct ROW_TEXTS {
        std::string mmid, price, size;
        COLORREF text = 0, back = 0;
    };
    bool RowTexts(int index, ROW_TEXTS& out);
    bool IsBidSide() const { return m_bBidSide != 0; }
    ILevel2ListOwner* Owner() const { return m_pOwner; }

    // ---- clicks, menus and their commands (interface thread) ----
    static constexpr UINT kMenuBid = 344;
    static constexpr UINT kMenuAsk = 345;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnCancelOrder();
    void OnUpdateOrder();
    void OnRemoveQuote();
    void OnRefreshSymbol();
    void OnChangeColumns();
    const CMsgOrder& GetSelOrder() const { return m_SelOrder; }
    BOOL m_bClickedRowSelected = FALSE;

    // Members the owners read and set.
    std::atomic<int> m_nPositionLineState{0};
    std::atomic<uint64_t> m_nDroppedSerial{0};
    int m_nLayout = 0;
    std::atomic<BOOL> m_bDrawEnabled{FALSE};
    int m_nMMIDCol = 0, m_nPriceCol = 1, m_nSizeCol = 2;
    BOOL m_bGroupByBasisPoints = FALSE;
    int m_nSizeDivisor = 100;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void ResetSelOrder();
    CMsgOrder m_SelOrder;
    // A double click's row, opened after the list's lock is left.
    std::unique_ptr<LEVEL2_ROW> m_pPendingOpen;
    bool m_bPendingOwn = false;

    struct COLOURS {
        LEVEL2_RECOUNT_COLOURS recount;
        COLORREF indication = 0;
        COLORREF quote[6] = {};   // 40 .. 45
        COLORREF nylrpText = 0, nylrpBk = 0;
    };
    LEVEL2_ROW* RowAt(int index) const;
    void Texts(const LEVEL2_ROW& row, ROW_TEXTS& out) const;
    void RowColours(const CQuickItem& item, const LEVEL2_ROW& row, COLORREF& text, COLORREF& back) const;

    SESSION_FACETS m_facets;
    int m_bBookWindow;
    ILevel2ListOwner* m_pOwner = nullptr;
    std::atomic<float> m_fRefPrice{0};   // set by the network thread, read by the repaint
    int m_nLineMode = 0;
    COLOURS m_Colours;
    std::string m_strSampleMMID = "ABCM";
    std::string m_strSampleSize = "9999", m_strSampleSizeWide = "999900";
    SIZE m_szSample[3]{};
    bool m_bSamplesMeasured = false;
    static std::atomic<uint64_t> s_nextSerial;
};
