// The Positions page's commands, keys and view options (interface thread). Rows are read under the
// page lock and the session is called after it is released; the session's tables are read as copies.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hotkeys/CommandType.h"
#include "foundation/PriceText.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewPositions.h"
#include "windows/blotters/model/TraderOrderCommands.h"
#include "windows/orderentry/COrderEntry.h"

namespace {

// Window caption shared by the side-cancel, order status and cancel-selected commands. The other
// commands spell out the longer title or log text they need.
const char* const kCaption = "Trader View Positions";
// Command id handed to the base class's OnCommand when the tree view has to switch drag and drop
// off on entry and back on when it is left.
constexpr UINT kDragDrop = 33227;
// Indexed by the amount argument of CoverOrAdd: 0 is the custom amount and 1 to 4 are the
// quarters, so the order must match the numbers passed by OnCommand and OnKey.
const char* const kAmountNames[] = {"CUSTOM", "25%", "50%", "75%", "100%"};

// Cuts to the given length first and strips blanks afterwards, so leading blanks use up part of
// the length. With a limit of 4, "  ABCD" is cut to "  AB" and returned as "AB". Text made only of
// blanks comes back empty.
std::string Trimmed(std::string text, std::size_t most)
{
    text = text.substr(0, most);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool StartsWithText(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Builds the log line for a cancel from the message's own fields, so fields the caller left unset
// show their default values. Text beyond 511 characters is cut by snprintf. The temporary string
// holding the symbol lives until the call ends, which keeps its c_str() pointer valid.
std::string CancelLine(const char* action, const CMsgCancel& cancel)
{
    char line[512];
    std::snprintf(line, sizeof line, "***** Trader View Positions -> %s - Cancel Order: %s %d of %s at %.4f on %s *****",
                  action, GetPositionSideName(cancel.side, true), static_cast<int>(cancel.quantity),
                  std::string(cancel.Symbol()).c_str(), ShownPriceValue(cancel.price), GetFeedName(cancel.market));
    return line;
}

}  // namespace

// ---- dispatch ----

BOOL CTraderViewPositions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command id is in the low word of wParam; the high word is ignored here and still reaches
    // the base class, which gets wParam whole.
    const UINT id = LOWORD(wParam);
    switch (id) {
    case kFlatten: OnFlatten(); return TRUE;
    case kFlattenAll: OnFlattenAll(); return TRUE;
    case kCover25: CoverOrAdd(1, true); return TRUE;
    case kCover50: CoverOrAdd(2, true); return TRUE;
    case kCover75: CoverOrAdd(3, true); return TRUE;
    case kCover100: CoverOrAdd(4, true); return TRUE;
    case kCoverCustom: CoverOrAdd(0, true); return TRUE;
    case kAdd25: CoverOrAdd(1, false); return TRUE;
    case kAdd50: CoverOrAdd(2, false); return TRUE;
    case kAdd75: CoverOrAdd(3, false); return TRUE;
    case kAdd100: CoverOrAdd(4, false); return TRUE;
    case kAddCustom: CoverOrAdd(0, false); return TRUE;
    case kOrderUpdate: OnOrderUpdate(); return TRUE;
    case kOrderUpdateToMarket: OnOrderUpdateToMarket(); return TRUE;
    case kOrderStatus: OnOrderStatus(); return TRUE;
    case kCancelSelected: OnCancelSelectedOrder(); return TRUE;
    case kCancelForStock: OnCancelAllForStock(); return TRUE;
    case kCancelAll: OnCancelAllOrders(); return TRUE;
    case kSelectAll: OnSelectAll(); return TRUE;
    case kShowClosed: OnShowClosedPositions(); return TRUE;
    case kShowMoc: OnShowMoc(); return TRUE;
    case kShowOpenOrders: OnShowOpenOrders(); return TRUE;
    case kShowTree: OnShowTree(); return TRUE;
    case kShow4Decimals: OnShow4Decimals(); return TRUE;
    default: break;
    }
    // Ids that the switch does not know are offered to the shared side-cancel handler, which calls
    // back with the kind and whether only selected rows count. What it declines goes on to the
    // base class.
    if (OnSideCancelCommand(id, kCaption,
                            [this](int kind, bool selected) { CancelSideForSymbols(kind, selected); }))
        return TRUE;
    return CTraderViewBase::OnCommand(wParam, lParam);
}

// Returns 1 when the key was used and 0 when it was not. The key is first turned into a configured
// command; the plain arrow keys are considered only if that lookup succeeds and yields command 0.
int CTraderViewPositions::OnKey(BYTE key, UINT keyData, WORD modifiers)
{
    int command = 0;
    if (!KeyCommand(keyData, modifiers, command))
        return 0;
    if (command >= CMD_COVER_25_PCT && command <= CMD_COVER_CUSTOM) {
        // Turns the command's distance from the 25% command into an amount index, which relies on
        // the percentage commands having consecutive values. The command two above
        // CMD_COVER_25_PCT gives 3, named "75%"; the custom command maps to 0 explicitly because
        // it closes the range instead of opening it.
        CoverOrAdd(command == CMD_COVER_CUSTOM ? 0 : command - CMD_COVER_25_PCT + 1, true);
        return 1;
    }
    if (command >= CMD_ADD_25_PCT && command <= CMD_ADD_CUSTOM) {
        CoverOrAdd(command == CMD_ADD_CUSTOM ? 0 : command - CMD_ADD_25_PCT + 1, false);
        return 1;
    }
    if (RunMoveKey(command, [this](bool down) { MoveSelection(down); }))
        return 1;
    switch (command) {
    case CMD_STOP_ORDER_FROM_POSITIONS: OnStopOrderFromPositions(); return 1;
    case 0:
        // 0x26 and 0x28 are the virtual key codes of the Up and Down arrows.
        if (key == 0x26 || key == 0x28) {
            OnArrowKey(key == 0x28);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// ---- selection ----

bool CTraderViewPositions::HasSelection()
{
    // Taken only for the test, so the selection can change once this returns. Callers that go on
    // to read rows lock again and may then find fewer rows, or none.
    CSingleLock hold(m_Lock);
    const CCellRange range = m_Grid.GetSelectedCellRange();
    return range.IsValid() && range.GetMaxRow() >= range.GetMinRow() && m_Grid.GetSelectedCount() > 0;
}

bool CTraderViewPositions::SelectionOrMessage(const char* prompt)
{
    if (!HasSelection()) {
        Message(prompt);
        return false;
    }
    return true;
}

// Returns copies of the symbol cells of the selected rows, from top to bottom, so that callers can
// work through them without the page lock and without row numbers that shift when rows come or go.
// The result is empty when the selection is invalid or the symbol column is not present.
std::vector<std::string> CTraderViewPositions::SelectedKeys()
{
    CSingleLock hold(m_Lock);
    std::vector<std::string> keys;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || m_col[kSymbol] < 0)
        return keys;
    // Row 0 is the header, so the scan starts at 1 even if the range includes it. The upper bound
    // also checks the row count, in case the range reaches past the last row.
    for (int r = std::max(1, range.GetMinRow()); r <= range.GetMaxRow() && r < m_Grid.GetRowCount(); ++r) {
        // The range is only the outer bounds of the selection; rows inside it that are not
        // selected are passed over.
        if (!m_Grid.IsCellSelected(r, m_col[kSymbol]))
            continue;
        std::string key = Text(r, kSymbol);
        if (!key.empty())
            keys.push_back(std::move(key));
    }
    return keys;
}

int CTraderViewPositions::Message(const std::string& text, const std::string& caption)
{
    return MessageBox(text, caption, MB_OK | MB_ICONERROR);
}

// Copies the open order behind an order row into out. It returns false, leaving out untouched,
// when there is no session, when the key holds no order number (0), or when the order is no longer
// among the open ones. The search is linear over the session's copy.
bool CTraderViewPositions::FindOrderOfRow(const std::string& key, CMsgOrder& out)
{
    ISessionRecords* records = SessionRecords();
    const int32_t number = PositionKeyOrderId(key);
    if (!records || number == 0)
        return false;
    // The row carries the OrdID; the session keys its orders by SmID.
    for (const CMsgOrder& order : records->GetOpenOrders()) {
        if (order.orderId == number) {
            out = order;
            return true;
        }
    }
    return false;
}

// Position and group rows are skipped, and so are order rows whose order is no longer open. An
// empty result therefore does not prove that nothing was selected.
std::vector<CMsgOrder> CTraderViewPositions::CollectSelectedOrders()
{
    std::vector<CMsgOrder> out;
    for (const std::string& key : SelectedKeys()) {
        if (!IsPositionOrderKey(key))
            continue;
        CMsgOrder order;
        if (FindOrderOfRow(key, order))
            out.push_back(order);
    }
    return out;
}

// ---- flatten, cover, add, stop ----

namespace {

// Asks the session to fill in an order that covers the whole position, and sends it only if that
// succeeds. The order is owned here until it is moved into SendOrder; on failure it is simply
// destroyed. The flag "all" changes only the text that goes with the order.
void FlattenPosition(ISessionOrders& sending, const CMsgPosition& position, bool all)
{
    auto order = std::make_unique<CMsgOrder>();
    const std::string text = std::string("Trader View Positions -> Flatten") + (all ? " All" : "");
    if (sending.SendCoverOrder(*order, std::string(position.Symbol()), position.shares, -1, true, text, false))
        sending.SendOrder(std::move(order), true, 0, false, false);
}

// The pointer refers into the vector passed in, so the caller must keep that vector alive and
// unchanged while using it. The result is null when no position has exactly this symbol.
const CMsgPosition* FindPosition(const std::vector<CMsgPosition>& positions, const std::string& symbol)
{
    for (const CMsgPosition& p : positions)
        if (p.Symbol() == symbol)
            return &p;
    return nullptr;
}

}  // namespace

void CTraderViewPositions::OnFlatten()
{
    ISessionRecords* records = SessionRecords();
    ISessionOrders* sending = SessionOrders();
    if (!SelectionOrMessage("Please select a Position.") || !records || !sending)
        return;
    // Held in a local for the whole loop because FindPosition returns pointers into it.
    const std::vector<CMsgPosition> positions = records->GetPositions();
    for (const std::string& key : SelectedKeys()) {
        // Keys with an underscore belong to order or group rows; only position rows, whose key is
        // the plain symbol, can be flattened.
        if (key.find('_') != std::string::npos)
            continue;
        if (const CMsgPosition* position = FindPosition(positions, key))
            FlattenPosition(*sending, *position, false);
    }
}

// Works from the session's position table and ignores both the selection and the grid, so a
// position is included whether or not its row is visible.
void CTraderViewPositions::OnFlattenAll()
{
    ISessionRecords* records = SessionRecords();
    ISessionOrders* sending = SessionOrders();
    if (!records || !sending)
        return;
    for (const CMsgPosition& position : records->GetPositions())
        FlattenPosition(*sending, position, true);
}

// Sends one order for each selected position, covering or adding the part chosen by amount (0
// custom, 1 to 4 quarters). SendCoverOrder works out the order from the signed share count, and a
// false result skips that position without stopping the rest.
void CTraderViewPositions::CoverOrAdd(int amount, bool cover)
{
    ISessionRecords* records = SessionRecords();
    ISessionOrders* sending = SessionOrders();
    if (!SelectionOrMessage("Please select a Position.") || !records || !sending)
        return;
    CTraderView* view = GetTraderView();
    const bool linked = view && view->IsLinked();
    const std::string text = std::string("Trader View Positions -> ") + (cover ? "Cover " : "Add ") +
                             kAmountNames[amount >= 0 && amount <= 4 ? amount : 0];
    // For a linked view the share counts come from the grid rows, not from this session's position
    // table, so the table is not fetched.
    const std::vector<CMsgPosition> positions = linked ? std::vector<CMsgPosition>()
        : records->GetPositions();
    for (const std::string& key : SelectedKeys()) {
        if (key.find('_') != std::string::npos)
            continue;
        int32_t shares = 0;
        if (linked) {
            const int row = FindRow(key);
            shares = static_cast<int32_t>(PositionCellInt(CellText(row, kSize)));
        } else if (const CMsgPosition* position = FindPosition(positions, key)) {
            shares = position->shares;
        }
        // Covers both a position that was not found and one with no shares: neither has a size to
        // take a percentage of.
        if (shares == 0)
            continue;
        auto order = std::make_unique<CMsgOrder>();
        if (!sending->SendCoverOrder(*order, key, shares, amount, cover, text, false))
            continue;
        if (linked) {
            // The linked account and trader id go in after SendCoverOrder has filled the order and
            // before it is moved away, so the order goes out under the linked trader.
            SetFieldTrimmed(order->account, std::string_view(Trimmed(view->GetLinkedAccount(), 15)));
            order->userId = view->GetLinkedTraderId();
        }
        sending->SendOrder(std::move(order), true, 0, false, false);
    }
}

// Sends a stop order for the full size of each selected position, with the position's own price as
// the stop price. A short position of -300 at 25.10 becomes side 1, quantity 300, stop 25.10; a
// long one takes side 2.
void CTraderViewPositions::OnStopOrderFromPositions()
{
    CTraderView* view = GetTraderView();
    if (view) {
        std::string caption;
        view->GetCaption(caption);
        // Leaves without a message when the view is linked: the sizes below come from this
        // session's own positions, not from those of the linked trader.
        if (caption.find("linked as") != std::string::npos)
            return;
    }
    ISessionRecords* records = SessionRecords();
    ISessionOrders* sending = SessionOrders();
    if (!SelectionOrMessage("Please select a Position.") || !records || !sending)
        return;
    const std::vector<CMsgPosition> positions = records->GetPositions();
    int sent = 0;
    for (const std::string& key : SelectedKeys()) {
        const CMsgPosition* position = FindPosition(positions, key);
        if (!position || position->shares == 0)
            continue;
        auto order = std::make_unique<CMsgOrder>();
        order->SetSymbol(key);
        order->market = IsNasdaqSymbol(key.c_str()) ? 67 : 32;
        SetField(order->destination, std::string_view(GetFeedName(order->market)));
        order->side = position->shares < 0 ? 1 : 2;
        // Shares are negative for a short position, while the order's quantity is positive and the
        // direction is carried by side alone.
        order->quantity = std::abs(position->shares);
        order->displaySize = order->quantity;
        order->orderType = 3;
        order->price = 0;
        order->stopPrice = position->price;
        order->timeInForce = 99999;
        sending->SendOrder(std::move(order), true, 0, false, false);
        ++sent;
    }
    // Reached when the selected rows were all orders, groups or positions without shares, so the
    // user learns why nothing was sent.
    if (sent == 0)
        Message("Please select a Position.");
}

// ---- order entry ----

COrderEntry* CTraderViewPositions::OpenOrderEntry()
{
    ISessionWindows* windows = SessionWindows();
    if (!windows)
        return nullptr;
    CTraderView* view = GetTraderView();
    WINDOW_SETTINGS record;
    record.windowId = WT_ORDER_ENTRY;
    // Trader id and account are put in the settings record before the window is created, so that
    // it starts out for the linked trader; without a view the id is 0.
    record.windowType = view ? view->GetLinkedTraderId() : 0;
    if (view)
        SetField(record.account, std::string_view(view->GetLinkedAccount()));
    if (!windows->CreateDialog(record, TRUE))
        return nullptr;
    // CreateDialog only reports success, so the new window is looked up as the last one of its
    // kind. This must follow directly, before another order entry window can be opened.
    return dynamic_cast<COrderEntry*>(windows->FindLastDialog(WT_ORDER_ENTRY));
}

// On an order or group row this opens the order for changing. On a position row it opens a ticket
// prefilled with the symbol, size and price shown in the row. The cells are read before the ticket
// opens, so a row that moves meanwhile cannot alter them.
void CTraderViewPositions::OnGridDblClick(int row)
{
    const std::string key = GetRowSymbol(row);
    if (key.empty())
        return;
    if (key.find('_') != std::string::npos) {
        OpenOrderUpdate(key);
        return;
    }
    const std::string side = CellText(row, kSide);
    if (side == "Closed") {
        Message("Closed Position!\nPlease select a Position.");
        return;
    }
    std::string size = CellText(row, kSize);
    // atoi stops at the first comma, so "-1,200" would read as -1. Without commas it reads as
    // -1200, and the ticket gets 1200.
    size.erase(std::remove(size.begin(), size.end(), ','), size.end());
    if (size.empty())
        return;
    const float price = static_cast<float>(PositionCellNumber(CellText(row, kPrice)));
    COrderEntry* ticket = OpenOrderEntry();
    if (!ticket)
        return;
    CTraderView* view = GetTraderView();
    ticket->SetSymbol(key);
    if (view)
        ticket->SetLinkedTitle(view->GetLinkedName());
    // TRUE is the same side value that OpenOrderUpdate uses for an order of side 2, the side used
    // to stop a long position. The ticket thus starts on the side that closes the position.
    ticket->SetSide(side == "Long" ? TRUE : FALSE);
    ticket->SetShares(std::abs(std::atoi(size.c_str())));
    ticket->SetPrices(price, price);
    ticket->SetOrderType(0);
}

void CTraderViewPositions::OnOrderUpdate()
{
    if (RowCount() < 2 || !HasSelection()) {
        if (RowCount() >= 2 && m_Grid.GetSelectedCount() > 0)
            Message("Please select an Order.");
        return;
    }
    // Only the first selected order row is opened, even if several are selected; position and
    // group rows before it are skipped.
    for (const std::string& key : SelectedKeys()) {
        if (IsPositionOrderKey(key)) {
            OpenOrderUpdate(key);
            return;
        }
    }
    Message("Please select an Order.");
}

void CTraderViewPositions::OpenOrderUpdate(const std::string& key)
{
    // A group row stands for several orders, so there is no single order to load into a ticket.
    if (IsGroupKey(key)) {
        Message("Order Node!\nPlease select a Position or an Order.");
        return;
    }
    COrderEntry* ticket = OpenOrderEntry();
    if (!ticket)
        return;
    if (PositionKeyOrderId(key) == 0) {
        Message("nPlease select an Order.");
        return;
    }
    CMsgOrder order;
    if (!FindOrderOfRow(key, order)) {
        Message("Please select an Order.");
        return;
    }
    CTraderView* view = GetTraderView();
    // The order's own symbol: a long symbol's key holds only its first three characters.
    ticket->SetSymbol(order.Symbol());
    if (view)
        ticket->SetLinkedTitle(view->GetLinkedName());
    // Order sides 1 and 4 select the ticket's FALSE side; other values select TRUE.
    ticket->SetSide(order.side == 1 || order.side == 4 ? FALSE : TRUE);
    ticket->SetPrices(order.price, order.stopPrice);
    ticket->SetShares(order.quantity);
    ticket->SetOrderTypeSet(1);
    ticket->SetDestination(std::string(FieldText(order.destination)), order.market, 1);
    ticket->SetOrderType(order.orderType);
    // Records the server's id of the existing order, the same id that OnOrderUpdateToMarket puts
    // in its cancel-replace message.
    ticket->m_nReplacedOrderId = order.serverId;
    ticket->SetTimeInForce(order.market, order.timeInForce);
    ticket->m_bFillPricesOnSideChange = FALSE;
}

// ---- order commands ----

void CTraderViewPositions::OnOrderUpdateToMarket()
{
    const std::string title = "Trader View Positions -> Order Update to Market";
    const std::vector<CMsgOrder> orders = CollectSelectedOrders();
    ISessionOrders* sending = SessionOrders();
    if (orders.empty() || !sending) {
        Message("Please Select the Order to Update to Market!", title);
        FocusTraderView();
        return;
    }
    for (const CMsgOrder& order : orders) {
        // An order that already has type 1 has nothing to change, and types 109 and 110 are left
        // alone too. They are skipped silently, so a selection made up only of these sends
        // nothing.
        if (order.orderType == 1 || order.orderType == 109 || order.orderType == 110)
            continue;
        auto replace = std::make_unique<CMsgCancelReplace>();
        replace->SetSymbol(order.Symbol());
        replace->side = order.side;
        replace->market = order.market;
        // Copies the raw field, so the order's destination field must be at least as large as the
        // one in the replacement.
        std::memcpy(replace->destination, order.destination, sizeof replace->destination);
        replace->quantity = order.quantity;
        replace->displaySize = order.displaySize;
        replace->userId = order.userId;
        replace->price = order.price;
        replace->stopPrice = order.stopPrice;
        replace->orderType = 1;
        // Names the order to be replaced; the rest of the message describes the new one.
        replace->cancel.serverId = order.serverId;
        char line[512];
        std::snprintf(line, sizeof line, "***** %s - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****",
                      title.c_str(), GetPositionSideName(order.side, true), static_cast<int>(order.quantity),
                      std::string(order.Symbol()).c_str(), ShownPriceValue(order.price), GetFeedName(order.market));
        WriteLog(line);
        // release() gives up ownership to the message pointer, so replace is empty from here on
        // and must not be used again.
        sending->SendMsgWithAccount(MakeMessagePtr(replace.release()));
    }
    FocusTraderView();
}

void CTraderViewPositions::OnOrderStatus()
{
    RequestOrderStatus(CollectSelectedOrders(), kCaption, TraderStatusPendingText);
}

void CTraderViewPositions::OnCancelSelectedOrder()
{
    const std::vector<CMsgOrder> orders = CollectSelectedOrders();
    // Returns null when there is nothing to act on, which covers an empty order list as well as a
    // missing session.
    ISessionOrders* sending = OrdersToActOn(orders, kCaption);
    if (!sending)
        return;
    for (const CMsgOrder& order : orders) {
        auto cancel = std::make_unique<CMsgCancel>();
        cancel->status = 0;
        // Each cancel names its order by both the order id and the server id, so other orders for
        // the same stock are not addressed.
        cancel->orderId = order.orderId;
        cancel->serverId = order.serverId;
        SetFieldTrimmed(cancel->reference, std::string_view(Trimmed(std::string(FieldText(order.reference)), 15)));
        SetFieldTrimmed(cancel->account, std::string_view(Trimmed(std::string(FieldText(order.account)), 18)));
        WriteLog(CancelLine("Cancel Selected Order", *cancel));
        sending->SendMsg(MakeMessagePtr(cancel.release()));
    }
}

namespace {

// The symbols of a row: a position row's key; for an order row the symbol of its order; for a group
// row those of its order rows (a long symbol's key holds only its first three characters).
std::vector<std::string> RowStocks(const std::string& key, const std::vector<std::string>& allKeys,
                                   const std::vector<CMsgOrder>& orders)
{
    std::vector<std::string> out;
    // Drops empty symbols and duplicates, so a row yields each symbol once however many of its
    // orders share it.
    auto add = [&](const std::string& symbol) {
        if (!symbol.empty() && std::find(out.begin(), out.end(), symbol) == out.end())
            out.push_back(symbol);
    };
    auto orderSymbol = [&](const std::string& orderKey) {
        // An order number of 0 means the key has none; it must never match, or an order with id 0
        // could be taken for it.
        const int32_t number = PositionKeyOrderId(orderKey);
        for (const CMsgOrder& order : orders)
            if (number != 0 && order.orderId == number)
                return std::string(order.Symbol());
        return std::string();
    };
    if (key.find('_') == std::string::npos) {
        add(key);
    } else if (IsPositionOrderKey(key)) {
        const std::string symbol = orderSymbol(key);
        // If the order is no longer open, the stock is read from the key instead. A key with '~'
        // holds a shortened symbol, so that fallback is refused: the empty symbol is dropped by
        // add, and nothing is cancelled for a wrong stock.
        add(symbol.empty() && key.find('~') == std::string::npos ? PositionKeyStock(key) : symbol);
    } else {
        for (const std::string& other : allKeys)
            if (IsPositionOrderKey(other) && other.compare(0, key.size(), key) == 0)
                add(orderSymbol(other));
        if (out.empty() && key.find('~') == std::string::npos)
            add(PositionKeyStock(key));
    }
    return out;
}

}  // namespace

// Sends a cancel that names a symbol but no order number for each stock behind the selected rows.
// An order row therefore counts for its whole stock, not just for that order.
void CTraderViewPositions::OnCancelAllForStock()
{
    ISessionRecords* records = SessionRecords();
    ISessionOrders* sending = SessionOrders();
    if (!SelectionOrMessage("Please select a Position or an Order.") || !records || !sending)
        return;
    const std::vector<CMsgOrder> orders = records->GetOpenOrders();
    std::vector<std::string> allKeys;
    {
        CSingleLock hold(m_Lock);
        // RowStocks needs the keys of the whole page, because a selected group row may have member
        // rows that are not selected.
        for (int r = 1; r < m_Grid.GetRowCount(); ++r)
            allKeys.push_back(Text(r, kSymbol));
    }
    for (const std::string& key : SelectedKeys()) {
        for (const std::string& symbol : RowStocks(key, allKeys, orders)) {
            auto cancel = std::make_unique<CMsgCancel>();
            cancel->status = 0;
            cancel->SetSymbol(symbol);
            WriteLog(CancelLine("Cancel All Orders For Stock", *cancel));
            sending->SendMsg(MakeMessagePtr(cancel.release()));
        }
    }
}

void CTraderViewPositions::OnCancelAllOrders()
{
    ISessionOrders* sending = SessionOrders();
    if (!sending)
        return;
    // This cancel carries neither a symbol nor an order number. Selection and grid play no part in
    // it.
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    WriteLog(CancelLine("Cancel All Orders", *cancel));
    sending->SendMsg(MakeMessagePtr(cancel.release()));
}

// Cancels one kind of order, as numbered by the shared side-cancel handler, for the stocks of the
// selected rows or of the whole page. Keys and tree mode are read under one lock so that they
// agree, and the session is called after it is released.
void CTraderViewPositions::CancelSideForSymbols(int kind, bool selectedRows)
{
    ISessionRecords* records = SessionRecords();
    ISessionOrders* sending = SessionOrders();
    if (!records || !sending)
        return;
    std::vector<std::string> keys;
    std::vector<std::string> allKeys;
    bool tree;
    {
        CSingleLock hold(m_Lock);
        tree = m_bTreeMode;
        for (int r = 1; r < m_Grid.GetRowCount(); ++r)
            allKeys.push_back(Text(r, kSymbol));
    }
    if (selectedRows) {
        if (!HasSelection())
            return;
        keys = SelectedKeys();
    } else {
        for (const std::string& key : allKeys)
            if (!key.empty())
                keys.push_back(key);
    }
    const std::vector<CMsgOrder> orders = records->GetOpenOrders();
    std::vector<std::string> done;
    for (const std::string& key : keys) {
        // In the tree each order sits under a group or position row that already yields its
        // symbol, so order rows are passed over when the whole page is processed. Selected order
        // rows still count, because the user picked them.
        if (!selectedRows && tree && IsPositionOrderKey(key))
            continue;
        for (const std::string& symbol : RowStocks(key, allKeys, orders)) {
            sending->CancelBuySellOrders(kind, symbol);
        }
    }
}

void CTraderViewPositions::OnSelectAll()
{
    CSingleLock hold(m_Lock);
    const int rows = m_Grid.GetRowCount();
    if (rows < 2)
        return;
    // Rows with size 0 and price 0 are the ones hidden while closed positions are off. If there
    // are no others, nothing visible could be selected, so the selection is left as it was.
    bool allFlat = true;
    for (int r = 1; r < rows && allFlat; ++r)
        allFlat = Text(r, kSize) == "0" && Text(r, kPrice) == "0";
    if (m_bShowClosedPositions || !allFlat)
        m_Grid.SetSelectedRange(CCellRange(1, 0, rows - 1, m_Grid.GetColumnCount() - 1));
}

// ---- moving the selection ----

void CTraderViewPositions::MoveSelection(bool down)
{
    int row;
    bool scroll = false;
    {
        CSingleLock hold(m_Lock);
        const int rows = m_Grid.GetRowCount();
        const CCellRange range = m_Grid.GetSelectedCellRange();
        // Nothing selected: Down lands on the first row, Up stays there.
        const int start = range.IsValid() && m_Grid.GetSelectedCount() > 0 ? range.GetMinRow() : down ? 0 : 1;
        row = start;
        if (down && start < rows - 1)
            row = start + 1;
        else if (!down && start > 1)
            row = start - 1;
        scroll = row != start && !m_Grid.IsRowVisible(row);
    }
    if (scroll && m_Grid.GetSafeHwnd())
        m_Grid.SendMessage(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    if (ISessionWindows* windows = SessionWindows())
        windows->LinkSymbol(GetRowSymbol(row), reinterpret_cast<CBaseDlg*>(GetTraderView()), false);
    CSingleLock hold(m_Lock);
    m_Grid.ResetSelectedRange();
    // Tested again because the row was chosen before the lock was released, and rows may have been
    // removed since.
    if (row > 0 && row < m_Grid.GetRowCount())
        m_Grid.SetSelectedRange(CCellRange(row, 0, row, m_Grid.GetColumnCount() - 1));
    m_timer.RequestRedraw();
}

// Unlike MoveSelection, this keeps the selected columns, starts from the focus cell when nothing
// is selected, and does nothing at either end of the list.
void CTraderViewPositions::OnArrowKey(bool down)
{
    std::string key;
    {
        CSingleLock hold(m_Lock);
        const CCellRange range = m_Grid.GetSelectedCellRange();
        const bool selected = range.IsValid() && m_Grid.GetSelectedCount() > 0;
        const int current = selected ? range.GetMinRow() : m_Grid.GetFocusCell().row;
        if (current < 1)
            return;
        if ((!down && current == 1) || (down && current >= m_Grid.GetRowCount() - 1))
            return;
        const int next = current + (down ? 1 : -1);
        const int minCol = selected ? range.GetMinCol() : 0;
        const int maxCol = selected ? range.GetMaxCol() : m_Grid.GetColumnCount() - 1;
        m_Grid.ResetSelectedRange();
        m_Grid.SetSelectedRange(CCellRange(next, minCol, next, maxCol));
        const int symbol = std::max(0, m_col[kSymbol]);
        m_Grid.SetFocusCell(current, minCol > symbol ? symbol + 1 : symbol);
        key = Text(next, kSymbol);
    }
    ISessionWindows* windows = SessionWindows();
    // The symbol is passed on only when the window has a link id and the new row is a position;
    // order and group keys contain an underscore and are not symbols.
    if (windows && Settings().linkId != 0 && !key.empty() && key.find('_') == std::string::npos)
        windows->LinkSymbol(key, reinterpret_cast<CBaseDlg*>(GetTraderView()), false);
}

// ---- view options ----

void CTraderViewPositions::ApplyClosedRowVisibility()
{
    CSingleLock hold(m_Lock);
    if (m_bShowOpenOrders)
        m_closedKeys.clear();
    for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
        if (Text(r, kSize) != "0" || Text(r, kPrice) != "0")
            continue;
        const std::string side = Text(r, kSide);
        if (side != "Closed" && side != "Buy" && side != "Cover" && side != "Sell" && side != "Short")
            continue;
        m_Grid.SetRowHeight(r, m_bShowClosedPositions ? m_Grid.GetDefCellHeight() : 0);
        if (m_bShowOpenOrders)
            m_closedKeys.push_back(Text(r, kSymbol));
    }
}

// Flips the option, applies it to the rows, then mends the group rows. Once closed positions show,
// a group whose stock has a position row is no longer needed; once they are hidden in the tree,
// orders left without a visible parent need one.
void CTraderViewPositions::OnShowClosedPositions()
{
    {
        CSingleLock hold(m_Lock);
        m_bShowClosedPositions = !m_bShowClosedPositions;
    }
    ApplyClosedRowVisibility();
    std::vector<std::string> groupsToMake;
    {
        CSingleLock hold(m_Lock);
        if (m_bShowOpenOrders && m_bShowClosedPositions) {
            std::vector<std::string> stocks;
            for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
                const std::string key = Text(r, kSymbol);
                const std::string side = Text(r, kSide);
                // Stocks are gathered first and their group rows deleted in a second loop, because
                // a deletion shifts the rows below it and would upset this scan.
                if (key.find('_', 1) != std::string::npos && side.size() > 5 && side.compare(0, 6, "ORDERS") == 0)
                    stocks.push_back(PositionKeyStock(key));
            }
            for (const std::string& stock : stocks) {
                const int positionRow = Find(stock);
                if (positionRow < 1)
                    continue;
                const std::string side = Text(positionRow, kSide);
                if (side != "Short" && side != "Long" && side != "Closed")
                    continue;
                const int groupRow = Find(stock + "_");
                if (groupRow > 0 && Text(groupRow, kSide) == "ORDERS")
                    DeleteGridRow(groupRow, false);
            }
        } else if (m_bShowOpenOrders && m_bTreeMode) {
            // m_closedKeys was just refilled by ApplyClosedRowVisibility. For each stock now
            // hidden, a group row is wanted only if order rows exist under its group key and the
            // group row does not.
            for (const std::string& key : m_closedKeys) {
                const std::string group = PositionGroupKey(key);
                bool hasOrder = false, hasGroup = false;
                for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
                    const std::string other = Text(r, kSymbol);
                    if (StartsWithText(other, group)) {
                        if (other == group && Text(r, kSide) == "ORDERS")
                            hasGroup = true;
                        else
                            hasOrder = true;
                    }
                }
                if (hasOrder && !hasGroup)
                    groupsToMake.push_back(group);
            }
        }
        if (!m_timer.SortPending() && m_bShowClosedPositions && m_nSortColumn != -1)
            m_timer.RequestSort();
    }
    // The new group rows are added after the lock is released. Each is a bare record holding only
    // the group key and the marker "ORDERS", which the checks above look for in the side column.
    for (const std::string& group : groupsToMake) {
        CMsgPosition record;
        SetField(record.symbol, std::string_view(group));
        SetField(record.userText4, std::string_view("ORDERS"));
        UpdatePosition(&record, true, true, true);
    }
    m_timer.RequestRedraw();
}

void CTraderViewPositions::ApplyMocShares()
{
    ISessionRecords* records = SessionRecords();
    const std::vector<CMsgOrder> orders = records ? records->GetOpenOrders() : std::vector<CMsgOrder>();
    std::map<std::string, int32_t, std::less<>> moc;
    {
        CSingleLock hold(m_Lock);
        // The map is built from the open orders once and then kept; OnShowMoc clears the flag when
        // the option goes off, so the next switch-on builds it again.
        if (!m_bMocBuilt) {
            m_moc = PositionMocMap(orders);
            m_bMocBuilt = true;
        }
        // Works on a copy, so that ApplyMocToRow can run without the lock and the map can change
        // meanwhile.
        moc = m_moc;
    }
    if (moc.empty())
        return;
    for (const auto& [symbol, shares] : moc)
        if (shares != 0)
            ApplyMocToRow(symbol, shares);
    CSingleLock hold(m_Lock);
    if (m_nSortColumn != -1 && !m_timer.SortPending())
        m_timer.RequestSort();
    m_timer.RequestRedraw();
}

// Adds the shares to the size already shown in the row, so running it twice for a symbol adds them
// twice. A symbol without a row is passed to UpdatePosition as a blank record instead.
void CTraderViewPositions::ApplyMocToRow(const std::string& symbol, int32_t shares)
{
    if (FindRow(symbol) < 1) {
        CMsgPosition record;
        SetField(record.symbol, std::string_view(symbol));
        UpdatePosition(&record, false, false, true);
        return;
    }
    CSingleLock hold(m_Lock);
    // The row is looked up again under the lock, since the number found before may be out of date.
    const int row = Find(symbol);
    if (row < 1)
        return;
    bool sortChanged = false;
    const int64_t before = PositionCellInt(Text(row, kSize));
    const int64_t after = before + shares;
    // A row with size 0 may be hidden while closed positions are off, so it gets its height back
    // once the added shares make it nonzero.
    if (!m_bShowClosedPositions && before == 0 && after != 0)
        m_Grid.SetRowHeight(row, m_Grid.GetDefCellHeight());
    const PositionColor color = ValueColor(static_cast<double>(after));
    const bool group = IsGroupKey(symbol);
    const bool changed =
        Write(row, kSize, group ? std::string() : PositionIntText(static_cast<double>(after)), color, sortChanged);
    // True when the position leaves its long, short or flat state. Going from 100 to -200 or from
    // 0 to 300 recolours the row and rewrites its side; going from 100 to 50 changes only the size
    // cell.
    const bool classChanged = (before > 0 && after <= 0) || (before < 0 && after >= 0) || (before == 0 && after != 0);
    if (changed && classChanged) {
        const COLORREF back = Colors(color).second;
        for (Column id : {kSymbol, kPrice, kUsed, kTotalShares})
            if (m_col[id] >= 0)
                SetCellBackColor(row, m_col[id], back);
        Write(row, kSide, PositionSideName(after), color, sortChanged);
    }
    if (changed)
        m_timer.RequestRedraw();
}

void CTraderViewPositions::OnShowMoc()
{
    bool on;
    {
        CSingleLock hold(m_Lock);
        m_bShowMOC = !m_bShowMOC;
        on = m_bShowMOC != 0;
        if (!on)
            m_bMocBuilt = false;
    }
    if (on) {
        ApplyMocShares();
    } else {
        // The shares were added into the size cells and are not kept apart there, so switching off
        // clears the rows and loads them afresh.
        ClearRows();
        LoadAll(true, true, true);
        CSingleLock hold(m_Lock);
        if (m_nSortColumn != -1)
            m_timer.RequestSort();
    }
    m_timer.RequestRedraw();
}

void CTraderViewPositions::SetTreeMode(bool on)
{
    CSingleLock hold(m_Lock);
    m_bTreeMode = on;
}

// The tree needs the order rows, so it is left first. That rebuild ends with the open orders
// option on, and the flip below then turns it off.
void CTraderViewPositions::OnShowOpenOrders()
{
    if (m_bShowOpenOrders && m_bTreeMode)
        OnShowTree();
    bool on;
    {
        CSingleLock hold(m_Lock);
        m_bShowOpenOrders = !m_bShowOpenOrders;
        on = m_bShowOpenOrders != 0;
    }
    if (!on) {
        if (RemoveOrderRows()) {
            m_timer.RequestRedraw();
            // The scroll is the grid window's; it runs here, on the interface thread.
            m_Grid.SetScrollPos(SB_VERT, 0);
            if (m_Grid.GetSafeHwnd())
                m_Grid.Invalidate();
            if (CTraderView* view = GetTraderView())
                view->RelayoutPages();
        }
    } else {
        LoadOpenOrders();
        CSingleLock hold(m_Lock);
        if (m_nSortColumn != -1)
            m_timer.RequestSort();
    }
    m_timer.RequestRedraw();
}

// Switches between the flat list and the tree by rebuilding the rows. The tree forces closed
// positions on and drag and drop off, remembers which of the two it changed, and undoes just those
// when it is left.
void CTraderViewPositions::OnShowTree()
{
    const bool on = !m_bTreeMode;
    SetTreeMode(on);
    if (on && !m_bShowClosedPositions) {
        m_bTreeForcedClosed = true;
        {
            CSingleLock hold(m_Lock);
            m_bShowClosedPositions = 1;
        }
        ApplyClosedRowVisibility();
    }
    if (on && m_bDragDrop) {
        m_bTreeForcedDrag = true;
        CTraderViewBase::OnCommand(kDragDrop, 0);
    }
    if (RowCount() > 1) {
        SetupTree();
        {
            // The tree's first row is filled by the first record again.
            CSingleLock hold(m_Lock);
            m_Grid.SetRowCount(1);
        }
        // The order from here on matters: positions are loaded first, order rows are removed while
        // the option reads off, and the orders are then loaded with it on. The option therefore
        // ends up on after either switch whenever the page had rows.
        LoadAll(true, true, false);
        {
            CSingleLock hold(m_Lock);
            m_bShowOpenOrders = 0;
        }
        RemoveOrderRows();
        {
            CSingleLock hold(m_Lock);
            m_bShowOpenOrders = 1;
        }
        LoadOpenOrders();
    }
    if (!on) {
        if (m_bTreeForcedClosed) {
            // This toggles the option, so it runs only if the tree had turned it on. It comes
            // after the tree flag was cleared, which keeps it from making group rows for a tree
            // that is gone.
            OnShowClosedPositions();
            m_bTreeForcedClosed = false;
        }
        if (m_bTreeForcedDrag) {
            m_bTreeForcedDrag = false;
            CTraderViewBase::OnCommand(kDragDrop, 0);
        }
    }
    CSingleLock hold(m_Lock);
    if (m_nSortColumn != -1 && !m_timer.SortPending())
        m_timer.RequestSort();
    m_timer.RequestRedraw();
}

void CTraderViewPositions::OnShow4Decimals()
{
    // The base class handles the option first, and the cells are rewritten afterwards because
    // ReformatAveragePrices reads m_bShow4Decimals for the new format.
    CTraderViewBase::OnShow4Decimals();
    CSingleLock hold(m_Lock);
    std::vector<int> columns;
    // A column index below 0 means the column is not present, so it is left out of the list.
    for (Column id : {kPrice, kPriceDelta})
        if (m_col[id] >= 0)
            columns.push_back(m_col[id]);
    ReformatPriceColumns(columns);
    ReformatAveragePrices();
}

// Rewrites the averages from the stored values, not from the cell text, so decimals dropped in the
// shorter format come back. It locks m_Lock while OnShow4Decimals already holds it, so the lock
// must allow the same thread to enter twice.
void CTraderViewPositions::ReformatAveragePrices()
{
    CSingleLock hold(m_Lock);
    const bool four = m_bShow4Decimals != 0;
    bool unused = false;
    for (int r = 1; r < m_Grid.GetRowCount(); ++r) {
        const std::string key = Text(r, kSymbol);
        if (key.empty() || key.find('_') != std::string::npos)
            continue;
        const std::string totalBuy = Text(r, kTotalBuy);
        // A row with no bought shares has no average to format, and its cell is left as it is. The
        // sell side below follows the same rule.
        if (!totalBuy.empty() && totalBuy != "0") {
            const AVERAGES* averages = FindAverages(key);
            const float average = averages ? averages->buy : 0.0f;
            // A missing averages record counts as 0, and 0 is written as plain "0" without
            // decimals.
            const std::string text = average != 0 ? PositionAverageText(average, four) : "0";
            Write(r, kAverageBuy, text, TotalsColor(text, true), unused);
        }
        const std::string totalSell = Text(r, kTotalSell);
        if (!totalSell.empty() && totalSell != "0") {
            const AVERAGES* averages = FindAverages(key);
            const float average = averages ? averages->sell : 0.0f;
            const std::string text = average != 0 ? PositionAverageText(average, four) : "0";
            Write(r, kAverageSell, text, TotalsColor(text, false), unused);
        }
    }
}
