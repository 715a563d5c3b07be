#pragma once
// What the ECN book (type 137) and the NYSE open book (type 254) share: one symbol's venue depth as a
// bid list and an ask list (`CLevel2List` with the book-window flag) under a symbol bar with header
// labels, filled from the market-data cache and kept current quote by quote.
//
// Threads and locks: OnMessage runs on a network thread; refills, quote updates and emptying run under
// m_csBook on either thread, so a find-delete-insert never interleaves with a refill. Lock order:
// session, m_csBook, a list's lock, the cache's and a record's locks. The session is asked for what is
// needed (cache, entitlements) before m_csBook is taken, and called (subscriptions) only after it is
// released.

#include "controls/CLinkBtn.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFont.h"
#include "protocol/CMsgSymbolData.h"
#include "session/CBaseDlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/IColumnOrderOwner.h"
#include "windows/level2/ILevel2ListOwner.h"
#include "windows/quotes/model/VenueBookRules.h"

#include <atomic>
#include <memory>
#include <string>

class CLevel2ColOrderDlg;
class CMenu;

class CVenueBookBase : public CBaseDlg, public ILevel2ListOwner, public IColumnOrderOwner {
public:
    static constexpr UINT kCmdAlwaysOnTop = 33002, kCmdShowSymbol = 33009, kCmdSizeX100 = 32998,
                          kCmdShowVenue = 33037, kCmdColumns = 33095, kCmdFont = 33222, kCmdFixedFont = 33223;

    CVenueBookBase(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CVenueBookBase() override;

    // ---- CBaseDlg ----
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // After Enter the next key that is no command empties the symbol box before it acts.
    BOOL PreTranslateMessage(MSG* msg) override;
    void Refresh() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CollectLevel2Symbols(std::vector<std::string>& out) override;

    // ---- the session's events reach these ----
    void SubscribeSymbol(const std::string& symbol);
    std::string GetBookSymbol() const;
    bool RefreshBook();
    void SetRefreshRate(int period);
    void ReloadColors();

    // ---- ILevel2ListOwner ----
    bool Level2SizesInShares() const override { return m_bSizeX100.load(); }
    void OnLevel2ListChangeColumns(bool bidSide) override;

    // ---- IColumnOrderOwner ----
    bool ColumnTargetBid() const override { return m_bBidSel; }
    bool ColumnTargetAsk() const override { return m_bAskSel; }
    COLUMN_NAMES ColumnNames(Pane pane) const override;
    std::vector<int> ColumnOrder(Pane pane) const override;
    void SetColumnOrder(Pane pane, const std::vector<int>& order) override;
    RECT ColumnDialogReference(Pane pane) const override;
    void OnColumnOrderDialogGone(CLevel2ColOrderDlg* dialog) override;

    // ---- book ----
    // Applies one Level 2 quote of a shown venue (any thread).
    void ApplyLevel2(const CMsgLevel2& quote);
    void SetBidColumnOrder(const COLUMN_ORDER& order, int flag);
    void SetAskColumnOrder(const COLUMN_ORDER& order, int flag);
    void Relayout();

    // ---- read-back (tests) ----
    CLevel2List* GetBidList() const { return m_pBidList.get(); }
    CLevel2List* GetAskList() const { return m_pAskList.get(); }
    bool IsLoaded() const { return m_bLoaded.load(); }
    CLevel2ColOrderDlg* GetColumnDialog() const { return m_pColOrderDlg; }
    bool IsSizeX100() const { return m_bSizeX100.load(); }
    bool IsShowSymbol() const { return m_bShowSymbol; }
    bool IsShowVenue() const { return m_bShowVenue; }
    bool IsAlwaysOnTop() const { return m_bAlwaysOnTop; }
    bool IsFixedFont() const { return m_bFixedFont; }
    int RefreshPeriod() const { return m_nRefreshPeriod; }
    std::string GetBoxText() const { return m_SymbolEdit.IsWindow() ? m_SymbolEdit.GetWindowText() : std::string(); }
    std::string GetLabelText(int id) const;
    bool IsLabelVisible(int id) const;
    RECT GetControlRect(int id) const;

protected:
    // Venue rules of the window kind.
    unsigned long KeyContext() const override = 0;
    // Messages of this feed change the book (network thread).
    virtual bool FeedShown(int32_t feed) const = 0;
    virtual int32_t ScaledBookSize(int32_t size) const = 0;
    // Under m_csBook: empties and refills the lists from the snapshot.
    virtual void FillBook(CMsgSymbolData& snapshot, bool wasLoaded) = 0;
    // Under m_csBook: empties every list.
    virtual void EmptyLists();
    virtual void OnTradeMessage(const CMsgTrade&) {}
    virtual std::string VenueHeaderText() const = 0;
    virtual bool ShowsPrints() const { return false; }
    // Layout: whether the book lists' labels take the header font, and the kind's own panes right of
    // the book lists (the ECN book's prints).
    virtual bool LabelsUseHeaderFont() const { return true; }
    virtual void PlaceKindPanes(int, int, int, const BOOK_WIDTHS&) {}
    // A command of the window kind only (tried before the shared ones).
    virtual bool OnKindCommand(UINT) { return false; }
    // After the venue column was switched on or off (the ECN book's prints follow it).
    virtual void OnShowVenueToggled() {}
    // When the window goes, after the shared fields: the fields the kind keeps its own way.
    virtual void StoreKindSettings(WINDOW_SETTINGS&) {}

    // Start-up pieces, in the order the windows run them. StartBook: the fonts, the venue column and
    // size x 100 switches as stored (`sizeX100Default` without a stored one), the book lists.
    void StartBook(bool showVenue, bool sizeX100Default, int rowLimit);
    void InitFonts();
    void CreateBookLists(int rowLimit);
    void ReadShowSymbol();
    void ReadColumnOrder();
    void ApplyAlwaysOnTop();
    void RestoreWindowRect();
    void ReadAlwaysOnTop();
    // The end of start-up: column orders, link group, refresh rate, the posted snapshot check.
    void FinishInit();
    // After a link changed the symbol and the title: the symbol box, the book and the subscription.
    void ShowLinkedSymbol(const std::string& symbol);
    // Under m_csBook: the feed's quotes of the snapshot into both lists.
    void FillFeedBook(int32_t feed, CMsgSymbolData& snapshot);
    // Layout of the book lists and their labels (the prints list is the ECN book's own).
    int FitBookFont(int cx, bool showPrints);
    void PlaceBookLists(int top, int hh, int cy, const BOOK_WIDTHS& w, bool headerFontOnLabels);
    void ShowBidVenueHeader();
    void ShowAskVenueHeader();
    void SetTitle(const std::string& title);
    // The context menu: which side(s) a click at this screen point chooses, the column command's text
    // for them, and the check marks of the items both windows have.
    void SelectSidesAt(POINT point);
    const char* ColumnsMenuText() const;
    void CheckCommonMenuItems(CMenu* popup) const;
    // Commands both windows have.
    bool OnCommonCommand(UINT id);
    virtual void OnShowSymbol();
    // Command 33095: the column-order dialog for the side(s) the bid/ask flags name.
    void OnChangeBidAskColumns();
    // When the window goes: its column-order dialog goes with it.
    void CloseColumnDialog();
    void ToggleSizeX100();
    void ToggleShowVenue();
    void StoreCommonSettings();
    std::array<bool, kVenueCount> Entitlements() const;
    void EmptyAndRedrawLocked();

    mutable CCriticalSection m_csBook;
    std::unique_ptr<CLevel2List> m_pBidList, m_pAskList;
    COLUMN_ORDER m_BidOrder{0, 1, 2}, m_AskOrder{0, 1, 2};
    bool m_bBidSel = true, m_bAskSel = true;
    CLevel2ColOrderDlg* m_pColOrderDlg = nullptr;   // the open column-order dialog; it clears this itself
    std::string m_strShown;   // the symbol messages are matched against (under m_csBook)
    std::array<bool, kVenueCount> m_Entitled{};   // as the last refill read them (under m_csBook)
    std::atomic<bool> m_bLoaded{false};
    std::atomic<bool> m_bSizeX100{true};
    bool m_bShowSymbol = true;
    bool m_bShowVenue = true;
    bool m_bAlwaysOnTop = false;
    bool m_bFixedFont = false;
    bool m_bInactive = true;
    bool m_bClearBox = false;
    int m_nRefreshPeriod = 0;
    std::unique_ptr<CFont> m_pWindowFont, m_pHeaderFont;
    CEdit m_SymbolEdit;
    CLinkBtn m_LinkBtn;
};
