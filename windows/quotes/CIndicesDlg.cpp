/*
 * Shows a grid of index cells whose text, colour and font follow incoming prices. SetSymbols
 * rebuilds the list and subscribes; OnSymbolData and OnTrade then look up the symbol's cell and
 * write to it through ShowText. OnSize lays the cells out and searches for the largest font that
 * fits, and a text longer than the one last fitted posts a message that runs this again. Message
 * threads and the interface thread share the symbols, rectangles and closes under m_lock, while
 * window work asked for by incoming messages is posted, with a flag to hold back repeats.
 */
#include "windows/quotes/CIndicesDlg.h"
#include "platform/ui/TrackSize.h"

#include <algorithm>

#include "marketdata/CStockCache.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionWindows.h"
#include "windows/common/WindowTypes.h"
#include "controls/model/LinkGroups.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/model/DefaultWindowFont.h"
#include "windows/quotes/CIndicesSelectDlg.h"
#include "windows/quotes/model/IndicesText.h"

namespace {

constexpr UINT kFirstCell = 1675;
constexpr UINT kCmdAddIndices = 33104;
constexpr UINT kCmdRefresh = 33108;
constexpr UINT kCmdChangeFont = 33222;
constexpr UINT kCmdShowFourDecimals = 33372;
constexpr UINT kRerunList = WM_APP + 134;
constexpr UINT kRefitCells = WM_APP + 135;
// The least font height the cells are fitted down to: its letters still read.
constexpr int kLeastCellFont = 9;
// Both samples have 25 characters, and they stand in for values still to come when a font is
// measured. A cell's fitted length is therefore at least 25.
const char* const kSampleFour = "$COMPQ: 9,900.99   -99.00";
const char* const kSampleTwo = "$COMPQ: 9,900.90   -99.00";

}  // namespace

CIndicesDlg::CIndicesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList), m_strCurrentSample(kSampleTwo)
{
}

CIndicesDlg::~CIndicesDlg() = default;

const CMessageMap* CIndicesDlg::GetMessageMap() const
{
    // Built once and shared by all windows of this class; it starts from the base class's map, so
    // the base commands keep working.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kCmdAddIndices, &CIndicesDlg::OnAddIndices)
                                       .OnCommand(kCmdRefresh, &CIndicesDlg::OnRefresh)
                                       .OnCommand(kCmdChangeFont, &CIndicesDlg::OnChangeFont)
                                       .OnCommandRange(33230, 33240, &CIndicesDlg::OnLinkCommand)
                                       .OnCommand(kCmdShowFourDecimals, &CIndicesDlg::OnShowFourDecimals);
    return &map;
}

bool CIndicesDlg::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_TRADE || type == M_CHART_NOTICE || type == M_CHART_REQUEST ||
           type == M_CHART_CACHE_LAST;
}

void CIndicesDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    switch (message->type) {
    case M_SYMBOL_DATA:
        OnSymbolData(*static_cast<const CMsgSymbolData*>(message));
        break;
    case M_TRADE:
        OnTrade(*static_cast<const CMsgTrade*>(message));
        break;
    // The exchange claims the flag, so further notices while one rerun is waiting post nothing. If
    // the post fails the flag is given back, otherwise no later notice could start a rerun.
    case M_CHART_NOTICE:
        // The list shows and hides controls: that is the interface thread's work.
        if (m_bInitialised && !m_bRerunPosted.exchange(true) && !PostMessage(kRerunList))
            m_bRerunPosted.store(false);
        break;
    default:
        break;
    }
}

LRESULT CIndicesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRerunList) {
        // Cleared before the work starts, so a notice that arrives during SetSymbols can post
        // another rerun.
        m_bRerunPosted.store(false);
        SetSymbols(GetStoredSymbols(), true);
        return 0;
    }
    if (message == kRefitCells) {
        // Cleared first for the same reason: a longer text set while the fit is running must be
        // able to ask for another.
        m_bRefitPosted.store(false);
        Relayout();
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

BOOL CIndicesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Sizable, but never smaller than its template: its values are fitted to it and must stay large enough to read.
    KeepTemplateSize(*this, true, true);
    LOGFONT& lf = m_pSettings->font;
    if (lf.FaceName().empty()) {
        lf = DefaultWindowFont("Haettenschweiler", 20, 400);
    }
    // All 20 cells are created up front, with control ids 1675 to 1694; SetSymbols later only
    // shows or hides them.
    for (size_t i = 0; i < m_cells.size(); ++i) {
        m_cells[i] = std::make_unique<CTextBox>(0, 5);
        m_cells[i]->Init(kFirstCell + static_cast<UINT>(i), this);
        m_cells[i]->SetBoxFont("Haettenschweiler", 20, 1, 400, 0, 0, 0);
        m_cells[i]->m_crText = 0xFFFFFF;
        m_cells[i]->m_crBack = kIndexUnchanged;
    }
    std::vector<std::string> symbols = GetStoredSymbols();
    // The top of this otherwise unrelated rectangle stores the cells per row; 0 means nothing was
    // stored, and the default of 4 stays.
    if (m_pSettings->linkedOpenBookRect.top != 0)
        m_nFieldsPerRow = CellsPerRow(m_pSettings->linkedOpenBookRect.top);
    // Must be set before SetSymbols, which may fill cells from the cache at once and formats them
    // by this flag.
    m_nShowFourDecimals = m_pSettings->hasArca ? 1 : 0;
    m_strCurrentSample = m_nShowFourDecimals ? kSampleFour : kSampleTwo;
    if (symbols.empty())
        symbols = {"$INDU", "$COMPQ", "$NDX", "$SPX"};
    // Without a chart login the cells show just their symbols; a later M_CHART_NOTICE runs the
    // list again with subscriptions.
    SetSymbols(symbols, SessionMarketData() && SessionMarketData()->IsChartLoggedIn());
    const RECT& saved = m_pSettings->windowRect;
    if (HasStoredPlace(saved))
        SetWindowPos(nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, SWP_NOZORDER);
    Relayout();
    // Set last: until now neither a notice nor a long text posts a message, and the Relayout above
    // has already fitted the texts present.
    m_bInitialised = true;
    return TRUE;
}

void CIndicesDlg::OnDestroy()
{
    GetWindowRect(&m_pSettings->windowRect);
    // These two fields are read back by OnInitDialog, so both sides must keep the same meaning for
    // them.
    m_pSettings->linkedOpenBookRect.top = m_nFieldsPerRow;
    m_pSettings->hasArca = m_nShowFourDecimals;
    CSymbolListPickerDlg::Close(m_pSelectDlg);
    CBaseDlg::OnDestroy();
}

// Returns a copy, which callers rely on: SetSymbols empties symbolList before it reads the list
// passed to it.
std::vector<std::string> CIndicesDlg::GetStoredSymbols()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return {m_pSettings->symbolList.begin(), m_pSettings->symbolList.end()};
}

int CIndicesDlg::GetCellCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_nCellCount;
}

int CIndicesDlg::GetRowCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_nRowCount;
}

bool CIndicesDlg::IsCellShown(int i) const
{
    return m_cells[static_cast<size_t>(i)] && m_cells[static_cast<size_t>(i)]->IsWindowVisible();
}

RECT CIndicesDlg::GetCellRect(int i)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A negative index turns into a huge size_t, so it fails the bounds check and gives an empty
    // rectangle like an index past the end.
    return static_cast<size_t>(i) < m_cellRects.size() ? m_cellRects[static_cast<size_t>(i)] : RECT{};
}

// ---- the list and its values ----

void CIndicesDlg::SetSymbols(const std::vector<std::string>& symbols, bool subscribe)
{
    // The list is rebuilt under the lock, but windows are shown and symbols subscribed after it is
    // released, working from this copy. Message threads are thus not held up by calls into the
    // session.
    std::vector<std::string> shown;
    int count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_pSettings->symbolList.clear();
        // Symbols enter this set again as their data arrives. m_previousClose is kept, so a trade
        // that comes before new symbol data can still show its change.
        m_fourDecimalSet.clear();
        m_cellSymbols.clear();
        for (const std::string& symbol : symbols) {
            if (count >= kMaxIndexCells)
                break;   // later symbols are dropped, from the settings too
            // Until a value arrives the cell reads just the symbol, such as "$SPX:".
            if (m_cells[static_cast<size_t>(count)])
                m_cells[static_cast<size_t>(count)]->SetText(symbol + ":");
            m_cellSymbols.push_back(symbol);
            m_pSettings->symbolList.push_back(symbol);
            ++count;
        }
        m_nCellCount = count;
        m_nRowCount = IndexRowCount(count, m_nFieldsPerRow);
        shown = m_cellSymbols;
    }
    // With 4 symbols, cells 0 to 3 are shown and 4 to 19 hidden.
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i])
            m_cells[i]->ShowWindow(static_cast<int>(i) < count ? SW_SHOW : SW_HIDE);
    if (subscribe)
        for (const std::string& symbol : shown)
            SubscribeSymbol(symbol);
}

void CIndicesDlg::SubscribeSymbol(const std::string& symbol)
{
    if (!SessionMarketData())
        return;
    // A cached record fills the cell at once, through the same path as a live one. If the cache
    // has none, the cell keeps its bare symbol until the subscription delivers.
    if (CStockCache* cache = SessionMarketData()->GetStockCache()) {
        auto copy = std::make_unique<CMsgSymbolData>(symbol.c_str());
        if (cache->GetSymbolData(symbol.c_str(), *copy))
            OnSymbolData(*copy);
    }
    SessionMarketData()->Subscribe(symbol, this, 0, 1);
}

CTextBox* CIndicesDlg::FindCell(const std::string& symbol)
{
    if (symbol.empty())
        return nullptr;
    // The first match wins, so a symbol listed twice has its values written to the first of its
    // cells.
    for (size_t i = 0; i < m_cellSymbols.size(); ++i)
        if (m_cellSymbols[i] == symbol && m_cells[i])
            return m_cells[i].get();
    return nullptr;
}

void CIndicesDlg::ShowChange(CTextBox& box, const std::string& symbol, const std::string& priceText, float change,
                             bool fourDecimals)
{
    // A change of exactly zero is written without the four-decimal form, even for a symbol in the
    // set.
    const std::string changeText = IndexNumberText(change, fourDecimals && change != 0.0f);
    box.m_crBack = IndexChangeColor(change, changeText);
    ShowText(box, IndexCellText(symbol, priceText, &changeText));
}

void CIndicesDlg::ShowText(CTextBox& box, const std::string& text)
{
    // The loop finds the box's index by address, because fitted lengths are kept per cell. In a
    // cell fitted to 25 characters, a text of 27 posts a refit and one of 20 does not.
    box.SetText(text);
    // A text longer than the font was fitted to has the font fitted again (on the interface thread).
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].get() == &box && text.size() > m_fittedChars[i] && m_bInitialised && !m_bRefitPosted.exchange(true) &&
            !PostMessage(kRefitCells))
            m_bRefitPosted.store(false);
}

void CIndicesDlg::InFourDecimalSet(const std::string& symbol)
{
    // The check keeps the vector free of duplicates, however many updates a symbol gets.
    if (!IsInFourDecimalSet(symbol))
        m_fourDecimalSet.push_back(symbol);
}

bool CIndicesDlg::IsInFourDecimalSet(const std::string& symbol)
{
    return std::find(m_fourDecimalSet.begin(), m_fourDecimalSet.end(), symbol) != m_fourDecimalSet.end();
}

void CIndicesDlg::OnSymbolData(const CMsgSymbolData& data)
{
    const std::string symbol(data.Symbol());
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextBox* box = FindCell(symbol);
    if (!box)
        return;
    const bool four = m_nShowFourDecimals != 0;
    const float close = data.info.price2;
    // Remembered for OnTrade, whose messages are used for their price alone.
    m_previousClose[symbol] = close;
    if (four && NeedsFourDecimals(close))
        InFourDecimalSet(symbol);
    const std::string closeText = IndexNumberText(close, four && close != 0.0f && NeedsFourDecimals(close));
    // The close is shown alone first. It stays when there is no last trade; otherwise ShowChange
    // replaces it below.
    ShowText(*box, IndexCellText(symbol, closeText, nullptr));
    const float last = data.lastTrade.price;
    if (last == 0.0f)
        return;
    if (four && NeedsFourDecimals(last))
        InFourDecimalSet(symbol);
    // The price's decimals follow the last price itself, but the change's follow the set, which
    // the close can also put the symbol in. If only the close needs four decimals, the price is
    // written without them and the change with them.
    ShowChange(*box, symbol, IndexNumberText(last, four && NeedsFourDecimals(last)), last - close,
               four && IsInFourDecimalSet(symbol));
}

void CIndicesDlg::OnTrade(const CMsgTrade& trade)
{
    const std::string symbol(trade.Symbol());
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CTextBox* box = FindCell(symbol);
    if (!box)
        return;
    const bool four = m_nShowFourDecimals != 0;
    const float price = trade.price;
    // Looked up with find, so a symbol without symbol data is not entered in the map; its close
    // counts as 0.
    auto it = m_previousClose.find(symbol);
    const float close = it == m_previousClose.end() ? 0.0f : it->second;
    // Here only the close can add the symbol to the set; the trade's price does not.
    if (four && NeedsFourDecimals(close))
        InFourDecimalSet(symbol);
    // One look into the set serves the price and its change.
    const bool fourDecimals = four && IsInFourDecimalSet(symbol);
    ShowChange(*box, symbol, IndexNumberText(price, fourDecimals && price != 0.0f), price - close, fourDecimals);
}

// ---- layout and font ----

void CIndicesDlg::Relayout()
{
    RECT client{};
    GetClientRect(&client);
    // Sending WM_SIZE with the unchanged size runs the whole layout and font fit before this
    // returns, so callers find the cells already placed.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void CIndicesDlg::OnSize(UINT type, int cx, int cy)
{
    // With no symbols there is nothing to place, and the division by the row count further down
    // would be by zero.
    if (GetRowCount() == 0)
        return;
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED)
        return;
    RECT client{}, frame{};
    GetClientRect(&client);
    CWnd::GetWindowRect(&frame);
    const int width = client.right;
    const int height = frame.bottom - frame.top;
    const int caption = m_bShowCaption ? GetSystemMetrics(SM_CYCAPTION) : 0;
    std::vector<RECT> rects;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        rects = LayoutIndexCells(m_nCellCount, m_nFieldsPerRow, width, height, caption);
        // Kept so that OnLButtonDown can tell which cell a click hit.
        m_cellRects = rects;
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        // The move itself paints nothing; each cell is only marked for repainting.
        m_cells[i]->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 SWP_NOZORDER | SWP_NOREDRAW);
        m_cells[i]->Invalidate();
    }
    const int rows = GetRowCount();
    // The width decides first. If that gives 30 and two rows share 80 pixels, each has 40 and the
    // start is 28. If they share 50, each has 25, so the height is fitted too, and a result of 22
    // there gives 20.
    const int a = FitFontHeight(client.right, false);
    int fitted = a - 2;
    if (client.bottom / rows < a) {
        const int b = FitFontHeight(client.bottom, true);
        fitted = std::min(a, b) - 2;
    }
    // Only the height is replaced, so the chosen face and weight survive every resize.
    m_pSettings->font.lfHeight = FitToCells(fitted, rects, client.right);
    ApplyCellFont();
    Invalidate();
}

int CIndicesDlg::FitToCells(int height, const std::vector<RECT>& rects, int clientWidth)
{
    // What each cell shows now or will with its values: its own text or the sample, whichever is wider.
    std::vector<std::string> texts;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (size_t i = 0; i < rects.size(); ++i) {
            const std::string text = m_cells[i] ? m_cells[i]->GetText() : std::string();
            texts.push_back(text);
            // Noted under the same lock as the text it belongs to, so ShowText can recognise a
            // longer text set after this point. A text of 20 characters records 25, one of 30
            // records 30.
            m_fittedChars[i] = std::max(text.size(), m_strCurrentSample.size());
        }
    }
    CClientDC dc(this);
    const LOGFONT base = m_pSettings->font;
    auto fits = [&](int candidate) {
        LOGFONT lf = base;
        lf.lfHeight = candidate;
        CFont measuring;
        measuring.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&measuring);
        const SIZE sample = dc.GetTextExtent(m_strCurrentSample);
        bool all = true;
        for (size_t i = 0; i < rects.size() && all; ++i) {
            const RECT& r = rects[i];
            const SIZE own = dc.GetTextExtent(texts[i]);
            // The cell's part in the window, less the pixel its right and lower neighbours lie over, less
            // the box's two pixels off its left edge and two to spare.
            const int width = std::min<int>(r.right, clientWidth) - r.left - 1 - 4;
            // A cell 200 wide and 40 tall, wholly inside the client area, leaves 195 by 39 for
            // text. If the client area ends 180 pixels from the cell's left edge, the width left
            // is 175.
            const int tall = static_cast<int>(r.bottom - r.top) - 1;
            all = std::max(own.cx, sample.cx) <= width && std::max(own.cy, sample.cy) <= tall;
        }
        // The old font must go back before the measuring font is destroyed, since GDI cannot
        // delete a font still selected in a device context.
        dc.SelectObject(old);
        return all;
    };
    // Down from the size fitted to the window to the least that still reads.
    while (height > kLeastCellFont && !fits(height))
        --height;
    // The search stops at kLeastCellFont even if a text still does not fit, and a starting height
    // at or below it comes back unmeasured.
    return height;
}

int CIndicesDlg::FitFontHeight(int size, bool heightDirection)
{
    int divisor;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The number of cells that share the measured direction. With 4 per row, 6 symbols divide
        // the width by 4, while 2 symbols divide it by 2.
        divisor = heightDirection ? m_nRowCount : std::min(m_nFieldsPerRow, m_nCellCount);
    }
    CClientDC dc(this);
    const LOGFONT base = m_pSettings->font;
    // FitIndexFont picks the heights to try; the callback answers each with the sample's extent in
    // the direction being fitted.
    return FitIndexFont(size, divisor, heightDirection, GetRowCount(), [&](int height) {
        LOGFONT lf = base;
        lf.lfHeight = height;
        CFont measuring;
        measuring.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&measuring);
        const SIZE extent = dc.GetTextExtent(m_strCurrentSample);
        dc.SelectObject(old);
        return heightDirection ? static_cast<int>(extent.cy) : static_cast<int>(extent.cx);
    });
}

void CIndicesDlg::ApplyCellFont()
{
    for (auto& cell : m_cells)
        if (cell)
            cell->SetBoxLogFont(&m_pSettings->font);
}

// ---- user commands ----

void CIndicesDlg::OnLButtonDown(UINT flags, POINT point)
{
    std::string symbol;
    {
        // The symbol is copied out under the lock, which is released before other windows are
        // called.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (size_t i = 0; i < m_cellRects.size() && i < m_cellSymbols.size(); ++i) {
            const RECT& r = m_cellRects[i];
            // Right and bottom edges are excluded, so where one cell ends and the next begins at x
            // = 100, a click at 100 belongs to the second.
            if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
                symbol = m_cellSymbols[i];
                break;
            }
        }
    }
    if (symbol.empty()) {
        CBaseDlg::OnLButtonDown(flags, point);
        return;
    }
    m_strSymbol = symbol;
    // Group 0 means unlinked: the clicked symbol is kept in m_strSymbol but passed to no chart.
    const int group = m_pSettings->linkId;
    if (group == 0)
        return;
    if (SessionWindows())
        SessionWindows()->ForEachWindowOfType(WT_CHART, [&](CBaseDlg* w) {
            // A chart with link id 11 follows a click from every group other than 0. This window's
            // own menu yields only 0 to 10.
            const int other = w->GetSettings() ? w->GetSettings()->linkId : 0;
            if (other == group || other == 11)
                w->LinkSymbol(symbol);
        });
    CBaseDlg::OnLButtonDown(flags, point);
}

void CIndicesDlg::OnContextMenu(CWnd*, POINT point)
{
    // Windows passes (-1, -1) when the menu is opened from the keyboard; the menu then appears at
    // the screen's top left corner.
    if (point.x == -1 && point.y == -1)
        point = POINT{0, 0};
    CMenu menu;
    if (!menu.LoadMenu(337))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The menu is loaded afresh each time, so its check marks must be set from the current state
    // before it is shown.
    popup->CheckMenuItem(GetSymbolLinkCommandId(m_pSettings->linkId), MF_BYCOMMAND | MF_CHECKED);
    popup->CheckMenuItem(kCmdShowFourDecimals, MF_BYCOMMAND | (m_nShowFourDecimals ? MF_CHECKED : MF_UNCHECKED));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CIndicesDlg::OnLinkCommand(UINT id)
{
    // The command range 33230 to 33240 maps to link ids 0 to 10; 33233 gives 3.
    m_pSettings->linkId = static_cast<int32_t>(id - 33230);
}

void CIndicesDlg::OnRefresh()
{
    if (SessionMarketData() && SessionMarketData()->IsChartLoggedIn())
        SetSymbols(GetStoredSymbols(), true);
}

void CIndicesDlg::OnShowFourDecimals()
{
    m_nShowFourDecimals = m_nShowFourDecimals ? 0 : 1;
    m_strCurrentSample = m_nShowFourDecimals ? kSampleFour : kSampleTwo;
    {
        // Cleared here as well as in SetSymbols, because OnRefresh does nothing without a chart
        // login.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_fourDecimalSet.clear();
    }
    OnRefresh();
    Relayout();
}

void CIndicesDlg::OnAddIndices()
{
    if (CIndicesSelectDlg* dialog = CSymbolListPickerDlg::Show(m_pSelectDlg, this))
        dialog->SetFocus();
}

void CIndicesDlg::OnChangeFont()
{
    if (!ChooseWindowFont(m_pSettings->font, this))
        return;
    // The height picked in the dialog does not last: OnSize fits a new one to the cells.
    Relayout();
}
