/*
 * Turns order, position, cancel, reject and activity messages into changes of one flat list of
 * rows. Apply picks the handler by message type; the handlers find their row by scanning, change
 * the row's own copy of the record or its flags, and tell the host what to repaint. A symbol's
 * block hangs on openOrders of its position row: inserting an order raises it, UncountOrder lowers
 * it, and a position row without shares goes when no counted order is left. Handlers lock the rows
 * again inside Apply's lock, so that lock has to allow re-entry by the same thread.
 */
#include "windows/blotters/model/CPositionRows.h"

#include <mutex>

#include "protocol/MessageLog.h"

namespace {

// Folds ASCII letters only, whatever the locale: 'a' (97) becomes 65, the same as 'A'. Other bytes
// have to match exactly.
bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y))
            return false;
    }
    return true;
}

// The dirty flag is left to the caller, so recolouring a row already in the list has to be
// followed by Mark.
void Paint(CListItem* row, const ROW_COLORS& colors)
{
    row->m_crBack = colors.back;
    row->m_crText = colors.text;
    row->m_crHighBack = colors.highBack;
}

}  // namespace

// ---- CPositionItem ----

CPositionItem::CPositionItem(const CMsgPosition& position) : m_position(std::make_unique<CMsgPosition>())
{
    m_position->CopyFrom(position);
}

CPositionItem::CPositionItem(const CMsgOrder& order) : m_order(std::make_unique<CMsgOrder>())
{
    m_order->CopyFrom(order);
}

const CMessage& CPositionItem::Record() const
{
    // Each constructor fills just one of the two pointers, so without an order there is a position
    // to return.
    if (m_order)
        return *m_order;
    return *m_position;
}

// Copies texts and numbers out of the row, so the result stays usable after the row is deleted. A
// position row leaves the prices, ids and order texts at their defaults.
CLICKED_ROW MakeClickedRow(const CPositionItem& item)
{
    CLICKED_ROW row;
    row.symbol = std::string(item.Symbol());
    if (item.IsOrder()) {
        const CMsgOrder& o = item.Order();
        row.kind = M_ORDER;
        row.price = o.price;
        row.stopPrice = o.stopPrice;
        row.size = o.quantity;
        row.side = o.side;
        row.orderType = o.orderType;
        row.serverId = o.serverId;
        row.orderId = o.orderId;
        row.reference = std::string(FieldText(o.reference));
        row.tag = std::string(FieldText(o.waveId));
        row.marketMaker = std::string(FieldText(o.destination));
    } else {
        row.kind = M_POSITION;
        row.size = item.Position().shares;
    }
    return row;
}

// ---- CPositionRows ----

CPositionRows::CPositionRows(CListRows& rows, IPositionRowsHost& host, int maxRows)
    : m_rows(rows), m_host(host), m_maxRows(maxRows)
{
}

void CPositionRows::FreeData(void* data)
{
    // The type has to be restored before the delete: through void* the destructor would not run,
    // and the records held by the item would leak.
    delete static_cast<CPositionItem*>(data);
}

// Rows already in the list keep their colours; the new pair takes effect when an order row is next
// painted.
void CPositionRows::SetSchemeColors(COLORREF back, COLORREF text)
{
    m_schemeBack = back;
    m_schemeText = text;
}

// Null when the list gives no row for the index or the row has no data, which is why the scans
// test the result first.
CPositionItem* CPositionRows::ItemAt(int index) const
{
    CListItem* row = m_rows.At(index);
    return row ? static_cast<CPositionItem*>(row->m_pData) : nullptr;
}

CListItem* CPositionRows::NewRow(CPositionItem* data, const ROW_COLORS& colors)
{
    CListItem* row = m_host.NewRow();
    row->m_pData = data;
    row->m_nHeight = m_rowHeight;
    row->m_bDirty = 1;
    Paint(row, colors);
    return row;
}

int CPositionRows::InsertRow(int index, CListItem* row)
{
    // The list keeps at most m_maxRows: the bottom row (with its data) makes room.
    const int at = m_rows.Insert(index, row, m_maxRows);
    m_host.RowsChanged(true);
    return at;
}

void CPositionRows::DeleteRow(int index)
{
    if (m_rows.Delete(index, true))
        m_host.RowsChanged(true);
}

// For changes that leave the number of rows as it was; inserting and deleting report true to the
// host instead.
void CPositionRows::Mark(int index)
{
    if (CListItem* row = m_rows.At(index))
        row->m_bDirty = 1;
    m_host.RowsChanged(false);
}

// The sign of start also gives the direction: 4 scans rows 4, 5, 6 and on, while -4 scans 4, 3, 2,
// 1, 0. The symbol comparison is case-sensitive, unlike the one for cancels.
int CPositionRows::FindPositionRow(std::string_view symbol, int start) const
{
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    const bool down = start >= 0;
    for (int i = down ? start : -start; i >= 0 && i < count; i += down ? 1 : -1) {
        const CPositionItem* item = ItemAt(i);
        if (item && item->IsPosition() && item->Symbol() == symbol)
            return i;
    }
    return -1;
}

int CPositionRows::FindOrderRow(const CMsgOrder& order, int start) const
{
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    for (int i = start < 0 ? -start : start; i < count; ++i) {
        const CPositionItem* item = ItemAt(i);
        if (!item || !item->IsOrder())
            continue;
        const CMsgOrder& row = item->Order();
        // A row whose server id is still 0 can be matched by client id. For a row with client id 7
        // and server id 0, an order with 7 and 5001 matches; UpdateOrderRow then stores 5001, and
        // from there on only the server id finds the row.
        if ((row.clientOrderId == order.clientOrderId && row.serverId == 0) ||
            (order.serverId != 0 && row.serverId == order.serverId))
            return i;
    }
    return -1;
}

// Returns the first such row, not the last of its group, so an order inserted beneath it comes
// ahead of the rows that already stood below.
int CPositionRows::FindTagGroupRow(const CMsgOrder& order, int start) const
{
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    const std::string_view tag = FieldText(order.waveId);
    for (int i = start < 0 ? -start : start; i < count; ++i) {
        const CPositionItem* item = ItemAt(i);
        if (item && item->IsOrder() && FieldText(item->Order().waveId) == tag && HasSsoReference(item->Order()))
            return i;
    }
    return -1;
}

void CPositionRows::Apply(const CMessage* message)
{
    if (!message)
        return;
    std::lock_guard hold(m_rows.Lock());
    switch (message->type) {
    case M_ORDER: {
        const auto& order = *static_cast<const CMsgOrder*>(message);
        // If the highlighted row simply went, the highlight would go with it, and the next move
        // would start again at the first order of the list.
        CMsgOrder selected;
        // The selection steps off a done order before its row goes.
        if (order.status == 3 && GetSelectedOrder(selected) && selected.orderId == order.orderId)
            MoveSelection(true);
        UpdateFromMessage(message);
        break;
    }
    case M_POSITION:
        UpdateFromMessage(message);
        break;
    case M_CANCEL:
        OnCancelMessage(*static_cast<const CMsgCancel*>(message));
        break;
    case M_REJECT:
        OnRejectMessage(*static_cast<const CMsgReject*>(message));
        break;
    case M_MARKET_SORTER:
        OnMarketSorter(*static_cast<const CMsgMarketSorter*>(message));
        break;
    default:
        break;
    }
}

void CPositionRows::UpdateFromMessage(const CMessage* message)
{
    std::lock_guard hold(m_rows.Lock());
    const std::string_view symbol = message->Symbol();
    if (message->type == M_POSITION) {
        const auto& position = *static_cast<const CMsgPosition*>(message);
        const int p = FindPositionRow(symbol, 0);
        if (p < 0) {
            if (position.shares != 0)
                AddPositionRow(position);
        } else {
            UpdatePositionRow(p, position);
        }
        return;
    }
    if (message->type != M_ORDER)
        return;
    const auto& order = *static_cast<const CMsgOrder*>(message);
    // Handled before the position lookup, so a done order does not create a position row.
    if (order.status == 3) {
        OnOrderDone(order);
        return;
    }
    int p = FindPositionRow(symbol, 0);
    if (p < 0) {
        // An order needs a position row above it, so a symbol without one first gets a row of 0
        // shares at the top.
        CMsgPosition empty;
        empty.SetSymbol(symbol);
        empty.shares = 0;
        AddPositionRow(empty);
        // Looked up again because the insert may not have taken place; without a position row the
        // order is not added either.
        p = FindPositionRow(symbol, 0);
        if (p < 0)
            return;
        InsertOrderRow(p + 1, p, order);
        return;
    }
    // The scan starts at the symbol's position row because its orders stand beneath it. A known
    // order is updated in place and keeps its spot in the block.
    const int c = FindOrderRow(order, p);
    if (c >= 0) {
        UpdateOrderRow(c, order);
        return;
    }
    // A new order goes right below the first matching "SSO" row, else right below the position
    // row, so the newest stands first: with p = 4 and no such row it goes in at 5.
    const int e = FindTagGroupRow(order, p);
    InsertOrderRow(e < 0 ? p + 1 : e + 1, p, order);
}

void CPositionRows::AddPositionRow(const CMsgPosition& position)
{
    // Inserting at row 0 moves the other rows down by one, so an index found before this call no
    // longer fits.
    InsertRow(0, NewRow(new CPositionItem(position), PositionRowColors(position.shares)));
}

void CPositionRows::InsertOrderRow(int index, int positionRow, const CMsgOrder& order)
{
    auto* item = new CPositionItem(order);
    // A negative index means the row did not go in, so it must not be counted: a count too high
    // would keep a position row without shares in the list.
    if (InsertRow(index, NewRow(item, OrderRowColors(order, m_schemeBack, m_schemeText))) < 0)
        return;
    // The position row stands above the insertion point, so its index is unchanged.
    if (CPositionItem* position = ItemAt(positionRow))
        ++position->openOrders;
}

void CPositionRows::UpdatePositionRow(int index, const CMsgPosition& position)
{
    CPositionItem* item = ItemAt(index);
    // With orders still open the row stays even at 0 shares, as the head of their block;
    // UncountOrder removes it after the last one.
    if (position.shares == 0 && item->openOrders == 0) {
        DeleteRow(index);
        return;
    }
    item->Position().CopyFrom(position);
    Paint(m_rows.At(index), PositionRowColors(position.shares));
    Mark(index);
}

void CPositionRows::ColorOrderRow(int index, const CMsgOrder& order)
{
    // An order of an "SSO" group keeps the group's colours unless it is itself marked "SSO".
    if (!HasSsoReference(order) && FindTagGroupRow(order, 1) >= 0)
        return;
    Paint(m_rows.At(index), OrderRowColors(order, m_schemeBack, m_schemeText));
}

void CPositionRows::UpdateOrderRow(int index, const CMsgOrder& order)
{
    CPositionItem* item = ItemAt(index);
    item->Order().CopyFrom(order);
    // A newer record of the order replaces what an earlier cancel had marked.
    item->cancelPending = false;
    ColorOrderRow(index, order);
    Mark(index);
}

void CPositionRows::UncountOrder(std::string_view symbol, int removed)
{
    // The order row is already gone here. 1 - removed makes the scan run upward from the row above
    // it: for a removed row 5 it is -4, so the scan starts at row 4 and climbs to the symbol's
    // position row. For row 1 it is 0, the position row itself.
    const int p = FindPositionRow(symbol, 1 - removed);
    if (p < 0)
        return;
    CPositionItem* position = ItemAt(p);
    // Holds the count from before the decrement, so 1 means that this was the last order.
    const int before = position->openOrders--;
    if (before == 1 && position->Position().shares == 0)
        DeleteRow(p);
    else
        Mark(p);
}

void CPositionRows::OnOrderDone(const CMsgOrder& order)
{
    const int c = FindOrderRow(order, 0);
    if (c < 0) {
        std::string line;
        FormatMessageLogLine(&order, kLogDirectionReceived, line, true);
        m_host.WriteLog(line + ": Can't locate this order in Positions dialog");
        return;
    }
    // A copy, since Symbol() is a view into the row's own record, which goes with the row, while
    // UncountOrder still needs the text.
    const std::string symbol(ItemAt(c)->Symbol());
    DeleteRow(c);
    UncountOrder(symbol, c);
}

// With orderId 0 one cancel may cover many rows: no server id and no symbol means every order row,
// a server id means its order, a symbol means that symbol's orders in any letter case. With
// another orderId only the server id counts, and the scan ends at the first match. Status 3 takes
// the pending mark off; any other status sets it.
void CPositionRows::OnCancelMessage(const CMsgCancel& cancel)
{
    std::lock_guard hold(m_rows.Lock());
    const bool pending = cancel.status != 3;
    const std::string_view symbol = cancel.Symbol();
    const int count = m_rows.Count();
    for (int i = 0; i < count; ++i) {
        CPositionItem* item = ItemAt(i);
        if (!item || !item->IsOrder())
            continue;
        const CMsgOrder& row = item->Order();
        bool match;
        if (cancel.orderId == 0)
            match = (cancel.serverId == 0 && symbol.empty()) || (cancel.serverId != 0 && cancel.serverId == row.serverId) ||
                    (!symbol.empty() && SameTextIgnoringCase(symbol, row.Symbol()));
        else
            match = row.serverId == cancel.serverId;
        if (!match)
            continue;
        item->cancelPending = pending;
        Mark(i);
        if (cancel.orderId != 0)
            break;
    }
}

// Kind 1 without a server id removes the order row that has the same client id. Kind 2 with a
// server id takes the pending mark off that order, since its cancel was refused. Other
// combinations change nothing.
void CPositionRows::OnRejectMessage(const CMsgReject& reject)
{
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    if (reject.kind == 1 && reject.serverId == 0) {
        for (int i = 0; i < count; ++i) {
            CPositionItem* item = ItemAt(i);
            if (item && item->IsOrder() && item->Order().clientOrderId == reject.clientOrderId) {
                const std::string symbol(item->Symbol());
                // Deleting moves the rows below up and makes count too high, so the loop has to
                // end after this match.
                DeleteRow(i);
                UncountOrder(symbol, i);
                return;
            }
        }
        return;
    }
    if (reject.kind != 2 || reject.serverId == 0)
        return;
    // The server asks to try the cancel again later: it stays pending.
    if (FieldText(reject.reason).substr(0, 9) == "TRY AFTER")
        return;
    for (int i = 0; i < count; ++i) {
        CPositionItem* item = ItemAt(i);
        if (item && item->IsOrder() && item->Order().serverId == reject.serverId) {
            item->cancelPending = false;
            ColorOrderRow(i, item->Order());
            Mark(i);
            return;
        }
    }
}

// A record for a symbol without a position row is dropped. The row holds just the latest one,
// overwritten in place, and no repaint is asked for.
void CPositionRows::OnMarketSorter(const CMsgMarketSorter& record)
{
    std::lock_guard hold(m_rows.Lock());
    const int p = FindPositionRow(record.Symbol(), 0);
    if (p < 0)
        return;
    CPositionItem* item = ItemAt(p);
    if (!item->activity)
        item->activity = std::make_unique<CMsgMarketSorter>();
    *item->activity = record;
}

void CPositionRows::MoveSymbolToTop(std::string_view symbol)
{
    std::lock_guard hold(m_rows.Lock());
    const int p = FindPositionRow(symbol, 0);
    // Covers both a symbol without a row (-1) and one that is already at the top (0).
    if (p <= 0)
        return;
    // The limit keeps the range inside the list should the count exceed the rows beneath. For p =
    // 4 and two orders, rows 4 to 6 become 0 to 2, and the old rows 0 to 3 become 3 to 6.
    int n = ItemAt(p)->openOrders;
    if (n > m_rows.Count() - p - 1)
        n = m_rows.Count() - p - 1;
    auto& items = m_rows.Items();
    // The pointers are copied out first, because erase invalidates the range they stand in. The
    // row objects themselves stay, and with them their highlight.
    std::vector<CListItem*> group(items.begin() + p, items.begin() + p + n + 1);
    items.erase(items.begin() + p, items.begin() + p + n + 1);
    items.insert(items.begin(), group.begin(), group.end());
    // Rows past p + n did not move, so only those up to it need a repaint.
    for (int i = 0; i <= p + n; ++i)
        items[static_cast<size_t>(i)]->m_bDirty = 1;
    m_host.RowsChanged(false);
}

// ---- selection ----

int CPositionRows::ResolveSelection() const
{
    // The highlight is the selection: a click and the move keys set the same flag, so whatever the
    // trader sees highlighted is what the commands act on.
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    for (int i = 0; i < count; ++i)
        if (m_rows.At(i)->m_bSelected)
            return i;
    return -1;
}

int CPositionRows::SelectedIndex() const
{
    return ResolveSelection();
}

bool CPositionRows::HasSelection() const
{
    return ResolveSelection() >= 0;
}

// The record is copied under the lock, so the caller can go on using it after the row changes or
// goes. On false, out is left as it was.
bool CPositionRows::GetSelectedOrder(CMsgOrder& out) const
{
    std::lock_guard hold(m_rows.Lock());
    const int index = ResolveSelection();
    const CPositionItem* item = index < 0 ? nullptr : ItemAt(index);
    if (!item || !item->IsOrder())
        return false;   // a highlighted position row names no order
    out = item->Order();
    return true;
}

// The index has to be valid, as the row is used without a test: SelectRow checks the range, and
// MoveSelection passes rows its scan has found. Clearing first keeps the highlight single.
void CPositionRows::Select(int index)
{
    ClearSelection();
    m_rows.At(index)->m_bSelected = TRUE;
    Mark(index);
}

void CPositionRows::SelectRow(int index)
{
    std::lock_guard hold(m_rows.Lock());
    if (index >= 0 && index < m_rows.Count())
        Select(index);
}

// Goes through the whole list instead of stopping at the first highlight, so a second one would go
// too. Rows without the flag are not repainted.
void CPositionRows::ClearSelection()
{
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    for (int i = 0; i < count; ++i) {
        CListItem* row = m_rows.At(i);
        if (row->m_bSelected) {
            row->m_bSelected = FALSE;
            Mark(i);
        }
    }
}

void CPositionRows::MoveSelection(bool down)
{
    std::lock_guard hold(m_rows.Lock());
    const int count = m_rows.Count();
    auto isOrder = [&](int i) {
        const CPositionItem* item = ItemAt(i);
        return item && item->IsOrder();
    };
    // Read before ClearSelection, which would lose the starting point. Without a highlight either
    // direction takes the first order from the top: with orders at rows 1 and 3, repeated moves
    // down give 1, 3, none, then 1 again.
    const int current = ResolveSelection();
    if (current < 0) {
        for (int i = 0; i < count; ++i)
            if (isOrder(i)) {
                Select(i);
                return;
            }
        return;
    }
    // From the highlighted row, whichever way it was chosen (a position row too); no wrap-around: past
    // either end the selection is empty.
    ClearSelection();
    if (down) {
        for (int i = current + 1; i < count; ++i)
            if (isOrder(i)) {
                Select(i);
                return;
            }
    } else {
        for (int i = current - 1; i >= 0; --i)
            if (isOrder(i)) {
                Select(i);
                return;
            }
    }
}

// ---- reading ----

std::vector<std::pair<std::string, int32_t>> CPositionRows::PositionRowsFromTop() const
{
    std::lock_guard hold(m_rows.Lock());
    std::vector<std::pair<std::string, int32_t>> out;
    const int count = m_rows.Count();
    for (int i = 0; i < count; ++i) {
        const CPositionItem* item = ItemAt(i);
        // Rows of 0 shares, kept for their open orders, are listed too, so a caller has to expect
        // a 0.
        if (item && item->IsPosition())
            out.emplace_back(std::string(item->Symbol()), item->Position().shares);
    }
    return out;
}

std::vector<std::string> CPositionRows::LogLines() const
{
    std::lock_guard hold(m_rows.Lock());
    std::vector<std::string> lines;
    lines.emplace_back("*************************** Positions Dialog **************************");
    const int count = m_rows.Count();
    for (int i = 0; i < count; ++i) {
        const CPositionItem* item = ItemAt(i);
        std::string line;
        // A record that yields no line is left out; the two frame lines are there even for an
        // empty list.
        if (item && FormatMessageLogLine(&item->Record(), kLogDirectionReceived, line, true))
            lines.push_back(line);
    }
    lines.emplace_back("***********************************************************************");
    return lines;
}

std::vector<POSITION_ROW_VIEW> CPositionRows::Snapshot() const
{
    std::lock_guard hold(m_rows.Lock());
    std::vector<POSITION_ROW_VIEW> out;
    const int count = m_rows.Count();
    for (int i = 0; i < count; ++i) {
        const CListItem* row = m_rows.At(i);
        const CPositionItem* item = static_cast<const CPositionItem*>(row->m_pData);
        POSITION_ROW_VIEW v;
        v.kind = item->IsOrder() ? M_ORDER : M_POSITION;
        v.cells = item->IsOrder() ? OrderRowCells(item->Order()) : PositionRowCells(item->Position());
        // Taken from the row, not worked out from its record, so an order that keeps its group's
        // colours shows them here.
        v.colors = ROW_COLORS{row->m_crBack, row->m_crText, row->m_crHighBack};
        v.selected = row->m_bSelected != FALSE;
        v.cancelPending = item->cancelPending;
        v.openOrders = item->openOrders;
        out.push_back(std::move(v));
    }
    return out;
}
