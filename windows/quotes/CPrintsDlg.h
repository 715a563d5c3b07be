#pragma once
// The Prints window (window type 292): one symbol's prints from the INET feed, the symbol's primary
// market and BATS, each switched on or off, in a prints list under a symbol box. Live trades are added
// one by one; a change of symbol, source or column rebuilds the list from the window's own copy of the
// symbol's record.
//
// Settings record fields and their meaning here:
//   symbol              the symbol (at most 31 characters)
//   changeColors        INET prints on ("Change &Colors...")
//   hasBats             BATS prints on
//   hasArca             primary-market prints on ("Has ARCA")
//   showPrints          newest print on top ("Show Prints")
//   showInsideBidAsk    third column shows the market maker or exchange
//   showTimeInPrints    third column shows the time
//   font, backgroundColor (CLR_NONE: the scheme's "Default Background"), linkId, windowRect
//
// Threads and locks: OnMessage runs on a network thread; it replaces the snapshot, rebuilds and adds
// live rows under m_csData, which the interface thread takes for the same work, so a rebuild never
// walks a snapshot being replaced and two rebuilds never interleave their rows. Lock order: session,
// m_csData, the list's lock, the record's and the cache's locks. The session is called only without
// m_csData.

#include "controls/CLinkBtn.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFont.h"
#include "protocol/CMsgSymbolData.h"
#include "session/CBaseDlg.h"
#include "windows/common/ITradeListOwner.h"
#include "windows/quotes/model/PrintsRules.h"

#include <atomic>
#include <memory>
#include <string>

class CTradeList;

class CPrintsDlg : public CBaseDlg, public ITradeListOwner {
public:
    static constexpr UINT kMenu = 340;
    static constexpr UINT kCmdExchange = 33112, kCmdBats = 32918, kCmdInet = 32915, kCmdShowExchange = 33037,
                          kCmdShowTime = 33205, kCmdScrollDown = 33113, kCmdFont = 33222, kCmdBackground = 33224;

    CPrintsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, void* unused = nullptr);
    ~CPrintsDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    unsigned long KeyContext() const override { return KEY_CONTEXT_ECN_BOOK; }
    // After Enter the next key that is no command empties the symbol box before it acts.
    BOOL PreTranslateMessage(MSG* msg) override;
    void LinkSymbol(const std::string& symbol) override;
    void Refresh() override;

    // ---- ITradeListOwner ----
    ITradeListOwner::Kind TradeListOwnerKind() const override { return ITradeListOwner::kPrints; }

    // ---- commands ----
    void ToggleSource(UINT command);
    void ToggleThirdColumn(bool exchange);
    void Reload();
    void Relayout();

    // ---- read-back (tests) ----
    CTradeList* GetTradeList() const { return m_pTradeList.get(); }
    std::string GetSymbol() const;
    bool HasData() const { return m_bHaveData.load(); }
    bool IsShowExchange() const { return m_bShowExchange != 0; }
    bool IsShowTime() const { return m_bShowTime != 0; }
    bool IsNewestOnTop() const { return m_bNewestOnTop.load() != 0; }
    int RelayoutCount() const { return m_nRelayouts; }
    std::string GetBoxText() const { return m_SymbolEdit.IsWindow() ? m_SymbolEdit.GetWindowText() : std::string(); }
    std::string GetLabelText(int id) const;
    bool IsLabelVisible(int id) const;

private:
    // Under m_csData.
    void FillFromSnapshot();
    void AddFeedTrades(int32_t feed);
    void AddTrade(const CMsgTrade& trade, BOOL redraw);
    PRINTS_SOURCES Sources() const;
    void SetTitle(const std::string& symbol);

    mutable CCriticalSection m_csData;
    CMsgSymbolData m_Snapshot;
    std::atomic<bool> m_bHaveData{false};
    std::string m_strShown;   // the symbol messages are matched against (under m_csData)
    bool m_bClearBox = false;
    std::atomic<int> m_bInet{1}, m_bExchange{0}, m_bBats{0}, m_bNewestOnTop{1};
    int m_bShowExchange = 1;
    int m_bShowTime = 0;
    int m_nRelayouts = 0;
    std::unique_ptr<CTradeList> m_pTradeList;
    std::unique_ptr<CFont> m_pHeaderFont;
    CEdit m_SymbolEdit;
    CLinkBtn m_LinkBtn;
};
