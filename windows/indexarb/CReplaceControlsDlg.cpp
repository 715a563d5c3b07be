/*
 * Turns the user's choices in the strip into cancels and replacements for the orders of the host's
 * list. The replace and cancel buttons pass a scope to one shared routine each, which checks,
 * asks, copies the rows under the list lock and then works on the copies alone. A replacement is
 * parked in the Index Arbitrage window before its old order is cancelled; a plain cancel needs no
 * such window. The price fields follow the chosen method and the number of selected rows.
 */
#include "windows/indexarb/CReplaceControlsDlg.h"

#include <memory>
#include <mutex>

#include "controls/DrawHelpers.h"
#include "foundation/PriceText.h"
#include "marketdata/CStockCache.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/ModalService.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CReplaceDlg.h"
#include "windows/indexarb/model/ReplaceRules.h"

namespace {

constexpr UINT kCmdReverseWave = 32855;
const char* const kPanelTitle = "Replace Controls Dialog";
const char* const kNoIndexArb = "Cannot access IndexArbDlg!";

}  // namespace

// The host's type decides which list is worked on, so the host must already own its list when the
// panel is built. With any other kind of host m_pList stays null, and replacing, cancelling and
// the totals do nothing.
CReplaceControlsDlg::CReplaceControlsDlg(CWnd* host, const SESSION_FACETS& session)
    : CDialog(kTemplate, host), m_facets(session)
{
    if (auto* indexArb = dynamic_cast<CIndexArbDlg*>(host)) {
        m_pIndexArbHost = indexArb;
        m_pList = indexArb->GetPendingList();
    } else if (auto* replace = dynamic_cast<CReplaceDlg*>(host)) {
        m_pReplaceHost = replace;
        m_pList = replace->GetPendingList();
    }
}

CReplaceControlsDlg::~CReplaceControlsDlg() = default;

const CMessageMap* CReplaceControlsDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kReplace, &CReplaceControlsDlg::OnButtonReplace)
                                       .OnCommand(kReplaceAll, &CReplaceControlsDlg::OnButtonReplaceAll)
                                       .OnCommand(kCancel, &CReplaceControlsDlg::OnButtonCancel)
                                       .OnCommand(kCancelAll, &CReplaceControlsDlg::OnButtonCancelAll)
                                       .OnCommand(kReverseWave, &CReplaceControlsDlg::OnButtonReverseWave)
                                       .OnCommand(kClose, &CReplaceControlsDlg::OnButtonClose)
                                       .OnControl(CBN_SELCHANGE, kMethod, &CReplaceControlsDlg::OnSelchangeMethod);
    return &map;
}

BOOL CReplaceControlsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_font.CreatePointFont(90, "Arial Bold");
    for (UINT id : {kMethod, kPrice, kPriceAdj})
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->SetFont(&m_font, TRUE);
    for (auto [box, id] : {std::pair{&m_sharesBox, kSharesBox}, std::pair{&m_dollarsBox, kDollarsBox}}) {
        box->Init(id, this);
        box->SetBoxFontObject(&m_font);
        box->m_crBack = 0x000000;
        box->m_crText = 0xFFFFFF;
        box->m_crDisabledBack = 0xC0C0C0;
    }
    if (CComboBox* methods = MethodList()) {
        methods->ResetContent();
        const auto& names = ReplaceMethodNames();
        // The method number travels as item data, because a sorted combo may put a name at another
        // position than i; SelectedMethod reads it back from there.
        for (int i = 0; i < kReplaceMethodCount; ++i) {
            const int index = methods->AddString(names[i]);
            methods->SetItemData(index, static_cast<uintptr_t>(i));
        }
        const PROFILE_SETTINGS* settings = m_facets.settings ? m_facets.settings->GetSettings() : nullptr;
        // An unknown preset, or no settings, gives -1: the combo then starts with no choice, and
        // Replace asks for a method.
        const int preset = settings ? FindReplaceMethod(settings->layout.basketMethod) : -1;
        methods->SetCurSel(preset);
    }
    // Choosing an entry from code sends no CBN_SELCHANGE, so the handler is called by hand to
    // bring the adjustment field in line with the preset.
    OnSelchangeMethod();
    // The price field starts disabled, as it applies to a single order; UpdateSelectionTotals
    // enables it once exactly one row is selected.
    Enable(kPrice, FALSE);
    Enable(kPriceSpin, FALSE);
    if (!m_pReplaceHost)
        if (CWnd* close = GetDlgItem(static_cast<int>(kClose)))
            close->ShowWindow(SW_HIDE);
    return TRUE;
}

void CReplaceControlsDlg::OnClose()
{
    // Does nothing unless a derived class overrides it. The base handler is not called, so
    // WM_CLOSE does not take the strip away from its host.
    OnCloseRequest();
}

void CReplaceControlsDlg::PlaceAt(UINT placeholderId)
{
    CWnd* host = GetParent();
    CWnd* place = host ? host->GetDlgItem(static_cast<int>(placeholderId)) : nullptr;
    if (!place)
        return;
    RECT r;
    place->GetWindowRect(&r);
    // The placeholder's place comes in screen coordinates, while a child window is positioned in
    // its parent's client coordinates. The zero width and height passed next are ignored because
    // of SWP_NOSIZE.
    host->ScreenToClient(&r);
    SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
}

CComboBox* CReplaceControlsDlg::MethodList() const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(kMethod)));
}

int CReplaceControlsDlg::SelectedMethod() const
{
    CComboBox* methods = MethodList();
    const int sel = methods ? methods->GetCurSel() : -1;
    return sel < 0 ? -1 : static_cast<int>(methods->GetItemData(sel));
}

void CReplaceControlsDlg::Enable(UINT id, BOOL enable)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable);
}

// The two totals are read from their CTextBox objects, the other ids through the dialog's own item
// text.
std::string CReplaceControlsDlg::GetBoxText(UINT id) const
{
    if (id == kSharesBox)
        return m_sharesBox.GetText();
    if (id == kDollarsBox)
        return m_dollarsBox.GetText();
    return GetDlgItemText(static_cast<int>(id));
}

// Callers must test the result for null on every use and must not keep it, since a Replace window
// does not own the window found here.
CIndexArbDlg* CReplaceControlsDlg::IndexArbWindow() const
{
    if (m_pIndexArbHost)
        return m_pIndexArbHost;
    return m_facets.windows ? m_facets.windows->FindWindowOf<CIndexArbDlg>(WT_INDEX_ARB) : nullptr;
}

bool CReplaceControlsDlg::Confirm(const char* question, const char* title) const
{
    const PROFILE_SETTINGS* settings = m_facets.settings ? m_facets.settings->GetSettings() : nullptr;
    // Only loaded settings with confirmations switched off skip the question; without settings the
    // user is asked. No is the default button, so a stray Enter cancels or replaces nothing.
    if (settings && !settings->layout.orderConfirms)
        return true;
    return ::MessageBox(const_cast<CReplaceControlsDlg*>(this), question, title,
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Counts the rows in the list control, whereas Scope::All walks the store; with no rows shown the
// "all" commands stop before they ask.
int CReplaceControlsDlg::ShownRowCount() const
{
    return m_pList ? m_pList->GetItemCount() : 0;
}

std::vector<CIndexArbListItem> CReplaceControlsDlg::CopyRows(Scope scope, bool markCancel)
{
    std::vector<CIndexArbListItem> rows;
    if (!m_pList)
        return rows;
    std::lock_guard hold(m_pList->m_Items.Lock());
    const auto take = [&](CIndexArbListItem& item) {
        // The copy is made before the mark, so the returned row still holds the earlier
        // m_nCancelPending while the stored item already shows the cancel as pending.
        rows.push_back(item);
        if (markCancel)
            item.m_nCancelPending = 1;
    };
    if (scope == Scope::Selected) {
        std::vector<void*> selected;
        m_pList->GetSelectedItems(&selected);
        for (void* p : selected)
            take(*static_cast<CIndexArbListItem*>(p));
    } else if (CPendingItemStore* store = m_pList->TypedStore()) {
        store->ForEach([&](const std::string&, CIndexArbListItem& item) { take(item); });
    }
    // The marks alone change nothing on screen; the store is flagged so that the list is redrawn,
    // and only if a row was really marked.
    if (markCancel && !rows.empty())
        if (CPendingItemStore* store = m_pList->TypedStore())
            store->MarkChanged();
    return rows;
}

// ---------------------------------------------------------------- replace and cancel

void CReplaceControlsDlg::OnButtonReplace()
{
    Replace(Scope::Selected);
}

void CReplaceControlsDlg::OnButtonReplaceAll()
{
    Replace(Scope::All);
}

// The checks run from cheapest to last: the question, the method, the target window, the rows,
// then the typed numbers. Each one can end the call while no order has been parked or cancelled
// yet.
void CReplaceControlsDlg::Replace(Scope scope)
{
    if (!m_pList || !m_facets.log || !m_facets.orders)
        return;
    const bool all = scope == Scope::All;
    const char* title = all ? "Replace All Orders" : "Replace Selected Orders";
    if (all && ShownRowCount() == 0)
        return;
    if (!Confirm(all ? "You are about to replace all orders.\n\nDo you wish to continue?"
                     : "You are about to replace the selected orders.\n\nDo you wish to continue?",
                 title))
        return;
    // For "all" a missing method is reported before the rows are copied. For "selected" the same
    // test comes after the copy, so a press with nothing selected ends silently instead of asking
    // for a method.
    if (all && SelectedMethod() < 0) {
        ::MessageBox(this, "You must choose a method", title, MB_OK | MB_ICONERROR);
        return;
    }
    // The parked orders live in the Index Arbitrage window: without one nothing is cancelled.
    CIndexArbDlg* indexArb = IndexArbWindow();
    if (!indexArb) {
        ::MessageBox(this, kNoIndexArb, kPanelTitle, MB_OK | MB_ICONERROR);
        return;
    }
    const std::vector<CIndexArbListItem> rows = CopyRows(scope, false);
    if (rows.empty())
        return;
    const int method = SelectedMethod();
    if (method < 0) {
        ::MessageBox(this, "You must choose a method", title, MB_OK | MB_ICONERROR);
        return;
    }
    // Read once, so every row of this press is priced with the same method, adjustment and price,
    // whatever the fields show later.
    const REPLACE_INPUT input{method, CEdit::ReadNumberIn(*this, static_cast<int>(kPriceAdj)),
                              CEdit::ReadNumberIn(*this, static_cast<int>(kPrice))};
    // A box its field refuses (a text it cannot take as typed, or one that dropped a typed key) replaces
    // nothing; it keeps its mark, so a second press refuses it again.
    bool priceBox = false;
    // On a refusal priceBox tells which of the two fields is at fault, and that field gets the
    // focus after the message.
    const std::string refusal = ReplaceInputRefusal(input, priceBox);
    if (!refusal.empty()) {
        ::MessageBox(this, refusal, title, MB_OK | MB_ICONSTOP);
        if (CWnd* box = GetDlgItem(static_cast<int>(priceBox ? kPrice : kPriceAdj)))
            box->SetFocus();
        return;
    }
    // The shared pointer keeps the cache alive for the whole loop, even if the session lets go of
    // it meanwhile.
    std::shared_ptr<CStockCache> cache = m_facets.marketData ? m_facets.marketData->GetStockCacheRef() : nullptr;

    // Every new order is parked before its old order's cancel can be confirmed.
    std::vector<int32_t> cancels;
    std::vector<std::string> texts;
    for (const CIndexArbListItem& row : rows) {
        INDEX_ARB_QUOTE quote;
        bool quoted = false;
        if (cache) {
            CMsgLevel1 level1;
            CMsgTrade trade;
            // Cleared first, so that the last price is 0 if the call leaves the trade unfilled.
            trade.price = 0;
            if (cache->GetLevel1(row.m_strSymbol.c_str(), &level1, nullptr, &trade)) {
                quote.bid = level1.bidPrice;
                quote.ask = level1.askPrice;
                quote.last = trade.price;
                quoted = true;
            }
        }
        auto order = std::make_unique<CMsgOrder>();
        // Without a quote the builder gets a null pointer instead of a quote full of zeros, so it
        // can tell "no market data" from real prices.
        const ReplaceBuild built = BuildReplacementOrder(*order, row, input, quoted ? &quote : nullptr);
        if (built == ReplaceBuild::Ok) {
            // Two different ids are in play: the new order is parked under the old order's SmID,
            // but the cancel goes out by the old order's client order id.
            indexArb->ParkReplacement(row.m_nOrderId, std::move(order));
            cancels.push_back(row.m_nClientOrderId);
            continue;
        }
        // A row that could not be built is neither parked nor cancelled, so its old order is left
        // as it was. A zero limit price yields two status texts, the warning and then the general
        // one; the other failures yield only the general one.
        if (built == ReplaceBuild::ZeroLimitPrice)
            texts.push_back(kZeroLimitPriceWarning);
        texts.push_back(CouldNotGetOrderText(row.m_nClientOrderId));
    }
    const char* line = all ? "***** ReplaceControlsDlg -> OnButtonReplaceAll() *****"
                           : "***** ReplaceControlsDlg -> OnButtonReplace() *****";
    // The log line is written once per cancel: three replaced orders leave it in the log three
    // times.
    for (int32_t client : cancels) {
        m_facets.log->WriteLog(line);
        m_facets.orders->CancelOrderById(client);
    }
    for (const std::string& text : texts)
        m_facets.log->AddStatusText(text, 1);
}

void CReplaceControlsDlg::OnButtonCancel()
{
    CancelRows(Scope::Selected);
}

void CReplaceControlsDlg::OnButtonCancelAll()
{
    CancelRows(Scope::All);
}

// Works like Replace but needs no method, no quotes and no Index Arbitrage window, as nothing is
// parked. The rows are marked as cancel pending while they are copied, before the first cancel is
// sent, and the lock is free again by the time the session is called.
void CReplaceControlsDlg::CancelRows(Scope scope)
{
    if (!m_pList || !m_facets.log || !m_facets.orders)
        return;
    const bool all = scope == Scope::All;
    if (all && ShownRowCount() == 0)
        return;
    if (!Confirm(all ? "You are about to cancel all orders.\n\nDo you wish to continue?"
                     : "You are about to cancel the selected orders.\n\nDo you wish to continue?",
                 all ? "Cancel All Orders" : "Cancel Selected Orders"))
        return;
    const std::vector<CIndexArbListItem> rows = CopyRows(scope, true);
    const char* line = all ? "***** ReplaceControlsDlg -> OnButtonCancelAll() *****"
                           : "***** ReplaceControlsDlg -> OnButtonCancel() *****";
    for (const CIndexArbListItem& row : rows) {
        m_facets.log->WriteLog(line);
        m_facets.orders->CancelOrderById(row.m_nClientOrderId);
    }
}

// ---------------------------------------------------------------- the other controls

void CReplaceControlsDlg::OnButtonReverseWave()
{
    if (CIndexArbDlg* indexArb = IndexArbWindow()) {
        // SendMessage returns only after the window has handled the command, just as if its own
        // menu had sent it.
        indexArb->SendMessage(WM_COMMAND, kCmdReverseWave, 0);
        return;
    }
    ::MessageBox(this, kNoIndexArb, kPanelTitle, MB_OK | MB_ICONERROR);
}

void CReplaceControlsDlg::OnButtonClose()
{
    // Posted, not sent: the strip is a child of the window being closed, so this handler must
    // return before the closing starts.
    if (m_pReplaceHost)
        m_pReplaceHost->PostMessage(WM_CLOSE);
    else if (CIndexArbDlg* indexArb = IndexArbWindow())
        indexArb->PostMessage(WM_CLOSE);
}

void CReplaceControlsDlg::OnSelchangeMethod()
{
    CComboBox* methods = MethodList();
    const int sel = methods ? methods->GetCurSel() : -1;
    // With no choice the adjustment field and its spin control keep their present state.
    if (sel < 0)
        return;
    const BOOL adjust = MethodTakesPriceAdj(methods->GetLBText(sel)) ? TRUE : FALSE;
    Enable(kPriceAdj, adjust);
    Enable(kPriceAdjSpin, adjust);
}

// Adds up what is left of the selected orders. Two rows with 300 remaining at 10.50 and 200 at
// 20.00 give 500 shares and 3150 + 4000 = 7150 dollars.
void CReplaceControlsDlg::UpdateSelectionTotals()
{
    if (!m_pList)
        return;
    int count = 0;
    int shares = 0;
    double dollars = 0;
    {
        // The selected pointers lead into the store's items, so they are followed only inside this
        // block; the controls are updated from plain numbers after the lock is released.
        std::lock_guard hold(m_pList->m_Items.Lock());
        std::vector<void*> selected;
        m_pList->GetSelectedItems(&selected);
        count = static_cast<int>(selected.size());
        for (void* p : selected) {
            const auto* row = static_cast<const CIndexArbListItem*>(p);
            shares += row->m_nRemaining;
            dollars += static_cast<double>(row->m_nRemaining) * row->m_fOrderPrice;
        }
    }
    // A typed price is meant for one order, so it is wiped when none or several are selected. With
    // exactly one row the text stays, and a refresh does not disturb what is being typed.
    if (count != 1)
        SetDlgItemText(static_cast<int>(kPrice), "");
    Enable(kPrice, count == 1 ? TRUE : FALSE);
    Enable(kPriceSpin, count == 1 ? TRUE : FALSE);
    m_sharesBox.SetText(std::to_string(shares));
    std::string text;
    FormatNumber(dollars, text, true, true, false, 2, true);
    m_dollarsBox.SetText(text);
}

void CReplaceControlsDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const PROFILE_SETTINGS* settings = m_facets.settings ? m_facets.settings->GetSettings() : nullptr;
    // The two spin bars differ in their step: the price uses the profile's priceScroll, the
    // adjustment its priceScrollBig. Without settings there is no step, and the message just goes
    // on to the base class.
    if (bar && settings) {
        if (bar->GetDlgCtrlID() == static_cast<int>(kPriceSpin))
            SpinPriceEdit(code, GetDlgItem(static_cast<int>(kPrice)),
                          static_cast<float>(settings->orderDefaults.priceScroll), FALSE, 4);
        else if (bar->GetDlgCtrlID() == static_cast<int>(kPriceAdjSpin))
            SpinPriceEdit(code, GetDlgItem(static_cast<int>(kPriceAdj)),
                          static_cast<float>(settings->orderDefaults.priceScrollBig), FALSE, 4);
    }
    CDialog::OnVScroll(code, pos, bar);
}

CBrush* CReplaceControlsDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // Windows asks with the edit colour only for enabled, writable edits; disabled ones ask as
    // static controls and so get the base class's colours.
    if (ctlColor != CTLCOLOR_EDIT)
        return CDialog::OnCtlColor(dc, wnd, ctlColor);
    dc->SetTextColor(0xFFFFFF);
    dc->SetBkColor(0x000000);
    // The brush is a member because Windows paints with it after this call has returned.
    return &m_blackBrush;
}
