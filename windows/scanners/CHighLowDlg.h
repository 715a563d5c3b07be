#pragma once
// New highs and lows (window type 140, menu 32795): a running log of the symbols that make a new high
// ("New High", left, green) or a new low ("New Low", right, red) for the day, newest entry at the bottom,
// each the symbol and the price. The entries come from the server's high/low records (302), subscribed
// (101 kind 2) when the window opens and unsubscribed when the last such window closes. The settings
// dialog (CHighLowDlgSettings) chooses the exchanges, a price range and an optional list of at most 100
// symbols. A click selects a row and links its symbol.
//
// Settings record fields used here (besides the rectangle, font, link group):
//   showCloseAndOpen  Show NASDAQ        showInsideBidAsk  Show NYSE
//   showAmex          Show AMEX          showSmallTicket   Show OTC BB
//   showPrints        Show All (symbols) symbolList        the symbols shown while Show All is off
//   showLinkButton    the lists' fixed font (switched on when the record names no font face)
//   backgroundColor   CLR_NONE: the scheme's "Default Background"
//   sorterFilter.minRange / maxRange   the price range (0: no bound)
//
// Threads: OnMessage runs on the network thread. It reads the Show flags, the symbol list and the range
// under the window's lock (the settings dialog rewrites them under the same lock), adds rows under the
// list's lock and sets the list's redraw flag; the 250 ms timer repaints the flagged lists on the
// interface thread.

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/common/CMaximizeRestoreKey.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/ShowExchanges.h"
#include "windows/scanners/model/HighLowRules.h"

class CHighLowList;
class CHighLowDlgSettings;
struct CMsgNewHighLow;

class CHighLowDlg : public CBaseDlg {
public:
    static constexpr UINT kHighsId = 1086;
    static constexpr UINT kLowsId = 1050;
    static constexpr UINT kHighsHeaderId = 1267;
    static constexpr UINT kLowsHeaderId = 1268;
    static constexpr UINT kContextMenu = 293;
    static constexpr UINT kCmdSettings = 33274;
    static constexpr UINT kCmdChangeFont = 33222;
    static constexpr UINT kCmdFixedFont = 33223;
    static constexpr UINT kCmdBackground = 33224;
    static constexpr int32_t kFeedKind = 2;

    CHighLowDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CHighLowDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Subscribes (1) or unsubscribes (0) the high/low feed; the session subscribes again after a
    // reconnection.
    int SendRequest(int subscribe) override;
    void OnOK() override {}
    void OnCancel() override {}

    // The Show flags and Show All from the settings record.
    void ReloadFlags();
    // Empties both lists and lays the window out again.
    void ClearLists();
    bool IsInSymbolList(const std::string& symbol) const;
    // The settings dialog's OK with a valid range: stores the values under the window's lock and reloads
    // the flags or clears the lists as they require.
    HIGH_LOW_APPLY ApplySettingsDialog(const HIGH_LOW_DIALOG_VALUES& values);
    // What the settings dialog starts from, read under the window's lock.
    HIGH_LOW_DIALOG_VALUES StoredDialogValues() const;
    void OnSettingsDialogGone() { m_pSettingsDlg = nullptr; }

    CHighLowList* GetHighs() const { return m_pHighs.get(); }
    CHighLowList* GetLows() const { return m_pLows.get(); }
    CTextBox* GetHeader(int i) const { return m_headers[static_cast<size_t>(i)].get(); }
    CHighLowDlgSettings* GetSettingsDialog() const { return m_pSettingsDlg; }
    // Pending repaints of the two lists (set by records, cleared by the timer).
    bool RedrawPending(int list) const { return m_redraw[static_cast<size_t>(list)].load(); }
    // One timer tick now (tests and benchmarks).
    void Tick() { OnTimer(kTimerId); }

    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT_PTR kTimerId = 1;

    void InitList(CHighLowList& list);
    void Layout();
    void FitList(CHighLowList& list, int cx, int cy, int x, int width);
    void OnHighLow(const CMsgNewHighLow& record);
    void OnSettings();
    void OnChangeFont();
    void OnFixedFont();
    void OnBackground();
    void OnLink(UINT id);
    float Spacing() const;

    std::unique_ptr<CHighLowList> m_pHighs;
    std::unique_ptr<CHighLowList> m_pLows;
    std::array<std::unique_ptr<CTextBox>, 2> m_headers;
    CFont m_font;
    mutable CCriticalSection m_lock;   // Show flags, Show All, and the settings' symbol list and range
    SHOW_EXCHANGES m_show;
    bool m_showAll = true;
    std::array<std::atomic<bool>, 2> m_redraw{};      // highs, lows
    std::array<std::atomic<int>, 2> m_rowHeight{};    // a new row's height in each list
    CHighLowDlgSettings* m_pSettingsDlg = nullptr;
    CMaximizeRestoreKey m_maxKey;
};
