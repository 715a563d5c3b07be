#pragma once
// The Index Arbitrage window (type 170, one at a time, main-window command 32866): for a chosen basket and
// wave it shows the working orders ("Open" view), the merged fills ("Done") or the net exposure per basket
// leg or the per-wave results ("Custom"), with the totals above and the selection summary or the pricing
// model below. The accounting lives in CIndexArbBook (windows/indexarb/model); this class is its view and
// its link to the session.
//
// Threads: OnMessage (orders, cancels, rejects, quotes) and QueueExecution run on the network thread and
// only change the book under its locks and write value boxes (any-thread controls). Executions are
// processed on the interface thread: 3025 from the session defers them to the 1 s tick (69), which drains
// the queue; the 0.5 s tick (70) revalues positions and runs the pricing model. Both ticks run on this
// window.
//
// The three custom-order panels sit at the placeholders 1209-1211 (CIndexArbCustomPanels.cpp); the replace
// panel at 1310 (CIndexArbReplacePanelHost.cpp). The commands (side filter, views, context menu 173,
// Reverse Wave, GO FLAT, the overnight positions file, the net exposure report and "$ Per Basket") live
// in CIndexArbCommands.cpp, CIndexArbOvernight.cpp and CIndexArbReport.cpp; their rules are Qt-free in
// model/IndexArbCommands, model/OvernightPositions and model/NetExposureReport.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/CQuickButton.h"
#include "controls/CTextBox.h"
#include "platform/ui/CBodyDrag.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "session/GoFlatChoices.h"
#include "windows/common/IIndexArbitrage.h"
#include "windows/common/WindowTypes.h"
#include "windows/indexarb/IIndexArbListHost.h"
#include "windows/indexarb/model/CIndexArbBook.h"
#include "windows/indexarb/model/IIndexArbHost.h"

class CComboBox;
class CCustOrderDlg;
class CDollarsPerBskDlg;
class CIndexArbOpenList;
class CIndexArbPendingList;
class CNetExposureList;
class CReplaceControlsDlg;
class CWaveViewList;

class CIndexArbDlg : public CBaseDlg,
                     public IIndexArbitrage,
                     public IIndexArbListHost,
                     private IIndexArbHost {
public:
    static constexpr UINT_PTR kTimerTick = 69;
    static constexpr UINT_PTR kTimerPrices = 70;
    static constexpr UINT kBasketCombo = 1127, kWaveCombo = 1182, kAccountCombo = 1181, kOrdersGroup = 1176,
                          kNewOrder = 1174, kDollarsPerBasket = 1528, kPricingTime = 1226, kIndividualTime = 1228;
    static constexpr UINT kOpenListId = 1012, kPendingListId = 1214, kNetListId = 1213, kWaveListId = 1371;
    static constexpr UINT kReplacePlace = 1310;
    static constexpr int kListMargin = 5;
    // The controls along the bottom edge, in the order they move.
    static constexpr std::array<UINT, 18> kBottomIds = {1528, 1195, 1056, 1196, 1197, 1198, 1199, 1200, 1201,
                                                        1202, 1203, 1219, 1220, 1221, 1222, 1223, 1224, 1310};

    CIndexArbDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CIndexArbDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    void OnOK() override {}
    void OnCancel() override {}

    // ---- IIndexArbitrage ----
    void AddBasketName(const std::string& name) override;
    void SelectBasket(const std::string& basket, const std::string& wave) override;
    bool AddWaveEntry(const std::string& basket, const std::string& wave, int side, int quantity) override;
    void AddWaveValue(const std::string& basket, const std::string& wave, double amount) override;
    void FocusNextCustOrderPanel(CWnd* panel, int controlId) override;
    // ---- the session's ExecutionBooked event reaches this (network thread) ----
    void QueueExecution(const CMsgExecution& execution);
    // Interface thread, after a relogin: every list is made again from the server's day as it comes.
    void EmptyServerRows();

    // Any thread: a replacement order sent once the cancel of the working order smId is confirmed.
    void ParkReplacement(int32_t smId, std::unique_ptr<CMsgOrder> order);
    // The working list's selection changed: the replace panel refreshes on the next 0.5 s tick.
    void RequestReplaceControlsRefresh() override { m_bReplaceControlsDirty = true; }
    void UpdateSelectionSummary() override { m_book.UpdateSelectionSummary(); }
    // The replace controls at placeholder 1310 (CIndexArbReplacePanelHost.cpp).
    IIndexArbReplacePanel* GetReplacePanel() override;
    CReplaceControlsDlg* GetReplaceControls() const { return m_pReplacePanel.get(); }
    void OnReverseWave();
    void OnFlattenBasket();

    // ---- selection and views ----
    void FillBasketCombo();
    void FillWaveCombo(const std::string& name);
    void ToggleWidePanel(BOOL show);
    void ShowOrdersView();
    void OnNewOrder() override;
    void OnSelChangeBasket();
    void OnSelChangeWave();

    // ---- the custom order panels (CIndexArbCustomPanels.cpp) ----
    void NumberCustOrderPanels(int n);
    void CreateCustOrderPanels();
    void ShowCustOrderPanels(BOOL show);
    void DestroyCustOrderPanels();
    void CustOrderPanelsBasketDeleted(const std::string& name);
    void ReloadCustOrderAccounts();
    CCustOrderDlg* GetCustOrderPanel(int index) const { return index >= 0 && index < 3 ? m_pCustOrder[index] : nullptr; }

    // ---- commands (CIndexArbCommands.cpp) ----
    // A click of a side button (All, Buy, Sell, Short, Cover): the group's radio rule, then the filter.
    void OnSideButton(UINT id);
    // "BUY", "SELL", "SHORT", "COVER" or null (every side) on the Done and the working list.
    void ApplySideFilter(const char* side);
    // The bottom row, the futures row, the replace panel and "$ Per Basket" for the checked view.
    void ShowViewControls();
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnUserSettings() {}
    void OnDummyTrades();
    void OnBasketManager();
    void OnReplaceWindow();
    void OnTickerHeaderClick();
    // Market orders that close the wave's net executed shares per symbol, with its basket and wave ids.
    void ReverseWave(const std::string& basket, const std::string& wave);
    // What follows a confirmed Go Flat dialog: the filters go when the trader agrees (false, nothing sent,
    // when he does not), GoFlat runs and the choices are kept for the next time.
    bool FlattenBasket(const GO_FLAT_CHOICES& choices);
    void GoFlat(const std::string& basket, int type, BOOL vsNet, int roundLot);
    // One hunt-market order of a basket and wave through the session; returns 1.
    int SendOrder(const std::string& symbol, const std::string& basket, int shares, int side, const std::string& wave,
                  const std::string& action);
    // ---- overnight positions (CIndexArbOvernight.cpp) ----
    void OnOvernight();
    // TRUE when the file was read and every line was sent.
    BOOL LoadOvernightPositions(const std::string& path);
    // ---- net exposure report (CIndexArbReport.cpp) ----
    void OnReports();
    // The report's folder in stored form ("c:\Corvantis").
    const std::string& GetReportFolder() const { return m_strFolder; }
    void SetReportFolder(const std::string& folder) { m_strFolder = folder; }
    // ---- "$ Per Basket" (CIndexArbCommands.cpp) ----
    void OnDollarsPerBasket();
    CDollarsPerBskDlg* GetDollarsPerBasketDlg() const { return m_pDollarsPerBskDlg; }
    // The dialog's window is gone (the dialog deletes itself next).
    void DollarsPerBasketClosed(CDollarsPerBskDlg* dialog);

    // ---- reading it (tests) ----
    CIndexArbBook& Book() { return m_book; }
    CIndexArbOpenList* GetOpenList() const { return m_pOpenList.get(); }
    CIndexArbPendingList* GetPendingList() const { return m_pPendingList.get(); }
    CNetExposureList* GetNetExposureList() const { return m_pNetExposureList.get(); }
    CWaveViewList* GetWaveViewList() const { return m_pWaveViewList.get(); }
    std::string GetBoxText(UINT id) const;
    CQuickButton* GetButton(UINT id) const;
    CComboBox* Combo(UINT id) const;
    int GetListBottom() const { return m_nListBottom; }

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
    // IIndexArbHost
    bool GetQuote(const std::string& symbol, INDEX_ARB_QUOTE& out) override;
    CBasketMan* GetBasketStore() override;
    CBasketQtyHistory* GetQtyHistory() override;
    COrderSlippagePriceHistory* GetSlippageHistory() override;
    std::vector<CMsgExecution> CopyExecutions() override;
    void SendOrder(std::unique_ptr<CMsgOrder> order) override;
    void WriteLog(const std::string& text) override;
    void AddStatusText(const std::string& text) override;
    void SetBoxText(unsigned id, const std::string& text) override;
    bool IsButtonChecked(unsigned id) override;
    std::vector<const CIndexArbListItem*> GetSelectedDoneItems() override;

    CCustOrderDlg* MakeCustOrderPanel();
    void DeleteCustOrderPanels();
    void ReadSettings();
    void AttachControls();
    void LayoutLists();
    void FullRebuild(bool totals);
    void OnExecutions(bool fullRebuild);
    void OnViewButton(UINT id);
    void OnPricingModel();
    void OnIndividualUpdate();
    void OnDropDownBasket();
    void OnDropDownWave();
    void OnBasketDeleted(const std::string& name);
    void OnSettingsChanged(WPARAM separateReplaceWindow);
    void OnBasketRatesChanged();
    void OnBasketAdded(const std::string& name);
    void ClearSelection();
    void SetBasketFilters(const std::string& basket);
    void SetWaveFilters(const std::string& wave);
    void RepaintChangedList();
    void Enable(UINT id, BOOL enable);
    void Show(UINT id, BOOL show);
    void PlaceReplacePanel();
    void RefreshReplacePanel();
    // The open window of a type shown and activated, else a new one.
    void OpenOrActivate(uint32_t type);

    std::unique_ptr<CIndexArbOpenList> m_pOpenList;
    std::unique_ptr<CIndexArbPendingList> m_pPendingList;
    std::unique_ptr<CNetExposureList> m_pNetExposureList;
    std::unique_ptr<CWaveViewList> m_pWaveViewList;
    std::unique_ptr<CReplaceControlsDlg> m_pReplacePanel;
    // Owned; a panel whose window would not go is left, not deleted.
    std::array<CCustOrderDlg*, 3> m_pCustOrder{};
    CIndexArbBook m_book;

    CQuickButton m_btnPricingModel, m_btnIndividualUpdate, m_btnAll, m_btnBuy, m_btnCover, m_btnSell, m_btnShort,
        m_btnOpen, m_btnDone, m_btnCustom;
    // The 33 value boxes by template id.
    std::map<UINT, std::unique_ptr<CTextBox>> m_boxes;
    CFont m_font;

    std::atomic<bool> m_bRebuildOnTimer{false};
    BOOL m_bPricingModel = TRUE;
    BOOL m_bIndividualUpdate = TRUE;
    BOOL m_bCustomButtonShown = FALSE;
    BOOL m_bShowWaveView = FALSE;
    std::atomic<bool> m_bReplaceControlsDirty{false};
    int m_nListBottom = 0;
    // The client height at the previous size change, this window's own (0 until the first).
    int m_nPrevHeight = 0;
    std::string m_strFolder;
    // Dragged by its body: the desktop draws the caption.
    CBodyDrag m_drag;
    CDollarsPerBskDlg* m_pDollarsPerBskDlg = nullptr;
};
