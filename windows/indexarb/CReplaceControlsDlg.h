#pragma once
// The replace controls (template 207): a strip in the Index Arbitrage window and in the Replace window
// that replaces the working orders of its host's list by a price method, or cancels them, and shows the
// shares and dollars of the selected rows.
//
// Replacing is cancel, then send: each new order is parked in the Index Arbitrage window under the old
// order's SmID, and that window sends it when the cancel comes back confirmed. The Index Arbitrage window
// is looked up at each use (it may close while a Replace window stays open); without one nothing is
// replaced.
//
// Locks: the rows are copied under the list's lock, which is released before any order is parked (the
// window's replace lock) and before any call into the session (cancels, status texts, the log), so the
// network thread's order (session, replace lock, list lock) is never reversed.

#include <memory>
#include <string>
#include <vector>

#include "controls/CTextBox.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"
#include "session/SessionFacets.h"
#include "windows/indexarb/IIndexArbListHost.h"
#include "windows/indexarb/model/CIndexArbListItem.h"

class CComboBox;
class CIndexArbDlg;
class CIndexArbPendingList;
class CReplaceDlg;

class CReplaceControlsDlg : public CDialog, public IIndexArbReplacePanel {
public:
    static constexpr UINT kTemplate = 207;
    static constexpr UINT kSharesBox = 1056, kDollarsBox = 1236, kMethod = 1119, kPriceAdj = 1057, kPrice = 1055,
                          kPriceSpin = 1104, kPriceAdjSpin = 1106, kReplace = 1237, kReplaceAll = 1238,
                          kCancel = 1239, kCancelAll = 1240, kReverseWave = 1241, kClose = 1314;

    // The host is the Index Arbitrage window or a Replace window; the list worked on is the host's. The panel
    // uses the settings, windows, market data, log and orders of the host's facets.
    CReplaceControlsDlg(CWnd* host, const SESSION_FACETS& session);
    ~CReplaceControlsDlg() override;

    BOOL OnInitDialog() override;
    // Enter and Esc leave the panel alone; it closes only with its host.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    virtual void OnCloseRequest() {}

    // ---- IIndexArbReplacePanel (also the working list's menu) ----
    void OnButtonReplace() override;
    void OnButtonReplaceAll() override;
    void OnButtonCancel() override;
    void OnButtonCancelAll() override;

    void OnButtonReverseWave();
    void OnButtonClose();
    void OnSelchangeMethod();
    // The hosts call it on their half-second tick after the selection changed.
    void UpdateSelectionTotals();

    // Places the panel at the host's control (its top-left corner, the panel keeping its own size).
    void PlaceAt(UINT placeholderId);
    CIndexArbPendingList* GetPendingList() const { return m_pList; }
    std::string GetBoxText(UINT id) const;

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    enum class Scope { Selected, All };
    void Replace(Scope scope);
    void CancelRows(Scope scope);
    // Copies of the rows (selected ones, or every row object of the list), under the list's lock.
    std::vector<CIndexArbListItem> CopyRows(Scope scope, bool markCancel);
    int ShownRowCount() const;
    CIndexArbDlg* IndexArbWindow() const;
    bool Confirm(const char* question, const char* title) const;
    int SelectedMethod() const;
    CComboBox* MethodList() const;
    void Enable(UINT id, BOOL enable);

    CIndexArbPendingList* m_pList = nullptr;
    CIndexArbDlg* m_pIndexArbHost = nullptr;
    CReplaceDlg* m_pReplaceHost = nullptr;
    SESSION_FACETS m_facets;
    CTextBox m_sharesBox{1, 5};
    CTextBox m_dollarsBox{1, 5};
    CFont m_font;
    CBrush m_blackBrush{0x000000};
};
