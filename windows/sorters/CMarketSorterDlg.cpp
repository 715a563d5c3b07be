/*
 * Runs a sorter window in one of two modes: market moves from a subscribed feed, or top movers
 * from a ranking request. OnInitDialog picks the list class by kind and posts the message that
 * later sends the first request. OnMessage checks incoming records and passes them to the handler
 * of the window's mode, which replaces the symbol's row. A half-second timer ages moves, expires
 * top movers and redraws. Rows, criteria, Show flags and selection are shared between threads
 * under m_lock, with the list's own lock taken inside it.
 */
#include "windows/sorters/CMarketSorterDlg.h"

#include <mutex>

#include "controls/ListCommon.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CMenu.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionTime.h"
#include "windows/common/WindowTypes.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ChooseBackgroundColor.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/ExchangeToggle.h"
#include "windows/common/LinkMenuImages.h"
#include "windows/common/model/DefaultWindowFont.h"
#include "windows/sorters/CMarketSorterCustomList.h"
#include "windows/sorters/CMarketSorterList.h"
#include "windows/sorters/CMarketSorterSettings.h"
#include "windows/sorters/model/SorterCriteria.h"
#include "windows/sorters/model/SorterExpiry.h"
#include "windows/sorters/model/SorterKinds.h"
#include "windows/sorters/model/SorterLayout.h"
#include "windows/sorters/model/SorterOrder.h"

namespace {

constexpr UINT kMsgSetTitle = WM_APP + 135;
constexpr UINT kMsgFirstRequest = WM_APP + 136;
constexpr UINT kTimerMs = 500;
constexpr int kMaxFittedHeight = 100;
const char* const kFitSample = "ABCWW";
const char* const kFitVolume = "99,999,999";

// An empty b matches nothing, so "no selection" never equals a record without a symbol. The view
// is copied to a string first because it need not end in a null, which the comparison's C string
// needs.
bool SameSymbol(std::string_view a, const std::string& b)
{
    return !b.empty() && a.size() == b.size() && CompareSorterSymbols(std::string(a).c_str(), b.c_str()) == 0;
}

}  // namespace

CMarketSorterDlg::CMarketSorterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
}

CMarketSorterDlg::~CMarketSorterDlg()
{
    if (m_pSettingsDlg) {
        // Never created as a window, or its window is already gone: the object is still ours.
        CMarketSorterSettings* dialog = m_pSettingsDlg;
        // Cleared before the dialog goes, so code that runs during its destruction finds no dialog
        // here. Only one of DestroyWindow and delete may follow.
        m_pSettingsDlg = nullptr;
        if (dialog->IsWindow())
            dialog->DestroyWindow();
        else
            delete dialog;
    }
    // The rows go with their records before the list object.
    if (m_pList)
        m_pList->DeleteAllItems();
}

const CMessageMap* CMarketSorterDlg::GetMessageMap() const
{
    // Built at the first call and shared by all windows of this class. AMEX and OTC are ranges of
    // a single command because OnShowExchange needs the command's id to know which flag to toggle.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommandRange(kCmdShowNasdaq, kCmdShowNyse, &CMarketSorterDlg::OnShowExchange)
                                       .OnCommandRange(kCmdShowAmex, kCmdShowAmex, &CMarketSorterDlg::OnShowExchange)
                                       .OnCommandRange(kCmdShowOtc, kCmdShowOtc, &CMarketSorterDlg::OnShowExchange)
                                       .OnCommand(kCmdSettings, &CMarketSorterDlg::OnSettings)
                                       .OnCommand(kCmdChangeFont, &CMarketSorterDlg::OnChangeFont)
                                       .OnCommand(kCmdFixedFont, &CMarketSorterDlg::OnFixedFont)
                                       .OnCommand(kCmdBackground, &CMarketSorterDlg::OnBackground)
                                       .OnCommandRange(33230, 33240, &CMarketSorterDlg::OnLink);
    return &map;
}

BOOL CMarketSorterDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    m_kind = s.windowType;
    // Fixed for the window's life and set before the list is made: it chooses the list class, and
    // with it the record type that the rows' m_pData is cast to.
    m_bTopMovers = IsTopMoverKind(m_kind);
    {
        std::lock_guard hold(m_lock);
        m_show = ReadShowExchanges(s);
        m_criteria = s.sorterFilter;
    }

    if (m_bTopMovers)
        m_pList = std::make_unique<CMarketSorterCustomList>(m_kind, this);
    else
        m_pList = std::make_unique<CMarketSorterList>(m_kind, this);
    // A top-movers list is limited by the row count in its criteria, which SetMaxRows can change
    // later; a moves list keeps its constant limit.
    m_pList->Init(kListId, this, FALSE, TRUE,
                  m_bTopMovers ? static_cast<int>(s.sorterFilter.stockCount) : kMovesRowLimit);

    // A record that names a face keeps its own fixed-font choice, and only a height of 0 is
    // replaced, since the height also becomes the row height below. A record without a face gets
    // the default font and the fixed setting.
    if (!s.font.FaceName().empty()) {
        m_pList->SetFixedFont(s.showLinkButton != 0);
        if (s.font.lfHeight == 0)
            s.font.lfHeight = SorterDefaultFontHeight(m_kind);
    } else {
        s.font = DefaultWindowFont("Arial", SorterDefaultFontHeight(m_kind), FW_BOLD);
        m_pList->SetFixedFont(true);
    }
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&s.font);
    m_pList->SetFont(&m_font, FALSE);
    m_pList->SetListFont(s.font);
    m_rowHeight = s.font.lfHeight;

    COLORREF text = 0;
    if (SessionSettings()) {
        SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_TEXT, text);
        if (s.backgroundColor == CLR_NONE)
            SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_BACKGROUND, s.backgroundColor);
    }
    // Tested a second time because the scheme may be out of reach or leave the colour unset; white
    // is the last resort.
    if (s.backgroundColor == CLR_NONE)
        s.backgroundColor = 0xFFFFFF;
    {
        std::lock_guard hold(m_lock);
        m_crText = text;
        m_crBack = s.backgroundColor;
    }
    m_pList->SetBkColor(s.backgroundColor);

    SetSorterTitle(m_kind, s.sorterFilter.timeSpan);
    if (HasStoredPlace(s.windowRect))
        MoveWindow(s.windowRect, TRUE);
    // Fits the font to the columns when it is not fixed, so it must come after the list has its
    // font and the window its stored place.
    Layout();
    ShowWhyEmpty();

    // The session lists the window only once its creation returns: a request sent from here could be
    // answered before the window receives anything, so it goes from the message queue.
    PostMessage(kMsgFirstRequest);
    SetTimer(kTimerId, kTimerMs);
    return TRUE;
}

bool CMarketSorterDlg::AcceptsMessage(int32_t type)
{
    return type == M_MARKET_SORTER || type == M_SORTER_ENTRY;
}

void CMarketSorterDlg::OnMessage(const CMessage* message)
{
    // The list exists only from OnInitDialog on; a record that comes earlier is dropped.
    if (!m_pList)
        return;
    if (message->type == M_MARKET_SORTER) {
        // A record shorter than its type is not read at all.
        if (message->size < static_cast<int32_t>(sizeof(CMsgMarketSorter)) || m_bTopMovers)
            return;
        if (!IsIgnoredSorterRecord(message->Symbol(), message->market))
            OnMarketSorterMsg(*static_cast<const CMsgMarketSorter*>(message));
    } else if (message->type == M_SORTER_ENTRY) {
        // The size test must precede the cast. The mode test keeps the list to one record type, on
        // which AgeMoves, ExpireRows and the list's DeleteItemData rely when they cast m_pData
        // unchecked.
        if (message->size < static_cast<int32_t>(sizeof(CMsgTopMover)) || !m_bTopMovers)
            return;
        if (!IsIgnoredSorterRecord(message->Symbol(), message->market))
            OnTopMoverMsg(*static_cast<const CMsgTopMover*>(message));
    }
}

// Wraps a heap record in a new row. Both belong to the caller until AddRow accepts the row; if it
// refuses, the caller must free the record and the row. Call it under m_lock, as it reads
// m_crText.
CQuickList::CQuickItem* CMarketSorterDlg::NewRow(void* record, COLORREF back) const
{
    auto* item = new CQuickList::CQuickItem;
    item->m_pData = record;
    item->m_nHeight = m_rowHeight;
    item->m_crText = m_crText;
    item->m_crBack = back;
    item->m_crHighBack = kSorterSelected;
    item->m_crHighText = kSorterSelected;
    return item;
}

void CMarketSorterDlg::SendFirstRequest()
{
    // Without a profile the stream counts as off here and nothing is requested.
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile || !profile->connection.showAllMarketMoves)
        return;
    if (m_bTopMovers) {
        // Criteria() returns a copy and lets go of the lock before the message is sent.
        SessionOrders()->SendMsg(MakeMessagePtr(new CMsgSorterRequest(BuildSorterRequest(Criteria()))));
    } else {
        auto subscribe = std::make_unique<CMsgSubscribe>();
        subscribe->kind = 1;
        subscribe->subscribe = 1;
        SessionOrders()->SendMsg(MakeMessagePtr(subscribe.release()));
        SessionMarketData()->SetMarketMovesWanted(true);
    }
}

void CMarketSorterDlg::OnMarketSorterMsg(const CMsgMarketSorter& record)
{
    std::lock_guard hold(m_lock);
    // Leaves before the delete below, so a record of a hidden exchange does not disturb a row
    // already shown.
    if (!ShowsExchangeOfMarket(m_show, record.market))
        return;
    const std::string key(record.Symbol());
    // The old row goes before the new one is added: a symbol has one row at most, and the new
    // record is placed by its own value instead of inheriting the old position.
    m_pList->DeleteItemByKey(const_cast<char*>(key.c_str()), FALSE, TRUE);
    auto* copy = new CMsgMarketSorter(record);
    // The received message may be longer than the struct, but the copy holds just the struct, so
    // its size field must say so.
    copy->size = sizeof(CMsgMarketSorter);
    CQuickList::CQuickItem* item = NewRow(copy, m_crBack);
    // A negative index means the list did not take the row, so record and row are freed here.
    // DeleteItemData frees the record through its real type; deleting the row does not replace
    // that step.
    if (m_pList->AddRow(item) < 0) {
        m_pList->DeleteItemData(copy);
        delete item;
    }
}

void CMarketSorterDlg::OnTopMoverMsg(const CMsgTopMover& record)
{
    std::lock_guard hold(m_lock);
    // A record outside the criteria changes nothing: the symbol's earlier row stays. One that
    // fails the sign test further down has already removed that row and adds none.
    if (!MatchesCriteria(record, m_kind, m_criteria))
        return;
    const std::string key(record.Symbol());
    const int replaced = m_pList->DeleteItemByKey(const_cast<char*>(key.c_str()), FALSE, TRUE);
    // The selection has to survive a replaced row. It is cleared with the old row and set again
    // only once the new row is in the list, so m_selected never names a row that was refused.
    const bool wasSelected = replaced >= 0 && SameSymbol(record.Symbol(), m_selected);
    if (wasSelected)
        m_selected.clear();
    auto* copy = new CMsgTopMover(record);
    copy->size = sizeof(CMsgTopMover);
    CQuickList::CQuickItem* item = NewRow(copy, wasSelected ? kSorterSelected : m_crBack);
    item->m_bSelected = wasSelected ? TRUE : FALSE;
    // The sign test comes first, so a record that fails it is never offered to the list. Either
    // way the copy and its row are still owned here.
    if (!PassesSignTest(record, m_kind) || m_pList->AddRow(item) < 0) {
        m_pList->DeleteItemData(copy);
        delete item;
        return;
    }
    if (wasSelected)
        m_selected = key;
    std::lock_guard rows(m_pList->m_Items.Lock());
    MarkDirection(item, record.direction);
}

// Keeps the colour on the latest mover. If AAA is green and BBB arrives with -1, BBB turns red and
// AAA goes back to m_crText. If CCC then arrives with 0, only CCC's own colour is set and BBB
// stays red.
void CMarketSorterDlg::MarkDirection(CQuickList::CQuickItem* item, int32_t direction)
{
    if (direction != 1 && direction != -1) {
        item->m_crText = m_crText;
        return;
    }
    for (CListItem* row : m_pList->m_Items.Items()) {
        if (row == item) {
            row->m_crText = direction == 1 ? kSorterGreen : kSorterRed;
            row->m_bDirty = 1;
        } else if (row->m_crText == kSorterGreen || row->m_crText == kSorterRed) {
            // Just the rows that change colour are marked dirty; the others need no repaint.
            row->m_crText = m_crText;
            row->m_bDirty = 1;
        }
    }
}

void CMarketSorterDlg::AgeMoves()
{
    // The window's lock before the list's, as in the message handlers; the opposite order could
    // deadlock with the network thread.
    std::lock_guard hold(m_lock);
    std::lock_guard rows(m_pList->m_Items.Lock());
    const int height = m_rowHeight;
    for (CListItem* row : m_pList->m_Items.Items()) {
        // The cast holds because OnTimer calls this for moves windows only. The first pass counts
        // every record and refreshes the row heights before the second pass ages any.
        static_cast<CMsgMarketSorter*>(row->m_pData)->CountMoves();
        row->m_nHeight = height;
    }
    for (CListItem* row : m_pList->m_Items.Items()) {
        static_cast<CMsgMarketSorter*>(row->m_pData)->AgeMoves();
        row->m_bDirty = 1;
    }
}

void CMarketSorterDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerId && m_pList) {
        if (SessionWindows())
            m_pList->SetCurrentSymbol(SessionWindows()->GetCurrentSymbol());
        // Ageing comes before Redraw, so the rows are drawn with this tick's state.
        if (!m_bTopMovers)
            AgeMoves();
        m_pList->Redraw();
        // The clock is fed on each half-second tick, but rows are checked for expiry only when
        // Tick returns true.
        if (m_clock.Tick(LocalHourMinute(SessionNow())))
            ExpireRows();
        ShowWhyEmpty();
    }
    CBaseDlg::OnTimer(id);
}

// Creates the notice the first time the stream is found off and afterwards only shows or hides it.
// Without a profile the stream does not count as off. Called at set-up and on each tick, so a
// changed setting or a first row takes effect within about half a second.
void CMarketSorterDlg::ShowWhyEmpty()
{
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const bool off = profile && !profile->connection.showAllMarketMoves;
    if (!off && !m_pWhyEmpty)
        return;
    if (!m_pWhyEmpty) {
        RECT list{};
        m_pList->GetWindowRect(&list);
        ScreenToClient(&list);
        m_pWhyEmpty = std::make_unique<CStatic>();
        if (!m_pWhyEmpty->CreateEx(0, "Market moves are off: Settings, Connections, \"Show All Market Moves\".",
                                   WS_CHILD | SS_LEFT, RECT{list.left + 2, list.top + 2, list.right - 2, list.top + 58}, this,
                                   static_cast<UINT>(-1))) {
            // A failed creation leaves the pointer empty, so the next tick tries again.
            m_pWhyEmpty.reset();
            return;
        }
    }
    const bool show = off && m_pList->GetItemCount() == 0;
    // ShowWindow is called only on a change, not twice a second.
    if ((m_pWhyEmpty->IsWindowVisible() != FALSE) != show)
        m_pWhyEmpty->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMarketSorterDlg::ExpireRows()
{
    std::lock_guard hold(m_lock);
    // A day's ranking has no age limit, so its rows stay until they are replaced or the list is
    // emptied.
    if (!m_bTopMovers || m_criteria.timeSpan == kSorterDaySpan)
        return;
    std::lock_guard rows(m_pList->m_Items.Lock());
    bool removed = false;
    // From the end down: deleting row 5 shifts only the rows after it, which have been visited,
    // and rows 4 to 0 keep their indexes.
    for (int i = m_pList->GetItemCount() - 1; i >= 0; --i) {
        const auto* record = static_cast<const CMsgTopMover*>(m_pList->GetItem(i)->m_pData);
        if (!IsSorterRowExpired(m_clock.Value(), record->time, m_criteria.timeSpan))
            continue;
        // Must come before the delete, which takes the record with the row; otherwise m_selected
        // would name a row that is gone.
        if (SameSymbol(record->Symbol(), m_selected))
            m_selected.clear();
        m_pList->m_Items.Delete(i, true);
        removed = true;
    }
    if (removed)
        m_pList->Redraw();
}

void CMarketSorterDlg::SendSorterRequest()
{
    if (!m_bTopMovers || !m_pList)
        return;
    WINDOW_SORTER_FILTER criteria;
    {
        // Emptied before the request goes, so no answer to it can land in the list and be thrown away.
        std::lock_guard hold(m_lock);
        // Copied under the lock and used after it, so the request and the caption come from the
        // same criteria even if ApplyCriteria runs in between.
        criteria = m_criteria;
        m_selected.clear();
        m_pList->EmptyRows();
    }
    if (SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(new CMsgSorterRequest(BuildSorterRequest(criteria))));
    SetSorterTitle(m_kind, criteria.timeSpan);
}

// The reason is ignored and the result is 1 in either mode; for a moves window SendSorterRequest
// returns without sending.
int CMarketSorterDlg::SendRequest(int)
{
    SendSorterRequest();
    return 1;
}

void CMarketSorterDlg::SetMaxRows(int count)
{
    if (!m_bTopMovers || !m_pList)
        return;
    std::lock_guard rows(m_pList->m_Items.Lock());
    // Changes the limit only; rows already in the list are not removed here.
    m_pList->m_nMaxItems = count;
}

void CMarketSorterDlg::SetSorterTitle(int kind, int32_t timeSpan)
{
    if (!IsInterfaceThread()) {
        // Both values fit in the message's own parameters, so no memory has to outlive the calling
        // thread's stack. WindowProc unpacks them in the same order.
        PostMessage(kMsgSetTitle, static_cast<WPARAM>(kind), static_cast<LPARAM>(timeSpan));
        return;
    }
    SetCaptionText(SorterCaption(kind, timeSpan));
}

LRESULT CMarketSorterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgFirstRequest) {
        // A window closed before its first request ran (a layout loaded over it) asks for nothing: the
        // session no longer lists it, and no close would end what it asked for.
        if (!IsClosing())
            SendFirstRequest();
        return 0;
    }
    if (message == kMsgSetTitle) {
        SetCaptionText(SorterCaption(static_cast<int>(wParam), static_cast<int32_t>(lParam)));
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

WINDOW_SORTER_FILTER CMarketSorterDlg::Criteria() const
{
    std::lock_guard hold(m_lock);
    return m_criteria;
}

// Stores the criteria twice: m_criteria, under the lock, is what the network thread filters by,
// and the settings record is what the window keeps. Nothing is sent and no row is removed;
// SendSorterRequest does both.
void CMarketSorterDlg::ApplyCriteria(const WINDOW_SORTER_FILTER& criteria)
{
    {
        std::lock_guard hold(m_lock);
        m_criteria = criteria;
    }
    m_pSettings->sorterFilter = criteria;
    SetMaxRows(static_cast<int>(criteria.stockCount));
}

std::string CMarketSorterDlg::SelectedSymbol() const
{
    std::lock_guard hold(m_lock);
    return m_selected;
}

SHOW_EXCHANGES CMarketSorterDlg::ShownExchanges() const
{
    std::lock_guard hold(m_lock);
    return m_show;
}

// ---- layout, keys and clicks ----

void CMarketSorterDlg::Layout()
{
    // Feeds the present client size to OnSize, so set-up and font changes go through the same
    // placing and fitting as a real resize.
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right - client.left, client.bottom - client.top);
}

void CMarketSorterDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Size messages can come while the dialog is being created, before there is a list.
    if (!m_pList || !m_pList->IsWindow())
        return;
    // While the window is at full height its rectangle is not stored, which keeps the place to
    // restore.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    const RECT listRect = SorterListRect(m_kind, cx, cy, IsCaptionShown());
    m_pList->MoveWindow(listRect, TRUE);
    if (m_pWhyEmpty)
        m_pWhyEmpty->MoveWindow(RECT{listRect.left + 2, listRect.top + 2, listRect.right - 2, listRect.top + 58}, TRUE);
    // Must precede the fitting below, which reads the new column widths.
    m_pList->RecalcColumnWidths(0);
    if (!m_pList->IsFixedFont()) {
        RECT list{};
        m_pList->GetClientRect(&list);
        // The starting height is the list's own, held between 6 and 100: a list 300 high starts at
        // 100, one 40 high at 40, one 3 high at 6.
        const int start = std::max(6, std::min(kMaxFittedHeight, static_cast<int>(list.bottom - list.top)));
        CFont probe;
        int height =
            FitListFontHeight(m_pList.get(), probe, m_pSettings->font, start, m_pList->m_pColWidths[0] + 1, kFitSample);
        // Top Volumes also shows a day's volume beside the symbol: its widest fits its column (less the
        // cell's pixel each side), or it ran into the symbol ("MRK2,528,000").
        if (m_kind == kTopVolumes)
            height = std::min(height, FitListFontHeight(m_pList.get(), probe, m_pSettings->font, start,
                                                        m_pList->m_pColWidths[1] - 1, kFitVolume));
        m_pSettings->font.lfHeight = height;
        // Read by NewRow and AgeMoves, so later rows match the ones resized here.
        m_rowHeight = height;
        m_pList->SetListFont(m_pSettings->font);
        m_pList->SetRowHeights(height);
    }
    m_pList->Redraw();
    Invalidate();
}

int CMarketSorterDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    return m_maxKey.Handle(SessionSettings(), *this, keyData, modifiers, WT_MARKET_SORTER, m_bFullHeight,
                           m_pSettings->windowRect)
               ? 1
               : 0;
}

BOOL CMarketSorterDlg::PreTranslateMessage(MSG* msg)
{
    // Noted before the base class, which may consume the message. OnKey uses the same m_maxKey.
    m_maxKey.NoteKeyMessage(*msg);
    return CBaseDlg::PreTranslateMessage(msg);
}

void CMarketSorterDlg::OnLButtonDown(UINT flags, POINT point)
{
    if (m_pList && m_pList->IsWindow()) {
        RECT list{};
        m_pList->GetWindowRect(&list);
        ScreenToClient(&list);
        // From the window's coordinates to the list's: with the list's corner at (0, 20), a click
        // at (5, 30) becomes (5, 10).
        OnListClick(POINT{point.x - list.left, point.y - list.top});
    }
    CBaseDlg::OnLButtonDown(flags, point);
}

// Toggles the selection. A click on the selected row clears it and links nothing; a click on
// another row moves the selection there and links its symbol. In link group 0 rows cannot be
// selected.
void CMarketSorterDlg::OnListClick(POINT point)
{
    if (!m_pList || m_pSettings->linkId == 0)
        return;
    std::string link;
    {
        std::lock_guard hold(m_lock);
        std::lock_guard rows(m_pList->m_Items.Lock());
        const int count = m_pList->GetItemCount();
        // Row 0 is read next for its height, which stands for the height of all rows.
        if (count == 0)
            return;
        const int index = SorterRowAt(point.y, m_pList->GetItem(0)->m_nHeight, count);
        if (index < 0)
            return;
        CQuickList::CQuickItem* row = m_pList->GetItem(index);
        const std::string symbol(static_cast<const CMessage*>(row->m_pData)->Symbol());
        if (SameSymbol(symbol, m_selected)) {
            m_selected.clear();
            row->m_bSelected = FALSE;
            row->m_crBack = m_crBack;
            row->m_bDirty = 1;
        } else {
            // Clears the earlier selection first, so at most one row is selected.
            UnselectRows(m_pList->m_Items, TRUE, 0, m_crBack);
            m_selected = symbol;
            row->m_bSelected = TRUE;
            row->m_crBack = row->m_crHighBack = kSorterSelected;
            row->m_bDirty = 1;
            // Copied out so that LinkSymbol runs after both locks are released; the row itself may
            // be deleted by then.
            link = symbol;
        }
    }
    m_pList->Redraw();
    if (!link.empty() && SessionWindows())
        SessionWindows()->LinkSymbol(link, this, false);
}

// ---- menu and commands ----

void CMarketSorterDlg::OnContextMenu(CWnd*, POINT point)
{
    ShowContextMenu(point);
}

void CMarketSorterDlg::ShowContextMenu(POINT screenPoint)
{
    const POINT point = ContextMenuPoint(*this, screenPoint);
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Must live until TrackPopupMenu returns: a menu refers to its bitmaps and does not own them.
    std::vector<std::unique_ptr<CBitmap>> images;
    SetLinkMenuImages(*popup, m_pSettings->linkId, images);
    if (m_bTopMovers) {
        // Removed before the inserts, whose positions count the items that remain. The inserts go
        // in ascending order, so each position includes the items added before it.
        for (UINT command : {kCmdShowNasdaq, kCmdShowNyse, kCmdShowAmex, kCmdShowOtc})
            popup->RemoveMenu(command, MF_BYCOMMAND);
        popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdSettings, "&Settings...");
        popup->InsertMenu(2, MF_BYPOSITION | MF_STRING, kCmdChangeFont, "Change &Font...");
        popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font");
        popup->InsertMenu(4, MF_BYPOSITION | MF_STRING, kCmdBackground, "Change &Background Color...");
    } else {
        popup->InsertMenu(4, MF_BYPOSITION | MF_SEPARATOR);
        popup->InsertMenu(6, MF_BYPOSITION | MF_STRING, kCmdChangeFont, "Change &Font...");
        popup->InsertMenu(7, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font");
        popup->InsertMenu(8, MF_BYPOSITION | MF_STRING, kCmdBackground, "Change &Background Color...");
        CheckShowExchangeItems(*popup, ShownExchanges());
    }
    popup->CheckMenuItem(kCmdFixedFont, MF_BYCOMMAND | (m_pList && m_pList->IsFixedFont() ? MF_CHECKED : MF_UNCHECKED));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CMarketSorterDlg::OnShowExchange(UINT id)
{
    // The flags change under m_lock because the network thread reads them for each moves record. A
    // top-movers window passes no list, as its records are not filtered by these flags.
    ToggleShowExchange(id, m_show, m_lock, m_bTopMovers ? nullptr : m_pList.get());
    if (m_pList)
        m_pList->Redraw();
}

void CMarketSorterDlg::OnSettings()
{
    // One dialog per window: a second command brings the existing one up again. It is not modal,
    // so the pointer stays set until OnSettingsDialogGone or the window's end.
    if (!m_pSettingsDlg) {
        auto* dialog = new CMarketSorterSettings(this);
        m_pSettingsDlg = dialog;
        if (!dialog->Create(CMarketSorterSettings::kTemplateId, this)) {
            m_pSettingsDlg = nullptr;
            delete dialog;
            return;
        }
    }
    m_pSettingsDlg->ShowWindow(SW_SHOW);
    m_pSettingsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMarketSorterDlg::OnChangeFont()
{
    if (!ChooseWindowFont(m_pSettings->font, this))
        return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_pSettings->font);
    m_rowHeight = m_pSettings->font.lfHeight;
    if (m_pList) {
        m_pList->SetFont(&m_font, FALSE);
        m_pList->SetListFont(m_pSettings->font);
        m_pList->SetRowHeights(m_pSettings->font.lfHeight);
    }
    // Without the fixed font this fits the height again, so the height chosen in the dialog gives
    // way to the one that suits the columns.
    Layout();
}

void CMarketSorterDlg::OnFixedFont()
{
    if (!m_pList)
        return;
    m_pList->SetFixedFont(!m_pList->IsFixedFont());
    // Switched off, the font is fitted to the columns at once; switched on, it keeps its present
    // height.
    Layout();
}

void CMarketSorterDlg::OnBackground()
{
    // A copy, so a cancelled dialog leaves the settings record as it was.
    COLORREF color = m_pSettings->backgroundColor;
    if (!ChooseBackgroundColor(color, this))
        return;
    m_pSettings->backgroundColor = color;
    {
        std::lock_guard hold(m_lock);
        m_crBack = color;
        // Cleared with the rows under one lock, so no record can arrive between the two and find a
        // selection without its row.
        m_selected.clear();
        if (m_pList) {
            m_pList->SetBkColor(color);
            // Rows keep the background they were made with: they go, and new records bring new rows.
            m_pList->EmptyRows();
        }
    }
}

void CMarketSorterDlg::OnLink(UINT id)
{
    // The command's offset is the group: 33230 gives 0, no link, and 33233 gives 3. Only group 0
    // drops the selection, since OnListClick could not clear it there.
    m_pSettings->linkId = static_cast<int32_t>(id - 33230);
    if (m_pSettings->linkId != 0 || !m_pList)
        return;
    std::lock_guard hold(m_lock);
    if (!m_selected.empty() && m_pList->GetItemCount() > 0) {
        UnselectRows(m_pList->m_Items, TRUE, 0, m_crBack);
        m_selected.clear();
        m_pList->Redraw();
    }
}

void CMarketSorterDlg::OnDestroy()
{
    // Stopped first, so no tick works on the window while it is taken down.
    KillTimer(kTimerId);
    WriteShowExchanges(ShownExchanges(), *m_pSettings);
    // The fixed-font state goes back into the field that OnInitDialog reads it from.
    m_pSettings->showLinkButton = m_pList && m_pList->IsFixedFont() ? 1 : 0;
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    if (m_pSettingsDlg) {
        CMarketSorterSettings* dialog = m_pSettingsDlg;
        m_pSettingsDlg = nullptr;
        // The settings dialog refers to this window, so it goes before the base class finishes the
        // destruction.
        dialog->DestroyWindow();
    }
    CBaseDlg::OnDestroy();
}
