#pragma once
// The personal ticker (window type 1026): a tape of the session's lines for symbols the trader
// chooses in its picker (CTickersSelectDlg). It takes no wire messages; the session offers every
// line with its symbol to each open personal ticker, which keeps it when the symbol is chosen.
//
// Made from its facets (market data and records) alone, not the whole session.
// Settings record: windowRect, symbolList (the chosen symbols, in the picker's order) and font.
// Threads: lines arrive on network threads and enter the list under its lock; the chosen symbols are
// replaced on the interface thread under the window's lock, which the look-ups take too.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/quotes/CTickerList.h"

class CTickersSelectDlg;

class CTickerPersonalDlg : public CBaseDlg {
public:
    CTickerPersonalDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CTickerPersonalDlg() override;

    bool AcceptsMessage(int32_t) override { return false; }
    void OnMessage(const CMessage*) override {}

    // The session's events reach these (any thread).
    void AddMessage(const std::string& symbol, const std::string& text, const COLORREF* color);
    void ClearAll();

    // Makes the list the chosen symbols: the old ones are released (50 ms apart), the new ones
    // subscribed and registered with the session.
    void SetTickers(const std::vector<std::string>& symbols);
    std::vector<std::string> GetStoredTickers() const;
    void ForgetPicker() { m_pPicker = nullptr; }

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnAddTicker();
    void OnChangeFont();

    CTickerList* List() const { return m_pList.get(); }
    CTickersSelectDlg* Picker() const { return m_pPicker; }
    // The point a context menu opens at (tests).
    POINT GetLastMenuPoint() const { return m_lastMenuPoint; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void ApplyFont();

    CTickersSelectDlg* m_pPicker = nullptr;
    std::unique_ptr<CTickerList> m_pList;
    mutable std::mutex m_lock;   // the chosen symbols
    std::set<std::string> m_chosen;
    CFont m_font;
    POINT m_lastMenuPoint{};
};
