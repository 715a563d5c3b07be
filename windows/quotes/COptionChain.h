#pragma once
// The option chain window (window type 474): every option the data server lists for one underlying,
// one grid row per series (root, expiry, strike) with the call's quote left of the "Series" column and
// the put's right of it, and the underlying's quote in five boxes above the grid. The chain is asked
// for with a type-132 request and built from the type-133 reply; the rows are ordered by month, by
// strike or by symbol. A click links an option, a double-click opens an order entry for it.
//
// Settings record fields used here:
// | field                               | meaning                                                  |
// |-------------------------------------|----------------------------------------------------------|
// | windowRect                          | applied at start when its left edge is not 0             |
// | symbol                              | the underlying                                           |
// | changeColors / hasBats / hasArca    | order by month / by symbol / by strike (1 = chosen)      |
// | symbolList                          | the range: "Up", "Down"                                  |
// | columnSettings                      | six ";"-ended tokens: column layout, hide header, lines, |
// |                                     | narrow rows, refresh on change                           |
// | font                                | the grid's font (height 0: none stored)                  |
// | alwaysOnTop, linkId                 | as named                                                 |
//
// Threads: the reply, Level 1, trades and symbol data arrive on network threads. They change the
// series records and the grid's cells under the window's lock (then the grid's own lock), note box
// growth and post everything that touches windows or the session (layout, box moves, the options'
// subscriptions, the title) to the interface thread. Rows are deleted under the same window lock, so
// an update for a deleted row is applied before or finds no record. The pending-load and linking
// flags are atomic.

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "controls/CTextBox.h"
#include "controls/IColumnsPickerOwner.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFont.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "session/CBaseDlg.h"
#include "settings/CColorMap.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/model/COptionChainTitleMark.h"
#include "windows/quotes/model/COptionQuoteBoxes.h"
#include "windows/quotes/model/COptionRequestDeferral.h"
#include "windows/quotes/model/OptionChainText.h"

class CColumnsPicker;
class CMsgSymbolData;
struct CMsgLevel1;
struct CMsgTrade;

struct OPTION_SERIES {
    std::string seriesText;
    float callBid = 0, callAsk = 0;
    int32_t callVolume = 0, callBidSize = 0, callAskSize = 0;
    float putBid = 0, putAsk = 0;
    int32_t putVolume = 0, putBidSize = 0, putAskSize = 0;
    std::string root;
    int month = 0;
    int year = 0;
    float strike = 0;
    COLORREF groupColor = 0;
    int row = 0;
};

class COptionChain : public CBaseDlg, public IColumnsPickerOwner {
public:
    static constexpr int kColumnCount = 9;
    static constexpr int kSeriesColumnId = 4;
    // Column ids: 0-3 call bid, ask, volume, size; 4 series; 5-8 the put's.
    static const char* const kColumnNames[kColumnCount];

    COptionChain(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~COptionChain() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    bool AcceptsMessage(int32_t type) override;
    void LinkSymbol(const std::string& symbol) override;

    // ---- window handlers ----
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- the chain ----
    bool IsChainSymbol(const std::string& symbol);
    void SetUnderlying(const std::string& symbol, bool requestNow);
    void RequestChain(const std::string& underlying);
    void OnOptionResponse(const CMessage& message, size_t received);
    void LoadUnderlying();
    void ResetChain();
    void ClearChain();
    void DeleteSelectedRows();
    void OnRefresh();
    void EnsureSubscribed(const std::string& symbol);

    // ---- live quotes ----
    void OnLevel1(const CMsgLevel1& quote);
    void OnTrade(const CMsgTrade& trade);
    void OnSymbolData(const CMsgSymbolData& data);
    void FillUnderlyingBoxes(const CMsgSymbolData& data);
    void ShowUnderlyingQuote(const std::string& symbol);
    void ResetQuoteBoxes();

    // ---- grid ----
    void OnGridClick(NMHDR* header, LRESULT* result);
    void OnGridDblClick(NMHDR* header, LRESULT* result);
    void OnGridSelChanged(NMHDR* header, LRESULT* result);
    void Relayout();
    void RefreshColumnIndex();
    int ColumnIndex(int columnId);
    void ReindexRows();
    int CompareCells(const CGridCellBase* a, const CGridCellBase* b) const;
    void ApplyRowFont(const LOGFONT& font);
    void ApplyHeader();
    void ApplyGridLines();

    // ---- commands and settings ----
    void OnRangeUp(UINT id);
    void OnRangeDown(UINT id);
    void OnRangeUpDown(UINT id);
    void OnSortByMonth();
    void OnSortByStrike();
    void OnSortBySymbol();
    void OnSaveCalls() { SaveOptionList(true, false); }
    void OnSavePuts() { SaveOptionList(false, true); }
    void OnSaveCallsAndPuts() { SaveOptionList(true, true); }
    void SaveOptionList(bool calls, bool puts);
    void OnSaveDefaultSettings();
    void OnLoadDefaultSettings();
    bool HasDefaultSettings() const;
    void OnLink(UINT id);
    void OnSelectColumns();
    void OnChangeFont();
    void OnHideHeader();
    void OnShowHorizontalLines();
    void OnShowVerticalLines();
    void OnNarrowRow();
    void OnRefreshOnChange();
    void OnAlwaysOnTop();
    void SelectAllRows();
    void SetColumnLayout(const std::string& text);
    std::string StoreColumnLayout();
    void UpdateTitle();
    // The caption, kept as the window's caption too: the linked-trader re-captioning starts from it.
    void SetTitleText(const std::string& title);
    void ClearStaleMark();

    // ---- IColumnsPickerOwner ----
    int GetColumnCount() const override { return kColumnCount; }
    void ApplyColumnSettings(const std::string& text) override { SetColumnLayout(text); }
    CColumnsPicker*& ColumnsPickerSlot() override { return m_pPicker; }

    // ---- what the window shows (tests) ----
    CGridCtrl& Grid() { return m_Grid; }
    std::string GetUnderlying();
    std::string GetTitle() const { return GetWindowText(); }
    std::string GetBoxText(int box) const;
    RECT GetBoxRect(int box);
    COLORREF GetBoxBack(int box) const;
    COLORREF GetBoxTextColor(int box) const;
    int GetCallRow() const { return m_nCallRow; }
    int GetPutRow() const { return m_nPutRow; }
    int GetUp() const { return m_nUp; }
    int GetDown() const { return m_nDown; }
    ChainOrder GetOrder() const { return m_order.load(); }
    bool IsPendingLoad() const { return m_bPendingLoad.load(); }
    bool GetNarrowRows() const { return m_bNarrowRows; }
    bool GetRefreshOnChange() const { return m_bRefreshOnChange; }
    bool GetSeries(const std::string& seriesText, OPTION_SERIES& out);
    size_t GetSeriesCount();
    std::vector<std::string> GetOptionSymbols();
    // The clock of the request deferral (seconds); the session's clock by default.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    struct FILL {
        std::string option;
        bool call = true;
    };

    int64_t NowSeconds() const;
    int Decimals() const;
    const CColorMap* Colors() const;
    void SendChainRequest(const std::string& underlying, float reference);
    float ReferencePrice(const std::string& underlying, bool fromLevel1);
    void AfterChainBuilt();
    void FillRowFromCache(const std::string& option);
    void FillSeriesRow(int row, const std::string& shownText, COLORREF background);
    // Under the window's lock.
    void SetOptionCell(const OPTION_SERIES& series, int columnId, const std::string& text);
    void ShowQuote(const OPTION_SERIES& series, bool call, bool bidAsk, bool sizes, bool volume);
    OPTION_SERIES* FindSeries(const std::string& option);
    void ShowUnderlyingLevel1(const CMsgLevel1& quote);
    void ShowUnderlyingTrade(float price, int32_t shares, const CMsgTrade* flags, float close, bool closeKnown);
    void GrowQuoteBoxes();
    void ApplyBoxRects();
    std::string SeriesTextOfRow(int row);
    std::string OptionOfCell(int row, int column, bool* call);
    void LinkOption(const std::string& option);
    void SelectHalfRow(int row, bool put);
    int SeriesColumn();
    void SetOrder(ChainOrder order);
    void SetRange(int up, int down);
    void RememberBuildParams();
    void ApplyDisplayFlags(const std::string& text);
    void WriteBackSettings();
    void LoadRangeAndOrder();

    CEdit m_Edit;
    CGridCtrl m_Grid;
    std::recursive_mutex m_lock;
    std::map<std::string, std::unique_ptr<OPTION_SERIES>> m_series;
    std::string m_strUnderlying;
    std::vector<std::string> m_options;
    std::vector<std::string> m_keys;
    std::vector<std::string> m_sortedKeys;
    std::vector<std::string> m_roots;
    std::atomic<ChainOrder> m_order{ChainOrder::Month};
    bool m_bRowsInStrikeOrder = false;
    int m_nUp = 2;
    int m_nDown = 2;
    COptionRequestDeferral m_deferral;
    std::atomic<bool> m_bPendingLoad{false};
    std::atomic<bool> m_bLinking{false};
    std::array<std::unique_ptr<CTextBox>, COptionQuoteBoxes::kCount> m_boxes;
    CFont m_boxFont;
    COptionQuoteBoxes m_boxModel;
    COLORREF m_crBoxText = 0xFF0000;
    COLORREF m_crBoxBack = 0;
    std::array<std::atomic<int>, kColumnCount> m_colIndex{};
    std::atomic<int> m_nCallRow{-1};
    std::atomic<int> m_nPutRow{-1};
    int m_nKeyMovedRow = -1;
    bool m_bHideHeader = false;
    bool m_bHorzLines = true;
    bool m_bVertLines = true;
    bool m_bNarrowRows = true;
    bool m_bRefreshOnChange = true;
    bool m_bAlwaysOnTop = false;
    bool m_bInitialised = false;
    COptionChainTitleMark m_titleMark;
    CColumnsPicker* m_pPicker = nullptr;
    std::function<int64_t()> m_clock;
    std::vector<std::string> m_pendingSubscribe;   // options of the last reply, for the interface thread
};
