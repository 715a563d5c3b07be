// COrderEntryBasket: the entry panel and its buttons, sending, the price adjustment controls and the
// keys (interface thread).

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "controls/DrawHelpers.h"
#include "foundation/TypedNumber.h"
#include "hotkeys/CommandType.h"
#include "marketdata/CStockCache.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"
#include "protocol/OrderRecords.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/baskets/model/BasketAdjustment.h"
#include "windows/common/model/StockListFile.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketRowRules.h"
#include "windows/baskets/model/BasketSubmit.h"
#include "windows/orderentry/model/OrderEntryRules.h"

using namespace basket;

// ---------------------------------------------------------------------------------------------
// lists

int COrderEntryBasket::ComboData(UINT id) const
{
    // A missing control gives 0, the same answer a caller reads as "nothing chosen":
    // LoadRowIntoEntry, for one, falls back to the row's own destination code when this returns 0
    // for box 1458.
    CComboBox* combo = Combo(id);
    if (!combo)
        return 0;
    CComboBoxAdapter adapter(*combo);
    return GetComboSelData(adapter);
}

int COrderEntryBasket::GetSelectedOrderType() const { return ComboData(1333); }

// Empty text, or text the list does not hold, clears the selection rather than leaving the old one
// standing. Empty text skips the search, since a search by prefix has nothing to match on. A row
// whose stored name is not in the current list therefore shows a blank box, not another row's
// choice.
void COrderEntryBasket::SelectByText(UINT id, const std::string& text)
{
    CComboBox* combo = Combo(id);
    if (!combo)
        return;
    const int index = text.empty() ? CB_ERR : combo->FindString(-1, text);
    combo->SetCurSel(index == CB_ERR ? -1 : index);
}

void COrderEntryBasket::FillDestinations(const std::string& symbol, int select)
{
    if (CComboBox* combo = Combo(1458)) {
        CComboBoxAdapter adapter(*combo);
        FillDestinationCombo(adapter, IsNasdaqSymbol(symbol.c_str()), select, false);
    }
}

// The list holds what the destination allows, so the destination must be known before this is
// called. A caller that wants a row's own type selects it by text afterwards, because select
// carries just a default code.
void COrderEntryBasket::FillTypes(int destination, int select)
{
    if (CComboBox* combo = Combo(1333)) {
        CComboBoxAdapter adapter(*combo);
        FillOrderTypeCombo(GetAllowedOrderTypes(destination, false, false), adapter, select);
    }
}

void COrderEntryBasket::FillDurations(int destination, int select)
{
    if (CComboBox* combo = Combo(1459)) {
        CComboBoxAdapter adapter(*combo);
        FillTimeInForceCombo(GetAllowedTimeInForces(destination), adapter, select);
    }
}

// ---------------------------------------------------------------------------------------------
// loading a row, buttons

void COrderEntryBasket::LoadRowIntoEntry(int row)
{
    // The starting texts stand for "no row": a negative row leaves the names empty and the four
    // numbers at "0". A row that is not negative but lies outside the used rows, such as the
    // header row 0, empties the numbers as well.
    std::string symbol, side, destination, type, duration, size = "0", reserve = "0", limit = "0", stop = "0";
    int tick = 0;
    bool haveRow = false;
    if (row >= 0) {
        // The cells are copied in one go under the window lock, so the panel shows one state of
        // the row. The controls are written after the lock is released.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (row >= 1 && row < m_nUsedRows.load()) {
            haveRow = true;
            symbol = CellTextLocked(row, kColSymbol);
            side = CellTextLocked(row, kColSide);
            destination = CellTextLocked(row, kColDestination);
            type = CellTextLocked(row, kColType);
            duration = CellTextLocked(row, kColDuration);
            size = CellTextLocked(row, kColSize);
            reserve = CellTextLocked(row, kColReserve);
            limit = CellTextLocked(row, kColLimitPrice);
            stop = CellTextLocked(row, kColStopPrice);
            if (const COrderBasketListItem* item = RecordLocked(symbol))
                tick = item->tick;
        } else {
            size = reserve = limit = stop = "";
        }
    }
    // Cells may carry thousands separators while the entry boxes take plain digits: "1,200" in the
    // Size cell becomes "1200" in the box.
    auto plain = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != ',')
                out += c;
        return out;
    };
    SetText(1000, symbol);
    SelectByText(1130, side);
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    if (destination == "SDOT")
        FillDestinations(symbol, DEST_SDOT);
    SelectByText(1458, destination);
    // The lists are filled in the order they depend on each other: the destination code decides
    // which types and durations are offered. Each fill selects a default, and the SelectByText
    // after it replaces that with the row's own value, or with no selection when the row's text is
    // not listed.
    const int destinationCode = DestinationFromName(destination);
    FillTypes(destinationCode, SessionOrders() ? SessionOrders()->GetDefaultOrderType(nasdaq, destinationCode)
              : ORDER_TYPE_LIMIT);
    SelectByText(1333, type);
    FillDurations(destinationCode, SessionOrders() ? SessionOrders()->GetDefaultDuration() : TIF_DAY);
    SelectByText(1459, duration);
    SetText(1056, plain(size));
    SetText(1411, plain(reserve));
    // This must come after the side and the type are set, since both decide whether a reserve is
    // allowed. When it is not, the call blanks box 1411, and the next lines put "0" there if a
    // symbol is loaded; false keeps the default reserve out of the box and the rows.
    UpdateReserveBox(false);
    if (!symbol.empty() && Text(1411).empty())
        SetText(1411, "0");
    // A price that reads as zero keeps its cell text as it stands; other values are written again
    // in the panel's price format. Both boxes are left alone while m_bSyncEntryPanel is off.
    auto price = [this](const std::string& text) {
        const double value = ReadPrice(text);
        return value != 0 ? PriceTextOf(static_cast<float>(value)) : text;
    };
    if (m_bSyncEntryPanel) {
        SetText(1055, price(limit));
        SetText(1059, price(stop));
    }
    EnablePriceBoxesForType(GetSelectedOrderType());
    m_strSymbol = symbol;
    {
        // The symbol is kept twice: m_strSymbol is used by this code without a lock, while
        // m_strCurrentSymbol is written under the window lock. Both have to change together here.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_strCurrentSymbol = symbol;
    }
    UpdateTitle();
    m_boxTick.SetArrow(haveRow ? tick : 0);
    // The list is filled again with the selected code as the default, or the row's code if the box
    // holds none. Filling can move the selection, so the row's destination is selected by name
    // once more.
    FillDestinations(symbol, ComboData(1458) != 0 ? ComboData(1458) : destinationCode);
    SelectByText(1458, destination);
    // The adjustment memory starts again for the loaded row.
    m_adjustBox.Reset();
    SetText(1591, "0");
}

// Gathers the Side texts of the used rows or of the selected ones and lets CommonSide reduce them
// to one code, which picks the caption and colour of the two submit buttons. It gives 0 with no
// symbols and, for the selection, when the Symbol column is not shown.
int COrderEntryBasket::GetCommonSide(bool allRows)
{
    if (!HasSymbols())
        return 0;
    std::vector<std::string> sides;
    std::vector<int> rows;
    if (allRows) {
        for (int row = 1; row < m_nUsedRows.load(); ++row)
            rows.push_back(row);
    } else {
        if (GetColumnPosition(kColSymbol) < 0)
            return 0;
        rows = SelectedRows();
    }
    {
        // The row numbers were collected before the lock was taken; the texts are then read
        // together under one lock, so the sides compared belong to the same moment.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (int row : rows)
            sides.push_back(CellTextLocked(row, kColSide));
    }
    return CommonSide(sides);
}

bool COrderEntryBasket::SelectionCanSubmit()
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (range.GetMaxRow() < range.GetMinRow() || m_Grid.GetSelectedCount() == 0)
        return false;
    // One selected row must be a used row with a symbol, which rules out the header and the blank
    // entry row. A range over several rows passes without a look at its cells; there each row is
    // judged when SendRowOrder reaches it.
    if (range.GetMinRow() == range.GetMaxRow()) {
        const int row = range.GetMinRow();
        if (row < 1 || row >= m_nUsedRows.load())
            return false;
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        return !CellTextLocked(row, kColSymbol).empty();
    }
    return true;
}

void COrderEntryBasket::UpdateSubmitButton()
{
    // The button follows the selection, so this has to run after a change of selection, side or
    // rows. A face marked buttonFace takes the system's button colour in place of its own.
    const basket::SUBMIT_FACE face = SubmitFaceForSide(GetCommonSide(false));
    m_btnSubmit.SetWindowText(face.submit);
    m_btnSubmit.SetColors(face.buttonFace ? GetSysColor(COLOR_BTNFACE) : face.color, RGB(0, 0, 0));
    m_btnSubmit.EnableWindow(SelectionCanSubmit() ? TRUE : FALSE);
    m_btnSubmit.Invalidate();
}

void COrderEntryBasket::UpdateSubmitAllButton()
{
    const basket::SUBMIT_FACE face = SubmitFaceForSide(GetCommonSide(true));
    m_btnSubmitAll.SetWindowText(face.submitAll);
    m_btnSubmitAll.SetColors(face.buttonFace ? GetSysColor(COLOR_BTNFACE) : face.color, RGB(0, 0, 0));
    m_btnSubmitAll.EnableWindow(HasSymbols() ? TRUE : FALSE);
    m_btnSubmitAll.Invalidate();
}

void COrderEntryBasket::UpdateButtonStates()
{
    m_btnSelectAll.EnableWindow(HasSymbols() ? TRUE : FALSE);
    m_btnGetPosSize.EnableWindow(HasSymbols() && SelectionCanSubmit() ? TRUE : FALSE);
}

// Each edit goes on and off with its two scroll bars: 1104 and 1109 step box 1055, 1497 and 1498
// step box 1059. The same two states are kept in members under the window lock. PanelNumberRefused
// skips a disabled box, so what is left in it cannot hold up a submit.
void COrderEntryBasket::EnablePriceBoxes(bool limit, bool stop)
{
    for (UINT id : {1055u, 1104u, 1109u})
        EnableControl(id, limit);
    for (UINT id : {1059u, 1497u, 1498u})
        EnableControl(id, stop);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_bLimitEnabled = limit;
    m_bStopEnabled = stop;
}

void COrderEntryBasket::EnablePriceBoxesForType(int type) { EnablePriceBoxes(CodeTakesLimit(type), CodeTakesStop(type)); }

// Sets box 1411 from the panel's side and type. With wantDefault an allowed reserve gets the
// default text in the box and in the rows, and a forbidden one shows "0"; without it an allowed
// box keeps its text and a forbidden one is blanked. The forbidden case writes nothing to the
// rows, so a caller that needs them changed applies the box itself, as OnSideChanged does.
void COrderEntryBasket::UpdateReserveBox(bool wantDefault)
{
    const bool allowed = PanelAllowsReserve(Text(1130), GetSelectedOrderType());
    if (!allowed) {
        SetText(1411, wantDefault ? "0" : "");
        for (UINT id : {1411u, 1106u, 1108u})
            EnableControl(id, false);
        return;
    }
    for (UINT id : {1411u, 1106u, 1108u})
        EnableControl(id, true);
    if (wantDefault) {
        const std::string reserve = DefaultReserveText();
        SetText(1411, reserve);
        ApplyEntryValue(kColReserve, reserve);
    }
}

// The gate before both submit buttons: true means a box was refused and nothing may be sent.
// Waiting keystrokes are taken first, so the rows match what the boxes show. The check stops at
// the first refused box, which gets the message and the focus, and the adjustment box comes last.
bool COrderEntryBasket::PanelNumberRefused()
{
    TakeTypedEntries();
    for (UINT id : {1056u, 1411u, 1055u, 1059u}) {
        CWnd* edit = GetDlgItem(static_cast<int>(id));
        if (!edit || !edit->IsWindowEnabled())
            continue;
        const FIELD_READING reading = EntryReading(id);
        if (!reading.Refused())
            continue;
        RefuseEntryBox(id, reading);
        return true;
    }
    return AdjustmentBoxRefused();
}

bool COrderEntryBasket::AdjustmentBoxRefused()
{
    // The rows carry the last adjustment the box took, but the box shows another: nothing goes at
    // prices the trader cannot see, and the refusal says why, as the other boxes' refusals do.
    CWnd* box = GetDlgItem(1591);
    if (!box || !box->IsWindowEnabled())
        return false;
    const FIELD_READING reading = EntryReading(1591);
    if (!reading.Refused())
        return false;
    if (SessionLog())
        SessionLog()->WriteLog("Basket Order Entry: " + reading.refusal);
    MessageBox(reading.refusal, "Basket Order Entry", MB_ICONERROR);
    // A key dropped from the box: it has shown what it reads, which the rows carry from now on.
    if (reading.why == TYPED_REFUSAL::KeyDropped && EntryReading(1591).Taken())
        ApplyAdjustmentBox(false, true);
    box->SetFocus();
    return true;
}

namespace {

// Ties an entry box to the column it fills. The -1 for other ids is relied on: the methods that
// queue, keep or restore typed entries return early on it, so a box such as 1591, which has no
// column of its own, passes through them without effect on the rows.
int ColumnOfBox(UINT id)
{
    switch (id) {
    case 1056: return kColSize;
    case 1411: return kColReserve;
    case 1055: return kColLimitPrice;
    case 1059: return kColStopPrice;
    default: return -1;
    }
}

}  // namespace

FIELD_READING COrderEntryBasket::EntryReading(UINT id) const { return CEdit::ReadNumberIn(*this, static_cast<int>(id)); }

// Reads a box for the step and adjustment controls. An empty box counts as 0, so stepping starts
// from zero. On a refusal the trader is told, value keeps what the caller put there, and false
// means the caller must not write the box.
bool COrderEntryBasket::EntryNumber(UINT id, double& value)
{
    TakeTypedEntries();
    const FIELD_READING reading = EntryReading(id);
    if (reading.Refused()) {
        RefuseEntryBox(id, reading);
        return false;
    }
    value = reading.Taken() ? reading.value : 0;
    return true;
}

void COrderEntryBasket::RefuseEntryBox(UINT id, const FIELD_READING& reading)
{
    // The rows go back before the message opens, so the grid behind it already shows the values
    // from before the typing.
    RestoreRowsBeforeTyping(id);
    if (SessionLog())
        SessionLog()->WriteLog("Basket Order Entry: " + reading.refusal);
    MessageBox(reading.refusal, "Basket Order Entry", MB_ICONERROR);
    // A box a typed key was dropped from has shown what it reads, which its next take gives the rows.
    if (reading.why == TYPED_REFUSAL::KeyDropped && EntryReading(id).Taken() &&
        std::find(m_typedEntries.begin(), m_typedEntries.end(), id) == m_typedEntries.end())
        m_typedEntries.push_back(id);
    if (CWnd* edit = GetDlgItem(static_cast<int>(id)))
        edit->SetFocus();
}

void COrderEntryBasket::ApplyEntryReading(UINT id, const FIELD_READING& reading)
{
    const int column = ColumnOfBox(id);
    if (column < 0 || reading.Refused())
        return;
    // Empty means different things by column: a price box gives the rows a formatted zero, the
    // count boxes give empty text, which ApplyEntryValue turns into "0" for the reserve. A count
    // loses any fraction, so a reading of 250.0 is written as "250".
    const bool empty = reading.Empty();
    if (column == kColLimitPrice || column == kColStopPrice)
        ApplyEntryValue(column, PriceText(empty ? 0 : reading.value, m_knobs.precision));
    else
        ApplyEntryValue(column, empty ? std::string() : std::to_string(static_cast<long long>(reading.value)));
}

void COrderEntryBasket::ApplyEntryBox(UINT id)
{
    // Waiting keystrokes go first so that they are recorded as typing. The write after them is not
    // recorded, so a later refusal does not take it back as if it had been typed, as long as its
    // text differs from the typed one.
    TakeTypedEntries();
    ApplyEntryReading(id, EntryReading(id));
}

void COrderEntryBasket::OnEntryBoxChange(UINT id)
{
    // Changes made while m_bWritingBox is set do not come from the keyboard and must not be
    // queued. Otherwise loading a row into the panel would write its values to the selected rows.
    if (ColumnOfBox(id) < 0 || m_bWritingBox)
        return;
    // Taken once the key is done: only then does the box carry the mark the key left it with.
    if (std::find(m_typedEntries.begin(), m_typedEntries.end(), id) == m_typedEntries.end())
        m_typedEntries.push_back(id);
    // One message is posted per change although the id is queued once. Whichever comes first, a
    // message or a TakeTypedEntries call, does the work; a later one finds the id gone from the
    // queue and returns.
    PostMessage(WM_ENTRY_TYPED, id, 0);
}

// Carries one typed box to the rows so that it can be undone. Say a cell holds "100" and the
// trader types "2", then "25": the kept cell has before "100" and written "2", then "25". If the
// next key makes the text refused, the cell still equals "25", so it returns to "100".
void COrderEntryBasket::TakeTypedEntry(UINT id)
{
    const auto it = std::find(m_typedEntries.begin(), m_typedEntries.end(), id);
    if (it == m_typedEntries.end())
        return;
    // The id leaves the queue before anything else happens. That lets the loop in TakeTypedEntries
    // end even when the reading is refused, and the next key can queue the box again.
    m_typedEntries.erase(it);
    const FIELD_READING reading = EntryReading(id);
    KeepRowsBeforeTyping(id);
    if (reading.Refused()) {
        RestoreRowsBeforeTyping(id);
        return;
    }
    // The cells are read on both sides of the write. Their difference shows which rows really took
    // the value, since ApplyEntryValue passes over rows the value does not fit.
    const std::vector<std::string> before = TypedCellsNow(id);
    ApplyEntryReading(id, reading);
    NoteRowsTyped(id, before);
}

void COrderEntryBasket::TakeTypedEntries()
{
    // The id is passed by value, which matters: TakeTypedEntry erases that element of the vector,
    // and a reference to it would no longer be valid.
    while (!m_typedEntries.empty())
        TakeTypedEntry(m_typedEntries.front());
}

void COrderEntryBasket::KeepRowsBeforeTyping(UINT id)
{
    const int column = ColumnOfBox(id);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // The first keystroke fixes the baseline and later ones leave it alone, until
    // ForgetRowsBeforeTyping drops it. Without this test each key would replace the original
    // values with half-typed ones.
    if (column < 0 || m_rowsBeforeTyping.count(id) != 0)
        return;
    auto& kept = m_rowsBeforeTyping[id];
    for (int row = 1; row < m_nUsedRows.load(); ++row) {
        const std::string symbol = CellTextLocked(row, kColSymbol);
        if (!symbol.empty()) {
            const std::string text = CellTextLocked(row, column);
            // Cells are kept by symbol, since row numbers can shift while the entry is open.
            // written starts equal to before, which stands for "typing has not touched this cell".
            // All rows with a symbol are kept, as the selection may change between keys.
            kept.push_back({symbol, text, text});
        }
    }
}

std::vector<std::string> COrderEntryBasket::TypedCellsNow(UINT id)
{
    const int column = ColumnOfBox(id);
    std::vector<std::string> now;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    auto it = m_rowsBeforeTyping.find(id);
    if (column < 0 || it == m_rowsBeforeTyping.end())
        return now;
    for (const TYPED_CELL& cell : it->second) {
        const int row = FindRowLocked(cell.symbol);
        // A symbol whose row is gone gives empty text instead of being left out, so the result
        // stays in step, index by index, with the kept cells that NoteRowsTyped compares.
        now.push_back(row >= 1 ? CellTextLocked(row, column) : std::string());
    }
    return now;
}

void COrderEntryBasket::NoteRowsTyped(UINT id, const std::vector<std::string>& before)
{
    const std::vector<std::string> now = TypedCellsNow(id);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    auto it = m_rowsBeforeTyping.find(id);
    // The three lists are matched by index. If the kept cells are gone or their number changed
    // between the two readings, the pairs no longer mean the same rows and nothing is noted.
    if (it == m_rowsBeforeTyping.end() || now.size() != it->second.size() || before.size() != now.size())
        return;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i])
            it->second[i].written = now[i];
}

void COrderEntryBasket::RestoreRowsBeforeTyping(UINT id)
{
    const int column = ColumnOfBox(id);
    std::vector<TYPED_CELL> back;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        auto it = m_rowsBeforeTyping.find(id);
        if (column < 0 || it == m_rowsBeforeTyping.end())
            return;
        // A cell that something else has changed since the typing no longer equals written and
        // keeps its newer value. written is reset for every kept cell, restored or not, so a
        // second call brings nothing back until more is typed. The baseline itself stays for the
        // next keys.
        for (TYPED_CELL& cell : it->second) {
            const int row = FindRowLocked(cell.symbol);
            // Only what the typing wrote goes back.
            if (row >= 1 && cell.written != cell.before && CellTextLocked(row, column) == cell.written)
                back.push_back(cell);
            cell.written = cell.before;
        }
    }
    // The cells to put back were collected under the lock and are written after it is released.
    // The totals are renewed just for size and limit price, the same two columns that
    // ApplyEntryValue renews them for.
    for (const TYPED_CELL& cell : back)
        SetRowCell(column, cell.symbol, cell.before);
    if (!back.empty() && (column == kColSize || column == kColLimitPrice))
        UpdateTotals(true);
}

void COrderEntryBasket::ForgetRowsBeforeTyping(UINT id)
{
    // Called once Enter accepts the entry: the typed values become the rows' own, and the next key
    // in the box records a new baseline from them.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_rowsBeforeTyping.erase(id);
}

void COrderEntryBasket::ApplyEntryValue(int columnId, const std::string& text)
{
    // A panel value goes to the selected rows, or to the loaded symbol's row when nothing is
    // selected. If that symbol has no row either, the value stays in the panel alone.
    std::vector<int> rows = SelectedRows();
    const bool multi = rows.size() > 1;
    if (rows.empty()) {
        const int row = FindRow(m_strSymbol);
        if (row < 1)
            return;
        rows.push_back(row);
    }
    const int destination = DestinationFromName(Text(1458));
    const int orderType = GetSelectedOrderType();
    const int duration = TimeInForceFromName(Text(1459));
    const int precision = m_knobs.precision;
    for (int row : rows) {
        std::string symbol, rowDestination, side, type;
        {
            // The lock is held while this row's cells are copied, not while they are written. The
            // row number is tested again here because it was collected earlier and the used rows
            // may have become fewer.
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            if (row >= m_nUsedRows.load())
                continue;
            symbol = CellTextLocked(row, kColSymbol);
            rowDestination = CellTextLocked(row, kColDestination);
            side = CellTextLocked(row, kColSide);
            type = CellTextLocked(row, kColType);
        }
        if (symbol.empty())
            continue;
        // With several rows selected, one value may not suit them all, so a row the value does not
        // fit is passed over and keeps its cell. A single row takes the value without this test.
        if (multi && !EntryValueFitsRow(columnId, symbol, rowDestination, destination, orderType, duration))
            continue;
        switch (columnId) {
        case kColSide:
            SetSideCell(symbol, text);
            break;
        case kColLimitPrice:
        case kColStopPrice: {
            // The row's own type decides, not the type box: among the selected rows a limit price
            // reaches those with a limit type, and the rest keep their price cells.
            const bool fits = columnId == kColLimitPrice ? IsLimitType(type) : IsStopType(type);
            if (fits)
                SetRowCell(columnId, symbol, PriceText(ReadPrice(text), precision));
            break;
        }
        case kColReserve:
            // Clearing a reserve is open to every row, while setting one needs a row whose side,
            // destination and type allow it. A row that does not allow it keeps its old cell.
            if (text.empty() || ReadCount(text) == 0)
                SetRowCell(kColReserve, symbol, "0");
            else if (RowAllowsReserve(side, rowDestination, type))
                SetRowCell(kColReserve, symbol, text);
            break;
        default:
            SetRowCell(columnId, symbol, text);
            break;
        }
    }
    if (columnId == kColSize || columnId == kColLimitPrice)
        UpdateTotals(true);
}

void COrderEntryBasket::ApplyOrderType(bool refreshDurations)
{
    const int type = GetSelectedOrderType();
    EnablePriceBoxesForType(type);
    // The type goes into the rows before the reserve is renewed: UpdateReserveBox(true) writes the
    // default reserve to them, and the test there reads each row's Type cell, which must already
    // be the new one.
    ApplyEntryValue(kColType, Text(1333));
    UpdateReserveBox(true);
    if (refreshDurations) {
        // For this type the list is rebuilt with DAY as its one entry, already selected, so the
        // write below puts DAY in the rows. The other types get the list that the destination
        // allows.
        if (type == ORDER_TYPE_DIRECT_PLUS) {
            if (CComboBox* durations = Combo(1459)) {
                durations->ResetContent();
                const int index = durations->AddString("DAY");
                durations->SetItemData(index, TIF_DAY);
                durations->SetCurSel(index);
            }
        } else {
            FillDurations(ComboData(1458), SessionOrders() ? SessionOrders()->GetDefaultDuration() : TIF_DAY);
        }
        ApplyEntryValue(kColDuration, Text(1459));
    }
}

// ---------------------------------------------------------------------------------------------
// panel handlers

void COrderEntryBasket::OnSideChanged()
{
    const std::string side = Text(1130);
    // The side is stored first because the reserve test reads each row's Side cell. If the new
    // side forbids a reserve, UpdateReserveBox(false) blanks box 1411, and applying that empty box
    // sets the rows' reserve to "0".
    ApplyEntryValue(kColSide, side);
    UpdateReserveBox(false);
    ApplyEntryBox(1411);
    std::vector<int> rows = SelectedRows();
    if (rows.size() > 1) {
        for (int row : rows) {
            const std::string symbol = RowSymbol(row);
            if (symbol.empty())
                continue;
            // Without real time prices a new price is fetched for the side: the buying flag comes
            // from each row's own cell when several are selected, and from the side box for the
            // single loaded symbol. With them on, a zero step is applied instead of a fetch.
            if (!m_options.realTime)
                FetchInsidePrice(GetRowCellText(kColSide, symbol) == "BUY", symbol);
            else
                ApplyAdjustmentToSymbol(0, symbol, false);
        }
    } else if (!m_strSymbol.empty()) {
        if (!m_options.realTime)
            FetchInsidePrice(side == "BUY", m_strSymbol);
        else
            ApplyAdjustmentToSymbol(0, m_strSymbol, false);
    }
    OnBasketSync();
    UpdateSubmitButtons();
}

void COrderEntryBasket::UpdateSubmitButtons()
{
    UpdateSubmitButton();
    UpdateSubmitAllButton();
    UpdateButtonStates();
}

void COrderEntryBasket::OnDestinationChanged()
{
    const int destination = ComboData(1458);
    ApplyEntryValue(kColDestination, Text(1458));
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const bool keepType = s && s->basket.keepOrderType;
    const bool keepDuration = s && s->basket.keepOrderDuration;
    if (!keepType) {
        const bool nasdaq = IsNasdaqSymbol(m_strSymbol.c_str());
        int type = DefaultOrderTypeForDestination(destination);
        // When the chosen destination is also the session's default feed for this kind of symbol,
        // the session's default order type is preferred to the destination's general one.
        if (SessionOrders() && SessionOrders()->GetDefaultFeed(nasdaq) == destination)
            type = SessionOrders()->GetDefaultOrderType(nasdaq, destination);
        FillTypes(destination, type);
    }
    if (!keepDuration)
        FillDurations(destination, SessionOrders() ? SessionOrders()->GetDefaultDuration() : TIF_DAY);
    // The type step is skipped when the profile keeps order types, so the rows' types stay. The
    // reserve is still settled by the last call, since a new destination can change which rows may
    // carry one.
    if (!keepType)
        ApplyOrderType(!keepDuration);
    UpdateReserveBox(true);
}

void COrderEntryBasket::OnTypeChanged()
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    ApplyOrderType(!(s && s->basket.keepOrderType));
}

void COrderEntryBasket::OnDurationChanged() { ApplyEntryValue(kColDuration, Text(1459)); }

void COrderEntryBasket::OnOK()
{
    const std::string typed = Text(1000);
    // Enter on an empty symbol box puts the loaded symbol back and does nothing else, whichever
    // control has the focus.
    if (typed.empty()) {
        SetText(1000, m_strSymbol);
        return;
    }
    std::string symbol = typed;
    for (char& c : symbol)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    TakeTypedEntries();
    const UINT focus = FocusId();
    if (focus == 1056 || focus == 1411 || focus == 1055 || focus == 1059) {
        // Enter takes the entry the box holds, or refuses it on screen with the rows as they were.
        const FIELD_READING reading = EntryReading(focus);
        if (reading.Refused()) {
            RefuseEntryBox(focus, reading);
            return;
        }
        ForgetRowsBeforeTyping(focus);
    }
    if (focus == 1591 && AdjustmentBoxRefused())
        return;
    // In the size and reserve boxes Enter ends here. An empty or zero size is replaced by the
    // default size without its commas; a reserve gets its default when empty, but a typed 0 stays.
    // From the price boxes and elsewhere Enter goes on to the symbol: a listed one is loaded again
    // from its cells, a new one is added.
    switch (focus) {
    case 1056:
        if (const FIELD_READING entry = EntryReading(1056); entry.Empty() || entry.value == 0) {
            std::string size = DefaultSizeText();
            size.erase(std::remove(size.begin(), size.end(), ','), size.end());
            SetText(1056, size);
            ApplyEntryBox(1056);
        }
        return;
    case 1411:
        if (EntryReading(1411).Empty()) {
            SetText(1411, DefaultReserveText());
            ApplyEntryBox(1411);
        }
        return;
    default:
        break;
    }
    if (FindRow(symbol) >= 1) {
        LoadRowIntoEntry(FindRow(symbol));
        return;
    }
    // A row the symbol list cannot hold would be lost at its next load: refused here, where it is typed.
    if (const std::string fault = stocklist::StockListEntryFault(symbol, false); !fault.empty()) {
        MessageBox(fault, "Basket Order Entry", MB_OK | MB_ICONSTOP);
        return;
    }
    AddFromSymbolBox(symbol);
}

void COrderEntryBasket::AddFromSymbolBox(const std::string& symbol)
{
    // The row must exist before its defaults can be filled in, and the defaults must stand before
    // the adjustment is applied to them. The side is then set by code, so OnSideChanged is called
    // here to bring the reserve, price and buttons into line.
    AddSymbol(symbol, 0, 1);
    ApplyOrderDefaults(symbol, "BUY", 0);
    ApplyAdjustmentToSymbol(0, symbol, false);
    m_strLastAdded = symbol;
    m_bBasketSaved = 0;
    UpdateTitle();
    if (CWnd* box = GetDlgItem(1000))
        box->SetFocus();
    m_bClearSymbolOnType = true;
    SelectByText(1130, "BUY");
    OnSideChanged();
    UpdateButtonStates();
}

void COrderEntryBasket::OnSelectAll()
{
    // The old selection is dropped first, so with an empty basket the button leaves nothing
    // selected. Row 0, the header, stays out of the range.
    m_Grid.ResetSelectedRange();
    if (HasSymbols())
        m_Grid.SetSelectedRange(1, 0, m_nUsedRows.load() - 1, kColumnCount - 1, true);
    UpdateSubmitButtons();
}

void COrderEntryBasket::OnGetPosSize()
{
    std::vector<std::string> symbols;
    for (int row : SelectedRows()) {
        const std::string symbol = RowSymbol(row);
        if (!symbol.empty())
            symbols.push_back(symbol);
    }
    if (!SessionRecords())
        return;
    // Copies of the positions: no session lock is held while the rows are written.
    for (const std::string& symbol : symbols) {
        CMsgPosition position;
        // A short position has a negative share count, so -300 becomes a size of 300. A symbol
        // without a position keeps the size it had.
        if (SessionRecords()->GetPosition(symbol, position))
            SetSymbolSize(symbol, std::abs(position.shares));
    }
    UpdateTotals(true);
}

void COrderEntryBasket::OnAddSymbol()
{
    if (!HasSymbols() && m_Grid.GetRowCount() < 2)
        return;
    const int column = GetColumnPosition(kColSymbol);
    if (column < 0)
        return;
    // The entry row moves to the selected row (it stays at the bottom without one) and its Symbol cell
    // is edited in place there.
    int row = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int selected = m_Grid.GetSelectedCount() > 0 ? m_Grid.GetSelectedCellRange().GetMinRow() : -1;
        row = MoveEntryRowLocked(selected);
    }
    // Editing is opened for this one cell. Both ways out of the edit, OnGridEndEdit and
    // OnGridEditNoChange, switch it off again, and a new way out would have to do the same.
    m_Grid.SetEditable(true);
    m_Grid.SetFocusCell(row, column);
    m_Grid.EditCell(row, column);
}

void COrderEntryBasket::OnGridEndEdit(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    m_Grid.SetEditable(false);
    const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(header);
    const int row = view ? view->iRow : -1;
    const int column = GetColumnPosition(kColSymbol);
    // A null header leaves row at -1, so the test returns before view is read. Edits outside the
    // Symbol column are ignored too.
    if (row < 1 || column < 0 || view->iColumn != column)
        return;
    std::string symbol = m_Grid.GetItemText(row, column);
    for (char& c : symbol)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    {
        CSingleLock grid(m_Grid.GetLock());
        // The typed text is taken out of the entry row before the symbol is handled, so a refused
        // or repeated symbol does not stay behind in the cell. The grid's own lock guards the
        // write.
        m_Grid.SetItemText(row, column, "");
    }
    const std::string fault = symbol.empty() ? std::string() : stocklist::StockListEntryFault(symbol, false);
    if (symbol.empty() || FindRow(symbol) >= 1 || !fault.empty()) {
        // Nothing to add: a moved entry row goes back to the bottom.
        {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            RestoreEntryRowLocked();
        }
        // A row the symbol list cannot hold would be lost at its next load: refused where it is typed.
        if (!fault.empty())
            MessageBox(fault, "Basket Order Entry", MB_OK | MB_ICONSTOP);
    } else {
        // The new row goes in where the entry row was moved to, while AddFromSymbolBox passes 0
        // for the place. A symbol already in the basket does not get here: FindRow sends it down
        // the branch above.
        AddSymbol(symbol, row, 1);
        ApplyOrderDefaults(symbol, "BUY", 0);
        const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
        ApplyAdjustmentToSymbol(s ? s->basket.realTimePriceDiff : 0, symbol, true);
        m_strLastAdded = symbol;
        m_bBasketSaved = 0;
        UpdateTitle();
    }
    UpdateSubmitButtons();
}

void COrderEntryBasket::OnGridEditNoChange(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    // The edit ended without new text, so the entry row that OnAddSymbol may have moved has to go
    // back to the bottom.
    m_Grid.SetEditable(false);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    RestoreEntryRowLocked();
}

void COrderEntryBasket::OnGridSelChanged(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (range.GetMinRow() > 0 && range.GetMinRow() <= range.GetMaxRow()) {
        const CCellID focus = m_Grid.GetFocusCell();
        // The focused row is the one loaded when several are selected; if the focus is on the
        // header or nowhere, the first selected row stands in. A row past the used ones is not
        // loaded.
        const int row = focus.row > 0 ? focus.row : range.GetMinRow();
        if (row < m_nUsedRows.load())
            LoadRowIntoEntry(row);
    }
    UpdateSubmitButtons();
}

void COrderEntryBasket::OnDeleteSymbol()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Symbols are collected before the first deletion, because removing a row shifts the numbers
    // of those below it. The selection is cleared first for the same reason: its rows would soon
    // stand for other symbols.
    std::vector<std::string> symbols;
    for (int row : rows) {
        const std::string symbol = RowSymbol(row);
        if (!symbol.empty())
            symbols.push_back(symbol);
    }
    m_Grid.ResetSelectedRange();
    for (const std::string& symbol : symbols)
        DeleteSymbolRow(symbol);
    // A negative row empties the panel, so it no longer names a deleted symbol that later entries
    // would look for.
    LoadRowIntoEntry(-1);
    if (!symbols.empty()) {
        UpdateTotals(true);
        CheckSymbolsAgainstSaved();
    }
    UpdateSubmitButtons();
    MarkDirty();
}

void COrderEntryBasket::StepSize(int amount, bool up)
{
    double typed = 0;
    if (!EntryNumber(1056, typed))
        return;
    const int64_t size = StepSizeValue(static_cast<int64_t>(typed), amount, up);
    SetText(1056, size == 0 ? "0" : std::to_string(size));
    ApplyEntryBox(1056);
}

void COrderEntryBasket::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) {
        CGridWindow::OnVScroll(code, pos, bar);
        return;
    }
    // The step widths come from the profile, or from default-built ORDER_DEFAULTS when there are
    // no settings. Line up counts as +1 and line down as -1; other scroll codes are dropped.
    const ORDER_DEFAULTS defaults =
        SessionSettings() && SessionSettings()->GetSettings() ? SessionSettings()->GetSettings()->orderDefaults
            : ORDER_DEFAULTS{};
    const int sign = code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0;
    if (sign == 0)
        return;
    const UINT id = static_cast<UINT>(bar->GetDlgCtrlID());
    switch (id) {
    case 1105:
    case 1107: {
        const int64_t step = id == 1105 ? defaults.sizeScroll : defaults.sizeScrollBig;
        double typed = 0;
        if (!EntryNumber(1056, typed))
            return;
        const SPIN_RESULT result = SpinSize(static_cast<int64_t>(typed), sign * step);
        if (!result.apply)
            return;
        SetText(1056, std::to_string(result.value));
        ApplyEntryBox(1056);
        return;
    }
    case 1106:
    case 1108: {
        const int64_t step = id == 1106 ? defaults.sizeScroll : defaults.sizeScrollBig;
        double typed = 0;
        if (!EntryNumber(1411, typed))
            return;
        const SPIN_RESULT result = SpinReserve(static_cast<int64_t>(typed), sign * step);
        SetText(1411, std::to_string(result.value));
        ApplyEntryBox(1411);
        return;
    }
    case 1104:
    case 1109:
    case 1497:
    case 1498: {
        const bool limit = id == 1104 || id == 1109;
        const float step = (id == 1104 || id == 1497) ? defaults.priceScroll : defaults.priceScrollBig;
        const UINT box = limit ? 1055 : 1059;
        double typed = 0;
        if (!EntryNumber(box, typed))
            return;
        // Prices stop at zero: 0.01 stepped down by 0.05 would be -0.04 and becomes 0. The
        // adjustment further down has no such floor, since it may be negative.
        const double value = std::max(0.0, typed + sign * step);
        SetText(box, PriceTextOf(static_cast<float>(value)));
        ApplyEntryBox(box);
        return;
    }
    case 1110:
    case 1111: {
        const float step = id == 1110 ? defaults.priceScroll : defaults.priceScrollBig;
        double typed = 0;
        if (!EntryNumber(1591, typed))
            return;
        // m_bSpinning is raised just around the write, so that code run by the box's change can
        // tell a step from typing. It must be lowered again before returning.
        m_bSpinning = true;
        WriteAdjustmentBox(PriceTextOf(static_cast<float>(typed + sign * step)));
        m_bSpinning = false;
        return;
    }
    default:
        CGridWindow::OnVScroll(code, pos, bar);
        return;
    }
}

int COrderEntryBasket::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    if (SessionSettings() && SessionSettings()->GetSettings()) {
        PROFILE_SETTINGS& s = *SessionSettings()->GetSettings();
        const int command = static_cast<int>(
            s.layout.keyMap.GetCommand(static_cast<std::uint16_t>(keyData >> 16), static_cast<std::uint16_t>(modifiers), KEY_CONTEXT_LEVEL2));
        if (command >= CMD_INCREASE_PRICE_P1 && command <= CMD_DECREASE_PRICE_P001) {
            // The index works only while the ten price commands stay consecutive: five increases,
            // then five decreases in the same order of steps. For example, the command six places
            // after the first gives 6 % 5 = 1, a step of 0.01, and lies past the last increase, so
            // it steps down.
            static const float steps[5] = {0.1f, 0.01f, 0.05f, 0.005f, 0.001f};
            StepAdjustment(steps[(command - CMD_INCREASE_PRICE_P1) % 5], command <= CMD_INCREASE_PRICE_P001);
            return 1;
        }
        switch (command) {
        case CMD_INCREASE_SIZE_TO_NEXT_100: StepSize(100, true); return 1;
        case CMD_INCREASE_SIZE_TO_NEXT_1000: StepSize(1000, true); return 1;
        case CMD_REDUCE_SIZE_TO_NEXT_100: StepSize(100, false); return 1;
        case CMD_REDUCE_SIZE_TO_NEXT_1000: StepSize(1000, false); return 1;
        case CMD_ADD_STOCK_SORTER_SYMBOL: OnAddSymbol(); return 1;
        case CMD_DELETE_STOCK_SORTER_SYMBOL: OnDeleteSymbol(); return 1;
        case CMD_INCREASE_SIZE_TO_NEXT_CUSTOM:
        case CMD_REDUCE_SIZE_TO_NEXT_CUSTOM:
            // Without a custom step there is nothing to do, but the key still counts as handled
            // and does not go on to the grid.
            if (s.orderDefaults.customSizeStep > 0)
                StepSize(static_cast<int>(s.orderDefaults.customSizeStep),
                         command == CMD_INCREASE_SIZE_TO_NEXT_CUSTOM);
            return 1;
        default:
            break;
        }
    }
    return CGridWindow::OnKey(key, keyData, modifiers);
}

// ---------------------------------------------------------------------------------------------
// sending

bool COrderEntryBasket::SendRowOrder(int row, bool all)
{
    // Sends one row and reports whether the session took the order. The order is built from a copy
    // of the cells, so the lock is not held while message boxes wait or the session works. A false
    // keeps the window open in FinishSubmit.
    SUBMIT_ROW cells;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (row < 1 || row >= m_nUsedRows.load())
            return false;
        cells.symbol = CellTextLocked(row, kColSymbol);
        cells.side = CellTextLocked(row, kColSide);
        cells.destination = CellTextLocked(row, kColDestination);
        cells.type = CellTextLocked(row, kColType);
        cells.duration = CellTextLocked(row, kColDuration);
        cells.size = CellTextLocked(row, kColSize);
        cells.limit = CellTextLocked(row, kColLimitPrice);
        cells.stop = CellTextLocked(row, kColStopPrice);
    }
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const bool warnings = s && s->basket.showWarningMessages;
    SUBMIT_CONTEXT context;
    // The panel's reserve holds for every row: its field's number (an empty box is none).
    const FIELD_READING reserve = EntryReading(1411);
    if (reserve.Refused()) {
        RefuseEntryBox(1411, reserve);
        return false;
    }
    context.panelReserve = reserve.Taken() ? static_cast<int64_t>(reserve.value) : 0;
    if (CComboBox* durations = Combo(1459)) {
        // The duration is turned into a code through the panel's list, so a text that is not
        // listed at the moment leaves listedDuration at its default. That list follows the panel's
        // destination and type, not the row's.
        for (int i = 0, n = durations->GetCount(); i < n; ++i)
            if (durations->GetLBText(i) == cells.duration)
                context.listedDuration = static_cast<int>(durations->GetItemData(i));
    }
    if (s) {
        context.checkSpread = s->basket.checkSpread != 0;
        context.spreadLimit = s->basket.spreadLimit;
    }
    // The quote is looked up just when the spread check is on and has a limit. If the cache or the
    // symbol's quote is missing, haveQuote is not set here, which tells the check that bid and ask
    // mean nothing.
    if (context.checkSpread && context.spreadLimit != 0) {
        std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
        CMsgLevel1 quote;
        if (cache && !cells.symbol.empty() && cache->GetLevel1(cells.symbol.c_str(), &quote)) {
            context.haveQuote = true;
            context.bid = quote.bidPrice;
            context.ask = quote.askPrice;
        }
    }
    // The callback logs the warning line and answers whether to go on: true needs warnings
    // switched on and a Yes from the trader. With warnings off it answers false without asking.
    const SUBMIT_RESULT result = CheckBasketRow(cells, context, all, [&](const std::string& line) {
        if ((SessionLog() && SessionOrders())) {
            SessionLog()->WriteLog(line);
            SessionOrders()->AddTickerLine(line, RGB(255, 50, 0));
        }
        if (!warnings)
            return false;
        return MessageBox("Order Exceeds Spread Limit.\n\nAre you sure you want to send the order?", "Corvantis Pro",
                          MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    });
    if (!result.send) {
        // The reason is shown if the profile wants warnings, but the reserve box and the focus are
        // corrected either way, so the trader is led to the control to change.
        if (!result.refusal.empty() && warnings)
            MessageBox(result.refusal, "Basket Order Entry - " + std::string(result.order.Symbol()), MB_ICONERROR);
        if (result.clearReserve)
            SetText(1411, "0");
        const UINT focus = result.focus == SubmitFocus::Reserve ? 1411u : result.focus == SubmitFocus::OrderType ? 1333u : 0u;
        if (focus != 0)
            if (CWnd* w = GetDlgItem(static_cast<int>(focus)))
                w->SetFocus();
        return false;
    }
    if (!(SessionLog() && SessionOrders()))
        return false;
    SessionLog()->WriteLog(result.logLine);
    // A refusal inside the session (no account, size) keeps the window open as well.
    const bool handedOn = SessionOrders()->SendOrder(std::make_unique<CMsgOrder>(result.order), true, 0, true, false);
    // The tag is read straight after the send, so that it belongs to this order and not to a later
    // one. It is kept only if the order was handed on and the tag is not empty.
    const std::string tag = SessionOrders()->GetLastOrderTag();
    if (handedOn && !tag.empty()) {
        m_vecSentOrderTags.push_back(tag);
        m_bBasketSaved = 0;
        UpdateTitle();
    }
    return handedOn;
}

void COrderEntryBasket::FinishSubmit(bool allSent)
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (allSent && s && s->basket.clearBox) {
        // The flag must be set before the close message is handled. Posting it, instead of closing
        // here, lets the submit handler finish with the window still in place.
        m_bCloseAfterSubmit = true;
        PostMessage(WM_CLOSE);
    }
}

void COrderEntryBasket::OnSubmit()
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (range.GetMaxRow() < range.GetMinRow() || PanelNumberRefused())
        return;
    bool allSent = true;
    bool any = false;
    for (int row = std::max(1, range.GetMinRow()); row <= range.GetMaxRow() && row < m_nUsedRows.load(); ++row) {
        any = true;
        // The send stands before && so that it runs for every row: if the second of three is
        // refused, the third is still sent, and allSent stays false. With the operands swapped,
        // one refusal would stop the rest.
        allSent = SendRowOrder(row, false) && allSent;
    }
    // any keeps a selection without a used row from counting as "all sent" and closing the window.
    FinishSubmit(any && allSent);
}

void COrderEntryBasket::OnSubmitAll()
{
    if (!HasSymbols() || PanelNumberRefused())
        return;
    bool allSent = true;
    for (int row = 1; row < m_nUsedRows.load(); ++row) {
        // Blank rows are passed over, since trying to send one could turn allSent false and keep
        // the window open.
        if (RowSymbol(row).empty())
            continue;
        allSent = SendRowOrder(row, true) && allSent;
    }
    FinishSubmit(allSent);
}

// ---------------------------------------------------------------------------------------------
// price adjustment controls

basket::PRICE_OPTIONS COrderEntryBasket::GetPriceOptions()
{
    // Hands out a copy made under the lock, so a caller compares one consistent set of options and
    // holds no lock while using it.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_options;
}

void COrderEntryBasket::SetPriceOptions(const PRICE_OPTIONS& options)
{
    // The options go into the check boxes first, and ApplyRealTimePricesOption reads them back
    // into m_options. The boxes are thus the source for both loading and clicking; setting
    // m_options alone would be undone by the next ReadPriceOptions.
    CheckDlgButton(1471, options.realTime ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1936, options.bidAsk ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1937, options.last ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1938, options.close ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1939, options.open ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1940, options.average ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(1472, options.percent ? BST_CHECKED : BST_UNCHECKED);
    ApplyRealTimePricesOption();
}

void COrderEntryBasket::ReadPriceOptions()
{
    // The controls are read into a local before the lock is taken, and m_options is replaced in
    // one assignment, so code holding the lock does not see half of a change.
    PRICE_OPTIONS options;
    options.realTime = IsChecked(1471);
    options.bidAsk = IsChecked(1936);
    options.last = IsChecked(1937);
    options.close = IsChecked(1938);
    options.open = IsChecked(1939);
    options.average = IsChecked(1940);
    options.percent = IsChecked(1472);
    ReadKnobs();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_options = options;
}

void COrderEntryBasket::OnAdjustmentBoxChange()
{
    // The key mark is good for one change. It is cleared before the box is applied, because
    // applying may rewrite the box and that change must not pass for typing.
    const bool typed = m_bAdjustmentKey;
    m_bAdjustmentKey = false;
    ApplyAdjustmentBox(false, typed);
    // Read again once the key is done: a key typed over the whole text starts the entry afresh only
    // after this change was told.
    if (typed)
        PostMessage(WM_ADJUSTMENT_RECHECK);
}

void COrderEntryBasket::ApplyAdjustmentBox(bool fromPercent, bool typed)
{
    // m_adjustBox remembers what the rows already carry and turns the new text into an action and
    // a step. The rows receive that step, not the whole number again, so the memory and the rows
    // must be changed together.
    const CAdjustmentBoxState::Result result = m_adjustBox.OnText(Text(1591), EntryReading(1591));
    switch (result.action) {
    case CAdjustmentBoxState::Action::Ignore:
        return;
    case CAdjustmentBoxState::Action::Refuse:
        // Nothing of the entry stays in the rows; the box keeps the text (and its mark) until the
        // trader empties or retypes it, and says so once.
        if (result.step != 0)
            RecalcPrices(result.step, false, true, false);
        if (result.show) {
            if (SessionLog())
                SessionLog()->WriteLog("Basket Order Entry: " + result.refusal);
            MessageBox(result.refusal, "Basket Order Entry", MB_ICONERROR);
        }
        return;
    case CAdjustmentBoxState::Action::RemoveMinus:
        // The state hands back a repaired text; the beep tells the trader that the box was
        // changed. The rows are not touched here.
        Beep();
        SetText(1591, result.repaired);
        return;
    case CAdjustmentBoxState::Action::TakeBack:
        RecalcPrices(result.step, false, false, false);
        // A zero being typed ("0." on the way to "0.05") stays as typed, so that the keys after it
        // carry on from it rather than from a "0" the box was reset to ("0.05" would become 5).
        if (!typed)
            ClearAdjustmentBox();
        return;
    case CAdjustmentBoxState::Action::Apply:
        break;
    }
    ReadPriceOptions();
    // Clicking the percent box is compared with the saved options, so switching it on and back off
    // can leave the basket marked as saved. A new adjustment marks it unsaved, except during
    // loading.
    if (fromPercent)
        CheckPriceOptionsChanged();
    else if (!m_bLoading && m_bBasketSaved) {
        m_bBasketSaved = 0;
        UpdateTitle();
    }
    // A percent click with no adjusted row in the selection has nothing to convert, so the prices
    // are left alone.
    if (!fromPercent || SelectionHasAdjustment())
        RecalcPrices(result.step, false, true, false);
}

void COrderEntryBasket::ClearAdjustmentBox() { WriteAdjustmentBox("0"); }

void COrderEntryBasket::WriteAdjustmentBox(const std::string& text)
{
    // With the key mark down, a change told by this write is handled as a step and not as typing.
    // Settle comes last, so that it acts on the text just written.
    m_bAdjustmentKey = false;
    SetText(1591, text);
    m_adjustBox.Settle();
}

void COrderEntryBasket::ResetAdjustmentMemory(bool force, bool fromCell)
{
    // The pending mark comes before the recalculation and the reset after it, so the old memory is
    // still there while the prices are worked out. force matters just when the call does not come
    // from a cell.
    m_adjustBox.MarkRecalcPending();
    if (fromCell)
        RecalcPrices(0, true, false, true);
    else
        RecalcPrices(0, true, force, false);
    m_adjustBox.Reset();
    ReadPriceOptions();
}

bool COrderEntryBasket::SelectionHasAdjustment()
{
    if (!HasSymbols())
        return false;
    for (int row : SelectedRows()) {
        const std::string symbol = RowSymbol(row);
        if (!symbol.empty() && GetRowCellText(kColPriceAdjust, symbol) != "0")
            return true;
    }
    return false;
}

void COrderEntryBasket::OnAdjustmentButton(UINT id)
{
    CWnd* box = GetDlgItem(1591);
    if (!box)
        return;
    // The focus moves first, so the trader's next key goes to the adjustment box. A refused text
    // stops here with its message, and the button's step is not added to it.
    box->SetFocus();
    double typed = 0;
    if (!EntryNumber(1591, typed))
        return;
    WriteAdjustmentBox(PriceTextOf(static_cast<float>(typed) + AdjustButtonStep(id)));
}

void COrderEntryBasket::StepAdjustment(float step, bool up)
{
    CWnd* box = GetDlgItem(1591);
    if (!box)
        return;
    box->SetFocus();
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const bool nickel = s && s->layout.trading.trueNickelIncrement;
    double typed = 0;
    if (!EntryNumber(1591, typed))
        return;
    m_bSpinning = true;
    WriteAdjustmentBox(PriceTextOf(StepAdjustmentValue(static_cast<float>(typed), step, up, nickel)));
    m_bSpinning = false;
}

void COrderEntryBasket::OnReset()
{
    if (SessionLog())
        SessionLog()->WriteLog("***** Basket Order Entry -> <Reset> button pressed");
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The adjustments stored with the rows are cleared before the forced recalculation, which
        // would otherwise find the old amounts there. The box goes to "0" last, when the memory is
        // already empty.
        for (auto& entry : m_mapRows)
            entry.second->adjustment = 0;
    }
    ResetAdjustmentMemory(true, false);
    ClearAdjustmentBox();
}

void COrderEntryBasket::OnRealTimePricesClicked()
{
    // m_options still holds the state before the click, as the check box has not been read yet.
    // The log line has to be built before ApplyRealTimePricesOption, or it would name the change
    // the wrong way round.
    const bool before = GetPriceOptions().realTime;
    if (SessionLog())
        SessionLog()->WriteLog(std::string("***** Basket Order Entry -> Click on 'Real Time Price' checkbox: ") +
                            (before ? "Check => Uncheck" : "Uncheck => Check") + " *****");
    ApplyRealTimePricesOption();
}

void COrderEntryBasket::ApplyRealTimePricesOption()
{
    ReadPriceOptions();
    const bool on = GetPriceOptions().realTime;
    for (UINT id = 2211; id <= 2215; ++id)
        EnableControl(id, on);
    // The price source boxes matter with real time prices on and are disabled otherwise, while the
    // percent box, the adjustment box and its two scroll bars stay enabled in both states.
    for (UINT id = 1936; id <= 1940; ++id)
        EnableControl(id, on);
    for (UINT id : {1472u, 1591u, 1110u, 1111u})
        EnableControl(id, true);
    ResetAdjustmentMemory(false, false);
    if (!m_bLoading && m_bBasketChanged)
        CheckPriceOptionsChanged();
}

void COrderEntryBasket::OnPriceSourceClicked()
{
    // The new source must be in m_options before the rows are priced again, and the comparison
    // with the saved options comes last to renew the title.
    ReadPriceOptions();
    RepriceFromCells();
    CheckPriceOptionsChanged();
}

void COrderEntryBasket::OnPercentClicked()
{
    const bool before = GetPriceOptions().percent;
    if (SessionLog())
        SessionLog()->WriteLog(std::string("***** Basket Order Entry -> Click on 'Percent' checkbox: ") +
                            (before ? "Check => Uncheck" : "Uncheck => Check") + " *****");
    ApplyAdjustmentBox(true);
}

void COrderEntryBasket::CheckPriceOptionsChanged()
{
    // Going back to the saved options marks the basket as saved again. m_bBasketChanged is raised
    // here but not lowered, so it also tells that the options differed at some time.
    if (GetPriceOptions() == m_savedPriceOptions) {
        m_bBasketSaved = 1;
    } else {
        m_bBasketSaved = 0;
        m_bBasketChanged = true;
    }
    UpdateTitle();
}

void COrderEntryBasket::PaintAdjustmentButtons()
{
    for (UINT id = kFirstAdjustButton; id <= kLastAdjustButton; ++id) {
        // The button ids must run without gaps, since the distance from the first id is the index
        // in m_btnAdjust. A wider id range needs a larger array.
        Corvantis::CColorButton& button = m_btnAdjust[id - kFirstAdjustButton];
        button.SetColors(AdjustButtonColor(id), RGB(0, 0, 0));
        button.SetWindowText(AdjustButtonCaption(id));
    }
}
