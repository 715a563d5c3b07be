#pragma once
// The positions window (type 132): the trader's positions with their open orders (CPositionList),
// six account boxes showing each account record as it comes, an order selection moved by hotkeys 702
// to 705 and cancelled by 706, and 625 for the full work-area height.
//
// Threads: OnMessage runs on the network thread for dispatched messages and on the interface thread
// for the local cancel echoes; it changes the rows and the account copy under the window's lock. An
// account record sets the boxes' texts and colours at once (boxes take them from any thread and repaint
// on the interface thread), on the same tick as the trader view and the P&L bar; timer 1 catches up
// anything missed. The list repaints on its own timer. Lock order: the window's lock, then the list's;
// the session is never called while the window's lock is held.

#include <array>
#include <memory>

#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CFont.h"
#include "windows/blotters/CBlotterDlg.h"
#include "windows/blotters/CPositionList.h"
#include "windows/blotters/model/AccountTotals.h"

class CPositionsDlg : public CBlotterDlg {
public:
    static constexpr UINT kListId = 1019;
    static constexpr UINT kValueIds[kAccountBoxes] = {1020, 1021, 1022, 1023, 1024, 1025};
    static constexpr UINT kLabelIds[kAccountBoxes] = {1230, 1231, 1232, 1233, 1234, 1235};
    static constexpr UINT kHeaderIds[6] = {1042, 1043, 1044, 1045, 1046, 1047};
    static constexpr UINT_PTR kRefreshTimer = 1;

    CPositionsDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~CPositionsDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // The session's current symbol: its group moves to the top of the list.
    void SetSymbol(const std::string& symbol) override;
    // Takes the colour scheme's current "Default Background" and "Default Text" for order rows.
    void Refresh() override;
    void OnOK() override {}
    void OnCancel() override {}

    // Fills the boxes when an account record came since the last time (each record, and timer 1).
    void UpdateTotals();
    void MoveSelection(bool down);
    void ClearSelection();
    // Command 706: cancels the selected order; nothing without a selection.
    void CancelSelectedOrder();
    // Every row goes: after a relogin the server sends the day's orders and positions again.
    void EmptyServerRows();
    // The session's trading data went (a link to another trader, a disconnect): the rows and the
    // account's totals go with it; the next account record fills the totals again.
    void EmptyTradingData();

    CCriticalSection& Lock() { return m_lock; }
    CPositionList* GetList() const { return m_pList.get(); }
    CTextBox* GetValueBox(int box) const { return m_values[static_cast<size_t>(box)].get(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnNcActivate(BOOL active) override;
    void OnDestroy() override;

private:
    void LoadSessionData();
    void ReadColors();

    CCriticalSection m_lock;   // the rows' changes, the selection and the account copy
    std::unique_ptr<CPositionList> m_pList;
    std::array<std::unique_ptr<CTextBox>, kAccountBoxes> m_values;
    std::array<std::unique_ptr<CTextBox>, kAccountBoxes> m_labels;
    std::array<std::unique_ptr<CTextBox>, 6> m_headers;
    std::unique_ptr<CMsgAccount> m_account;
    bool m_accountChanged = false;
    UINT_PTR m_timer = 0;
    CFont m_labelFont;
    CFont m_valueFont;
};
