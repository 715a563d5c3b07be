#pragma once
// The pre-market indications window (window type 1023, menu 33102, any number open): one grid row per
// symbol with the indication bid and ask the server publishes before the open, set against the close
// (changes in points and percent, spread), with the symbol's volume and open from the market-data
// cache or its symbol data and info, and the trader's position. Indications (111, compact 312) that
// pass Show NASDAQ / Show NYSE add or update rows; 102, 103 and 206 only update rows that exist. The
// grid holds the header, the data rows and one empty row at the bottom. Set-up replays the session's
// kept list, or asks the server (111 with the trader id) when the list is empty. Rows are sorted on
// a header click and, with Real-time Sort on, on the one-second tick.
//
// Settings record fields used here (besides the grid frame's):
// | field             | meaning                                                   |
// |-------------------|-----------------------------------------------------------|
// | showCloseAndOpen  | show NASDAQ                                               |
// | showInsideBidAsk  | show NYSE                                                 |
// | columnSettings    | the frame's eight sections, then 8: real-time sort "1"/"0" |
//
// Threads: records arrive on the network thread; the cache is read before the window's lock is taken;
// cells change under the window's lock and the tick repaints.

#include <atomic>
#include <string>

#include "windows/common/CGridWindow.h"
#include "windows/common/WindowTypes.h"

class CMsgSymbolData;
struct CMsgIndicationRec;
struct CMsgInfo;
struct CMsgPosition;

class CIndicationsDlg : public CGridWindow {
public:
    static constexpr int kColumnCount = 12;
    // Column ids (their default positions).
    enum : int {
        kSymbol = 0, kBid = 1, kAsk = 2, kClose = 3, kBidChange = 4, kAskChange = 5, kBidPercent = 6,
        kAskPercent = 7, kVolume = 8, kOpen = 9, kSpread = 10, kPosition = 11
    };
    static const GRID_COLUMN kColumns[kColumnCount];

    CIndicationsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CIndicationsDlg() override;

    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void ApplyColumnSettings(const std::string& text) override;

    // ---- commands ----
    void OnRefresh();
    void OnShowNasdaq();
    void OnShowNyse();
    void OnRealTimeSort();

    bool GetShowNasdaq() const { return m_bShowNasdaq.load(); }
    bool GetShowNyse() const { return m_bShowNyse.load(); }
    bool GetRealTimeSort() const { return m_bRealTimeSort; }

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    void PrepareMenu(CMenu& popup) override;
    void SaveWindowOptions() override;
    void OpenTicket(const std::string& symbol) override;

private:
    void OnIndication(const CMsgIndicationRec& record);
    void OnSymbolData(const CMsgSymbolData& data);
    void OnInfo(const CMsgInfo& info);
    void OnPosition(const CMsgPosition& position);
    // Under the window's lock: a cell of an existing row (every column but Symbol right-aligned).
    void Write(int row, const std::string& symbol, int columnId, const std::string& text, COLORREF textColor,
               COLORREF backColor);
    void RequestIndications();
    int Precision() const;

    std::atomic<bool> m_bShowNasdaq{true};
    std::atomic<bool> m_bShowNyse{true};
    bool m_bRealTimeSort = false;
};
