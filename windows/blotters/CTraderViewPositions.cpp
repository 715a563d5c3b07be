/*
 * Turns position, order and execution records into grid rows and keeps the running totals those
 * rows show. ChangeRows wraps each record: it reads the session's open orders, takes the page
 * lock, runs one of the Locked methods, then lets Finish talk to the session. UpdatePositionLocked
 * is where rows are made; orders, and executions for a symbol without a row, reach it as made-up
 * position records. The share totals of the day live in the cells themselves, while the averages
 * live in m_averageSlots. Columns are addressed through m_col, so FindColumns has to run after any
 * change of column order.
 */
#include "windows/blotters/CTraderViewPositions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/common/model/WidestCellText.h"

namespace {

// Indexed by the Column enum, so the two lists must keep the same order. The text is also the
// header cell's key and the name written to the default layout.
const char* const kPositionsHeaders[CTraderViewPositions::kColumns] = {
    "Symbol",       "Side",          "Size",        "Price",      "Price Delta",
    "$ Open P&L",   "$ Closed P&L",  "$ Used",      "Total Shares", "$ Total P&L",
    "Average Buy",  "Average Sell",  "Total Buy",   "Total Sell", "OCC Req"};

// Reads a fixed-size record field that may fill its array with no terminator: the scan stops at
// size, so a 4-byte field holding ABCD gives "ABCD" and never reads past the end.
std::string FieldString(const char* field, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// Takes the bound from the array's type, so a caller cannot pass a wrong one.
template <std::size_t N>
std::string FieldString(const char (&field)[N])
{
    return FieldString(field, N);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

CTraderViewPositions::CTraderViewPositions(CTraderView* owner)
    : CTraderViewBase(owner, kTraderPagePositions),
      m_clock([] { return static_cast<int64_t>(std::time(nullptr)); })
{
    m_nColumnCount = kColumns;
    // -1 means the column is not located. Until FindColumns has run, Find returns -1 and
    // UpdatePositionLocked leaves at once, so an early record makes no row.
    m_col.fill(-1);
}

// ---- columns ----

std::string CTraderViewPositions::InitColumns()
{
    // The grid is only grown here. The one fixed row is the header, which is why data rows start
    // at 1 throughout.
    if (m_Grid.GetColumnCount() < kColumns) {
        m_Grid.SetColumnCount(kColumns);
        m_Grid.SetFixedRowCount(1);
    }
    std::string layout;
    for (int c = 0; c < kColumns; ++c) {
        m_Grid.SetItemText(0, c, kPositionsHeaders[c]);
        if (CGridCellBase* cell = m_Grid.GetCell(0, c)) {
            // The id is what FindColumns looks for, so a column can be found again after it has
            // been dragged elsewhere.
            cell->SetColumnId(c);
            cell->SetKeyText(kPositionsHeaders[c]);
        }
        m_Grid.SetColumnWidestText(c, WidestCellText(kPositionsHeaders[c]));
        // The layout is a flat run of name and width pairs: a Symbol column 80 wide followed by a
        // Side column 50 wide gives "Symbol,80,Side,50,".
        layout += std::string(kPositionsHeaders[c]) + "," + std::to_string(m_Grid.GetColumnWidth(c)) + ",";
    }
    FindColumns();
    return layout;
}

// Maps each Column id to its present grid position. It runs under the page lock because the
// network thread reads m_col while it writes rows.
void CTraderViewPositions::FindColumns()
{
    CSingleLock hold(m_Lock);
    const int oldSymbol = m_col[kSymbol];
    for (int id = 0; id < kColumns; ++id)
        m_col[static_cast<std::size_t>(id)] = FindColumnById(id);
    // A column that went missing (-1) is written nowhere rather than into another column.
    m_nSymbolColumn = m_col[kSymbol] < 0 ? 0 : m_col[kSymbol];
    // The tree draws its outline in the Symbol column, so it has to follow when that column moves.
    if (m_bTreeMode && m_col[kSymbol] != oldSymbol && m_tree.IsTreeUsed())
        m_tree.SetColumn(m_nSymbolColumn);
}

BOOL CTraderViewPositions::OnInitDialog()
{
    CTraderViewBase::OnInitDialog();
    const std::string layout = InitColumns();
    // The headers must exist before the settings are applied, and FindColumns runs again
    // afterwards so that m_col matches the column order the settings leave.
    LoadPageSettings(layout);
    FindColumns();
    m_bShowOrderSummary = 0;
    CTraderView* view = GetTraderView();
    // A linked view loads nothing from the session here; it only gets a page title when it has a
    // linked name.
    if (view && view->IsLinked()) {
        if (CTraderViewSheet* sheet = view->GetSheet(); sheet && !view->GetLinkedName().empty())
            sheet->SetPageTitle(0, "Positions for " + view->GetLinkedName());
    } else {
        LoadAll(true, true, true);
    }
    m_Grid.EnableDragAndDrop(false);
    m_timer.RequestRedraw();
    return TRUE;
}

LRESULT CTraderViewPositions::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GM_COLUMN_MOVED) {
        FindColumns();
        return 0;
    }
    return CTraderViewBase::WindowProc(message, wParam, lParam);
}

BOOL CTraderViewPositions::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kGridId && header->code == NM_DBLCLK) {
        // The notification is read as a grid one only once its id and code match. A double click
        // on the header row is swallowed without an action.
        const int row = reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow;
        if (row > 0)
            OnGridDblClick(row);
        return TRUE;
    }
    return CTraderViewBase::OnNotify(wParam, lParam, result);
}

// ---- grid reads ----

int CTraderViewPositions::Find(const std::string& key) const
{
    if (key.empty() || m_col[kSymbol] < 0)
        return -1;
    // The search starts at row 1, so a header text is never taken for a symbol.
    return m_Grid.FindRowByText(key, m_col[kSymbol], 1);
}

void CTraderViewPositions::NoteRowKey(std::string_view key)
{
    // The table has 1024 words of 64 bits, or 65536 bits. A hash that lands on bit 130 sets bit 2
    // of word 2. Both methods must compute the bit the same way, or MayHaveRow would deny rows
    // that exist.
    const std::size_t bit = std::hash<std::string_view>{}(key) % (m_madeKeys.size() * 64);
    m_madeKeys[bit / 64] |= uint64_t{1} << (bit % 64);
}

bool CTraderViewPositions::MayHaveRow(std::string_view key) const
{
    const std::size_t bit = std::hash<std::string_view>{}(key) % (m_madeKeys.size() * 64);
    return (m_madeKeys[bit / 64] >> (bit % 64)) & 1;
}

// Tries the number kept in the row's Symbol cell first and falls back to the map, making a slot
// for a new symbol. The reference points into a vector, so it must not be kept across another call
// that may add a slot.
CTraderViewPositions::AVERAGES& CTraderViewPositions::AveragesOf(int row, const std::string& symbol)
{
    CGridCellBase* cell = m_col[kSymbol] >= 0 ? CellAt(row, m_col[kSymbol]) : nullptr;
    if (cell) {
        // Cell data is the slot number plus 1, so that 0 can mean no number yet: the first symbol
        // has slot 0 and cell data 1.
        const LPARAM number = cell->GetData();
        if (number > 0 && static_cast<std::size_t>(number) <= m_averageSlots.size()) {
            AVERAGE_SLOT& slot = m_averageSlots[static_cast<std::size_t>(number) - 1];
            if (slot.symbol == symbol)
                return slot.averages;
        }
    }
    // The number is taken from the vector's size before the push, so the map entry and the new
    // slot agree.
    const auto [it, made] = m_averageNumbers.try_emplace(symbol, m_averageSlots.size());
    if (made)
        m_averageSlots.push_back(AVERAGE_SLOT{{}, symbol});
    if (cell)
        cell->SetData(static_cast<LPARAM>(it->second + 1));
    return m_averageSlots[it->second].averages;
}

const CTraderViewPositions::AVERAGES* CTraderViewPositions::FindAverages(const std::string& symbol) const
{
    const auto it = m_averageNumbers.find(symbol);
    return it == m_averageNumbers.end() ? nullptr : &m_averageSlots[it->second].averages;
}

int CTraderViewPositions::FindRow(const std::string& key)
{
    CSingleLock hold(m_Lock);
    return Find(key);
}

std::string CTraderViewPositions::CellText(int row, Column id)
{
    CSingleLock hold(m_Lock);
    return m_col[id] < 0 ? std::string() : Text(row, id);
}

int CTraderViewPositions::RowCount()
{
    CSingleLock hold(m_Lock);
    return m_Grid.GetRowCount();
}

bool CTraderViewPositions::ShowsOpenOrders()
{
    CSingleLock hold(m_Lock);
    return m_bShowOpenOrders != 0;
}

std::string CTraderViewPositions::GetRowSymbol(int row)
{
    CSingleLock hold(m_Lock);
    return m_col[kSymbol] < 0 ? std::string() : Text(row, kSymbol);
}

std::pair<COLORREF, COLORREF> CTraderViewPositions::Colors(PositionColor color) const
{
    switch (color) {
    case PositionColor::Buy: return {m_crBuyText, m_crBuyBack};
    case PositionColor::Sell: return {m_crSellText, m_crSellBack};
    case PositionColor::Flat: return {m_crFlatText, m_crFlatBack};
    case PositionColor::Long: return {m_crLongText, m_crLongBack};
    case PositionColor::Short: return {m_crShortText, m_crShortBack};
    case PositionColor::PosShortOrder: return {m_crPosShortOrderText, m_crPosShortOrderBack};
    case PositionColor::None: break;
    }
    return {0, 0};
}

bool CTraderViewPositions::Write(int row, Column id, const std::string& text, PositionColor color, bool& sortChanged)
{
    // For callers that do not hold the key: it is read back from the row's Symbol cell, and the
    // cells are not taken as stamped.
    return Write(row, Text(row, kSymbol), false, id, text, color, sortChanged);
}

bool CTraderViewPositions::Write(int row, const std::string& key, bool stamped, Column id, const std::string& text,
                                 PositionColor color, bool& sortChanged)
{
    const int column = m_col[id];
    if (column < 0)
        return false;
    const auto [textColor, backColor] = Colors(color);
    const bool changed = WriteCell(CellAt(row, column), row, column, key, 0, text, textColor, backColor,
                                   id != kSymbol && id != kSide, stamped);
    // The flag is only ever raised here, so one variable can gather the result of a whole row of
    // writes. A change outside the sort column leaves it alone.
    if (changed && column == m_nSortColumn)
        sortChanged = true;
    return changed;
}

void CTraderViewPositions::DeleteGridRow(int row, bool withDeeper)
{
    // Keeps a failed lookup (-1) and the header row from being deleted.
    if (row < 1)
        return;
    // withDeeper matters only in tree mode, where it decides whether the rows below the branch go
    // too. A flat list drops just the one row.
    if (m_bTreeMode)
        m_Grid.DeleteTreeBranch(row, withDeeper);
    else
        DeleteRow(row);
}

// ---- records ----

CTraderViewPositions::MOC_READ CTraderViewPositions::ReadMocOrders()
{
    // The option is copied together with the orders, so the whole row change works from one value
    // even if the trader switches the option meanwhile. Without a session the list stays empty.
    MOC_READ read;
    {
        CSingleLock hold(m_Lock);
        read.wanted = m_bShowMOC != 0;
    }
    if (read.wanted)
        if (ISessionRecords* records = SessionRecords())
            read.orders = records->GetOpenOrders();
    return read;
}

void CTraderViewPositions::Finish(const AFTER_ROWS& after)
{
    // The keys come from UpdatePositionLocked, which adds one whenever a row is new or its side or
    // price text changed.
    if (ISessionWindows* windows = SessionWindows())
        for (const std::string& symbol : after.refresh)
            windows->RefreshLevel2Symbol(symbol);
    ISessionRecords* records = SessionRecords();
    if (after.checkPnlBase && records) {
        size_t positions = 0, orders = 0;
        records->GetPositionAndOrderCounts(positions, orders);
        if (positions == 0)
            records->SetOpenPnlBase(0);
    }
}

void CTraderViewPositions::UpdatePosition(const CMsgPosition* record, bool sortTrigger, bool orderRow,
                                          bool parentKnown)
{
    if (!record)
        return;
    ChangeRows([&](const MOC_READ& moc, AFTER_ROWS& after) {
        UpdatePositionLocked(*record, sortTrigger, orderRow, parentKnown, moc, after);
    });
}

// Finds or makes the row for the record's key, then writes its columns. parentKnown matters only
// for a new order row: true puts it below the symbol's position row, false below the group row.
// The page lock must be held, and what the session needs to hear is left in after.
void CTraderViewPositions::UpdatePositionLocked(const CMsgPosition& r, bool sortTrigger, bool orderRow,
                                                bool parentKnown, const MOC_READ& moc, AFTER_ROWS& after)
{
    const std::string key(r.Symbol());
    if (key.empty() || m_col[kSymbol] < 0)
        return;
    // The key's shape tells the row kinds apart: "ABC" is a position, "ABC_" the group row over
    // its orders, and "ABC_17" the row of order 17.
    const bool group = IsGroupKey(key);
    const bool order = !group && key.find('_') != std::string::npos;
    const bool position = !group && !order;
    (void)orderRow;
    const std::string sideText = FieldString(r.userText4);
    const int64_t now = m_clock();
    bool sortChanged = false;
    bool keyChanged = false;

    int row = Find(key);
    const bool isNew = row < 1;
    // A row this page made had every cell stamped with its key by its first record.
    const bool stamped = !isNew;
    if (isNew) {
        int target = 1;
        // An order goes directly below its parent, or to the top when the parent has no row.
        if (order) {
            const int parent = Find(parentKnown ? PositionKeyStock(key) : PositionKeyGroup(key));
            target = parent > 0 ? parent + 1 : 1;
        }
        // Both ways out of the insert, the failed one and the normal end, have to clear this flag
        // again.
        m_bInserting = true;
        const int rows = m_Grid.GetRowCount();
        if (rows <= 1) {
            // Stamped for the first row too. Otherwise the gap to the initial 0 would count as a
            // long pause further down and could sort at once.
            m_tLastInsert = now;
            m_Grid.SetRowCount(2);
            row = 1;
            // SetupTree takes the page lock again while ChangeRows holds it, so that lock has to
            // stay re-entrant.
            if (m_bTreeMode)
                SetupTree();
        } else if (position) {
            const int groupRow = m_bTreeMode ? Find(PositionGroupKey(key)) : -1;
            if (groupRow > 0) {
                // The position takes its group row's place; the orders now follow the position.
                m_Grid.InsertTreeRow(1, groupRow);
                // The insert pushed the group row down by one, hence groupRow + 1. Passing false
                // keeps the order rows beneath it.
                m_Grid.DeleteTreeBranch(groupRow + 1, false);
                row = groupRow;
            } else if (m_bTreeMode) {
                row = m_Grid.InsertTreeRow(1, 1);
            } else {
                row = m_Grid.InsertRow({}, 1);
            }
        } else if (target < rows) {
            // Groups and positions sit on tree level 1, orders on level 2.
            row = m_bTreeMode ? m_Grid.InsertTreeRow(group ? 1 : 2, target) : m_Grid.InsertRow({}, std::max(1, target));
        } else {
            // Reached when the parent is the last row: with 5 rows and the parent in row 4, target
            // is 5, which is no existing row, so the order is appended.
            row = m_bTreeMode ? m_Grid.InsertTreeRow(2, -1) : m_Grid.InsertRow({}, -1);
        }
        if (row < 1) {
            m_bInserting = false;
            return;
        }
        InitKeyCell(row, m_col[kSymbol], key, 0);
        // Without this bit HasRow would say the row does not exist, and OnExecutionLocked would
        // leave the group row standing.
        NoteRowKey(key);
    }
    // The row's cells from one fetch for the writes below (every column is written), let go before a
    // sort may move the row.
    std::optional<HeldRow> held(std::in_place, *this, row);
    PrefetchHeldCells();

    // Shares with the market-on-close orders of the symbol when they are shown.
    int64_t shares = r.shares;
    if (moc.wanted) {
        if (auto it = m_moc.find(key); it != m_moc.end())
            shares += it->second;
    }
    // A position's colour follows the sign of its shares, market-on-close shares included; group
    // and order rows take theirs from the side text in the record.
    const PositionColor rowColor = position ? ValueColor(static_cast<double>(shares)) : OrderRowColor(sideText);

    Write(row, key, stamped, kSymbol, key, rowColor, sortChanged);
    // Built once, by the first row that has shares, and reused by later records through
    // m_bMocBuilt. The row that triggers it gets its own market-on-close shares from the orders
    // list below.
    if (moc.wanted && !m_bMocBuilt && shares != 0) {
        m_moc = PositionMocMap(moc.orders);
        m_bMocBuilt = true;
    }

    // Side.
    const std::string oldSide = Text(row, kSide);
    const std::string side = position ? PositionSideName(shares) : PositionSideText(sideText, GetFeedName(r.market));
    Write(row, key, stamped, kSide, side, rowColor, sortChanged);
    // A side that appears or vanishes does not count as a change; only one non-empty text replaced
    // by another does, or a new row.
    if (isNew || (!oldSide.empty() && !side.empty() && oldSide != side))
        keyChanged = true;

    // Size.
    int32_t mocShares = 0;
    std::string size = PositionIntText(static_cast<double>(shares));
    // The orders are counted only when the cell differs from the record's own size. With 100
    // shares and 50 on market-on-close orders the cell becomes 150. mocShares also takes part in
    // choosing the open or closed branch further down.
    if (moc.wanted && Text(row, kSize) != PositionIntText(r.shares)) {
        mocShares = PositionMocShares(moc.orders, key);
        if (mocShares != 0 && static_cast<int64_t>(r.shares) + mocShares != 0)
            size = PositionIntText(static_cast<double>(static_cast<int64_t>(r.shares) + mocShares));
    }
    Write(row, key, stamped, kSize, group ? std::string() : size, rowColor, sortChanged);

    // Totals kept by the executions.
    auto current = [&](Column id) {
        const std::string text = Text(row, id);
        return text.empty() ? std::string("0") : text;
    };
    const bool rowOfOrders = group || order;
    Write(row, key, stamped, kTotalShares, rowOfOrders ? std::string() : current(kTotalShares), rowColor, sortChanged);
    if (rowOfOrders) {
        for (Column id : {kTotalBuy, kAverageBuy, kTotalSell, kAverageSell})
            Write(row, key, stamped, id, std::string(), rowColor, sortChanged);
    } else {
        for (Column id : {kTotalBuy, kAverageBuy}) {
            const std::string text = current(id);
            Write(row, key, stamped, id, text, TotalsColor(text, true), sortChanged);
        }
        for (Column id : {kTotalSell, kAverageSell}) {
            const std::string text = current(id);
            Write(row, key, stamped, id, text, TotalsColor(text, false), sortChanged);
        }
    }
    // For a position the OCC Req column shows the record's orderId, read as unsigned so that a
    // value above 2147483647 does not turn negative.
    Write(row, key, stamped, kOccReq,
          rowOfOrders ? std::string() : PositionIntText(static_cast<uint32_t>(r.orderId)), rowColor, sortChanged);

    const bool four = m_bShow4Decimals != 0;
    const double closed = r.profitChange;
    const PositionColor closedColor = rowOfOrders ? rowColor : MoneyColor(closed);
    auto money = [&](double value) { return value != 0 ? PositionMoneyText(value) : std::string("0"); };
    // Group and order rows carry no money figures, so their cells are blanked whatever the record
    // holds.
    auto empty = [&](const std::string& text) { return rowOfOrders ? std::string() : text; };

    if (static_cast<int64_t>(r.shares) + mocShares != 0) {
        const std::string oldPrice = Text(row, kPrice);
        // A price of 0 on an order row is shown as "MKT", on a position row as "0".
        std::string price = r.price != 0 ? PositionPriceText(r.price, four) : (order ? "MKT" : "0");
        if (group)
            price.clear();
        Write(row, key, stamped, kPrice, price, rowColor, sortChanged);
        if (!oldPrice.empty() && !price.empty() && oldPrice != price)
            keyChanged = true;
        if (position) {
            // The position's price stands in for a side that has no average yet. A value already
            // there, from executions or an earlier record, is kept.
            AVERAGES& averages = AveragesOf(row, key);
            if (averages.buy == 0)
                averages.buy = r.price;
            if (averages.sell == 0)
                averages.sell = r.price;
        }
        Write(row, key, stamped, kUsed, empty(money(std::fabs(r.amount))), rowColor, sortChanged);

        const PRICE_DELTA delta = PositionPriceDelta(FieldString(r.userText5), r.profit, r.shares,
                                                     IsOptionSymbol(key.c_str()), four);
        // One colour serves both the price delta and the open P&L, so the two cells always agree.
        const PositionColor deltaColor = rowOfOrders ? rowColor
                                         : delta.flat ? PositionColor::Flat
                                                      : MoneyColor(delta.value);
        Write(row, key, stamped, kPriceDelta, empty(delta.text), deltaColor, sortChanged);
        Write(row, key, stamped, kOpenPnL, empty(money(r.profit)), deltaColor, sortChanged);
        after.checkPnlBase = true;
        Write(row, key, stamped, kClosedPnL, empty(money(closed)), closedColor, sortChanged);
        // With 120 closed and -20 open the total is 100, coloured by the sum and not by either
        // part.
        const double total = closed + r.profit;
        Write(row, key, stamped, kTotalPnL, empty(money(total)), rowOfOrders ? rowColor : MoneyColor(total),
              sortChanged);
        // Undoes the zero height the closed branch gives a hidden row, so a symbol that is traded
        // again comes back into view.
        if (m_Grid.GetRowHeight(row) == 0)
            m_Grid.SetRowHeight(row, m_Grid.GetDefCellHeight());
    } else {
        const std::string oldPrice = Text(row, kPrice);
        Write(row, key, stamped, kPrice, group ? std::string() : "0", rowColor, sortChanged);
        if (!oldPrice.empty() && oldPrice != "0")
            keyChanged = true;
        for (Column id : {kUsed, kOpenPnL, kPriceDelta})
            Write(row, key, stamped, id, empty("0"), rowColor, sortChanged);
        after.checkPnlBase = true;
        // With nothing open the total equals the closed P&L, so both cells get the same text and
        // colour.
        Write(row, key, stamped, kClosedPnL, empty(money(closed)), closedColor, sortChanged);
        Write(row, key, stamped, kTotalPnL, empty(money(closed)), closedColor, sortChanged);
        // A closed row is hidden by a height of 0, not deleted, so its totals stay in the grid. A
        // group record has no shares and lands here too; its "ORDERS" text keeps it visible.
        m_Grid.SetRowHeight(row, m_bShowClosedPositions || sideText == "ORDERS" ? m_Grid.GetDefCellHeight() : 0);
        m_Grid.RedrawRow(row);
    }

    if (keyChanged)
        after.refresh.push_back(key);
    held.reset();

    if (isNew) {
        m_bInserting = false;
        if (sortTrigger && sortChanged)
            m_timer.RequestSort();
        m_timer.Changed(now, false);
        if (now - m_tLastInsert >= 1) {
            // A long burst of new rows is sorted every other second rather than only once it pauses.
            if (m_timer.SortPending() && !m_bSorting && now - m_tLastInsert >= 2) {
                m_bSorting = true;
                SortRows(false);
                m_bSorting = false;
                // The rows have just been sorted, so the waiting request is dropped.
                m_timer.CancelSort();
            }
            m_tLastInsert = now;
        }
        if (m_nSortColumn != -1) {
            m_Grid.SetSortColumn(m_nSortColumn);
            m_Grid.SetSortAscending(m_bSortAscending != 0);
        }
    } else {
        m_Grid.RedrawRow(row);
    }
    m_timer.RequestRedraw();
}

void CTraderViewPositions::OnOrder(const CMsgOrder& order, bool sortTrigger)
{
    if (order.orderId == 0)
        return;
    // Removal comes before the symbol check because RemoveOrder finds the row by its number alone.
    if (order.status == 3) {
        RemoveOrder(order.orderId);
        return;
    }
    if (order.Symbol().empty())
        return;
    ChangeRows([&](const MOC_READ& moc, AFTER_ROWS& after) { OnOrderLocked(order, sortTrigger, moc, after); });
}

void CTraderViewPositions::OnOrderLocked(const CMsgOrder& order, bool sortTrigger, const MOC_READ& moc,
                                         AFTER_ROWS& after)
{
    const std::string symbol(order.Symbol());
    const std::string groupKey = PositionGroupKey(symbol);
    // A position hidden as closed does not count as a visible parent; whether a group row exists
    // decides instead.
    bool found = Find(symbol) > 0;
    if (found && !m_bShowClosedPositions && Text(Find(symbol), kSide) == "Closed")
        found = Find(groupKey) > 0;
    // In tree mode an order needs a row above it, so a group row is made first when neither a
    // position nor a group is there. Made after the order, it could not be found as the parent.
    if (m_bTreeMode && !found && Find(groupKey) < 1) {
        CMsgPosition groupRecord;
        SetField(groupRecord.symbol, std::string_view(groupKey));
        SetField(groupRecord.userText4, std::string_view("ORDERS"));
        UpdatePositionLocked(groupRecord, sortTrigger, true, true, moc, after);
    }
    // The order travels as a position record: its quantity as shares, its side name in userText4,
    // where UpdatePositionLocked looks for the side text and the row colour.
    CMsgPosition orderRecord;
    SetField(orderRecord.symbol, std::string_view(PositionOrderKey(symbol, order.orderId)));
    orderRecord.shares = order.quantity;
    orderRecord.price = order.price;
    orderRecord.market = order.market;
    SetField(orderRecord.userText4, std::string_view(GetPositionSideName(order.side, true)));
    UpdatePositionLocked(orderRecord, sortTrigger, true, found, moc, after);
}

void CTraderViewPositions::RemoveOrder(int32_t orderId)
{
    CSingleLock hold(m_Lock);
    RemoveOrderLocked(orderId);
}

void CTraderViewPositions::RemoveOrderLocked(int32_t orderId)
{
    if (orderId == 0 || m_Grid.GetRowCount() <= 1 || m_col[kSymbol] < 0)
        return;
    // The whole rest of the key from the underscore is compared, so order 17 matches "ABC_17" but
    // not "ABC_117".
    const std::string tail = "_" + std::to_string(orderId);
    std::string groupKey;
    bool deleted = false;
    for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
        const std::string key = Text(r, kSymbol);
        const std::size_t at = key.find('_');
        if (at == std::string::npos || key.compare(at, std::string::npos, tail) != 0)
            continue;
        groupKey = key.substr(0, at + 1);
        DeleteGridRow(r, false);
        deleted = true;
        break;
    }
    if (!deleted)
        return;
    // Counts what is left under the symbol's prefix. If the only row is the "ORDERS" one, its last
    // order has gone and it is deleted as well; with "ABC_" and "ABC_18" left, the count is 2 and
    // it stays. A row with another side text is an order, so the search can stop there.
    int count = 0, groupRow = -1;
    for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
        const std::string key = Text(r, kSymbol);
        if (!StartsWith(key, groupKey))
            continue;
        ++count;
        const std::string side = Text(r, kSide);
        if (side == "ORDERS")
            groupRow = r;
        else if (!side.empty())
            break;
    }
    if (count == 1 && groupRow > 0)
        DeleteGridRow(groupRow, true);
    m_timer.RequestRedraw();
}

void CTraderViewPositions::OnExecution(const CMsgExecution& execution, bool sortTrigger)
{
    if (execution.Symbol().empty())
        return;
    ChangeRows(
        [&](const MOC_READ& moc, AFTER_ROWS& after) { OnExecutionLocked(execution, sortTrigger, moc, after); });
}

// Adds one fill to the totals held in the cells: read, add, write back. Each call counts, so the
// same execution must not be applied twice.
void CTraderViewPositions::OnExecutionLocked(const CMsgExecution& e, bool sortTrigger, const MOC_READ& moc,
                                             AFTER_ROWS& after)
{
    const std::string symbol(e.Symbol());
    int row = Find(symbol);
    // A symbol seen for the first time gets an empty position row, whose cells then start at "0".
    if (row < 1) {
        CMsgPosition blank;
        SetField(blank.symbol, std::string_view(symbol));
        UpdatePositionLocked(blank, sortTrigger, false, true, moc, after);
        row = Find(symbol);
        if (row < 1)
            return;
    }
    bool sortChanged = false;
    std::optional<HeldRow> held(std::in_place, *this, row);
    // Sides 1 and 4 go to the buy columns, 2 and 3 to the sell columns. Another side changes Total
    // Shares only.
    const bool buys = e.side == 1 || e.side == 4;
    PrefetchHeldCells({m_col[kSide], m_col[kTotalShares], m_col[buys ? kTotalBuy : kTotalSell],
                       m_col[buys ? kAverageBuy : kAverageSell]});
    const bool blank = Text(row, kSide).find('_') != std::string::npos;
    auto shown = [&](const std::string& text) { return blank ? std::string() : text; };
    const int64_t total = PositionCellInt(Text(row, kTotalShares)) + e.quantity;
    Write(row, symbol, true, kTotalShares, shown(PositionIntText(static_cast<double>(total))), PositionColor::None,
          sortChanged);
    const bool four = m_bShow4Decimals != 0;
    if (buys) {
        // The total before this fill is read before the cell is overwritten, because the average
        // is worked out from it: with 200 bought and a fill of 100 the cell shows 300, but
        // PositionAverage gets 200.
        const int64_t before = PositionCellInt(Text(row, kTotalBuy));
        const std::string text = PositionIntText(static_cast<double>(before + e.quantity));
        Write(row, symbol, true, kTotalBuy, shown(text), TotalsColor(text, true), sortChanged);
        float& average = AveragesOf(row, symbol).buy;
        average = PositionAverage(before, average, e.quantity, e.price);
        const std::string avg = average != 0 ? PositionAverageText(average, four) : "0";
        Write(row, symbol, true, kAverageBuy, shown(avg), TotalsColor(avg, true), sortChanged);
    } else if (e.side == 2 || e.side == 3) {
        // Sells are shown with a minus sign, so it is stripped before adding: "-200" and a fill of
        // 100 give 200 before and "-300" after.
        const int64_t before = std::llabs(PositionCellInt(Text(row, kTotalSell)));
        const std::string text = PositionIntText(static_cast<double>(before + e.quantity));
        Write(row, symbol, true, kTotalSell, shown("-" + text), TotalsColor(text, false), sortChanged);
        float& average = AveragesOf(row, symbol).sell;
        average = PositionAverage(before, average, e.quantity, e.price);
        const std::string avg = average != 0 ? PositionAverageText(average, four) : "0";
        Write(row, symbol, true, kAverageSell, shown(avg), TotalsColor(avg, false), sortChanged);
    }
    // Let go before a group row may be deleted below, which would shift the held row.
    held.reset();
    m_Grid.RedrawRow(row);
    // The position row exists by now and can stand over the symbol's orders, so the group row is
    // dropped while its orders stay.
    if (m_bShowOpenOrders && HasRow(PositionOrderKey(symbol, e.orderId))) {
        const int groupRow = Find(PositionGroupKey(symbol));
        if (groupRow > 0)
            DeleteGridRow(groupRow, false);
    }
    if (sortTrigger && sortChanged)
        m_timer.RequestSort();
    m_timer.RequestRedraw();
}

// ---- loads ----

void CTraderViewPositions::LoadAll(bool withClosed, bool withExecutions, bool withOpenOrders)
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    // Each table is copied under its own session lock and applied after it is released.
    if (withClosed)
        for (const CMsgPosition& position : records->GetFlatPositions())
            UpdatePosition(&position, false, false, true);
    for (const CMsgPosition& position : records->GetPositions())
        UpdatePosition(&position, false, false, true);
    if (withExecutions)
        for (const CMsgExecution& execution : records->GetExecutions())
            if (execution.market != kLocateMarket)
                OnExecution(execution, false);
    bool openOrders;
    {
        // The lock is held only to read the option, because LoadOpenOrders asks the session for
        // its orders.
        CSingleLock hold(m_Lock);
        openOrders = m_bShowOpenOrders != 0;
    }
    if (withOpenOrders && openOrders)
        LoadOpenOrders();
}

// Does not look at the open-orders option itself; the caller decides whether the rows are wanted.
void CTraderViewPositions::LoadOpenOrders()
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    for (const CMsgOrder& order : records->GetOpenOrders())
        OnOrder(order, false);
}

bool CTraderViewPositions::RemoveOrderRows()
{
    CSingleLock hold(m_Lock);
    bool deleted = false;
    // Goes from the bottom up so that a deletion does not shift rows still to be visited. Group
    // rows carry an underscore too and get their own turn, so no deeper rows need to go along.
    for (int r = m_Grid.GetRowCount() - 1; r >= 1; --r) {
        if (Text(r, kSymbol).find('_') == std::string::npos)
            continue;
        DeleteGridRow(r, false);
        deleted = true;
    }
    return deleted;
}

void CTraderViewPositions::RebuildMocMap()
{
    std::vector<CMsgOrder> orders;
    // The orders are read before the page lock is taken. Without a session the list is empty, so
    // the map is emptied as well.
    if (ISessionRecords* records = SessionRecords())
        orders = records->GetOpenOrders();
    CSingleLock hold(m_Lock);
    m_moc = PositionMocMap(orders);
}

// Counts from the session's present orders and not from m_moc, so it does not depend on when the
// map was last built.
int32_t CTraderViewPositions::GetMocShares(const std::string& symbol)
{
    ISessionRecords* records = SessionRecords();
    return records ? PositionMocShares(records->GetOpenOrders(), symbol) : 0;
}

void CTraderViewPositions::SetupTree()
{
    CSingleLock hold(m_Lock);
    if (m_col[kSymbol] < 0)
        return;
    // Every data row goes here, so whoever calls this on a filled page has to load the rows again.
    m_Grid.SetRowCount(1);
    m_tree.TreeSetup(&m_Grid, m_col[kSymbol], 2, 1, {m_bTreeMode ? 1 : 0}, true, false);
    m_tree.TreeDisplayOutline(2);
    if (!m_bTreeMode)
        m_Grid.SetTreeColumn(-1);
    m_bTreeLevels = m_bTreeMode;
}

float CTraderViewPositions::GetAveragePrice(const std::string& symbol, bool buySide)
{
    CSingleLock hold(m_Lock);
    // Looks the symbol up without making a slot, so asking leaves no trace. 0 means an unknown
    // symbol as well as a side without an average.
    const AVERAGES* averages = FindAverages(symbol);
    return !averages ? 0.0f : buySide ? averages->buy : averages->sell;
}

// ---- colours ----

void CTraderViewPositions::RecolorBuyRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    for (int id = 0; id < kColumns; ++id)
        if (m_col[static_cast<std::size_t>(id)] >= 0)
            RecolorColumn(m_col[static_cast<std::size_t>(id)], a, b, c, d, false, -1, ' ');
}
void CTraderViewPositions::RecolorSellRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool p)
{
    RecolorBuyRows(a, b, c, d, p);
}
void CTraderViewPositions::RecolorPosShortOrderRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool p)
{
    RecolorBuyRows(a, b, c, d, p);
}
void CTraderViewPositions::RecolorFlatRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    RecolorBuyRows(a, b, c, d, true);
}
void CTraderViewPositions::RecolorLongRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    RecolorBuyRows(a, b, c, d, true);
}
void CTraderViewPositions::RecolorShortRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    RecolorBuyRows(a, b, c, d, true);
}
