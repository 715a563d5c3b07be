/*
 * Keeps two lists side by side, highs on the left and lows on the right, and fills them from
 * records that reach OnMessage. OnHighLow classifies a record, filters it under m_lock, adds a row
 * to one list and raises that list's flag in m_redraw; OnTimer later turns the flag into a single
 * repaint. OnSize does the geometry: it fits the fonts, places the title boxes and sets the row
 * height in m_rowHeight that new rows take. The settings record is shared by all of this, so the
 * fields the record path reads are changed under m_lock. OnInitDialog must create the lists first,
 * and OnDestroy writes the flags and the rectangle back.
 */
#include "windows/scanners/CHighLowDlg.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "hotkeys/CommandType.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ChooseBackgroundColor.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/LinkMenuImages.h"
#include "windows/common/model/DefaultWindowFont.h"
#include "windows/common/model/WidestCellText.h"
#include "windows/scanners/CHighLowDlgSettings.h"
#include "windows/scanners/CHighLowList.h"
#include "windows/scanners/model/ScannerMarket.h"

namespace {

// Posted by OnInitDialog to this window itself and caught in WindowProc ahead of the message map.
constexpr UINT kMsgSubscribe = WM_APP + 140;
// A busy feed costs each list at most about four timer repaints a second, however many records
// come in.
constexpr UINT kTimerMs = 250;
// A share of the whole window's width, not of one list's: 600 pixels wide gives 115 pixels for the
// title text in FitList.
constexpr float kSymbolShare = 0.1925f;
// The least face height the lists are fitted down to for their symbols: its letters still read.
constexpr int kLeastListFont = 9;
// These index m_redraw, m_rowHeight, kHeaderTexts and the title boxes alike, so the order of all
// of them has to agree.
constexpr int kHighs = 0;
constexpr int kLows = 1;
const char* const kHeaderTexts[] = {"New High", "New Low"};

// One column as InitList copies it into the list; ratio is the column's share of the list's width.
struct COLUMN {
    const char* caption;
    int type;
    float ratio;
    int decimals;
    bool leftAlign;
    short indent;
};
// The ratios add up to 1. The order must match the order in which OnHighLow pushes a row's values,
// and FitList takes the first entry to be the symbol column.
constexpr COLUMN kColumns[] = {{"Symbol", 3, 0.425f, 0, true, 0}, {"Price", 2, 0.575f, 2, false, 1}};

}  // namespace

// The title boxes exist from here on, but they get their windows only in OnInitDialog.
CHighLowDlg::CHighLowDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings) : CBaseDlg(session, settings, kStyleList)
{
    for (auto& header : m_headers)
        header = std::make_unique<CTextBox>(0, 0);
}

CHighLowDlg::~CHighLowDlg()
{
    // The member is cleared first because destroying the dialog's window calls back into
    // OnSettingsDialogGone and ends with the dialog deleting itself. A dialog without a window
    // gets no such call, so it is deleted directly.
    if (m_pSettingsDlg) {
        CHighLowDlgSettings* dialog = m_pSettingsDlg;
        m_pSettingsDlg = nullptr;
        if (dialog->IsWindow())
            dialog->DestroyWindow();
        else
            delete dialog;
    }
    // The rows go with their records before the list objects.
    for (CHighLowList* list : {m_pHighs.get(), m_pLows.get()})
        if (list)
            list->DeleteAllItems();
}

const CMessageMap* CHighLowDlg::GetMessageMap() const
{
    // Built once, on the first call, from the base class's entries plus these. The range sends
    // eleven ids to OnLink, which works out the group from the id.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kCmdSettings, &CHighLowDlg::OnSettings)
                                       .OnCommand(kCmdChangeFont, &CHighLowDlg::OnChangeFont)
                                       .OnCommand(kCmdFixedFont, &CHighLowDlg::OnFixedFont)
                                       .OnCommand(kCmdBackground, &CHighLowDlg::OnBackground)
                                       .OnCommandRange(33230, 33240, &CHighLowDlg::OnLink);
    return &map;
}

float CHighLowDlg::Spacing() const
{
    // Without session settings or a profile the rows are spaced by a factor of 1.
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    return profile ? profile->layout.level2Spacing : 1.0f;
}

BOOL CHighLowDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    m_pHighs = std::make_unique<CHighLowList>(this);
    m_pLows = std::make_unique<CHighLowList>(this);
    m_pHighs->Init(kHighsId, this, FALSE, FALSE, kHighLowRowLimit);
    m_pLows->Init(kLowsId, this, FALSE, FALSE, kHighLowRowLimit);

    // A record that names a font face also says, in showLinkButton, whether the font is fixed; one
    // without a face gets the default font and a fixed one. A named face with height 0 takes only
    // the default height.
    bool fixed = true;
    if (!s.font.FaceName().empty()) {
        fixed = s.showLinkButton != 0;
        if (s.font.lfHeight == 0)
            s.font.lfHeight = kHighLowDefaultHeight;
    } else {
        s.font = DefaultWindowFont(kHighLowDefaultFace, kHighLowDefaultHeight, FW_NORMAL);
    }
    m_pHighs->SetFixedFont(fixed);
    m_pLows->SetFixedFont(fixed);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&s.font);
    // The background falls back in two steps: the scheme's colour if the record has none, then
    // white if it is still CLR_NONE.
    if (s.backgroundColor == CLR_NONE && SessionSettings())
        SessionSettings()->GetSessionColors().Lookup(COLOR_DEFAULT_BACKGROUND, s.backgroundColor);
    if (s.backgroundColor == CLR_NONE)
        s.backgroundColor = 0xFFFFFF;

    // InitList copies the font and background out of the settings, so it has to come after the
    // defaults above are filled in.
    InitList(*m_pHighs);
    InitList(*m_pLows);

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const UINT headerIds[] = {kHighsHeaderId, kLowsHeaderId};
    for (size_t i = 0; i < m_headers.size(); ++i) {
        CTextBox& box = *m_headers[i];
        box.Init(headerIds[i], this);
        box.SetBoxLogFont(&s.font);
        box.m_crBack = face;
        box.m_crText = RGB(0, 0, 0);
        box.SetText(kHeaderTexts[i]);
    }

    if (HasStoredPlace(s.windowRect))
        MoveWindow(s.windowRect, TRUE);
    // The layout is run here explicitly, so the lists are fitted even when no stored place moved
    // the window.
    Layout();
    ReloadFlags();
    // Sent once the session lists the window (see CCrossLockDlg).
    PostMessage(kMsgSubscribe);
    SetTimer(kTimerId, kTimerMs);
    return TRUE;
}

// Appends the columns to the list, so it may run only once for each list; a second call would
// double them. The widths are worked out after the columns are in.
void CHighLowDlg::InitList(CHighLowList& list)
{
    const WINDOW_SETTINGS& s = *m_pSettings;
    list.SetFontSpec(s.font.lfFaceName, 0.06f, s.font.lfQuality, s.font.lfWeight);
    list.m_LogFont = s.font;
    list.SetFontHeight(s.font.lfHeight);
    for (const COLUMN& c : kColumns) {
        CFastList::CCVColInfo info;
        info.strCaption = c.caption;
        info.nType = c.type;
        info.fWidthRatio = c.ratio;
        info.nMinWidth = 10;
        info.nDecimals = c.decimals;
        info.bLeftAlign = c.leftAlign ? 1 : 0;
        info.nIndent = c.indent;
        list.m_Columns.push_back(info);
    }
    list.SetMinAutoSizeWidth(100);
    list.SetShowHeader(TRUE);
    list.SetHeaderTextColor(RGB(0, 0, 0));
    list.SetHeaderBkColor(0x959599);
    list.SetHorzGridLines(FALSE);
    list.SetVertGridLines(TRUE);
    list.SetAutoSizeColumns(TRUE);
    list.m_bBottomUp = TRUE;
    list.m_nSelectMode = 0;
    list.SetBkColor(s.backgroundColor);
    list.RecalcColumnWidths(0);
    list.Redraw();
}

LRESULT CHighLowDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgSubscribe) {
        // The message is posted, so the window may already be closing when it arrives; subscribing
        // then could follow the unsubscribe sent by OnDestroy.
        if (!IsClosing())
            SendRequest(1);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

// Returns 1 whether or not anything was sent; without session orders the request is simply
// skipped. Once released, the request belongs to the message pointer.
int CHighLowDlg::SendRequest(int subscribe)
{
    if (!SessionOrders())
        return 1;
    auto request = std::make_unique<CMsgSubscribe>();
    request->SetSymbol("");
    request->market = 0;
    request->kind = kFeedKind;
    request->subscribe = subscribe;
    request->flags = 0;
    SessionOrders()->SendMsg(MakeMessagePtr(request.release()), 0);
    return 1;
}

// Copies only the Show flags and Show All into members. The symbol list and the price range have
// no copy: OnHighLow reads them from the settings for each record, so a change to them needs no
// reload.
void CHighLowDlg::ReloadFlags()
{
    std::lock_guard hold(m_lock);
    m_show = ReadShowExchanges(*m_pSettings);
    m_showAll = m_pSettings->showPrints != 0;
}

void CHighLowDlg::ClearLists()
{
    for (CHighLowList* list : {m_pHighs.get(), m_pLows.get()}) {
        if (!list)
            continue;
        list->DeleteAllItems();
        list->Redraw();
    }
    Layout();
}

bool CHighLowDlg::IsInSymbolList(const std::string& symbol) const
{
    std::lock_guard hold(m_lock);
    const STRING_LIST& list = m_pSettings->symbolList;
    return std::find(list.begin(), list.end(), symbol) != list.end();
}

// Returns copies, so the dialog can work on them without holding the lock while the user edits.
HIGH_LOW_DIALOG_VALUES CHighLowDlg::StoredDialogValues() const
{
    std::lock_guard hold(m_lock);
    const WINDOW_SETTINGS& s = *m_pSettings;
    HIGH_LOW_DIALOG_VALUES v;
    v.show = ReadShowExchanges(s);
    v.showAll = s.showPrints != 0;
    v.minimum = s.sorterFilter.minRange;
    v.maximum = s.sorterFilter.maxRange;
    v.symbols.assign(s.symbolList.begin(), s.symbolList.end());
    return v;
}

HIGH_LOW_APPLY CHighLowDlg::ApplySettingsDialog(const HIGH_LOW_DIALOG_VALUES& values)
{
    HIGH_LOW_APPLY apply;
    {
        // The lock covers only the change to the settings. It is released before ReloadFlags,
        // which takes it for itself, and before the lists are emptied and laid out.
        std::lock_guard hold(m_lock);
        apply = ApplyHighLowDialog(*m_pSettings, values);
    }
    if (apply.reload)
        ReloadFlags();
    if (apply.clear)
        ClearLists();
    return apply;
}

bool CHighLowDlg::AcceptsMessage(int32_t type)
{
    return type == M_NEW_HIGH_LOW;
}

void CHighLowDlg::OnMessage(const CMessage* message)
{
    // A record shorter than its type is not read at all.
    if (!m_pHighs || !m_pLows || message->type != M_NEW_HIGH_LOW ||
        message->size < static_cast<int32_t>(sizeof(CMsgNewHighLow)))
        return;
    OnHighLow(*static_cast<const CMsgNewHighLow*>(message));
}

// Runs for each record: classify, filter, build the row, add it. A record that fails a test leaves
// before anything is allocated.
void CHighLowDlg::OnHighLow(const CMsgNewHighLow& record)
{
    const std::string symbol(record.Symbol());
    const HIGH_LOW_ENTRY entry = ClassifyHighLow(record);
    if (entry.list == HighLowList::None || IsDroppedHighLowSymbol(symbol.c_str()))
        return;
    COLORREF back = 0;
    {
        // The lock is held just for the tests and for copying the background colour; the row is
        // built and added after its release, so m_lock is not held while the list's lock is taken.
        std::lock_guard hold(m_lock);
        const WINDOW_SETTINGS& s = *m_pSettings;
        if (!ShowsScannerRecord(m_show, record.market, symbol.c_str()) ||
            !PassesHighLowSymbols(m_showAll, s.symbolList, symbol) ||
            !InHighLowPriceRange(entry.price, s.sorterFilter.minRange, s.sorterFilter.maxRange))
            return;
        back = s.backgroundColor;
    }
    const int which = entry.list == HighLowList::Lows ? kLows : kHighs;
    CHighLowList& list = which == kLows ? *m_pLows : *m_pHighs;
    auto* row = new HIGH_LOW_ROW;
    row->record = record;
    // Only the known part of the record is copied, so a longer incoming record must not leave its
    // own size in the copy.
    row->record.size = sizeof(CMsgNewHighLow);
    std::memcpy(row->symbol, record.symbol, sizeof(record.symbol));
    row->price = entry.price;
    auto* item = new CFastList::CQuickItem;
    item->m_pData = row;
    // The values are addresses inside the row, not copies: the row has to live as long as the item
    // that shows it. Symbol comes first and price second, as in kColumns.
    item->m_Values.push_back(row->symbol);
    item->m_Values.push_back(&row->price);
    item->m_crText = which == kLows ? kHighLowLowText : kHighLowHighText;
    item->m_crBack = back;
    item->m_crHighBack = kHighLowSelected;
    // Taken from an atomic that FitList writes on the interface thread, so no lock is needed to
    // read it.
    item->m_nHeight = m_rowHeight[static_cast<size_t>(which)].load();
    m_redraw[static_cast<size_t>(which)] = true;
    // The newest row is the first (drawn at the bottom); a full list drops its oldest.
    if (list.AddItem(item, FALSE, TRUE) < 0) {
        // A negative result means the list did not take the item, so both the row and the item are
        // freed here; otherwise the list owns them.
        list.DeleteItemData(row);
        delete item;
    }
}

void CHighLowDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerId) {
        // exchange reads and clears the flag in one step, before the repaint. A record that
        // arrives during the repaint raises it again and is drawn at the next tick; fifty records
        // between two ticks cost one repaint.
        if (m_pHighs && m_redraw[kHighs].exchange(false))
            m_pHighs->Redraw();
        if (m_pLows && m_redraw[kLows].exchange(false))
            m_pLows->Redraw();
    }
    CBaseDlg::OnTimer(id);
}

// ---- layout, keys and clicks ----

void CHighLowDlg::Layout()
{
    RECT client{};
    GetClientRect(&client);
    // Calls the size handler directly with the present client size, so a new font is fitted
    // although the window did not change size.
    OnSize(0, client.right - client.left, client.bottom - client.top);
}

// Places one list and picks its font height, then writes the result to three places: the settings'
// font, the list's own font and the height of every row. With a window 600 wide, width is 295, the
// symbol column 125, and 117 pixels are left for the widest symbol.
void CHighLowDlg::FitList(CHighLowList& list, int cx, int cy, int x, int width)
{
    WINDOW_SETTINGS& s = *m_pSettings;
    // Whichever the face, no larger than lets the widest symbol show whole in the symbol column (its share of
    // the list, less the cell's margins): a fixed face, or one fitted to the title's letters, which are
    // narrower than a symbol's capitals, cut "CMCSA" at the least size.
    const int bySymbol = list.FitFontToWidth(static_cast<int>(static_cast<float>(width) * kColumns[0].ratio) - 8,
                                             std::string(WidestCellText("Symbol")));
    // A fixed font keeps its chosen height unless the symbols need a smaller one. Chosen 16 with
    // 12 fitting gives 12; with only 7 fitting, the floor of 9 applies; a chosen 8 stays 8, since
    // the floor does not raise it.
    if (list.IsFixedFont()) {
        list.PlaceAndFitEx(cx, cy, x, 0, width, cy - 5, kSymbolShare, FALSE, TRUE,
                           std::min<int>(s.font.lfHeight, std::max(bySymbol, kLeastListFont)));
    } else {
        // Here the chosen height plays no part: the title's share of the window and the symbol
        // column each give a limit, and the smaller one wins.
        const int byTitle = list.FitFontToWidth(static_cast<int>(static_cast<float>(cx) * kSymbolShare), "Symbol");
        list.PlaceAndFitEx(cx, cy, x, 0, width, cy - 5, kSymbolShare, FALSE, TRUE,
                           std::min(byTitle, std::max(bySymbol, kLeastListFont)));
    }
    // The settings keep the list's font as fitted; a fixed face keeps its own height (a narrow window only
    // caps it for now).
    const int fitted = list.m_nRowHeight;
    // Saved before the next line overwrites the whole font, height included. Without it a fixed
    // font shrunk once in a narrow window would stay small after the window is widened.
    const int chosen = s.font.lfHeight;
    s.font = list.m_LogFont;
    s.font.lfHeight = list.IsFixedFont() ? chosen : fitted;
    list.m_LogFont.lfHeight = fitted;
    // Rows keep the spaced height the network thread gives new rows.
    const int height = HighLowRowHeight(fitted, Spacing());
    // OnHighLow gives this height to new rows and OnLButtonDown uses it to find the clicked row,
    // so the rows already present must be brought to it too.
    m_rowHeight[&list == m_pLows.get() ? kLows : kHighs] = height;
    std::lock_guard hold(list.m_Items.Lock());
    for (CListItem* item : list.m_Items.Items())
        item->m_nHeight = height;
}

void CHighLowDlg::OnSize(UINT type, int cx, int cy)
{
    // The base class is told of every size. The fitting below waits until both lists have windows,
    // as sizes can arrive before OnInitDialog has made them.
    CBaseDlg::OnSize(type, cx, cy);
    if (!m_pHighs || !m_pLows || !m_pHighs->IsWindow() || !m_pLows->IsWindow())
        return;
    // A size below the least the program holds (one the window system gave, about to be put back) keeps the
    // lists as they are: fitted to a few pixels, their face fell back to one far too wide for their columns.
    const SIZE least = HeldMinimum(*this);
    if (cx < least.cx || cy < least.cy)
        return;
    // In full height the rectangle is not recorded, so the settings keep the place the window had
    // before.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    WINDOW_SETTINGS& s = *m_pSettings;
    // With cx 600 the highs run from 5 to 300 and the lows from 300 to 595, which leaves a margin
    // of 5 on both sides.
    const int half = cx / 2;
    FitList(*m_pHighs, cx, cy, 5, half - 5);
    FitList(*m_pLows, cx, cy, half, half - 5);
    // The title boxes are measured in the font they draw in: the lists' font as just fitted.
    m_font.DeleteObject();
    LOGFONT titles = s.font;
    // s.font may hold the chosen height of a fixed font, so the height in actual use is taken from
    // the highs list.
    titles.lfHeight = m_pHighs->m_LogFont.lfHeight;
    m_font.CreateFontIndirect(&titles);

    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    // Each title box stands on its list's left corner, wholly over the list's own first caption.
    const int xs[] = {5, half};
    for (size_t i = 0; i < m_headers.size(); ++i) {
        const SIZE text = dc.GetTextExtent(kHeaderTexts[i]);
        m_headers[i]->MoveWindow(xs[i], 0, text.cx, m_pHighs->m_nHeaderHeight, TRUE);
        // Over the list's own header band, which the list covers from the same corner.
        m_headers[i]->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // m_font was deleted and made again above, so each box must be given the new font object
        // on every pass.
        m_headers[i]->SetBoxFontObject(&m_font);
        m_headers[i]->Redraw();
    }
    // The old font goes back before the device context ends; a font still selected into one must
    // not be deleted, and the next pass deletes m_font.
    dc.SelectObject(old);
    m_pHighs->Redraw();
    m_pLows->Redraw();
    Invalidate();
}

int CHighLowDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    // The key helper is handed m_bFullHeight and the stored rectangle along with the window; the
    // result is 1 when it handled the key, otherwise 0.
    return m_maxKey.Handle(SessionSettings(), *this, keyData, modifiers, KEY_CONTEXT_HIGH_LOW, m_bFullHeight, m_pSettings->windowRect)
               ? 1
               : 0;
}

BOOL CHighLowDlg::PreTranslateMessage(MSG* msg)
{
    // The helper sees the message before the base class, which may consume it.
    m_maxKey.NoteKeyMessage(*msg);
    return CBaseDlg::PreTranslateMessage(msg);
}

// Finds the list under the click and toggles the row there: a selected row is only cleared,
// another row becomes the sole selection of both lists and its symbol is linked. With link group 0
// clicks select nothing.
void CHighLowDlg::OnLButtonDown(UINT flags, POINT point)
{
    CBaseDlg::OnLButtonDown(flags, point);
    if (m_pSettings->linkId == 0 || !m_pHighs || !m_pLows)
        return;
    CHighLowList* lists[] = {m_pHighs.get(), m_pLows.get()};
    for (int i = 0; i < 2; ++i) {
        CHighLowList& list = *lists[i];
        CHighLowList& other = *lists[1 - i];
        RECT r{};
        list.GetWindowRect(&r);
        ScreenToClient(&r);
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        // The row under the click, then (without holding this list's lock) the other list's selection
        // goes, then the row is found again: the network thread may have added rows meanwhile.
        CListItem* hit = nullptr;
        bool wasSelected = false;
        {
            std::lock_guard hold(list.m_Items.Lock());
            // Takes the point as an offset from the list's top and gives a negative index where
            // there is no row; the selection then stays as it was.
            const int index = HighLowRowAt(r.bottom - r.top, point.y - r.top, m_rowHeight[static_cast<size_t>(i)],
                                           list.GetItemCount());
            if (index < 0)
                return;
            hit = list.GetItem(index);
            wasSelected = hit->m_bSelected != FALSE;
            if (wasSelected) {
                hit->m_bSelected = FALSE;
                hit->m_bDirty = 1;
            }
        }
        std::string link;
        if (!wasSelected) {
            other.UnselectItems(TRUE, 0, TRUE);
            std::lock_guard hold(list.m_Items.Lock());
            // hit is only compared here, never followed: a full list may have dropped that row
            // since the lock was released. If no row matches, link stays empty and nothing is
            // linked.
            for (CListItem* row : list.m_Items.Items()) {
                if (row == hit) {
                    row->m_bSelected = TRUE;
                    row->m_crHighBack = kHighLowSelected;
                    link = static_cast<const HIGH_LOW_ROW*>(row->m_pData)->symbol;
                } else {
                    row->m_bSelected = FALSE;
                }
                row->m_bDirty = 1;
            }
        }
        list.Redraw();
        // The symbol was copied under the lock, so the call into other windows is made with no
        // list lock held.
        if (!link.empty() && SessionWindows())
            SessionWindows()->LinkSymbol(link, this, false);
        return;
    }
}

// ---- menu and commands ----

void CHighLowDlg::OnContextMenu(CWnd*, POINT point)
{
    const POINT at = ContextMenuPoint(*this, point);
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Menu items do not own their bitmaps, so the images must stay alive until TrackPopupMenu has
    // returned.
    std::vector<std::unique_ptr<CBitmap>> images;
    SetLinkMenuImages(*popup, m_pSettings->linkId, images);
    for (UINT command : {kCmdShowNasdaq, kCmdShowNyse, kCmdShowAmex, kCmdShowOtc})
        popup->RemoveMenu(command, MF_BYCOMMAND);
    // Positions count the items already inserted: after this one goes in at 0, the item that was
    // first stands at 1 and stays there, with the next three placed after it.
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdSettings, "&Settings...");
    popup->InsertMenu(2, MF_BYPOSITION | MF_STRING, kCmdChangeFont, "Change &Font...");
    popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font");
    popup->InsertMenu(4, MF_BYPOSITION | MF_STRING, kCmdBackground, "Change &Background Color...");
    popup->CheckMenuItem(kCmdFixedFont,
                         MF_BYCOMMAND | (m_pHighs && m_pHighs->IsFixedFont() ? MF_CHECKED : MF_UNCHECKED));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CHighLowDlg::OnSettings()
{
    // The dialog is modeless and there is at most one: a second command brings the existing one
    // forward with its unsaved edits.
    if (!m_pSettingsDlg) {
        auto* dialog = new CHighLowDlgSettings(this);
        m_pSettingsDlg = dialog;
        if (!dialog->Create(CHighLowDlgSettings::kTemplateId, this)) {
            m_pSettingsDlg = nullptr;
            delete dialog;
            return;
        }
    }
    m_pSettingsDlg->ShowWindow(SW_SHOW);
    m_pSettingsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CHighLowDlg::OnChangeFont()
{
    if (!ChooseWindowFont(m_pSettings->font, this))
        return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_pSettings->font);
    // FitList copies each list's font back into the settings, so without this step Layout would
    // put the old face back.
    for (CHighLowList* list : {m_pHighs.get(), m_pLows.get()})
        if (list)
            list->m_LogFont = m_pSettings->font;
    Layout();
}

void CHighLowDlg::OnFixedFont()
{
    // Both lists start with the same setting and are switched together, which is why the menu's
    // check mark and OnDestroy ask only the highs list.
    for (CHighLowList* list : {m_pHighs.get(), m_pLows.get()})
        if (list)
            list->SetFixedFont(!list->IsFixedFont());
    Layout();
}

void CHighLowDlg::OnBackground()
{
    COLORREF color = m_pSettings->backgroundColor;
    if (!ChooseBackgroundColor(color, this) || color == m_pSettings->backgroundColor)
        return;
    {
        // OnHighLow reads this colour under the same lock on the network thread.
        std::lock_guard hold(m_lock);
        m_pSettings->backgroundColor = color;
    }
    for (CHighLowList* list : {m_pHighs.get(), m_pLows.get()}) {
        if (!list)
            continue;
        list->SetBkColor(color);
        list->Redraw();
    }
}

void CHighLowDlg::OnLink(UINT id)
{
    // The id carries the group: 33230 gives 0, no link, and 33233 gives 3. Leaving all groups also
    // clears both selections, since clicks no longer change them.
    m_pSettings->linkId = static_cast<int32_t>(id - 33230);
    if (m_pSettings->linkId != 0)
        return;
    for (CHighLowList* list : {m_pHighs.get(), m_pLows.get()})
        if (list)
            list->UnselectItems(TRUE, 0, TRUE);
}

void CHighLowDlg::OnDestroy()
{
    {
        std::lock_guard hold(m_lock);
        WriteShowExchanges(m_show, *m_pSettings);
        m_pSettings->showPrints = m_showAll ? 1 : 0;
    }
    // The fixed font is stored in this field, where OnInitDialog reads it back.
    m_pSettings->showLinkButton = m_pHighs && m_pHighs->IsFixedFont() ? 1 : 0;
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    // The feed is shared by every highs and lows window: only the last one to close unsubscribes.
    if (SessionWindows()) {
        CBaseDlg* first = SessionWindows()->FindDialog(WT_HIGH_LOW);
        // Another window exists if the first or the last one of this type is not this one. Alone,
        // both searches return this window and the feed is unsubscribed; the same happens when
        // none is found.
        const bool another = first && (first != this || SessionWindows()->FindLastDialog(WT_HIGH_LOW) != this);
        if (!another)
            SendRequest(0);
    }
    KillTimer(kTimerId);
    if (m_pSettingsDlg) {
        CHighLowDlgSettings* dialog = m_pSettingsDlg;
        // Cleared first, so the destructor finds nothing left to close. There is no delete here
        // because the dialog frees itself in PostNcDestroy.
        m_pSettingsDlg = nullptr;
        dialog->DestroyWindow();
    }
    CBaseDlg::OnDestroy();
}
