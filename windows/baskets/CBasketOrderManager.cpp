/*
 * Shows the baskets of the session's settings store in a grid, one row per basket name, and lets
 * the user open, create or delete them. LoadBaskets turns each stored slot into a grid row and a
 * CBOEBasket in m_vecBaskets, which holds the symbols with size, side and prices. The buying power
 * cell is worked out from that object, while the totals are read back from the cell texts, so
 * cells must be written before UpdateTotals runs. A selection change sets m_strSymbol, and the
 * title, the buttons and the menu follow from it. Grid rows are reached under WindowLock, which is
 * recursive, so locked methods may call one another.
 */
#include "windows/baskets/CBasketOrderManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "foundation/PriceText.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CursorPos.h"
#include "platform/ui/KeepOnScreen.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/grid/GridDefs.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/SettingsSections.h"

namespace {

// The name column takes the place a symbol column has in the shared grid window, so rows are keyed
// and found by basket name.
GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    t.columns = CBasketOrderManager::kColumns;
    t.columnCount = CBasketOrderManager::kColumnCount;
    t.menuId = CBasketOrderManager::kMenuId;
    t.messageCaption = "Basket Order Manager";
    t.symbolColumnId = CBasketOrderManager::kColName;
    t.baseStyle = CBaseDlg::kStyleDialog;
    t.colorFallbacks = true;
    t.defaultSettings = true;
    t.recolourEqualText = true;
    return t;
}

constexpr COLORREF kOpenQuantityUp = RGB(0, 191, 0);
// A COLORREF is stored as 0x00BBGGRR, so this is red 5, green 5, blue 211: a strong blue, not a
// red.
constexpr COLORREF kTotalsText = 0x00D30505;
constexpr const char* kTitle = "Basket Order Manager";

// The ","-separated entries of a per-row list, one consumed per call; a missing one reads empty.
class EntryReader {
public:
    explicit EntryReader(std::string text) : m_text(std::move(text)) {}
    // Tells whether the whole list was empty from the start, not whether its entries are used up.
    // AddBasket uses this to tell "no list stored" from "list too short".
    bool Empty() const { return m_text.empty(); }
    std::string Next()
    {
        // A position one past the size marks the end. A position equal to the size is still legal,
        // since a text ending in a comma has one last empty entry: "5,,7" gives "5", "", "7" and
        // then "" on every further call.
        if (m_pos > m_text.size())
            return {};
        const size_t comma = m_text.find(',', m_pos);
        std::string entry = m_text.substr(m_pos, comma == std::string::npos ? std::string::npos : comma - m_pos);
        m_pos = comma == std::string::npos ? m_text.size() + 1 : comma + 1;
        return entry;
    }

private:
    std::string m_text;
    size_t m_pos = 0;
};

// atof and atoi stop at the first comma, so "1,250.00" would read as 1 if the commas were left in.
std::string WithoutCommas(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

}  // namespace

const GRID_COLUMN CBasketOrderManager::kColumns[kColumnCount] = {
    {"Basket Name", kColName},         {"Description", kColDescription}, {"$ Open P&L", kColOpenPnL},
    {"$ Closed P&L", kColClosedPnL},   {"Open Quantity", kColOpenQuantity}, {"Buying Power", kColBuyingPower},
    {"No of Orders", kColOrders},
};

// Rows are keyed by symbol: adding a symbol a second time replaces the earlier row with its size
// and side, and does not add to it.
void CBOEBasket::AddRow(const std::string& symbol, int size, int side)
{
    auto row = std::make_unique<BOE_BASKET_ROW>();
    row->symbol = symbol;
    row->size = size;
    row->side = side;
    m_mapRows[symbol] = std::move(row);
}

CBasketOrderManager::CBasketOrderManager(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings,
                                         bool newLayout)
    : CGridWindow(session, settings, Traits()), m_bNewLayout(newLayout), m_boxTotalOpenPnL(2, 6),
      m_boxTotalClosedPnL(2, 6)
{
    m_colors.upText = RGB(0, 128, 0);
    // Both backgrounds differ from white only by one or two steps of blue, so on the screen the
    // text colour alone tells a gain from a loss.
    m_colors.upBack = RGB(255, 255, 254);
    m_colors.downText = RGB(255, 0, 0);
    m_colors.downBack = RGB(255, 255, 253);
}

CBasketOrderManager::~CBasketOrderManager() = default;

const CMessageMap* CBasketOrderManager::GetMessageMap() const
{
    // Built once, on the first call, on top of the grid window's own map. Each command has two ids
    // with one handler: the dialog's button and a numeric one, of which 33381 and 33380 are the
    // popup menu items that PrepareMenu adjusts.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnCommand(kNewBasket, &CBasketOrderManager::OnNewBasket)
                                       .OnCommand(33382, &CBasketOrderManager::OnNewBasket)
                                       .OnCommand(kOpenBasket, &CBasketOrderManager::OnOpenBasket)
                                       .OnCommand(33381, &CBasketOrderManager::OnOpenBasket)
                                       .OnCommand(kDeleteBasket, &CBasketOrderManager::OnDeleteBasket)
                                       .OnCommand(33380, &CBasketOrderManager::OnDeleteBasket)
                                       .OnNotify(NM_CLICK, kGridId, &CBasketOrderManager::OnManagerGridClick)
                                       .OnNotify(NM_DBLCLK, kGridId, &CBasketOrderManager::OnManagerGridDblClick)
                                       .OnNotify(GVN_SELCHANGED, kGridId, &CBasketOrderManager::OnGridSelChanged);
    return &map;
}

bool CBasketOrderManager::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_LEVEL1 || type == M_TRADE || type == M_EXECUTION || type == M_POSITION;
}

// Up and Down do not link basket names to other windows.
int CBasketOrderManager::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    // Calling CBaseDlg directly passes over whatever CGridWindow does with the key.
    return CBaseDlg::OnKey(key, keyData, modifiers);
}

BOOL CBasketOrderManager::OnInitDialog()
{
    // Read before the base class runs, so that it tells what was stored and not what the base may
    // have filled in by then.
    const bool newWindow = m_pSettings->columnSettings.empty();
    CGridWindow::OnInitDialog();
    // Replaces the value given to the constructor, which therefore holds only until the base class
    // has finished its set-up.
    m_bNewLayout = newWindow;
    m_Grid.SetSingleColSelection(true);
    m_Grid.SetFixedColumnSelection(true);
    if (newWindow) {
        // Sections 3 and 7 as the window shows them: header shown, no drag and drop.
        ReplaceSettingsSection(m_bHeaderHidden ? "1" : "0", 3);
        ReplaceSettingsSection(m_bDragDrop ? "1" : "0", 7);
    }
    for (CTextBox* box : {&m_boxTotalOpenPnL, &m_boxTotalClosedPnL}) {
        box->m_crText = kTotalsText;
        box->m_crBack = RGB(255, 255, 255);
    }
    m_boxTotalOpenPnL.Init(kTotalOpenPnL, this);
    m_boxTotalClosedPnL.Init(kTotalClosedPnL, this);
    m_boxTotalOpenPnL.SetText("0");
    m_boxTotalClosedPnL.SetText("0");
    // Without a stored place the window opens with its top left corner at the mouse pointer.
    // MoveWindow takes a width and a height, hence the differences of the rectangle's edges.
    if (!HasStoredPlace(m_pSettings->windowRect)) {
        RECT r{};
        CWnd::GetWindowRect(&r);
        POINT p{};
        GetCursorPos(&p);
        MoveWindow(p.x, p.y, r.right - r.left, r.bottom - r.top + 1, TRUE);
        KeepOnScreen(*this);  // near a screen's edge it opens wholly on the screen
    }
    // The button members must be attached to their controls before they are coloured, and before
    // EnableBasketButtons below, which enables and disables the controls through them.
    m_btnNewBasket.SubclassDlgItem(kNewBasket, this);
    m_btnOpenBasket.SubclassDlgItem(kOpenBasket, this);
    m_btnDeleteBasket.SubclassDlgItem(kDeleteBasket, this);
    for (Corvantis::CColorButton* b : {&m_btnNewBasket, &m_btnOpenBasket, &m_btnDeleteBasket}) {
        b->SetColors(GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0));
        b->SetButtonFont(10, "MS Sans Serif", TRUE);
    }
    LoadBaskets();
    EnableBasketButtons();
    UpdateTitle();
    return TRUE;
}

void CBasketOrderManager::OnClose()
{
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
}

void CBasketOrderManager::OnDestroy()
{
    // The names are taken from the grid, in row order, and must be read before the base class
    // tears the window down. LoadBaskets does not read this list; it goes by the store's baskets.
    m_pSettings->symbolList.clear();
    for (const std::string& name : RowNames())
        if (!name.empty())
            m_pSettings->symbolList.push_back(name);
    CGridWindow::OnDestroy();
}

// ---- basket states ----

int CBasketOrderManager::FindBasketSlot(const std::string& name) const
{
    // Returns a position in the store's basket vector, or -1 both for an unknown name and when
    // there are no settings. The position holds only until the vector changes, so callers look it
    // up right before they use it.
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return -1;
    for (size_t i = 0; i < s->layout.baskets.size(); ++i)
        if (name == s->layout.baskets[i].name)
            return static_cast<int>(i);
    return -1;
}

void CBasketOrderManager::LoadBaskets()
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s || s->layout.baskets.empty())
        return;
    // The names are copied first, so that no iterator into the store stays open while AddBasket
    // looks up the store again and subscribes symbols.
    std::vector<std::string> names;
    for (const BASKET_ORDER_MANAGER& slot : s->layout.baskets)
        names.emplace_back(slot.name);
    for (const std::string& name : names)
        if (!name.empty())
            AddBasket(name);
    UpdateTotals();
}

// Builds the basket from three parallel lists of its slot: the symbols, the sizes (section 8) and
// the sides (section 10). Returns false, with no row added, when the store does not hold the name.
bool CBasketOrderManager::AddBasket(const std::string& name)
{
    const int index = FindBasketSlot(name);
    if (index < 0)
        return false;
    const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
    // A copy, so that the rest of the method does not depend on the vector element staying where
    // it is.
    const BASKET_ORDER_MANAGER slot = s->layout.baskets[static_cast<size_t>(index)];
    const uint32_t maxLot = s->orderDefaults.maxLotSize;
    auto basket = std::make_unique<CBOEBasket>(name);
    AddBasketRow(name, slot);

    EntryReader sizes(::GetSettingsSection(slot.settings, 8));
    EntryReader sides(::GetSettingsSection(slot.settings, 10));
    // Each non-empty symbol takes the next entry of both lists, and an empty symbol takes none.
    // With symbols A and B, sizes "300,50" and sides "2,7", A gets 300 and side 2, B gets 100 and
    // side 1.
    for (const std::string& symbol : slot.items) {
        if (symbol.empty())
            continue;
        // With a largest lot of 5000, "7000" and "-5" both become 5000, while "50", "0" and a
        // missing entry become 100. The floor is applied last, so it wins over a largest lot below
        // 100. With no size list at all the size stays 0 and the symbol adds nothing to the buying
        // power.
        int size = 0;
        if (!sizes.Empty()) {
            size = std::atoi(sizes.Next().c_str());
            // Compared unsigned: a negative entry counts as above the largest lot.
            if (size != 0 && static_cast<uint32_t>(size) > maxLot)
                size = static_cast<int>(maxLot);
            if (size < 100)
                size = 100;
        }
        // Stays 0 when no side list is stored. GetRowPrice then prices the row at the bid, as it
        // does for every side but 1.
        int side = 0;
        if (!sides.Empty()) {
            side = std::atoi(sides.Next().c_str());
            if (side < 1 || side > 3)
                side = 1;
        }
        basket->AddRow(symbol, size, side);
        if (SessionMarketData())
            SessionMarketData()->Subscribe(symbol, this, 0, 1);
    }
    // A refresh replaces the earlier state of the name: lookups would otherwise keep reading the stale one.
    auto same = std::find_if(m_vecBaskets.begin(), m_vecBaskets.end(),
                             [&](const std::unique_ptr<CBOEBasket>& b) { return strcasecmp(b->m_strName.c_str(), name.c_str()) == 0; });
    if (same != m_vecBaskets.end())
        *same = std::move(basket);
    else
        m_vecBaskets.push_back(std::move(basket));
    return true;
}

void CBasketOrderManager::AddBasketRow(const std::string& name, const BASKET_ORDER_MANAGER& slot)
{
    {
        // The row and its first cells are written under one lock, so that another thread taking
        // the lock does not find the row half filled. The setters after the block take the lock
        // themselves.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int row = AddRowLocked(name);
        SetCellLocked(row, name, kColDescription, slot.account, m_colors.text, m_colors.back, false);
        SetCellLocked(row, name, kColOrders, std::to_string(slot.items.size()), m_colors.text, m_colors.back, true);
    }
    SetBuyingPower(slot);
    // Starting values, which also tie these cells to the basket's name and column for the
    // comparison in SetRowCell.
    SetOpenPnLCell(name, 0);
    SetClosedPnLCell(name, 0);
    SetOpenQuantityCell(name, 0, true);
    MarkDirty();
}

void CBasketOrderManager::RemoveBasketRow(const std::string& name)
{
    if (name.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Row 0 is the header, so only a result above 0 is a basket's row.
    const int row = FindRowLocked(name);
    if (row > 0)
        DeleteRowLocked(row);
}

// Removes the row and builds it again from the store. If the store no longer holds the name,
// AddBasket adds nothing, the row stays away and the totals drop its share.
void CBasketOrderManager::RefreshBasket(const std::string& name)
{
    RemoveBasketRow(name);
    AddBasket(name);
    // AddBasket writes the buying power cell before it puts the new CBOEBasket into m_vecBaskets,
    // so that figure still comes from the earlier state. It is worked out again here, now from the
    // new rows.
    const int index = FindBasketSlot(name);
    if (index >= 0)
        SetBuyingPower(SessionSettings()->GetSettings()->layout.baskets[static_cast<size_t>(index)]);
    UpdateTotals();
}

// Gives the source number GetRowPrice understands. Section 15 at zero means source 0; otherwise
// the first non-zero section of 16 to 20 decides, less 16. With 15 set, 16 and 17 zero and 18 set,
// the result is 2, the close.
int CBasketOrderManager::GetPriceSource(const BASKET_ORDER_MANAGER& slot)
{
    auto part = [&](int i) { return std::atoi(::GetSettingsSection(slot.settings, i).c_str()); };
    if (part(15) == 0)
        return 0;
    for (int i = 16; i <= 20; ++i)
        if (part(i) != 0)
            return i == 16 ? 0 : i - 16;
    return 0;
}

float CBasketOrderManager::GetRowPrice(const BOE_BASKET_ROW& row, int source)
{
    if (row.symbol.empty())
        return 0;
    switch (source) {
    // Side 1 is valued at the ask, every other side at the bid.
    case 0: return row.side == 1 ? row.ask : row.bid;
    case 1: return row.last;
    case 2: return row.close;
    case 3: return row.open;
    case 4: return row.average;
    // An unknown source prices the row at 0, so it drops out of the sum.
    default: return 0;
    }
}

// Sums size times price, adding every row whatever its side: 100 at an ask of 20.50 on side 1 and
// 200 at a bid of 10.00 on side 2 give 4050. The name is compared without regard to case, and an
// unknown basket is worth 0.
float CBasketOrderManager::GetBasketValue(const std::string& name, int source) const
{
    for (const auto& basket : m_vecBaskets)
        if (strcasecmp(basket->m_strName.c_str(), name.c_str()) == 0) {
            float sum = 0;
            for (const auto& [symbol, row] : basket->m_mapRows)
                sum += static_cast<float>(row->size) * GetRowPrice(*row, source);
            return sum;
        }
    return 0;
}

void CBasketOrderManager::SetBuyingPower(const BASKET_ORDER_MANAGER& slot)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(GetBasketValue(slot.name, GetPriceSource(slot))));
    SetRowCell(kColBuyingPower, slot.name, text, m_colors.text, m_colors.back, false);
}

// ---- rows and totals ----

int CBasketOrderManager::Precision() const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Two decimals when there are no settings to ask.
    return s ? s->layout.market.pricePrecision : 2;
}

int CBasketOrderManager::FindRow(const std::string& name)
{
    // The lock ends with the method, so a caller that needs the row to stay the same must hold
    // WindowLock across the call and the use.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int row = FindRowLocked(name);
    return row > 0 ? row : -1;
}

void CBasketOrderManager::SetRowCell(int columnId, const std::string& name, const std::string& text,
                                     COLORREF textColor, COLORREF backColor, bool force)
{
    // Finding the row, comparing and writing happen under one lock, so that the row cannot move in
    // between. A basket without a row, or a column not in the grid, is passed over quietly.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int row = FindRowLocked(name);
    const int column = GetColumnPosition(columnId);
    if (row < 1 || column < 0)
        return;
    // Plain money texts of 1000 and more, such as "4050.00" from SetBuyingPower, are formatted
    // here. A comma in the text means the caller has done it already, as SetPnLCell does.
    std::string shown = text;
    if ((columnId == kColOpenPnL || columnId == kColClosedPnL || columnId == kColBuyingPower) &&
        text.find(',') == std::string::npos && static_cast<float>(std::atof(text.c_str())) >= 1000.0f)
        FormatNumberFixed(std::atof(text.c_str()), shown, true, true, false, Precision(), true);
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return;
    // True while the cell is not yet tied to this column and basket; it is then written even if
    // its text happens to match. Otherwise an equal text returns early and spares the redraw, so a
    // change of colour alone shows only with force.
    const bool first = cell->GetColumnId() != columnId || !cell->KeyTextEquals(name);
    if (!first && !force && cell->TextEquals(shown))
        return;
    // A non-zero text colour brings the background with it, and a non-zero background the text colour.
    const COLORREF newBack = textColor != 0 ? backColor : cell->GetBackClr();
    // Zero stands for no colour, and black is zero too: black text on a white background writes
    // the black but keeps the background the cell already has.
    const COLORREF newText = backColor != 0 ? textColor : cell->GetTextClr();
    SetCellLocked(row, name, columnId, shown, newText, newBack, true);
    MarkDirty();
}

// The sign picks the colours: down below zero, up above it and the plain ones at exactly zero,
// where the text is a bare "0" without decimals.
void CBasketOrderManager::SetPnLCell(int columnId, const std::string& name, double value)
{
    std::string text = "0";
    if (value != 0)  // money, not a price: every decimal written
        FormatNumberFixed(value, text, true, true, false, Precision(), true);
    const COLORREF t = value < 0 ? m_colors.downText : value > 0 ? m_colors.upText : m_colors.text;
    const COLORREF b = value < 0 ? m_colors.downBack : value > 0 ? m_colors.upBack : m_colors.back;
    SetRowCell(columnId, name, text, t, b, false);
}

void CBasketOrderManager::SetOpenQuantityCell(const std::string& name, int quantity, bool colourBySign)
{
    std::string text = "0";
    if (quantity != 0)
        FormatNumber(quantity, text, false, false, false, 0, true);
    // Without colourBySign the plain colours stay whatever the sign. With it, a positive quantity
    // takes its own brighter green and not the up colour of the P&L cells.
    COLORREF t = m_colors.text, b = m_colors.back;
    if (colourBySign && quantity < 0) {
        t = m_colors.downText;
        b = m_colors.downBack;
    } else if (colourBySign && quantity > 0) {
        t = kOpenQuantityUp;
        b = m_colors.upBack;
    }
    SetRowCell(kColOpenQuantity, name, text, t, b, false);
}

std::string CBasketOrderManager::GetRowText(int row, int columnId)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // m_nUsedRows counts the header, so the basket rows run from 1 to one below it. The header and
    // anything outside that range read as empty.
    return row > 0 && row < m_nUsedRows.load() ? CellTextLocked(row, columnId) : std::string();
}

std::vector<std::string> CBasketOrderManager::RowNames()
{
    std::vector<std::string> names;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Entry i of the result belongs to row i + 1. Rows without a name are kept as empty strings,
    // and OnDestroy drops them.
    for (int row = 1; row < m_nUsedRows.load(); ++row)
        names.push_back(CellTextLocked(row, kColName));
    return names;
}

// Adds up what the cells show, so the total matches the rounded figures on the screen: "1,250.00"
// and "300.00" give 1550.
void CBasketOrderManager::UpdateTotals()
{
    float power = 0;
    long long orders = 0;
    {
        // The lock covers only the reading of the cells; the dialog's items are written after it
        // is released.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (int row = 1; row < m_nUsedRows.load(); ++row) {
            const std::string p = CellTextLocked(row, kColBuyingPower);
            if (!p.empty())
                power += static_cast<float>(std::atof(WithoutCommas(p).c_str()));
            orders += std::atoi(WithoutCommas(CellTextLocked(row, kColOrders)).c_str());
        }
    }
    std::string text = "0";
    if (power != 0)  // a sum of money, not a price: every decimal written
        FormatNumberFixed(power, text, true, true, false, Precision(), true);
    SetDlgItemText(kTotalBuyingPower, text);
    text = "0";
    if (orders != 0)
        FormatNumber(static_cast<double>(orders), text, false, false, false, 0, true);
    SetDlgItemText(kTotalOrders, text);
}

// ---- selection ----

bool CBasketOrderManager::IsBasketSelected()
{
    const int nameColumn = GetColumnPosition(kColName);
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // One used row means that there is only the header.
    if (m_nUsedRows.load() <= 1 || !range.IsValid() || nameColumn < 0)
        return false;
    // The range may start at the header, which is skipped. A row counts only if its name cell is
    // selected and holds a name; selecting some other cell of the row is not enough.
    for (int row = std::max(1, range.GetMinRow()); row <= range.GetMaxRow(); ++row)
        if (m_Grid.IsCellSelected(row, nameColumn) && !GetRowText(row, kColName).empty())
            return true;
    return false;
}

// With several rows selected this is the topmost one. A range that reaches into the header gives
// an empty name.
std::string CBasketOrderManager::GetSelectedBasketName()
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || range.GetMinRow() < 1)
        return {};
    return GetRowText(range.GetMinRow(), kColName);
}

void CBasketOrderManager::EnableBasketButtons()
{
    const BOOL on = IsBasketSelected() ? TRUE : FALSE;
    m_btnOpenBasket.EnableWindow(on);
    m_btnDeleteBasket.EnableWindow(on);
}

void CBasketOrderManager::UpdateTitle()
{
    std::string title = kTitle;
    if (!m_strSymbol.empty())
        title += " - [" + m_strSymbol + "]";
    SetCaption(title);
    SetCaptionText(title);
}

void CBasketOrderManager::SelectRow(int row)
{
    // The whole row is selected, so the name cell is part of it at whatever position that column
    // stands.
    m_Grid.SetSelectedRange(row, 0, row, kColumnCount - 1, true);
    m_Grid.SetFocusCell(row, 0);
    // Hands OnGridSelChanged the notice a user's selection would bring, so that the buttons,
    // m_strSymbol and the title follow a selection made by code.
    NM_GRIDVIEW notice;
    notice.hdr.idFrom = kGridId;
    notice.hdr.code = GVN_SELCHANGED;
    notice.iRow = row;
    notice.iColumn = 0;
    LRESULT result = 0;
    OnGridSelChanged(&notice.hdr, &result);
}

void CBasketOrderManager::OnManagerGridClick(NMHDR* header, LRESULT* result)
{
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (result)
        *result = 0;
    if (!grid || grid->iRow > 0)
        return;  // a data row: the selection change follows
    const int nameColumn = GetColumnPosition(kColName);
    // A click on the header of the name column can select the whole column, and the first basket's
    // name is then used. A click on another header clears the name.
    if (grid->iRow == 0) {
        m_strSymbol.clear();
        if (m_nUsedRows.load() > 1 && grid->iColumn == nameColumn && nameColumn >= 0 &&
            m_Grid.IsCellSelected(1, nameColumn))
            m_strSymbol = GetRowText(1, kColName);
    } else {
        // A negative row means the click hit no row, so the name comes from whatever is still
        // selected.
        m_strSymbol = GetSelectedBasketName();
    }
    EnableBasketButtons();
    UpdateTitle();
}

void CBasketOrderManager::OnGridSelChanged(NMHDR* header, LRESULT* result)
{
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (result)
        *result = 0;
    if (!grid || grid->iRow <= 0)
        return;
    EnableBasketButtons();
    const int nameColumn = GetColumnPosition(kColName);
    // A selection that leaves out the name cell clears m_strSymbol, in line with IsBasketSelected,
    // which does not count such a row either.
    m_strSymbol = nameColumn >= 0 && m_Grid.IsCellSelected(grid->iRow, nameColumn) ? GetRowText(grid->iRow, kColName)
                                                                                    : std::string();
    UpdateTitle();
}

void CBasketOrderManager::OnManagerGridDblClick(NMHDR* header, LRESULT* result)
{
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (result)
        *result = 0;
    if (!grid || grid->iRow < 1 || grid->iRow >= m_nUsedRows.load())
        return;
    // Goes by the row that was clicked, not by the selection.
    const std::string name = GetRowText(grid->iRow, kColName);
    if (!name.empty())
        OpenBasket(name);
}

// ---- commands ----

void CBasketOrderManager::OnNewBasket()
{
    WINDOW_SETTINGS record;
    record.windowId = WT_BASKET_ENTRY;
    if (SessionWindows())
        SessionWindows()->CreateDialog(record, TRUE);
}

void CBasketOrderManager::OpenBasket(const std::string& name)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_BASKET_ENTRY;
    if (!SessionWindows() || !SessionWindows()->CreateDialog(record, TRUE))
        return;
    // The new window is fetched as the last one of its type, so this must come straight after
    // CreateDialog, before another basket window can be opened.
    if (auto* entry = dynamic_cast<COrderEntryBasket*>(SessionWindows()->FindLastDialog(WT_BASKET_ENTRY)))
        entry->LoadBasket(name);
}

void CBasketOrderManager::OnOpenBasket()
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const int nameColumn = GetColumnPosition(kColName);
    // The button and the menu item both come here, so the selection is tested again: the top
    // selected row must be a basket row with its name cell selected.
    if (!range.IsValid() || range.GetMinRow() < 1 || nameColumn < 0 ||
        !m_Grid.IsCellSelected(range.GetMinRow(), nameColumn)) {
        MessageBox("Please select a Basket to Open!", "Basket Order Manager - Open Basket", MB_OK | MB_ICONSTOP);
        return;
    }
    const std::string name = GetSelectedBasketName();
    if (!name.empty())
        OpenBasket(name);
}

void CBasketOrderManager::OnDeleteBasket()
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const int nameColumn = GetColumnPosition(kColName);
    if (!range.IsValid() || range.GetMinRow() < 1 || nameColumn < 0 ||
        !m_Grid.IsCellSelected(range.GetMinRow(), nameColumn)) {
        MessageBox("Please select a Basket to Delete!", "Basket Order Manager - Delete Basket", MB_OK | MB_ICONSTOP);
        return;
    }
    const std::string name = GetSelectedBasketName();
    if (!name.empty()) {
        // "No" is the default button, so pressing Enter by habit deletes nothing. Any answer but
        // "Yes" leaves the selection and the title as they were.
        if (MessageBox("Are you sure you want to Delete Basket [" + name + "]?",
                       "Basket Order Manager -> Delete Basket: [" + name + "]",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
        // Looked up only after the question, since the message box runs its own message loop and
        // the store may have changed while it was open.
        const int index = FindBasketSlot(name);
        if (index >= 0) {
            // The selection is dropped before the row goes; otherwise it could end up on the
            // basket that moves up into its place.
            m_Grid.ResetSelectedRange();
            auto& slots = SessionSettings()->GetSettings()->layout.baskets;
            slots.erase(slots.begin() + index);
            RemoveBasketRow(name);
            UpdateTotals();
            // Called last, when the name is already gone from the store and the grid.
            SessionWindows()->RestartBasketEntry(name);
        }
    }
    // The selection was reset above, so the buttons go grey and the name leaves the title.
    EnableBasketButtons();
    m_strSymbol.clear();
    UpdateTitle();
    MarkDirty();
}

void CBasketOrderManager::PrepareMenu(CMenu& popup)
{
    const bool selected = IsBasketSelected();
    if (selected) {
        // The item keeps its id and only its text changes, so the command still reaches the same
        // handler. The name shown is m_strSymbol, as the last selection change or grid click left
        // it.
        popup.ModifyMenu(33381, MF_BYCOMMAND | MF_STRING, 33381, "&Open Basket [" + m_strSymbol + "]...");
        popup.ModifyMenu(33380, MF_BYCOMMAND | MF_STRING, 33380, "&Delete Basket [" + m_strSymbol + "]...");
    } else {
        popup.EnableMenuItem(33381, MF_BYCOMMAND | MF_GRAYED);
        popup.EnableMenuItem(33380, MF_BYCOMMAND | MF_GRAYED);
    }
    // Greyed whether or not a basket is selected.
    popup.EnableMenuItem(32987, MF_BYCOMMAND | MF_GRAYED);
}
