#pragma once
// The market filter window (window type 139, template 139, menu 382): subscribes the trader's scan at
// the data server (a 114 record) and shows each hit the server reports (303, market word 52) as a new
// top row, newest first, at most 49 hits; the timer colours the rows by the age of their hit. The scan
// is edited in "Filter Settings" (CMarketFilterSettings) and the colours in "Market Filter Colors"
// (CMarketFilterColors).
//
// Settings record fields used here (besides the grid frame's):
// | field       | meaning                                                               |
// |-------------|-----------------------------------------------------------------------|
// | windowType  | the filter id a new window starts with (0: none yet)                  |
// | symbol      | the filter id in decimal once one was given; set-up reads it first    |
// | columnSettings section 1 | the fourteen colours of MARKET_FILTER_COLORS            |
// The filter itself lives in the settings block's filter list under its id; a window stores it there
// when it closes and finds it again when the layout reopens it.
//
// Threads: hits and acknowledgements arrive on the network thread. A hit is inserted under the
// window's lock and then the grid's; the acknowledgement's caption goes to the interface thread by a
// posted message. The timer recolours, the frame sorts and the grid paints under the same locks on the
// interface thread. Ready, the filter id and the hits since the last tick are atomic.

#include <atomic>
#include <string>

#include "protocol/ScannerRecords.h"
#include "windows/common/CGridWindow.h"
#include "windows/common/WindowTypes.h"
#include "windows/scanners/model/MarketFilterColors.h"

class CMarketFilterSettings;
class CMarketFilterColors;

class CMarketFilterDlg : public CGridWindow {
public:
    static constexpr int kColumnCount = 13;
    static constexpr int kMaxHits = 49;
    // Column ids (the ids equal the table's rows).
    enum : int {
        kSymbol = 0, kBid, kAsk, kLast, kOpen, kClose, kHigh, kLow, kBidSize, kAskSize, kLastSize, kVolume, kSma
    };
    static const GRID_COLUMN kColumns[kColumnCount];

    CMarketFilterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CMarketFilterDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Subscribes (1) or ends (0) the scan: the rows go, the caption shows the wait, a filter id is
    // given when the window has none, and a fresh copy of the filter goes to the data server.
    int SendRequest(int subscribe) override;
    // The column layout: names found ignoring case, as the security status window finds them.
    void ApplyColumnSettings(const std::string& text) override;
    // The colour section: up to fourteen values; the grid's default and selection colours follow.
    void ApplyColorSettings(const std::string& text) override;
    std::string FormatColorSettings() const override;

    // ---- commands ----
    void OnSubscribe();
    void OnChangeColors() override;
    void OnRefresh();

    // ---- the dialogs ----
    // The filter the settings dialog edits (interface thread).
    CMsgMarketFilter& Filter() { return m_filter; }
    CMarketFilterSettings* GetSettingsDialog() const { return m_pSettingsDlg; }
    CMarketFilterColors* GetColorsDialog() const { return m_pColorsDlg; }
    void ForgetSettingsDialog() { m_pSettingsDlg = nullptr; }
    void ForgetColorsDialog() { m_pColorsDlg = nullptr; }

    // ---- state ----
    int32_t GetFilterId() const { return m_filterId.load(); }
    bool IsReady() const { return m_bReady.load(); }
    int GetHitCount() const { return m_nUsedRows.load() - 1; }
    const MARKET_FILTER_COLORS& GetFilterColors() const { return m_filterColors; }

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    void DestroyChildDialogs() override;

private:
    void OnHit(const CMsgMarketFilterHit& hit);
    // Under the window's lock.
    void InsertHit(const CMsgMarketFilterHit& hit);
    void SetSymbolCell(int row, const std::string& symbol);
    void SetHitCell(int row, const std::string& symbol, int columnId, const std::string& text);
    void DeleteRow(int row);
    // Every hit row goes; the grid keeps its header and one empty row.
    void ClearHits();
    long long GetHitAge(int row, long long now) const;
    void RecolorCell(int row, int columnId, COLORREF text, COLORREF back);
    void StoreFilter();
    std::string PriceText(float value) const;

    CMsgMarketFilter m_filter;               // interface thread
    std::atomic<int32_t> m_filterId{0};
    std::atomic<bool> m_bReady{false};
    std::atomic<bool> m_bAckPosted{false};   // one acknowledgement waits for the interface thread at most
    std::atomic<int> m_nHitsSinceTick{0};
    MARKET_FILTER_COLORS m_filterColors;     // interface thread; copied into the grid's default cell
    // The colours new hit rows are written in (read by the network thread under the window's lock).
    COLORREF m_crRowText = 0x000000;
    COLORREF m_crRowBack = 0xFFFFFF;
    int m_nPrecision = 2;
    CMarketFilterSettings* m_pSettingsDlg = nullptr;
    CMarketFilterColors* m_pColorsDlg = nullptr;
};
