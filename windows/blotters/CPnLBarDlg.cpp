/*
 * Shows the account's running totals in a row of text boxes and keeps them current from two
 * sources: account messages that reach OnMessage, and the account record that the timer reads once
 * a second. Both end in UpdateBoxes, which writes the plain figures and calls UpdatePnL for the
 * profit boxes in the same locked step. Layout has one path as well: a column string goes into
 * m_columns, then OnSize shows, places and fits the boxes. Font, colour and columns are changed
 * directly in the window settings; OnDestroy adds the place, the topmost state and the commission
 * choice.
 */
#include "windows/blotters/CPnLBarDlg.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

#include "controls/CColumnsPicker.h"
#include "foundation/PriceText.h"
#include "platform/ui/TrackSize.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFontDialog.h"
#include "platform/ui/CMenu.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "settings/Commission.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/model/ProfitText.h"

namespace {

// Counts without decimals; with decimals the figure is money, rounded to the cent.
std::string Count(double value, int decimals)
{
    std::string text;
    if (decimals > 0)
        FormatMoney(value, text, decimals, false, true);
    else
        FormatNumber(value, text, false, false, false, decimals, true);
    return text;
}

}  // namespace

CPnLBarDlg::CPnLBarDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings) : CBaseDlg(facets, settings, kStyleList)
{
    // The box objects exist from construction on, but their windows only from Init in
    // OnInitDialog. OnSize tests the first box with IsWindow to tell the two states apart.
    for (auto& box : m_boxes)
        box = std::make_unique<CTextBox>(1, 0);
}

CPnLBarDlg::~CPnLBarDlg() = default;

// Returns 0 both when the session has no settings to read and when no commission is charged. The
// context menu greys its commission entry on that value.
float CPnLBarDlg::ReadCommission() const
{
    if (!SessionSettings() || !SessionSettings()->GetSettings())
        return 0;
    return CommissionPerShare(SessionSettings()->GetSettings()->layout.trading.commission);
}

bool CPnLBarDlg::WithCommission() const
{
    std::lock_guard hold(m_lock);
    return m_pnl.withCommission;
}

BOOL CPnLBarDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    // An empty face name marks settings that hold no font yet. The height of 20 is only a starting
    // value: once OnSize can fit the visible columns, it overwrites the height with the fitted
    // one.
    if (s.font.FaceName().empty()) {
        s.font = LOGFONT{};
        s.font.SetFaceName("Haettenschweiler");
        s.font.lfHeight = 20;
        s.font.lfWeight = 400;
        s.font.lfCharSet = 1;
        s.font.lfQuality = 2;
    }
    if (s.backgroundColor == CLR_NONE)
        s.backgroundColor = kProfitZeroColor;
    for (int i = 0; i < kPnLBarColumns; ++i) {
        CTextBox* box = m_boxes[static_cast<size_t>(i)].get();
        box->Init(kPnLBarColumnTable[i].item, this);
        box->SetBoxLogFont(&s.font);
        box->m_crBack = s.backgroundColor;
        box->m_crText = RGB(255, 255, 255);
    }
    // A stored layout goes through SetColumnLayout, which normalises its column names and applies
    // it. The default text is merely stored here, so the Apply below is what brings it into
    // m_columns.
    if (!s.columnSettings.empty())
        SetColumnLayout(FirstLayoutSegment(s.columnSettings), true);
    else
        s.columnSettings = DefaultPnLBarLayout();
    m_columns.Apply(s.columnSettings, false);
    if (HasStoredPlace(s.windowRect))
        MoveWindow(s.windowRect, TRUE);
    // Needed when neither a stored place nor stored columns led to a layout: the boxes have
    // windows by now but have not been placed across the client area.
    Relayout();
    m_timer = SetTimer(1, 1000);
    {
        std::lock_guard hold(m_lock);
        // The commission choice is kept inverted in showAmex: 0 means with commission, 1 without.
        // Settings that hold 0 there therefore start with commission on. OnDestroy writes the
        // value back by the same rule, and the two must stay in step.
        m_pnl.withCommission = s.showAmex == 0;
        m_pnl.commission = ReadCommission();
    }
    // Fills the boxes at once instead of after the first timer tick. It has to follow the block
    // above, because UpdateBoxes calls UpdatePnL with settingsChanged 0, which does not read the
    // commission again.
    CMsgAccount account;
    if (SessionRecords() && SessionRecords()->GetAccountRecord(account))
        UpdateBoxes(account);
    if (s.alwaysOnTop)
        SetAlwaysOnTop(true);
    return TRUE;
}

void CPnLBarDlg::OnMessage(const CMessage* message)
{
    // The size test comes before the cast: a message shorter than CMsgAccount would be read past
    // its end.
    if (message && message->type == M_ACCOUNT && message->size >= static_cast<int32_t>(sizeof(CMsgAccount)))
        UpdateBoxes(*static_cast<const CMsgAccount*>(message));
}

void CPnLBarDlg::UpdateBoxes(const CMsgAccount& account)
{
    // The session's figures first: its locks are never taken under the window's.
    const int64_t now = SessionMarketData() ? SessionMarketData()->Now() : static_cast<int64_t>(std::time(nullptr));
    size_t positions = 0, orders = 0;
    if (SessionRecords())
        SessionRecords()->GetPositionAndOrderCounts(positions, orders);
    const time_t t = static_cast<time_t>(now);
    struct tm local{};
    localtime_r(&t, &local);
    char clock[16];
    std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
    std::string ticket = "0";
    // Profit per thousand shares traded, before commission: closed 150 and open 50 on 4000 shares
    // give 200 / 4.0 = 50. With no shares traded the text stays "0", which also avoids the
    // division by zero.
    if (account.sharesTraded != 0)
        ticket = Count((account.closedProfit + account.openProfit) / (account.sharesTraded / 1000.0), 2);
    {
        std::lock_guard hold(m_lock);
        auto set = [this](int column, const std::string& value) {
            m_boxes[static_cast<size_t>(column)]->SetText(kPnLBarColumnTable[column].prefix + value);
        };
        set(PNL_TIME, clock);
        set(PNL_SHARES, Count(account.sharesTraded, 0));
        set(PNL_TICKET, ticket);
        set(PNL_EQUITY, Count(account.openingEquity, 2));
        set(PNL_POSITIONS, Count(static_cast<double>(positions), 0));
        set(PNL_ORDERS, Count(static_cast<double>(orders), 0));
        // The profit boxes in the same locked step (the lock is re-entrant): a reader never sees a new
        // share count beside an old total.
        UpdatePnL(0, &account);
    }
}

// The commission is read from the session before m_lock is taken, the same order as in
// UpdateBoxes. UpdatePnLFigures does the arithmetic from the kept state, the texts now shown and
// the record, which is null when only the commission choice was toggled. A box is touched only
// when the result carries a figure for it.
void CPnLBarDlg::UpdatePnL(int settingsChanged, const CMsgAccount* account)
{
    const float commission = settingsChanged ? ReadCommission() : 0.0f;
    std::lock_guard hold(m_lock);
    PNL_SHOWN shown{m_boxes[PNL_SHARES]->GetText(), m_boxes[PNL_OPEN]->GetText(), m_boxes[PNL_TOTAL]->GetText()};
    const PNL_RESULT r = UpdatePnLFigures(m_pnl, settingsChanged != 0, commission, account, shown);
    if (!r.redraw)
        return;
    if (r.hasOpen) {
        m_boxes[PNL_OPEN]->m_crBack = r.open.color;
        m_boxes[PNL_OPEN]->SetText(kPnLBarColumnTable[PNL_OPEN].prefix + r.open.text);
    }
    if (r.hasTotal) {
        m_boxes[PNL_TOTAL]->m_crBack = r.total.color;
        m_boxes[PNL_TOTAL]->SetText(kPnLBarColumnTable[PNL_TOTAL].prefix + r.total.text);
    }
}

// The flip and the refresh are two separate locked steps. An account message that gets in between
// already works with the new choice.
void CPnLBarDlg::OnToggleCommission()
{
    {
        std::lock_guard hold(m_lock);
        m_pnl.withCommission = !m_pnl.withCommission;
    }
    UpdatePnL(0, nullptr);
}

std::string CPnLBarDlg::GetBoxText(int column) const
{
    std::lock_guard hold(m_lock);
    return m_boxes[static_cast<size_t>(column)]->GetText();
}

COLORREF CPnLBarDlg::GetBoxBack(int column) const
{
    std::lock_guard hold(m_lock);
    return m_boxes[static_cast<size_t>(column)]->m_crBack;
}

// This tick also moves the clock box when no account message comes. Without an account record
// nothing is written, so the clock waits too.
void CPnLBarDlg::OnTimer(UINT_PTR id)
{
    CMsgAccount account;
    if (SessionRecords() && SessionRecords()->GetAccountRecord(account))
        UpdateBoxes(account);
    CBaseDlg::OnTimer(id);
}

// Takes names in either the picker's or the stored form and keeps the stored one. Just the first
// segment of the saved column text is replaced, so whatever follows it survives. An empty segment
// leaves the layout as it was.
void CPnLBarDlg::SetColumnLayout(const std::string& segment, bool force)
{
    if (segment.empty())
        return;
    const std::string names = ConvertPnLBarLayoutNames(segment, false);
    m_columns.SetLayout(names);
    m_pSettings->columnSettings = ReplaceFirstLayoutSegment(m_pSettings->columnSettings, names);
    m_columns.Apply(m_pSettings->columnSettings, force);
    Relayout();
}

void CPnLBarDlg::ApplyColumnSettings(const std::string& text)
{
    SetColumnLayout(FirstLayoutSegment(text), false);
}

// Runs the OnSize path by hand, for changes that leave the window's size alone, such as other
// columns or another font.
void CPnLBarDlg::Relayout()
{
    if (!IsWindow())
        return;
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right - client.left, client.bottom - client.top);
}

void CPnLBarDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED || !m_boxes[0]->IsWindow())
        return;
    // A size below the least the program holds (one the window system gave, about to be put back) keeps the
    // boxes and their face as they are: fitted to it, the face fell to a few pixels.
    const SIZE least = HeldMinimum(*this);
    if (cx < least.cx || cy < least.cy)
        return;
    for (int c = 0; c < kPnLBarColumns; ++c)
        m_boxes[static_cast<size_t>(c)]->ShowWindow(m_columns.Visible(c) ? SW_SHOWNORMAL : SW_HIDE);
    for (const auto& placed : m_columns.Place(cx))
        m_boxes[static_cast<size_t>(placed.column)]->MoveWindow(placed.x, 0, placed.width, cy, TRUE);
    // With no column visible there is no text to fit a height to, so the font stays as it is.
    if (m_columns.VisibleCount() == 0)
        return;
    LOGFONT lf = m_pSettings->font;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // FitFontHeight calls back with a text and a trial height and gets the width in pixels. The
    // old font is selected back before the trial font goes out of scope, since GDI cannot properly
    // delete a font still selected into a device context.
    const int height = m_columns.FitFontHeight(cx, [&](const std::string& text, int h) {
        lf.lfHeight = h;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        const int width = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
        return width;
    });
    // The fitted height goes into the settings and to the hidden boxes too, so a column shown
    // later already has the right face.
    m_pSettings->font.lfHeight = height;
    for (auto& box : m_boxes)
        box->SetBoxLogFont(&m_pSettings->font);
    Invalidate();
}

void CPnLBarDlg::SetAlwaysOnTop(bool on)
{
    m_alwaysOnTop = on;
    SetWindowPos(on ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CPnLBarDlg::ApplyBackgroundColor(COLORREF color)
{
    m_pSettings->backgroundColor = color;
    CMsgAccount account;
    // The record is fetched before m_lock is taken, as in UpdateBoxes, so that the session's locks
    // are not taken under the window's.
    const bool known = SessionRecords() && SessionRecords()->GetAccountRecord(account);
    std::lock_guard hold(m_lock);
    for (int c : {PNL_TIME, PNL_SHARES, PNL_TICKET, PNL_EQUITY, PNL_POSITIONS, PNL_ORDERS})
        m_boxes[static_cast<size_t>(c)]->m_crBack = color;
    // Without an account record the profit boxes take the new background too.
    auto signColor = [&](double v) {
        return !known || v == 0 ? color : v > 0 ? kProfitAboveColor : kProfitBelowColor;
    };
    // Total and open profit are coloured separately: closed 50 with open -20 gives a total of 30,
    // so the total box takes the above colour and the open box the below colour. A zero takes the
    // plain background.
    m_boxes[PNL_TOTAL]->m_crBack = signColor(account.closedProfit + account.openProfit);
    m_boxes[PNL_OPEN]->m_crBack = signColor(account.openProfit);
    for (auto& box : m_boxes)
        box->Invalidate();
}

void CPnLBarDlg::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(380))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The three inserts go in at positions 0 to 2 and push the resource's own entries down. The
    // doubled ampersand shows as a single one instead of marking a shortcut key.
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kToggleCommission, "&Show P&&Ls with Commission");
    popup->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    popup->InsertMenu(2, MF_BYPOSITION | MF_STRING, kSelectColumns, "&Select Columns...");
    popup->AppendMenu(MF_STRING, kChangeBackground, "Change &Background Color...");
    popup->AppendMenu(MF_STRING, kAlwaysOnTop, "&Always on Top");
    bool withCommission;
    float commission;
    {
        std::lock_guard hold(m_lock);
        withCommission = m_pnl.withCommission;
        commission = m_pnl.commission;
    }
    popup->CheckMenuItem(kToggleCommission, MF_BYCOMMAND | (withCommission ? MF_CHECKED : MF_UNCHECKED));
    if (commission == 0)
        popup->EnableMenuItem(kToggleCommission, MF_BYCOMMAND | MF_GRAYED);
    popup->CheckMenuItem(kAlwaysOnTop, MF_BYCOMMAND | (m_alwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
    // Windows passes (-1, -1) when the menu was asked for by keyboard. TrackPopupMenu takes screen
    // coordinates, so the menu then opens at the screen's origin.
    if (point.x == -1 && point.y == -1)
        point = POINT{0, 0};
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CPnLBarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kToggleCommission:
        OnToggleCommission();
        return TRUE;
    case kSelectColumns: {
        // The picker works with its own column names, so the stored ones are converted on the way
        // out; SetColumnLayout converts them back when the choice returns.
        const std::string picker = ConvertPnLBarLayoutNames(FirstLayoutSegment(m_pSettings->columnSettings), true);
        CColumnsPicker::OpenFor(this, picker + ";");
        return TRUE;
    }
    case kChangeFont: {
        CFontDialog dialog(&m_pSettings->font, CF_SCREENFONTS, nullptr, this);
        if (dialog.DoModal() == IDOK) {
            LOGFONT lf = dialog.Font();
            // A negative lfHeight gives the character height instead of the cell height. The sign
            // is dropped, -16 becoming 16, because heights are kept positive here. Relayout then
            // fits the height to the window again.
            if (lf.lfHeight < 0)
                lf.lfHeight = -lf.lfHeight;
            m_pSettings->font = lf;
            Relayout();
        }
        return TRUE;
    }
    case kChangeBackground: {
        CColorDialog dialog(m_pSettings->backgroundColor, CC_FULLOPEN, this);
        if (dialog.DoModal() == IDOK && dialog.GetColor() != m_pSettings->backgroundColor)
            ApplyBackgroundColor(dialog.GetColor());
        return TRUE;
    }
    case kAlwaysOnTop:
        SetAlwaysOnTop(!m_alwaysOnTop);
        return TRUE;
    default:
        return CBaseDlg::OnCommand(wParam, lParam);
    }
}

void CPnLBarDlg::OnDestroy()
{
    if (m_timer)
        KillTimer(m_timer);
    // The place has to be read while the window still exists, so the settings are completed before
    // the base class handles the destruction.
    GetWindowRect(&m_pSettings->windowRect);
    m_pSettings->alwaysOnTop = m_alwaysOnTop ? 1 : 0;
    m_pSettings->showAmex = WithCommission() ? 0 : 1;
    CBaseDlg::OnDestroy();
}
