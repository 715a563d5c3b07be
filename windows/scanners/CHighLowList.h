#pragma once
// One list of the new highs and lows window: symbol and price, newest row first in the row model and
// drawn at the bottom. Each row's data is the window's own copy of the record with the symbol and the
// price it shows (HIGH_LOW_ROW). Left clicks pass through to the window, which hit-tests them in its own
// coordinates; the right-button menu is the window's.

#include <atomic>
#include <string>
#include <vector>

#include "controls/CCVListCtrl.h"
#include "protocol/ScannerRecords.h"

class CHighLowDlg;

// A row's data: the record, its symbol always ended by a zero, and the price the row shows.
struct HIGH_LOW_ROW {
    CMsgNewHighLow record;
    char symbol[sizeof(CMessage::symbol) + 1] = {};
    float price = 0;
};

class CHighLowList : public CCVListCtrl {
public:
    explicit CHighLowList(CHighLowDlg* owner);
    ~CHighLowList() override;

    void DeleteItemData(void* pData) override;

    bool IsFixedFont() const { return m_bFixedFont.load(); }
    void SetFixedFont(bool on) { m_bFixedFont = on; }
    // Symbols and prices from the newest row to the oldest (tests).
    std::vector<std::string> Symbols() const;
    std::vector<float> Prices() const;

protected:
    void OnContextMenu(CWnd* wnd, POINT point) override;

private:
    CHighLowDlg* m_pOwner;
    std::atomic<bool> m_bFixedFont{false};
};
