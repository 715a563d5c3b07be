#pragma once
// The "Click" sheet that lies along the bottom of a Level 2 window: the click entry page and the
// two-sided trading page. The window hands the sheet its symbol, order size, inside prices, steps,
// book-row clicks and order updates; the sheet passes each to the page that uses it. Besides the
// right-click fast order on a book row it holds no order logic.
//
// Threads: OnOrderUpdate and MarkTwoSidedOrders come from the owner's message handling (network
// thread, owner's lock held); everything else from the interface thread. The sheet is a top-level
// pop-up docked by screen coordinates; it has no parent window, so the keys typed into its boxes stay
// in the sheet unless a page hands them to the owner.

#include <memory>
#include <string>

#include "platform/ui/CPropertySheet.h"
#include "protocol/OrderRecords.h"

class CClickEntry;
class CTwoSidedEntry;
class IClickSheetOwner;
struct PROFILE_SETTINGS;

// A row of a Level 2 book list as the sheet reads it.
struct CLICK_BOOK_ROW {
    std::string symbol;
    std::string mmid;
    float bidPrice = 0, askPrice = 0;
    int bidSize = 0, askSize = 0;
    bool ownOrder = false;          // the row shows one of the trader's orders that has a server id
    std::string ownDestination;     // that order's destination text
};

class CClickSheet : public CPropertySheet {
public:
    // The sheet uses the owner's session through the owner (IClickSheetOwner::OwnerFacets).
    CClickSheet(IClickSheetOwner* owner, int compact);
    ~CClickSheet() override;

    // Makes the sheet's window: a hidden pop-up, docked to the owner.
    BOOL CreateSheet();

    // ---- what the owner calls ----
    void SetSymbol(const std::string& symbol);
    void SetBidSize(int size);
    void SetAskSize(int size);
    void SetShares(const std::string& text);
    // kind 0 left, 1 right, 2 double click.
    void OnPriceAggListClick(bool bidList, int rowSize, int kind, float price);
    void OnLevel2ListClick(const CLICK_BOOK_ROW& row, int kind, bool bidList);
    void SetBidPrice(float price);
    void SetAskPrice(float price);
    void OnOrderUpdate(const CMsgOrder& order);   // network thread, owner's lock held
    void MarkTwoSidedOrders();                     // network thread, owner's lock held
    void TwoSidedOrderUp();
    void TwoSidedOrderDown();
    void ReloadAccounts();
    void StepPrice(float step, bool up);
    void StepShares(int step, bool up);
    void SetPriceText(const std::string& text);
    void SetStopPriceText(const std::string& text);
    void SelectRoute(const std::string& route);
    // A right click on a book row: a limit against the row to its route (no log line).
    void SendFastOrder(bool askList, const CLICK_BOOK_ROW& row);

    void DockToOwner();
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;

    CClickEntry* GetClickEntry() const { return m_pClickEntry.get(); }
    CTwoSidedEntry* GetTwoSided() const { return m_pTwoSided.get(); }
    IClickSheetOwner* GetSheetOwner() const { return m_pOwner; }

    int m_nPendingCut = 0;   // one-time height cut, applied by the next docking
    int m_bCompact = 0;      // the click entry is collapsed (saved in the owner's settings record)
    int m_bHidden = 0;       // the click entry's Hidden box: the owner's order boxes follow it

private:
    static std::string RouteOf(const CLICK_BOOK_ROW& row);
    const PROFILE_SETTINGS* Settings() const;

    IClickSheetOwner* m_pOwner;
    int m_nHeight = -1;        // the docked height, taken from the window once
    bool m_bDocking = false;
    std::unique_ptr<CClickEntry> m_pClickEntry;
    std::unique_ptr<CTwoSidedEntry> m_pTwoSided;
};
