#pragma once
// The order imbalances window (window type 312, menu 33039, any number open): one grid row per symbol
// with its opening or closing imbalance as the servers publish it, from basic records (110, compact
// 306: "Reg. Init" then "Reg. Curr") and detail records (136, compact 317: the Init/Curr imbalance
// columns, paired volume, estimated price), kept current from symbol data, info and positions. New
// symbols pass the filters (exchange, closing volume and percentage, close price range, opening or
// closing minimum, side); rows once added are updated unfiltered. The rows are sorted on the 2-second
// tick when dirty and due. Set-up asks for all imbalances (110, then 136, with the trader id).
//
// Settings record fields used here (besides the grid frame's):
// | field                        | meaning                                    |
// |------------------------------|--------------------------------------------|
// | showCloseAndOpen             | show NASDAQ                                |
// | showInsideBidAsk             | show NYSE                                  |
// | changeColors                 | show preferred (symbols with a suffix)     |
// | showPrints                   | show buy imbalances                        |
// | showLevel2Headers            | show sell imbalances                       |
// | showSmallTicket              | basic mode (detail records ignored)        |
// | sorterFilter.minAvgVolume    | minimum volume (closing only)              |
// | sorterFilter.minChange       | minimum imbalance % of volume (closing)    |
// | sorterFilter.minRange/maxRange | close price range                        |
// | sorterFilter.openingImbalance/closingImbalance | minimum imbalance shares |
//
// Threads: records arrive on the network thread; the close price and exchange letters are read from
// the market-data cache before the window's lock is taken; rows and cells change under the window's
// lock (then the grid's). Options and filter values are read under the same lock.

#include <string>

#include "windows/common/CGridWindow.h"
#include "windows/common/WindowTypes.h"
#include "windows/scanners/model/ImbalanceFilter.h"

class CImbalancesFilterDlg;
class CMsgSymbolData;
struct CMsgImbalanceRec;
struct CMsgImbalanceDetailRec;
struct CMsgInfo;
struct CMsgPosition;

class CImbalancesDlg : public CGridWindow {
public:
    static constexpr int kColumnCount = 17;
    // Column ids.
    enum : int {
        kSymbol = 0, kInitTime = 1, kCurrTime = 2, kInitImbalance = 3, kCurrImbalance = 4, kChange = 5,
        kVolume = 6, kExchange = 7, kBorrowability = 8, kPairedVolume = 9, kEstimatedPrice = 10, kRegInit = 11,
        kRegCurr = 12, kLastPrice = 13, kNetChange = 14, kNetChangePercent = 15, kPosition = 16
    };
    static const GRID_COLUMN kColumns[kColumnCount];

    CImbalancesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CImbalancesDlg() override;

    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- the session's events reach these (interface thread) ----
    void ClearAll() { CGridWindow::ClearAll(); }

    // ---- commands ----
    void OnRefresh();
    void OnShowBuy();
    void OnShowSell();
    void OnBasic();
    void OnAdvanced();
    void OnShowNasdaq();
    void OnShowNyse();
    void OnShowPreferred();
    void OnFilter();
    // The filter dialog stored changed values: options and filters are read again, the rows cleared
    // and all imbalances asked for again.
    void ApplyFilterSettings();
    void ForgetFilterDialog() { m_pFilterDlg = nullptr; }
    CImbalancesFilterDlg* GetFilterDialog() const { return m_pFilterDlg; }

    IMBALANCE_OPTIONS GetOptions();
    IMBALANCE_LIMITS GetLimits();

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    void PrepareMenu(CMenu& popup) override;
    void SaveWindowOptions() override;
    void DestroyChildDialogs() override;
    void OpenTicket(const std::string& symbol) override;

private:
    struct CACHED {
        bool found = false;
        float close = 0;
        float last = 0;
        std::string exchange;
        std::string borrowability;
    };

    // Set or flip one option under the window's lock, then ask for the list again.
    void SetOption(bool IMBALANCE_OPTIONS::*option, bool value);
    void FlipOption(bool IMBALANCE_OPTIONS::*option);
    CACHED LookUp(const std::string& symbol) const;
    void OnImbalance(const CMsgImbalanceRec& record, const CMsgImbalanceDetailRec* detail);
    void AddImbalanceRow(const CMsgImbalanceRec& record, const CMsgImbalanceDetailRec* detail, const CACHED& cached);
    void UpdateImbalanceRow(const CMsgImbalanceRec& record, int row, const CMsgImbalanceDetailRec* detail,
                            const CACHED& cached);
    // Under the window's lock: the paired volume and estimated price (with a detail record) and the change.
    void WriteAuctionColumns(int row, const std::string& symbol, const CMsgImbalanceRec& record,
                             const CMsgImbalanceDetailRec* detail);
    bool UpdatePriceColumns(int row, const std::string& symbol, float last, float close);
    void OnSymbolData(const CMsgSymbolData& data);
    void OnInfo(const CMsgInfo& info);
    void OnPosition(const CMsgPosition& position);
    // Under the window's lock: writes a cell, and asks for a re-sort when a changed cell is in the sort
    // column while header sorting is on.
    bool Write(int row, const std::string& symbol, int columnId, const std::string& text, COLORREF textColor,
               COLORREF backColor);
    void SignColors(double value, COLORREF& text, COLORREF& back) const;
    void LoadOptions();
    void StoreOptions();
    void SendRequests();
    int Precision() const;

    IMBALANCE_OPTIONS m_options;   // under the window's lock
    IMBALANCE_LIMITS m_limits;     // under the window's lock
    bool m_bAddingRow = false;     // under the window's lock
    CImbalancesFilterDlg* m_pFilterDlg = nullptr;
};
