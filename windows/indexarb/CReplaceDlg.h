#pragma once
// The Replace window (type 178, one at a time): every working order of the session in its own list,
// with the replace controls above it to replace or cancel them. The list follows the order, cancel and
// reject messages the session dispatches; the window runs its own ticks (69: 1 s repaint, 70: 0.5 s
// quotes and the panel's totals), as nothing else delivers them.
//
// Threads: OnMessage runs on the network thread and touches the rows only under the list's lock; the
// rest runs on the interface thread. The window is dragged by its client area and keeps its width.

#include <atomic>
#include <memory>

#include "platform/ui/CBodyDrag.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/common/WindowTypes.h"
#include "windows/indexarb/IIndexArbListHost.h"
#include "windows/indexarb/model/CPendingItemStore.h"

struct CMsgOrder;
class CIndexArbPendingList;
class CReplaceControlsDlg;

class CReplaceDlg : public CBaseDlg, public IIndexArbListHost {
public:
    static constexpr UINT kListId = 1012, kPlaceholder = 1310;
    static constexpr UINT_PTR kTimerRepaint = 69, kTimerQuotes = 70;
    static constexpr int kBottomMargin = 10;

    CReplaceDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CReplaceDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    virtual void RequestClose();

    // ---- IIndexArbListHost ----
    void OnNewOrder() override {}
    void UpdateSelectionSummary() override {}
    void RequestReplaceControlsRefresh() override { SetSelectionChanged(); }
    IIndexArbReplacePanel* GetReplacePanel() override;

    void SetSelectionChanged() { m_bSelectionChanged = true; }
    CIndexArbPendingList* GetPendingList() const { return m_pList.get(); }
    CPendingItemStore& Store() { return *m_pStore; }
    CReplaceControlsDlg* GetPanel() const { return m_pPanel.get(); }

protected:
    const CMessageMap* GetMessageMap() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    void OnOrderMsg(const CMsgOrder& order);
    void FillFromSession();
    void FitListToWindow();
    void PlaceControlsPanel();
    void FitHeaderFont();
    void RefreshQuotes();

    std::unique_ptr<CIndexArbPendingList> m_pList;
    std::unique_ptr<CPendingItemStore> m_pStore;
    std::unique_ptr<CReplaceControlsDlg> m_pPanel;
    CFont m_headerFont;  // the column heads' face (FitHeaderFont)
    int m_nBottom = 0;
    std::atomic<bool> m_bSelectionChanged{false};
    CBodyDrag m_drag;
};
