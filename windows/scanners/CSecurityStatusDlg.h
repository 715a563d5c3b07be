#pragma once
// The security status window (window type 1029, menu 33202, any number open): trading halts and
// resumptions, one grid row per symbol, with the current status, halt condition and time and the
// status and time before them. Status records (113, compact 313) that pass Show NASDAQ / Show NYSE add
// a row or shift the row's current values into its previous ones. The grid holds the header, the data
// rows and one empty row at the bottom; every written cell is centred; statuses 1 and 2 draw in the
// down colours, the others in the up colours. While the grid has a sort column the rows are sorted
// again after every message (on the next repaint tick). Set-up replays the session's kept list, or
// asks the server (113 with the trader id) when the list is empty.
//
// Settings record fields used here (besides the grid frame's eight sections):
// | field             | meaning      |
// |-------------------|--------------|
// | showCloseAndOpen  | show NASDAQ  |
// | showInsideBidAsk  | show NYSE    |
//
// The remembered sort column (section 2 at set-up) keys "Sort on Header Click"; header clicks sort
// the grid without changing it.
//
// Threads: records arrive on the network thread and change cells under the window's lock; the
// interface thread sorts and repaints on its tick.

#include <atomic>
#include <string>

#include "windows/common/CGridWindow.h"
#include "windows/common/WindowTypes.h"

struct CMsgSecurityStatusRec;

class CSecurityStatusDlg : public CGridWindow {
public:
    static constexpr int kColumnCount = 6;
    enum : int { kSymbol = 0, kPrevTime = 1, kCurrTime = 2, kPrevStatus = 3, kCurrStatus = 4, kHaltCondition = 5 };
    static const GRID_COLUMN kColumns[kColumnCount];

    CSecurityStatusDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CSecurityStatusDlg() override;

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
    void OnSortOnHeaderClick();
    void OnGridClick(NMHDR* header, LRESULT* result);

    bool GetShowNasdaq() const { return m_bShowNasdaq.load(); }
    bool GetShowNyse() const { return m_bShowNyse.load(); }
    int GetRememberedSortColumn() const { return m_nRememberedSort; }

protected:
    const CMessageMap* GetMessageMap() const override;
    void PrepareMenu(CMenu& popup) override;
    void SaveWindowOptions() override;
    void OpenTicket(const std::string& symbol) override;

private:
    void OnSecurityStatus(const CMsgSecurityStatusRec& record);
    // Under the window's lock: a centred cell of an existing row.
    void Write(int row, const std::string& symbol, int columnId, const std::string& text, COLORREF textColor,
               COLORREF backColor);
    void RequestStatuses();
    void LinkRow(int row);

    std::atomic<bool> m_bShowNasdaq{true};
    std::atomic<bool> m_bShowNyse{true};
    int m_nRememberedSort = -1;  // interface thread
};
