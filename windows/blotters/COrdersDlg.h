#pragma once
// The Orders/Positions window (type 131): pending orders, open positions and the blotter of fills,
// one list shown at a time; Cancel (the current symbol's orders) and Cancel All (each pending order).
//
// Threads: OnMessage runs on the network thread; it changes the window's collections under their lock
// (in the model), then the list under the list's lock, and asks only for a repaint. The buttons walk a
// copy of the pending orders taken under the lock and call the session after releasing it.

#include <array>
#include <memory>

#include "platform/ui/CBodyDrag.h"
#include "session/CBaseDlg.h"
#include "windows/blotters/COrdersWindowList.h"
#include "windows/blotters/model/OrdersWindowRows.h"

class COrdersDlg : public CBaseDlg {
public:
    static constexpr UINT kCancelAll = 1034, kCancel = 1033, kPendingOrders = 1088, kOpenPositions = 1089,
                          kBlotter = 1090;
    static constexpr UINT kOrdersListId = 1018, kPositionsListId = 1019, kBlotterListId = 1017;
    static constexpr int kLabelIds[12] = {1108, 1109, 1110, 1111, 1079, 1113, 1114, 1115, 1119, 1120, 1121, 1122};

    COrdersDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~COrdersDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    // Every list empties: after a relogin the server sends the day's orders, executions and positions
    // again.
    void EmptyServerRows();
    void OnOK() override {}
    void OnCancel() override {}
    // The session's current symbol: what Cancel cancels.
    void SetSymbol(const std::string& symbol) override { m_strSymbol = symbol; }

    // Commands 1088 to 1090.
    void ShowView(OrdersListKind kind);
    OrdersListKind GetView() const { return m_view; }
    void OnCancelButton();
    void OnCancelAllButton();

    COrdersWindowList* GetList(OrdersListKind kind) const { return m_lists[static_cast<size_t>(kind)].get(); }
    const COrdersWindowRows& GetRows() const { return m_rows; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    COrdersWindowRows m_rows;
    std::array<std::unique_ptr<COrdersWindowList>, 3> m_lists;
    OrdersListKind m_view = OrdersListKind::Orders;
    CBodyDrag m_drag;
};
