// COrderEntryBasket: the layout text of the rows (order values, price options, sent tags), the restore
// of rows from it, change tracking against the saved basket, the profile's basket slots, "*.stk"
// symbol lists and the window's side of the grid options family.

#include <cstdio>
#include <cstring>

#include "foundation/SymbolListFile.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/Messages.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/baskets/CBasketOrderManager.h"
#include "windows/baskets/CListOfBasketsDlg.h"
#include "windows/baskets/model/BasketCellOrder.h"
#include "windows/common/ListReadReport.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/StockListFile.h"

using namespace basket;

namespace {

// Pairs of shown text and pattern, split by '|' and closed by "||", the form MFC file dialogs
// take. The save and the load dialog share it.
constexpr const char* kStockListFilter = "(*.stk)|*.stk|All Files (*.*)|*.*||";

}  // namespace

// ---------------------------------------------------------------------------------------------
// layout text

std::string COrderEntryBasket::GetLayoutPart(int n) const { return basket::GetLayoutPart(m_pSettings->columnSettings, n); }

void COrderEntryBasket::SetLayoutPart(const std::string& text, int n)
{
    // At most one trailing ';' is dropped: "5;" is stored as "5", "5;;" as "5;". The empty() test
    // comes first because back() on an empty string is undefined.
    const std::string part = !text.empty() && text.back() == ';' ? text.substr(0, text.size() - 1) : text;
    m_pSettings->columnSettings = basket::SetLayoutPart(m_pSettings->columnSettings, part, n);
}

// Copies the order cells of the rows out of the grid, in grid order, so that callers can work on
// them after the lock is released.
std::vector<ROW_VALUES> COrderEntryBasket::CollectRowValues()
{
    std::vector<ROW_VALUES> rows;
    // Held over the whole walk, so no other holder of the lock can change a row between two of its
    // cells.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int used = m_nUsedRows.load();
    // Row 0 is left out and the used count is exclusive: with a count of 4, rows 1 to 3 are read.
    for (int row = 1; row < used; ++row) {
        ROW_VALUES v;
        v.symbol = CellTextLocked(row, kColSymbol);
        // A row without a symbol, such as the empty entry row, is skipped. An index into the
        // result is therefore not a grid row number.
        if (v.symbol.empty())
            continue;
        v.side = CellTextLocked(row, kColSide);
        v.destination = CellTextLocked(row, kColDestination);
        v.type = CellTextLocked(row, kColType);
        v.duration = CellTextLocked(row, kColDuration);
        v.size = CellTextLocked(row, kColSize);
        v.reserve = CellTextLocked(row, kColReserve);
        v.adjust = CellTextLocked(row, kColPriceAdjust);
        rows.push_back(std::move(v));
    }
    return rows;
}

void COrderEntryBasket::StoreRowValues() { StoreRowValues(CollectRowValues()); }

// Writes the given rows, the current price options and the sent order tags into the layout text in
// one go. The rows are a parameter so that a caller who has already collected them need not walk
// the grid again.
void COrderEntryBasket::StoreRowValues(const std::vector<ROW_VALUES>& rows)
{
    const PRICE_OPTIONS options = GetPriceOptions();
    m_pSettings->columnSettings = basket::StoreRowValues(m_pSettings->columnSettings, rows, options, m_vecSentOrderTags);
    // The snapshot follows what was just written, so the current options count as the stored ones
    // from here on.
    m_savedPriceOptions = options;
}

void COrderEntryBasket::StoreSymbolList(bool clearWhenEmpty) { StoreSymbolList(CollectRowValues(), clearWhenEmpty); }

// Replaces the record's symbol list with the symbols of the rows, in row order. With no rows the
// old list survives unless clearWhenEmpty is set; WriteBasketSlot sets it, so that an emptied
// basket is saved as empty.
void COrderEntryBasket::StoreSymbolList(const std::vector<ROW_VALUES>& rows, bool clearWhenEmpty)
{
    std::vector<std::string> symbols;
    for (const ROW_VALUES& row : rows)
        symbols.push_back(row.symbol);
    if (symbols.empty() && !clearWhenEmpty)
        return;
    m_pSettings->symbolList.assign(symbols.begin(), symbols.end());
}

std::vector<std::string> COrderEntryBasket::SavedSymbols() const
{
    return std::vector<std::string>(m_pSettings->symbolList.begin(), m_pSettings->symbolList.end());
}

// Sets the live options and the saved snapshot to the same value, so the two do not differ right
// after a load. Only m_options is written under the window lock.
void COrderEntryBasket::LoadPriceOptionsFromLayout()
{
    const PRICE_OPTIONS options = PriceOptionsFromLayout(m_pSettings->columnSettings);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_options = options;
    }
    m_savedPriceOptions = options;
}

// Sets the saved flag anew from the symbols alone: the comparison gets the saved list, the number
// of symbol rows and a lookup by symbol. A changed size or price does not show up here.
void COrderEntryBasket::CheckSymbolsAgainstSaved()
{
    const std::vector<std::string> saved = SavedSymbols();
    const bool match = SymbolsMatchSaved(saved, SymbolRowCount(), [this](const std::string& symbol) {
        // Taken for each lookup, not for the whole comparison, so rows may change between two
        // symbols.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        return m_mapRows.count(symbol) != 0;
    });
    m_bBasketSaved = match ? 1 : 0;
    UpdateTitle();
}

// Fills the rows that are already in the grid with the order values kept in the layout text. The
// rows must be added first, as LoadBasket does: they are collected from the grid, completed from
// the text and written back cell by cell, found by symbol.
void COrderEntryBasket::RestoreRowSettings(bool loadPriceOptions)
{
    std::vector<ROW_VALUES> rows = CollectRowValues();
    if (!rows.empty()) {
        RESTORE_DEFAULTS defaults;
        const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
        // Without profile settings the lot size limit falls back to 1000.
        defaults.maxLotSize = s ? s->orderDefaults.maxLotSize : 1000;
        // Without the orders interface the route, order type and duration keep the values
        // RESTORE_DEFAULTS starts with. The lambdas hold the raw pointer, and defaults itself ends
        // with this block.
        if (ISessionOrders* orders = SessionOrders()) {
            defaults.route = [orders](bool nasdaq) { return orders->GetDefaultFeed(nasdaq); };
            defaults.orderType = [orders](bool nasdaq, int destination) {
                return orders->GetDefaultOrderType(nasdaq, destination);
            };
            defaults.duration = orders->GetDefaultDuration();
        }
        RestoreRowValues(m_pSettings->columnSettings, rows, defaults, m_mapAdjustments);
        for (const ROW_VALUES& row : rows) {
            SetRowCell(kColSize, row.symbol, row.size);
            SetRowCell(kColPriceAdjust, row.symbol, row.adjust);
            SetSideCell(row.symbol, row.side);
            SetRowCell(kColDestination, row.symbol, row.destination);
            SetRowCell(kColType, row.symbol, row.type);
            SetRowCell(kColDuration, row.symbol, row.duration);
            SetRowCell(kColReserve, row.symbol, row.reserve);
            const auto adjustment = m_mapAdjustments.find(row.symbol);
            // RecordLocked hands out a pointer into the window's records, so it is used only while
            // this lock is held. A symbol without an entry in the map keeps the adjustment its
            // record has.
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            if (COrderBasketListItem* item = RecordLocked(row.symbol); item && adjustment != m_mapAdjustments.end())
                item->adjustment = adjustment->second;
        }
    }
    // Done even when the grid has no rows, so the layout text is brought into its normal form in
    // either case.
    m_pSettings->columnSettings = NormaliseRowParts(m_pSettings->columnSettings);
    // An empty tags part leaves the tags in memory as they are instead of clearing them.
    if (!GetLayoutPart(kTagsPart).empty())
        m_vecSentOrderTags = RestoreSentTags(m_pSettings->columnSettings);
    if (loadPriceOptions)
        LoadPriceOptionsFromLayout();
}

void COrderEntryBasket::MarkBasketUnsaved()
{
    m_bBasketSaved = 0;
    UpdateTitle();
}

// ---------------------------------------------------------------------------------------------
// grid options: the window's own parts

int COrderEntryBasket::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    if (!first || !second)
        return 0;
    // The text goes into a string of the caller, a or b below. Those outlive the views, so a view
    // that only refers to its text would stay valid until CompareCells returns.
    auto view = [](const CGridCellBase& cell, std::string& text) {
        text = cell.GetText();
        CELL_VIEW v;
        v.tag = cell.GetColumnId();
        v.keyed = !cell.GetKeyText().empty();
        v.text = text;
        v.image = cell.GetImage();
        return v;
    };
    std::string a;
    std::string b;
    const CELL_VIEW va = view(*first, a);
    const CELL_VIEW vb = view(*second, b);
    return CompareCells(va, vb, m_bSortAscending, OrderEntryCellKinds());
}

void COrderEntryBasket::SaveDefaultExtras()
{
    // This window keeps the state of its price adjust panel in showTimeInPrints: 1 is collapsed, 0
    // is open. LoadDefaultExtras reads it back the same way.
    m_pSettings->showTimeInPrints = m_sepPriceAdjust.IsCollapsed() ? 1 : 0;
}

// Called with the default already in m_pSettings; own holds the window's previous settings. It
// must be a separate record, because memcpy does not allow overlapping memory.
void COrderEntryBasket::LoadDefaultExtras(const WINDOW_SETTINGS& own)
{
    // A default holds the grid options; the rows, their saved state and the basket stay this window's
    // own (else the change tracking would compare the rows with the basket that stored the default).
    m_pSettings->symbolList = own.symbolList;
    std::memcpy(m_pSettings->symbol, own.symbol, sizeof(own.symbol));
    std::memcpy(m_pSettings->account, own.account, sizeof(own.account));
    m_pSettings->changeColors = own.changeColors;
    // Both ends are included, so the tags part is copied too. Layout parts outside this range stay
    // as the default gave them.
    for (int n = kFirstRowPart; n <= kTagsPart; ++n)
        m_pSettings->columnSettings = basket::SetLayoutPart(m_pSettings->columnSettings,
                                                            basket::GetLayoutPart(own.columnSettings, n), n);
    m_bAdjustPanelCollapsed = m_pSettings->showTimeInPrints != 0;
    if (m_bAdjustPanelCollapsed)
        m_sepPriceAdjust.Collapse();
    else
        m_sepPriceAdjust.Expand();
}

void COrderEntryBasket::DestroyChildDialogs()
{
    // The dialog frees itself when its window goes and clears the slot then.
    if (CListOfBasketsDlg* dialog = m_pBasketListDlg) {
        // The slot is emptied and the owner forgotten before the window goes, so the dialog's
        // teardown has no way back into this window. The local pointer must not be used after
        // DestroyWindow.
        m_pBasketListDlg = nullptr;
        dialog->ForgetOwner();
        dialog->DestroyWindow();
    }
}

// ---------------------------------------------------------------------------------------------
// basket slots

int COrderEntryBasket::FindBasketSlot(const std::string& name) const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return -1;
    // Names are compared exactly, including case, and the first match wins. The result is an index
    // into the profile's list, so it holds only until that list changes; -1 stands both for no
    // match and for no settings.
    for (size_t i = 0; i < s->layout.baskets.size(); ++i)
        if (name == s->layout.baskets[i].name)
            return static_cast<int>(i);
    return -1;
}

bool COrderEntryBasket::AskYesNo(const std::string& text, const std::string& caption)
{
    // Only IDYES is consent; any other result reads as No.
    return MessageBox(text, caption, MB_ICONEXCLAMATION | MB_YESNO) == IDYES;
}

void COrderEntryBasket::ShowWarning(const std::string& text, const std::string& caption)
{
    MessageBox(text, caption, MB_ICONEXCLAMATION | MB_OK);
}

// Saves the basket by way of the window's own record: the current rows are stored into it, copied
// to a slot, and the record is then set back. The slot replaces the one of the same name or is
// appended, and the windows that show it are told. Without profile settings nothing is written.
// The callers set the saved flag and the title afterwards.
void COrderEntryBasket::WriteBasketSlot(const std::string& name, const std::string& description)
{
    PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return;
    // Copies, because the two store calls below overwrite both fields.
    const STRING_LIST ownSymbols = m_pSettings->symbolList;
    const std::string ownLayout = m_pSettings->columnSettings;
    // Passing true matters here: without it, a basket with no rows would be saved with the symbols
    // of the old list.
    StoreSymbolList(true);
    StoreRowValues();

    BASKET_ORDER_MANAGER slot;
    slot.windowType = m_pSettings->windowId;
    // snprintf cuts a name that is too long and still ends it with a zero. The steps below use
    // slot.name, not name, so that they search for and announce the name as stored.
    std::snprintf(slot.name, sizeof(slot.name), "%s", name.c_str());
    slot.account = description;
    slot.items.assign(m_pSettings->symbolList.begin(), m_pSettings->symbolList.end());
    slot.settings = m_pSettings->columnSettings;

    // Set back before any other window reloads the slot: the window's own record keeps its state.
    m_pSettings->symbolList = ownSymbols;
    m_pSettings->columnSettings = ownLayout;

    const int index = FindBasketSlot(slot.name);
    if (index < 0) {
        s->layout.baskets.push_back(slot);
    } else {
        s->layout.baskets[static_cast<size_t>(index)] = slot;
        // This window is not "saved" yet, so it does not reload itself.
        const int saved = m_bBasketSaved;
        m_bBasketSaved = 0;
        SessionWindows()->ReloadBasketEntries(slot.name);
        m_bBasketSaved = saved;
    }
    // The newest basket order manager shows the slot as saved.
    if (auto* manager = dynamic_cast<CBasketOrderManager*>(SessionWindows()->FindLastDialog(WT_BASKET_ORDER_MANAGER)))
        manager->RefreshBasket(slot.name);
}

void COrderEntryBasket::OnSaveBasket()
{
    const std::string name = m_strBasketName;
    if (name.empty()) {
        ShowWarning("No Basket Loaded to Basket Order Entry!", "Basket Order Entry -> Save Basket");
        return;
    }
    // The question comes only when a slot would be overwritten. If the slot has gone from the
    // profile meanwhile, the basket is written back as a new one without asking.
    if (FindBasketSlot(name) >= 0 &&
        !AskYesNo("Are you sure you want to Save Basket [" + name + "]?",
                  "Basket Order Entry -> Save Basket: [" + name + "]"))
        return;
    WriteBasketSlot(name, m_strBasketId);
    m_bBasketSaved = 1;
    UpdateTitle();
}

// Returns false only when the user refuses to overwrite an existing slot; in that case the slot,
// the window's basket name and its flags are unchanged.
bool COrderEntryBasket::SaveBasketAs(const std::string& given, const std::string& description)
{
    // The slot's name field holds 31 characters: a longer name is saved (and shown) cut.
    const std::string name = given.substr(0, CListOfBasketsDlg::kMaxNameLength);
    if (FindBasketSlot(name) >= 0 &&
        !AskYesNo("There is already a Basket with the name [" + name +
                      "] saved to the Profile.\nAre you sure you want to Overwrite it?",
                  "Basket Order Entry -> Save Basket As: [" + name + "]"))
        return false;
    // A basket saved without a description gets its name as the description.
    const std::string used = description.empty() ? name : description;
    WriteBasketSlot(name, used);
    m_strBasketName = name;
    m_strBasketId = used;
    m_bBasketSaved = 1;
    UpdateTitle();
    return true;
}

// Keeps at most one list dialog per window. One that is already open only gets the focus and stays
// in the mode it was made with.
void COrderEntryBasket::OpenBasketList(bool loadMode)
{
    if (!m_pBasketListDlg) {
        auto* dialog = new CListOfBasketsDlg(this, SessionSettings(), loadMode);
        // The slot is filled only after Create succeeds. A dialog that never got a window cannot
        // free itself when that window goes, so it is deleted here.
        if (!dialog->Create()) {
            delete dialog;
            return;
        }
        m_pBasketListDlg = dialog;
        dialog->ShowWindow(SW_SHOW);
    }
    m_pBasketListDlg->SetFocus();
}

void COrderEntryBasket::OnSaveBasketAs() { OpenBasketList(false); }

bool COrderEntryBasket::DropChangesAsked(const std::string& what)
{
    // True means go on. The user is asked only if there are changes and the rows are not marked as
    // saved, so an untouched or just saved basket is dropped silently.
    if (!m_bBasketChanged || m_bBasketSaved)
        return true;
    return AskYesNo("\tYou made changes to Basket [" + m_strBasketName + "]!\nAre you sure you want to " + what +
                        " and lose changes?",
                    "Basket Order Entry -> " + what);
}

void COrderEntryBasket::OnClose()
{
    // The flag is good for one close: it is read and cleared before anything can return. A close
    // after a submit then skips the question.
    const bool afterSubmit = m_bCloseAfterSubmit;
    m_bCloseAfterSubmit = false;
    // The title's "*": a loaded basket whose rows differ from its slot.
    if (!afterSubmit && !m_strBasketName.empty() && !m_bBasketSaved &&
        !AskYesNo("\tYou made changes to Basket [" + m_strBasketName + "]!\nAre you sure you want to Close and lose changes?",
                  "Basket Order Entry -> Close"))
        return;
    CGridWindow::OnClose();
}

void COrderEntryBasket::OnLoadBasket()
{
    if (!DropChangesAsked("Load another Basket"))
        return;
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s || s->layout.baskets.empty()) {
        ShowWarning("No Baskets saved to the Profile!", "Basket Order Entry -> Load Basket");
        return;
    }
    OpenBasketList(true);
}

void COrderEntryBasket::OnReloadBasket()
{
    const std::string name = m_strBasketName;
    if (name.empty()) {
        ShowWarning("No Basket Loaded to Basket Order Entry!", "Basket Order Entry -> Reload Basket");
        return;
    }
    const std::string caption = "Basket Order Entry -> Reload Basket: [" + name + "]";
    if (m_bBasketChanged && !m_bBasketSaved &&
        !AskYesNo("\tYou made changes to Basket [" + name + "]!\nAre you sure you want to Reload Basket and lose changes?",
                  caption))
        return;
    // LoadBasket checks for the slot before it changes anything, so after this warning the window
    // still shows the rows it had.
    if (!LoadBasket(name))
        ShowWarning("Error on Reloading Basket to Basket Order Entry!\n\tBasket [" + name + "] wasn't Reloaded.", caption);
}

// Replaces the window's basket with the slot of that name. The slot's symbols and layout go into
// the record first, then the old rows are removed, the symbols added with plain defaults, and the
// saved order values laid over them. Sorting and view flags follow once the rows are in. Returns
// false, with nothing changed, if the slot or the settings are missing.
bool COrderEntryBasket::LoadBasket(const std::string& name)
{
    const int index = FindBasketSlot(name);
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (index < 0 || !s)
        return false;
    // A copy, so the load does not depend on the profile's list staying as it is.
    const BASKET_ORDER_MANAGER slot = s->layout.baskets[static_cast<size_t>(index)];
    // The slot's type is this window's own (280) whenever this window saved it; the record keeps
    // its id so the session still finds the window by it.
    m_pSettings->symbolList.assign(slot.items.begin(), slot.items.end());
    m_pSettings->columnSettings = slot.settings;

    // atoi gives 0 for an empty or non-numeric part. Parts 3 and 7 are stored the other way round
    // from the flags they set: "0" in part 3 hides the header and "0" in part 7 turns drag and
    // drop on, while "0" in part 4 turns the horizontal lines off.
    auto number = [&](int k) { return std::atoi(GetLayoutPart(k).c_str()); };
    const int sortColumn = number(2);
    m_bHeaderHidden = number(3) == 0;
    m_bHorzLines = number(4) != 0;
    m_bVertLines = number(5) != 0;
    const bool ascending = number(6) != 0;
    m_bDragDrop = number(7) == 0;

    RecacheColumnPositions();
    {
        // Every row goes (the grid keeps its empty entry row).
        std::vector<std::string> symbols;
        {
            // The symbols are copied out first, because deleting rows while walking m_mapRows
            // could invalidate the iterator.
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            for (const auto& entry : m_mapRows)
                symbols.push_back(entry.first);
        }
        m_Grid.ResetSelectedRange();
        for (const std::string& symbol : symbols)
            DeleteSymbolRow(symbol);
    }
    LoadRowIntoEntry(-1);
    // Off while the rows are filled, and on again before LoadRowIntoEntry(1) shows the first row
    // in the panel.
    m_bSyncEntryPanel = false;
    // Read before the rows are added, because the loop below looks up each symbol's adjustment in
    // this map.
    m_mapAdjustments = LoadAdjustmentMap(SavedSymbols(), GetLayoutPart(kFirstRowPart + 1));
    bool added = false;
    for (const std::string& symbol : slot.items) {
        if (symbol.empty())
            continue;
        AddSymbol(symbol, 0, 0);
        // These defaults are only a base: RestoreRowSettings below writes the slot's values over
        // them. A symbol missing from the adjustment map gets 0.
        ApplyOrderDefaults(symbol, "BUY", 1);
        const auto it = m_mapAdjustments.find(symbol);
        ApplyAdjustmentToSymbol(it == m_mapAdjustments.end() ? 0.0f : it->second, symbol, true);
        added = true;
    }
    m_bSyncEntryPanel = true;
    // RestoreRowSettings(true) also loads the price options. A slot without symbols skips it, so
    // the options are loaded directly in the other branch.
    if (added) {
        RestoreRowSettings(true);
        UpdateTotals(true);
        LoadRowIntoEntry(1);
    } else {
        LoadPriceOptionsFromLayout();
    }
    ApplySortColumn(sortColumn, ascending);
    if (m_nSortColumn >= 0)
        SortRows();
    m_Grid.RedrawAll();
    // The controls keep their state: the slot's options are the snapshot the window compares with.
    ApplyRealTimePricesOption();
    PaintAdjustmentButtons();
    // The view flags are skipped only if this is a new layout and its default settings were
    // loaded; in every other case they are applied here.
    if (!(m_bNewLayout && LoadDefaultSettings()))
        ApplyViewFlags();
    ClearAdjustmentBox();
    UpdateSubmitAllButton();
    UpdateButtonStates();
    m_strBasketName = name;
    m_strBasketId = slot.account;
    // Set after all the row changes above, so whatever they did to the flag does not last.
    m_bBasketSaved = 1;
    UpdateTitle();
    return true;
}

// ---------------------------------------------------------------------------------------------
// stock lists

void COrderEntryBasket::OnSaveStockList()
{
    CFileDialog dialog(FALSE, "stk", "*.stk", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kStockListFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    SaveStockList(dialog.GetPathName());
}

// Only the symbols go into the file, in grid order; sides, sizes and other order values are not
// part of a stock list.
void COrderEntryBasket::SaveStockList(const std::string& path)
{
    std::vector<std::string> symbols;
    for (const ROW_VALUES& row : CollectRowValues())
        symbols.push_back(row.symbol);
    SaveSymbolList(*this, SessionLog(), path, symbols);
}

void COrderEntryBasket::OnLoadStockList()
{
    // Asked before the file dialog, so a user who wants to keep the changes is not made to pick a
    // file first.
    if (!DropChangesAsked("Load Stock List"))
        return;
    CFileDialog dialog(TRUE, "stk", "*.stk", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kStockListFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    LoadStockList(dialog.GetPathName());
}

// Describes the load as a set of steps and hands them to m_listLoad: read and check the file,
// clear the grid, add rows in timed slices, finish. The steps share one LOAD object.
void COrderEntryBasket::LoadStockList(const std::string& path)
{
    // What the steps share: a long list is read aside with this alone, and its rows go in a slice at a
    // time (the frame's CListLoadSlices).
    struct LOAD {
        std::string path;
        stocklist::STOCK_LIST_FILE file;
        stocklist::STOCK_LIST list;
        // Index of the next symbol to add, and so also the number of symbols handled; it carries
        // the position from one slice to the next.
        size_t next = 0;
        // Price adjustment from the profile, fetched once in begin and given to every symbol of
        // the list.
        float diff = 0;
    };
    // Each step that needs the object captures the pointer by value, so it lives as long as the
    // last of them.
    auto load = std::make_shared<LOAD>();
    load->path = path;
    LIST_LOAD_STEPS steps;
    steps.entries = "symbols";
    // No labels in a basket, and a symbol listed twice is applied twice.
    steps.read = [load] { load->file = stocklist::ReadStockListFile(load->path, {false, true}); };
    steps.check = [this, load] {
        // The file's content is moved out here, so this step can be run only once per load.
        std::optional<stocklist::STOCK_LIST> read =
            CheckSymbolListForLoad(*this, SessionLog(), load->path, std::move(load->file));
        if (!read)
            return false;
        load->list = std::move(*read);
        return true;
    };
    steps.begin = [this, load] {
        // Loads that replace one another unfinished keep the rows of before the first.
        if (!m_rowsBeforeLoad)
            m_rowsBeforeLoad = std::make_unique<std::vector<ROW_VALUES>>(CollectRowValues());
        RecacheColumnPositions();
        m_bSyncEntryPanel = false;
        // Every row goes at once (one by one, each row's going re-indexes the rows below it).
        ClearAll();
        {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            // The symbol index must be empty along with the grid, or the new rows would be looked
            // up among the old entries.
            m_mapRows.clear();
        }
        const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
        load->diff = s ? s->basket.realTimePriceDiff : 0;
    };
    // Adds rows until the time is up and returns true once the list is through. With 250 symbols
    // it returns false while next is below 250; an empty list is done on the first call, as 0 >=
    // 0.
    steps.addRows = [this, load](LIST_LOAD_STEPS::Clock::time_point until) {
        const std::vector<std::string>& symbols = load->list.rows;
        std::vector<std::string> added;
        // The rows' order values are the list's: the load's end compares them with the saved basket
        // once, not at every cell.
        m_bLoading = true;
        while (load->next < symbols.size()) {
            const std::string symbol = TakeSymbol(symbols[load->next++]);
            // Only a symbol that got a new row is filled from the cache and noted for
            // subscription. A repeated one just has the defaults and the adjustment below applied
            // again.
            if (AddSymbolRow(symbol, 0)) {
                FillRowFromCache(symbol);
                added.push_back(symbol);
            }
            ApplyOrderDefaults(symbol, "BUY", 0);
            ApplyAdjustmentToSymbol(load->diff, symbol, true);
            // Tested after the symbol is handled, so even a slice whose time has already run out
            // moves the load on by one.
            if (LIST_LOAD_STEPS::Clock::now() >= until)
                break;
        }
        m_bLoading = false;
        // The imbalances of the rows as they go in: at the end, a walk of every row would hold the
        // interface.
        RefreshImbalancesOf(added);
        OnBasketSync();
        // Subscribed in the session's background, a slice at a time, as the other list windows do: the
        // first rows fill while the rest go in.
        if (SessionMarketData() && !added.empty())
            SessionMarketData()->SubscribeSymbols(added, this);
        MarkDirty();
        return load->next >= symbols.size();
    };
    steps.rowsIn = [load] { return load->next; };
    steps.rowCount = [load] { return load->list.rows.size(); };
    // With replaced set, another load has taken over: the totals, buttons and saved flag are left
    // to it, and m_rowsBeforeLoad is kept so that its begin does not collect the half-filled grid
    // instead.
    steps.finish = [this, load](bool replaced) {
        m_bSyncEntryPanel = true;
        if (!replaced) {
            m_rowsBeforeLoad.reset();
            if (!load->list.rows.empty()) {
                m_bBasketChanged = true;
                m_bBasketSaved = 0;
                UpdateTitle();
                ResortGrid();
                UpdateTotals(true);
                LoadRowIntoEntry(1);
            }
            UpdateSubmitButtons();
            UpdateButtonStates();
            // Comes after the flag was set to 0 above and has the last word: a list with the same
            // symbols as the saved basket marks it as saved again.
            CheckSymbolsAgainstSaved();
        }
        // Told once the list is in place: the lines that were left out, if any.
        ReportSymbolListLoaded(*this, SessionLog(), load->path, load->list);
    };
    m_listLoad.Start(path, std::move(steps));
}
