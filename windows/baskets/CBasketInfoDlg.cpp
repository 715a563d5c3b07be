/*
 * Edits one basket in place: symbols enter and leave the basket as soon as Add or Delete is
 * pressed, while the header fields wait in the controls until OK. OnInitDialog takes a snapshot
 * and fills the controls, and the handlers pull the control texts into members through
 * ReadControls. OnOK tries the header on a temporary basket first; SaveBasket then puts it into
 * the real one, writes the file and tells the other windows. Cancel and closing the window both
 * write the snapshot back.
 */
#include "windows/baskets/CBasketInfoDlg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>

#include "foundation/PriceText.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedNumber.h"
#include "marketdata/BasketStoreLock.h"
#include "marketdata/CBasketMan.h"
#include "platform/core/Paths.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/CBasketManagerDlg.h"
#include "windows/common/IIndexArbitrage.h"

namespace {

constexpr const char* kInfoCaption = "Basket Information";
constexpr const char* kManagerCaption = "Basket Manager";
// What a pasted ticker may carry round it.
constexpr const char* kTickerBlanks = " \t\r\n";

// A number taken from a field (at most 9 decimals), written without grouping or trailing zeros.
std::string PlainNumberText(double value)
{
    // The zero tail goes first, then a point with nothing behind it: 0.75 prints as "0.750000000"
    // and ends as "0.75", while 1000 ends as "1000". Its own zeros survive because the trimming
    // stops at the point.
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", value);
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

SYSTEMTIME ToSystemTime(const BASKET_TIME& t)
{
    SYSTEMTIME s;
    s.wYear = static_cast<WORD>(t.year);
    s.wMonth = static_cast<WORD>(t.month);
    s.wDay = static_cast<WORD>(t.day);
    return s;
}

}  // namespace

CBasketInfoDlg::CBasketInfoDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int mode,
                               CWnd* parent, CBasket* basket)
    : CBaseDlg(session, settings, kStyleDialog), m_dtExpDate(GetBasketStartTime()), m_nMode(mode),
      m_pBasket(basket)
{
    // The editor's own template, modal over the window that opens it (whatever the record's id).
    m_templateId = IDD;
    // SaveBasket also looks here for the basket manager that gets a row for a new basket.
    m_parentForCreate = parent;
}

CBasketInfoDlg::~CBasketInfoDlg() = default;

void CBasketInfoDlg::SetNewBasket(std::unique_ptr<CBasket> basket)
{
    // Must run before the dialog is shown, since OnInitDialog reads through m_pBasket. The raw
    // pointer is taken after the move and replaces whatever the constructor was given, null
    // included.
    m_newBasket = std::move(basket);
    m_pBasket = m_newBasket.get();
}

const CMessageMap* CBasketInfoDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kAdd, &CBasketInfoDlg::OnAdd)
                                       .OnCommand(kDelete, &CBasketInfoDlg::OnDelete)
                                       .OnCommand(kDrm, &CBasketInfoDlg::OnDRM)
                                       .OnControl(LBN_SELCHANGE, kList, &CBasketInfoDlg::OnSelChangeSymbols)
                                       .OnControl(EN_CHANGE, kBase, &CBasketInfoDlg::OnChangeBaseValue);
    return &map;
}

bool CBasketInfoDlg::TakeHeaderNumbers()
{
    // The ratio and the DRM figures go into the basket and its file: each field answers with its number
    // or its refusal. An empty box is 0, as the file has it.
    const struct {
        int id;
        bool used;
    } fields[] = {{kRatio, true}, {kBase, m_bDRMCheck != 0}, {kAbpmv, true}};
    // A field that is not used keeps its 0, so text left in the base box cannot stop OK while DRM
    // is off. The ABPMV box is read whatever the DRM box says.
    double values[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        if (!fields[i].used)
            continue;
        const FIELD_READING reading = CEdit::ReadNumberIn(*this, fields[i].id);
        if (reading.Refused()) {
            ShowError(reading.refusal, kInfoCaption);
            GotoDlgCtrl(GetDlgItem(fields[i].id));
            return false;
        }
        values[i] = reading.Taken() ? reading.value : 0;
        // The file keeps the ratio as text and reads it back as a plain number: the number taken is
        // written plainly ("1,000" or "3/4" would read back as another number).
        if (fields[i].id == kRatio)
            m_strRatioTaken = reading.Taken() ? PlainNumberText(reading.value) : std::string();
    }
    // These three change only when every used field was accepted. m_strRatioTaken is set earlier,
    // inside the loop, so it can already be new when a later field is refused.
    m_dRatioValue = values[0];
    m_fBaseValue = static_cast<float>(values[1]);
    m_nABPMVValue = static_cast<uint32_t>(values[2]);
    return true;
}

void CBasketInfoDlg::TakeSnapshot()
{
    std::lock_guard hold(BasketStoreLock());
    m_savedSymbols.clear();
    // The map holds pointers to the share records, so the records themselves are copied; later
    // changes to the basket do not reach the snapshot.
    for (const auto& [symbol, shares] : m_pBasket->m_mapSymbols)
        m_savedSymbols[symbol] = *shares;
    m_savedShareCount = m_pBasket->m_basketPrice.GetSharesPerBasket();
    HEADER& h = m_savedHeader;
    h.name = m_pBasket->m_strName;
    h.path = m_pBasket->m_strFilePath;
    h.ratioText = m_pBasket->m_strRatio;
    h.ratio = m_pBasket->m_dRatio;
    h.index = m_pBasket->m_strIndex;
    h.drm = m_pBasket->m_bDRM;
    h.base = m_pBasket->m_fDRMBase;
    h.expiration = m_pBasket->m_dtExpiration;
    h.abpmv = m_pBasket->m_nABPMV;
}

void CBasketInfoDlg::RestoreSnapshot()
{
    std::lock_guard hold(BasketStoreLock());
    // The map is rebuilt, not patched: symbols added since the editor opened vanish and deleted
    // ones return. The records are new objects, so a pointer to a share record taken before this
    // call must not be used after it.
    m_pBasket->m_mapSymbols.clear();
    for (const auto& [symbol, shares] : m_savedSymbols)
        m_pBasket->m_mapSymbols[symbol] = std::make_unique<BASKET_SHARES>(shares);
    // OnDelete lowers this count together with the map, so both have to go back together.
    m_pBasket->m_basketPrice.SetSharesPerBasket(m_savedShareCount);
    const HEADER& h = m_savedHeader;
    m_pBasket->m_strName = h.name;
    m_pBasket->m_strFilePath = h.path;
    m_pBasket->m_strRatio = h.ratioText;
    m_pBasket->m_dRatio = h.ratio;
    m_pBasket->m_strIndex = h.index;
    m_pBasket->m_bDRM = h.drm;
    m_pBasket->m_fDRMBase = h.base;
    m_pBasket->m_dtExpiration = h.expiration;
    m_pBasket->m_nABPMV = h.abpmv;
}

BOOL CBasketInfoDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_font.CreatePointFont(90, "Arial Bold");
    m_list.Attach(kList, this);
    // Must come before any handler can change the basket, or Cancel would restore a state that is
    // already edited.
    TakeSnapshot();

    {
        std::lock_guard hold(BasketStoreLock());
        char row[128];
        for (const auto& [symbol, shares] : m_pBasket->m_mapSymbols) {
            // A row is the symbol, two tabs and the shares, such as "XYZ", two tabs, "100.00".
            // OnDelete and OnSelChangeSymbols cut rows at these tabs, so OnAdd has to build the
            // same shape.
            std::snprintf(row, sizeof row, "%s\t\t%.2f", symbol.c_str(),
                          m_pBasket->m_bDRM ? shares->dDRMShares : shares->dQuantity);
            m_list.AddString(row);
        }
        m_strNameText = m_pBasket->m_strName;
        m_strRatioText = m_pBasket->m_strRatio;
        m_strIndexText = m_pBasket->m_strIndex;
        FormatNumberFixed(static_cast<double>(m_pBasket->m_fDRMBase), m_strBaseText, true, true, false, 4, true);
        m_bDRMCheck = m_pBasket->m_bDRM;
        m_dtExpDate = m_pBasket->m_dtExpiration;
        m_nABPMVValue = m_pBasket->m_nABPMV;
    }

    for (int id : {kRatio, kIndex, kDate, kBase, kAbpmv, kTicker, kShares, kName})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_font);
    m_list.SetFont(&m_font);
    // Writing the texts is no typing: the base value's change handler must not move the DRM box.
    m_bLoading = true;
    SetDlgItemText(kName, m_strNameText);
    SetDlgItemText(kRatio, m_strRatioText);
    SetDlgItemText(kIndex, m_strIndexText);
    SetDlgItemText(kBase, m_strBaseText);
    SetDlgItemText(kAbpmv, std::to_string(m_nABPMVValue));
    CheckDlgButton(kDrm, m_bDRMCheck ? 1 : 0);
    m_bLoading = false;
    if (auto* date = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(kDate))) {
        date->SetFormat("MM/dd/yyyy");
        const SYSTEMTIME s = ToSystemTime(m_dtExpDate);
        date->SetTime(&s);
    }

    if (m_nMode == kModeModify) {
        // An existing basket keeps its name, so the modify branch of SaveBasket has no renaming to
        // announce.
        if (CWnd* name = GetDlgItem(kName))
            name->EnableWindow(FALSE);
        GotoDlgCtrl(GetDlgItem(kTicker));
    } else {
        GotoDlgCtrl(GetDlgItem(kName));
    }
    // Called by hand to bring the enabled state of the base, ABPMV, Add and Delete controls in
    // line with the values just loaded.
    OnDRM();
    OnSelChangeSymbols();
    // FALSE tells the dialog code that the focus was already placed here.
    return FALSE;
}

void CBasketInfoDlg::ReadControls()
{
    m_strNameText = GetDlgItemText(kName);
    m_strRatioText = GetDlgItemText(kRatio);
    m_strIndexText = GetDlgItemText(kIndex);
    m_strBaseText = GetDlgItemText(kBase);
    m_strTickerText = GetDlgItemText(kTicker);
    m_strSharesText = GetDlgItemText(kShares);
    m_bDRMCheck = IsDlgButtonChecked(kDrm) ? 1 : 0;
    if (auto* date = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(kDate))) {
        SYSTEMTIME s;
        // Without a valid date in the control the member keeps its last value, which at first is
        // the basket's own expiration.
        if (date->GetTime(&s) == GDT_VALID)
            m_dtExpDate = BASKET_TIME::Date(s.wYear, s.wMonth, s.wDay);
    }
}

void CBasketInfoDlg::ShowError(const std::string& text, const char* caption)
{
    ::MessageBox(this, text, caption, MB_OK | MB_ICONERROR);
}

void CBasketInfoDlg::EmptyTickerAndShares()
{
    m_strTickerText.clear();
    m_strSharesText.clear();
    SetDlgItemText(kTicker, "");
    SetDlgItemText(kShares, "");
    GotoDlgCtrl(GetDlgItem(kTicker));
}

void CBasketInfoDlg::OnAdd()
{
    ReadControls();
    // The cleaned ticker is the key of the symbol map, so " xyz" and "XYZ" count as the same
    // symbol in the duplicate check.
    const std::string ticker = UpperCase(TrimmedSpaces(m_strTickerText, kTickerBlanks));
    size_t held = 0;
    bool exists = false;
    {
        // Both answers are copied out so that the lock is free again before a message box can wait
        // for the trader.
        std::lock_guard hold(BasketStoreLock());
        held = m_pBasket->m_mapSymbols.size();
        exists = m_pBasket->m_mapSymbols.count(ticker) != 0;
    }
    const FIELD_READING typedShares = CEdit::ReadNumberIn(*this, kShares);
    // A box that lost a typed key keeps what it reads, which its refusal names and the next command takes.
    if (typedShares.Refused())
        return ShowError(typedShares.refusal, kInfoCaption);
    // An empty box counts as 0, which the shares check below refuses.
    const double shares = typedShares.Taken() ? typedShares.value : 0;
    // Without settings the limit is 0, and a positive share count is then refused unless DRM is
    // on.
    const uint32_t maxShares = SessionSettings() && SessionSettings()->GetSettings()
        ? SessionSettings()->GetSettings()->layout.maxShares : 0;
    if (held >= static_cast<size_t>(CBasketMan::kMaxSymbols))
        return ShowError("Basket exceeds maximum allowed number of stocks.", kInfoCaption);
    if (ticker.empty())
        return ShowError("Please enter a valid ticker.", kInfoCaption);
    if (shares == 0)
        return ShowError("Please enter a valid number of shares.", kInfoCaption);
    if (exists)
        return ShowError("This ticker already exists.\n\nPlease enter another ticker.", kInfoCaption);
    // The limit binds only plain share counts; with DRM on, any size passes this check.
    if (!m_bDRMCheck && shares > static_cast<double>(maxShares)) {
        char text[96];
        std::snprintf(text, sizeof text, "Number of shares can not exceed %lu.", static_cast<unsigned long>(maxShares));
        return ShowError(text, kInfoCaption);
    }
    m_pBasket->AddSymbol(ticker, shares);
    // The row shows the shares as they were typed, so "100" stays "100" here, while OnInitDialog
    // writes two decimals.
    m_list.AddString(ticker + "\t\t" + m_strSharesText);
    EmptyTickerAndShares();
}

void CBasketInfoDlg::OnDelete()
{
    ReadControls();
    // The ticker box decides what is deleted, not the selection; selecting a row merely fills that
    // box. The row is searched by the text before its first tab.
    const std::string ticker = UpperCase(TrimmedSpaces(m_strTickerText, kTickerBlanks));
    int row = -1;
    for (int i = 0; i < m_list.GetCount() && row < 0; ++i) {
        std::string text;
        m_list.GetItemText(i, text);
        if (text.substr(0, text.find('\t')) == ticker)
            row = i;
    }
    if (row < 0)
        return ShowError("Could not find ticker " + ticker, kManagerCaption);
    {
        std::lock_guard hold(BasketStoreLock());
        auto it = m_pBasket->m_mapSymbols.find(ticker);
        if (it == m_pBasket->m_mapSymbols.end()) {
            ShowError("Could not delete ticker " + ticker, kManagerCaption);
            return;
        }
        // Has to be read before the erase, which frees the record. In a basket of 500 shares,
        // dropping a symbol with 120 hands 380 to BasketShareCount.
        const double left = static_cast<double>(m_pBasket->m_basketPrice.GetSharesPerBasket()) - it->second->dQuantity;
        m_pBasket->m_basketPrice.SetSharesPerBasket(BasketShareCount(left));
        m_pBasket->m_mapSymbols.erase(it);
    }
    // The same button state as OnSelChangeSymbols gives when no row is selected.
    if (CWnd* w = GetDlgItem(kDelete))
        w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(kAdd))
        w->EnableWindow(TRUE);
    EmptyTickerAndShares();
    m_list.SetCurSel(-1);
    m_list.DeleteString(row);
}

void CBasketInfoDlg::OnSelChangeSymbols()
{
    const int sel = m_list.GetCurSel();
    if (sel < 0) {
        if (CWnd* w = GetDlgItem(kDelete))
            w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(kAdd))
            w->EnableWindow(TRUE);
        GotoDlgCtrl(GetDlgItem(kTicker));
        return;
    }
    std::string text;
    m_list.GetItemText(sel, text);
    // The symbol ends at the first tab and the shares start after the last one, so the number of
    // tabs between them does not matter.
    SetDlgItemText(kTicker, text.substr(0, text.find('\t')));
    const size_t tab = text.rfind('\t');
    SetDlgItemText(kShares, tab == std::string::npos ? std::string() : text.substr(tab + 1));
    if (CWnd* w = GetDlgItem(kDelete))
        w->EnableWindow(TRUE);
}

void CBasketInfoDlg::OnDRM()
{
    // Takes the state from the box itself, so it works for a click as well as for the direct calls
    // from OnInitDialog and OnChangeBaseValue.
    const BOOL on = IsDlgButtonChecked(kDrm) ? TRUE : FALSE;
    m_bDRMCheck = on;
    for (int id : {kBase, kAbpmv})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
}

void CBasketInfoDlg::OnChangeBaseValue()
{
    if (m_bLoading)
        return;
    ReadControls();
    // Any text in the base box switches DRM on and an empty box switches it off. Setting the check
    // from code raises no click command, so OnDRM is called to follow it.
    CheckDlgButton(kDrm, m_strBaseText.empty() ? 0 : 1);
    OnDRM();
}

BOOL CBasketInfoDlg::PreTranslateMessage(MSG* msg)
{
    // Tab goes straight to CDialog for moving between the controls, past the handling in CBaseDlg.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_TAB)
        return CDialog::PreTranslateMessage(msg);
    if (msg->message == WM_CHAR) {
        const CWnd* shares = GetDlgItem(kShares);
        if (shares && msg->hwnd == shares->GetSafeHwnd()) {
            const UINT ch = static_cast<UINT>(msg->wParam);
            // The shares box takes digits, backspace (8) and the point. FALSE lets the key go on
            // to the box; any other character is swallowed with a beep.
            if ((ch >= '0' && ch <= '9') || ch == 8 || ch == '.')
                return FALSE;
            MessageBeep(static_cast<UINT>(-1));
            return TRUE;
        }
    }
    return CBaseDlg::PreTranslateMessage(msg);
}

std::string CBasketInfoDlg::GetBasketFilePath()
{
    // Reads the controls first, so the path follows the name and date now on screen, not those of
    // the last command.
    ReadControls();
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    return store ? store->GetBasketFilePath(m_strNameText) : m_strNameText + ".bsk";
}

void CBasketInfoDlg::ApplyHeader(CBasket& basket)
{
    // Comes before the assignments because it runs ReadControls, which refreshes the name, index,
    // date and DRM members copied below. The ratio, base and ABPMV come from TakeHeaderNumbers,
    // which must have succeeded before this method is called.
    const std::string path = GetBasketFilePath();
    std::lock_guard hold(BasketStoreLock());
    basket.m_strName = m_strNameText;
    basket.m_strFilePath = path;
    basket.m_strRatio = m_strRatioTaken;
    basket.m_dRatio = m_dRatioValue;
    basket.m_strIndex = m_strIndexText;
    basket.m_bDRM = m_bDRMCheck;
    // A basket without DRM is stored with base 0, whatever the box held.
    basket.m_fDRMBase = m_bDRMCheck ? m_fBaseValue : 0.0f;
    basket.m_dtExpiration = m_dtExpDate;
    basket.m_nABPMV = m_nABPMVValue;
}

BOOL CBasketInfoDlg::SaveBasket()
{
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (!store || !TakeHeaderNumbers())
        return FALSE;
    // The header enters the basket before the file is written from it. When the write fails the
    // basket keeps the new header until the next OK overwrites it or Cancel restores the old one.
    ApplyHeader(*m_pBasket);
    const std::string path = m_pBasket->m_strFilePath;
    const size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos)
        ::mkdir(MapStoredPath(path.substr(0, slash)).c_str(), 0755);  // one level; a failure shows at the write
    if (!store->WriteBasketFile(path, m_pBasket)) {
        std::string fault;
        {
            // The fault text is copied under the lock and shown after it is released.
            std::lock_guard hold(store->Lock());
            fault = m_pBasket->m_strError;
        }
        ShowError(fault, kInfoCaption);
        return FALSE;
    }
    const std::string name = m_pBasket->m_strName;
    CBaseDlg* arbitrage = SessionWindows()->FindDialog(WT_INDEX_ARB);
    if (m_nMode == kModeNew && m_newBasket) {
        // The store becomes the owner here; from now on the editor works with the basket through
        // plain pointers.
        CBasket* added = store->AddBasket(std::move(m_newBasket));
        store->UpdateBasketRates(added);
        if (arbitrage) {
            if (auto* target = dynamic_cast<IIndexArbitrage*>(arbitrage))
                target->AddBasketName(name);
            arbitrage->PostMessage(WM_BASKET_ADDED, 0, std::make_unique<std::string>(name));
            arbitrage->PostMessage(WM_BASKET_CHANGED, 0, 0);
        }
        // The cast gives null when something other than the basket manager opened the editor, and
        // then no row is added.
        if (auto* manager = dynamic_cast<CBasketManagerDlg*>(m_parentForCreate))
            manager->AddBasketRow(name);
    } else {
        store->UpdateBasketRates(m_pBasket);
        if (arbitrage)
            arbitrage->PostMessage(WM_BASKET_CHANGED, 0, 0);
    }
    return TRUE;
}

void CBasketInfoDlg::OnOK()
{
    ReadControls();
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (!store)
        return;
    bool duplicate = false;
    bool empty = false;
    {
        std::lock_guard hold(store->Lock());
        // The edited basket is skipped, or every save of an existing one would count as a
        // duplicate of itself. Case is ignored, so "Tech" and "TECH" clash.
        for (const auto& other : store->m_vecBaskets)
            if (other.get() != m_pBasket && strcasecmp(other->m_strName.c_str(), m_strNameText.c_str()) == 0)
                duplicate = true;
        empty = m_pBasket->m_mapSymbols.empty();
    }
    if (duplicate)
        return ShowError("Duplicate basket name", kInfoCaption);
    if (empty || m_list.GetCount() == 0)
        return ShowError("You must enter at least 1 symbol", kInfoCaption);
    if (!TakeHeaderNumbers())
        return;
    // The header is tried on a throwaway basket, so a refusal leaves the edited one untouched. It
    // carries no symbols; those were checked above.
    CBasket temporary;
    ApplyHeader(temporary);
    if (!store->ValidateBasket(&temporary, FALSE))
        return;
    if (!SaveBasket())
        return;
    // Comes after the save because it names the basket, and a new one is in the store only then.
    SessionMarketData()->SubscribeMissingSymbols(m_strNameText);
    EndDialog(IDOK);
}

void CBasketInfoDlg::OnCancel()
{
    RestoreSnapshot();
    EndDialog(IDCANCEL);
}

void CBasketInfoDlg::OnClose()
{
    // Closing the window counts as Cancel, so it too restores the snapshot.
    OnCancel();
}
