#pragma once
// The ECN book window (window type 137): one symbol's depth of the electronic venues (ARCA, BATS,
// INET, EDGA, EDGX) or of the NYSE open book, merged into a bid list and an ask list, with the venues'
// prints beside them. The trader chooses the venues; the session's book entitlements limit the choice.
//
// Settings record fields and their meaning here:
//   hasArca, hasBats, changeColors (INET), hasEdga, hasEdgx, hasNyob   the venue switches
//   showInsideBidAsk    venue column shown ("Show &ECN/Exchange")
//   showPrints          prints list shown
//   alwaysOnTop, linkId, windowRect, symbol, font
//   showSmallTicket     1: the symbol bar is hidden
//   showLinkButton      fixed font (as the Level 2 window keeps it)
//   symbolList          first string "1"/"0": size x 100
//   columnSettings      column order, "%d," for each bid then each ask entry
//
// Threads and locks: see CVenueBookBase; the venue switches and the prints list change under m_csBook.

#include "hotkeys/CommandType.h"
#include "windows/common/ITradeListOwner.h"
#include "windows/quotes/CVenueBookBase.h"

class CTradeList;

class CEcnBookDlg : public CVenueBookBase, public ITradeListOwner {
public:
    static constexpr UINT kMenu = 220;
    static constexpr UINT kCmdShowPrints = 33019;

    CEcnBookDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CEcnBookDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    bool AcceptsMessage(int32_t type) override;
    void LinkSymbol(const std::string& symbol) override;
    // Its prints pane shows the trades of its book's symbol.
    bool TakesLevel2Trades() const override { return true; }

    // ---- ILevel2ListOwner / ITradeListOwner ----
    ILevel2ListOwner::Kind Level2ListOwnerKind() const override { return ILevel2ListOwner::kEcnBook; }
    ITradeListOwner::Kind TradeListOwnerKind() const override { return ITradeListOwner::kEcnBook; }
    bool TradeListSizesInShares() const override { return m_bSizeX100.load(); }

    // ---- commands ----
    void ToggleVenue(int venue);
    void Reload();
    void UpdateTitle();

    // ---- read-back (tests) ----
    CTradeList* GetTradeList() const { return m_pTradeList.get(); }
    ECN_VENUE_SWITCHES GetVenues() const;
    bool IsShowPrints() const { return m_bShowPrints; }

protected:
    unsigned long KeyContext() const override { return KEY_CONTEXT_ECN_BOOK; }
    bool FeedShown(int32_t feed) const override;
    int32_t ScaledBookSize(int32_t size) const override;
    void FillBook(CMsgSymbolData& snapshot, bool wasLoaded) override;
    void EmptyLists() override;
    void OnTradeMessage(const CMsgTrade& trade) override;
    std::string VenueHeaderText() const override;
    bool ShowsPrints() const override { return m_bShowPrints; }
    bool LabelsUseHeaderFont() const override { return m_bShowPrints; }
    void PlaceKindPanes(int top, int hh, int cy, const BOOK_WIDTHS& w) override;
    bool OnKindCommand(UINT id) override;
    void OnShowVenueToggled() override;
    void StoreKindSettings(WINDOW_SETTINGS& s) override;
    void OnShowSymbol() override;

private:
    // Under m_csBook.
    void AddFeedPrints(int32_t feed, CMsgSymbolData& snapshot);
    void AddPrintRow(const CMsgTrade& trade, BOOL redraw);
    void ShowPrintsHeaders();
    void UpdatePrintsVenueHeader();

    ECN_VENUE_SWITCHES m_Venues;
    bool m_bShowPrints = true;
    std::unique_ptr<CTradeList> m_pTradeList;
};
