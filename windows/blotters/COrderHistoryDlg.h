#pragma once
// The order history window (type 237): every acknowledged order of the day, once, with its first size,
// executed shares and average price: those the session holds when it opens, then each as it comes.
//
// Threads: OnMessage runs on the network thread and changes rows only under the list's lock; the row
// colours it needs are copied at open (interface thread) under the window's lock.

#include <array>
#include <memory>

#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CFont.h"
#include "windows/blotters/CBlotterDlg.h"
#include "windows/blotters/COrderHistoryList.h"

class COrderHistoryDlg : public CBlotterDlg {
public:
    static constexpr UINT kListId = 1489;
    static constexpr UINT kHeaderIds[kOrderHistoryColumns] = {1490, 1491, 1492, 1493, 1494, 1495};

    COrderHistoryDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~COrderHistoryDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override { return type == M_ORDER || type == M_EXECUTION; }
    void OnMessage(const CMessage* message) override;
    // Every row goes: after a relogin the server sends the day's orders and executions again.
    void EmptyServerRows();
    void OnOK() override {}
    void OnCancel() override {}

    COrderHistoryList* GetList() const { return m_pList.get(); }
    CTextBox* GetHeader(int i) const { return m_headers[static_cast<size_t>(i)].get(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    void LoadDay();

    mutable CCriticalSection m_lock;   // guards m_colors
    ORDER_HISTORY_COLORS m_colors;
    std::unique_ptr<COrderHistoryList> m_pList;
    std::array<std::unique_ptr<CTextBox>, kOrderHistoryColumns> m_headers;
    CFont m_headerFont;
};
