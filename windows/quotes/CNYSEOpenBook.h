#pragma once
// The NYSE open book window (window type 254): one symbol's NYSE OpenBook depth (feed 11) as a bid list
// and an ask list, without prints and without a venue choice.
//
// Settings record fields and their meaning here:
//   showPrints          venue column shown ("Show &Exchange")
//   alwaysOnTop, linkId, windowRect, symbol, font
//   showSmallTicket     1: the symbol bar is hidden
//   showLinkButton      fixed font
//   symbolList          first string "1"/"0": size x 100 (off in a new window)
//   columnSettings      column order, "%d," for each bid then each ask entry
//
// Row limit: 200 while the session is before the open, lowered to 100 at the first link after it.
// Threads and locks: see CVenueBookBase.

#include "hotkeys/CommandType.h"
#include "windows/quotes/CVenueBookBase.h"

class CNYSEOpenBook : public CVenueBookBase {
public:
    static constexpr UINT kMenu = 279;

    CNYSEOpenBook(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CNYSEOpenBook() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    bool AcceptsMessage(int32_t type) override;
    void LinkSymbol(const std::string& symbol) override;

    // ---- ILevel2ListOwner ----
    ILevel2ListOwner::Kind Level2ListOwnerKind() const override { return ILevel2ListOwner::kNyseOpenBook; }

    int RowLimit() const;

protected:
    unsigned long KeyContext() const override { return KEY_CONTEXT_NYSE_OPEN_BOOK; }
    bool FeedShown(int32_t feed) const override { return feed == kEcnVenues[kVenueNyob].feed; }
    int32_t ScaledBookSize(int32_t size) const override { return OpenBookSize(size, m_bSizeX100.load()); }
    void FillBook(CMsgSymbolData& snapshot, bool wasLoaded) override;
    std::string VenueHeaderText() const override { return "EXCH"; }
    void StoreKindSettings(WINDOW_SETTINGS& s) override;

private:
    bool PreOpen() const;
};
