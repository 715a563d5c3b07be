// The personal stock sorter's symbol-list files (".stk") and its default settings (the record kept
// per window type in the profile). Interface thread. Problems are reported in the message log; a list
// file that does not load whole is also said on screen.

#include "windows/sorters/CStockSorterDlg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "foundation/SymbolListFile.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CFont.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "settings/DefaultWindowSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ListReadReport.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/common/model/StockListFile.h"

using namespace stocksorter;
using namespace stocklist;

namespace {

constexpr const char* kFilter = "(*.stk)|*.stk|All Files (*.*)|*.*||";

}  // namespace

// ---- symbol lists ----

void CStockSorterDlg::OnSaveStockList()
{
    // The chooser asks before an existing file is replaced.
    CFileDialog dialog(FALSE, "stk", "*.stk", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    SaveStockList(dialog.GetPathName());
}

void CStockSorterDlg::SaveStockList(const std::string& path)
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int column = GetColumnPosition(kSymbol);
        // Every row but the empty entry row; labels included.
        for (int r = 1; column >= 0 && r < m_Grid.GetRowCount(); ++r) {
            const std::string text = m_Grid.GetItemText(r, column);
            if (!text.empty())
                lines.push_back(text);
        }
    }
    SaveSymbolList(*this, SessionLog(), path, lines);
}

void CStockSorterDlg::OnLoadStockList()
{
    CFileDialog dialog(TRUE, "stk", "*.stk", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    LoadStockList(dialog.GetPathName());
}

void CStockSorterDlg::LoadStockList(const std::string& path)
{
    auto load = std::make_shared<LIST_LOAD>();
    load->path = path;
    // Sorted by Symbol, the rows are put in that order as they are read, so the sort at the end finds
    // them in place instead of holding the interface to move them all.
    const int sortColumn = m_Grid.GetSortColumn();
    const CGridCellBase* header = sortColumn >= 0 ? m_Grid.GetCell(0, sortColumn) : nullptr;
    const bool bySymbol = header && header->GetColumnId() == kSymbol;
    const bool ascending = m_Grid.GetSortAscending();
    LIST_LOAD_STEPS steps;
    steps.entries = "symbols";
    steps.read = [load, bySymbol, ascending] {
        load->file = ReadStockListFile(load->path);
        if (bySymbol)
            std::stable_sort(load->file.list.rows.begin(), load->file.list.rows.end(),
                             [ascending](const std::string& a, const std::string& b) {
                                 const int r = CompareGridCellTexts(a, b, false, ascending);
                                 return (ascending ? r : -r) < 0;
                             });
    };
    steps.check = [this, load] { return BeginListLoad(*load); };
    steps.begin = [this, load] {
        load->sortColumn = m_Grid.GetSortColumn();
        load->realTimeSort = m_options.realTimeSort;
        // Sorted once, at the end: no re-sort of a list half in.
        m_options.realTimeSort = false;
        m_bRealTimeSort = false;
        m_loadGoing = load;
        if (!m_listBeforeLoad) {
            m_listBeforeLoad = std::make_unique<std::vector<std::string>>(ListedTexts());
            m_tierSizesBeforeLoad = OrderTierSizes();
        }
        RecacheColumnPositions();
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The symbols stay subscribed: the rows loaded ask for them again.
        m_Grid.ResetSelectedRange();
        m_Grid.SetFocusCell(-1, -1);
        m_Grid.SetRowCount(1);
        m_Grid.SetRowCount(2);
        m_rows.clear();
        m_newHigh.clear();
        m_newLow.clear();
        m_openHigh.clear();
        m_openLow.clear();
        m_openPnlTotal = 0;
        m_closePnlTotal = 0;
        m_quantityTotal = 0;
    };
    steps.addRows = [this, load](LIST_LOAD_STEPS::Clock::time_point until) { return AddListRows(*load, until); };
    steps.rowsIn = [load] { return load->next; };
    steps.rowCount = [load] { return load->list.rows.size(); };
    steps.finish = [this, load](bool replaced) { FinishListLoad(*load, replaced); };
    m_listLoad.Start(path, std::move(steps));
}

bool CStockSorterDlg::BeginListLoad(LIST_LOAD& load)
{
    std::optional<STOCK_LIST> list = CheckSymbolListForLoad(*this, SessionLog(), load.path, std::move(load.file));
    if (!list)
        return false;
    load.list = std::move(*list);
    return true;
}

bool CStockSorterDlg::AddListRows(LIST_LOAD& load, std::chrono::steady_clock::time_point until)
{
    constexpr size_t kBatchRows = 64;
    CStockCache* cache = SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr;
    std::vector<std::string>& rows = load.list.rows;
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int symbolColumn = GetColumnPosition(kSymbol);
        const bool saved = m_bRefreshingAll;
        m_bRefreshingAll = true;  // a new row's cells are written whether on screen or not
        std::vector<std::string*> batch;
        do {
            // A batch in one growth of the grid, above the entry row (or below all, when the trader moved
            // the entry row up), where AddRow places one row. A symbol the trader added meanwhile keeps
            // its row.
            const size_t end = std::min(load.next + kBatchRows, rows.size());
            batch.clear();
            for (; load.next < end; ++load.next) {
                std::string& text = rows[load.next];
                if (text.find('*') != std::string::npos || !FindRecord(text))
                    batch.push_back(&text);
            }
            const int n = m_Grid.GetRowCount();
            const bool entryMoved = n > 2 && symbolColumn >= 0 && !m_Grid.GetItemText(n - 1, symbolColumn).empty();
            m_Grid.SetRowCount(n + static_cast<int>(batch.size()));
            int row = entryMoved ? n : n - 1;
            for (std::string* text : batch) {
                SetSymbolCell(row, *text);
                if (text->find('*') == std::string::npos) {
                    std::unique_ptr<CStockSorterListItem>& record = m_rows[*text];
                    record = std::make_unique<CStockSorterListItem>(*text, row);
                    CMsgSymbolData data;
                    if (cache && cache->GetSymbolData(text->c_str(), data))
                        FillRow(*record, data);
                    symbols.push_back(std::move(*text));
                }
                ++row;
            }
        } while (load.next < rows.size() && std::chrono::steady_clock::now() < until);
        m_bRefreshingAll = saved;
        ApplyTotalsLocked();
        m_Grid.RedrawAll();
    }
    m_bRepaintPending = true;
    // Subscribed in the session's background, a slice at a time: the first rows fill while the rest go in.
    if (SessionMarketData() && !symbols.empty())
        SessionMarketData()->SubscribeSymbols(symbols, this);
    return load.next >= rows.size();
}

void CStockSorterDlg::FinishListLoad(LIST_LOAD& load, bool replaced)
{
    if (m_loadGoing.get() == &load)
        m_loadGoing.reset();
    if (!replaced) {
        m_listBeforeLoad.reset();
        m_tierSizesBeforeLoad.clear();
    }
    m_options.realTimeSort = load.realTimeSort;
    m_bRealTimeSort = load.realTimeSort;
    // A list a newer one replaces is only told of: its rows are about to go.
    if (!replaced) {
        if (load.sortColumn >= 0) {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            m_Grid.SetSortColumn(load.sortColumn);
            m_nSortColumn = m_Grid.GetSortColumn();
            m_bSortAscending = m_Grid.GetSortAscending();
            // Rows already in order stay as they are (the sort is stable): one pass instead of a sort.
            if (!RowsInGridOrderLocked())
                SortLocked();
        }
        SetRowHeights(m_pSettings->font);
        m_Grid.ShowScrollBar(SB_HORZ, m_options.showScrollBars);
        m_Grid.ShowScrollBar(SB_VERT, m_options.showScrollBars);
        {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            ApplyTotalsLocked();
        }
        m_Grid.SetFocusCell(1, std::max(GetColumnPosition(kSymbol), 0));
        m_bRepaintPending = true;
    }
    // Told once the list is in place: the lines that were left out, if any.
    ReportSymbolListLoaded(*this, SessionLog(), load.path, load.list);
}

bool CStockSorterDlg::RowsInGridOrderLocked() const
{
    // As the grid's stable sort compares: a row before another only when it must go first.
    const int column = m_nSortColumn;
    if (column < 0)
        return true;
    const bool ascending = m_bSortAscending;
    const int used = RowsInUse();
    const CGridCellBase* before = used > 1 ? m_Grid.GetCell(1, column) : nullptr;
    for (int r = 2; r < used; ++r) {
        const CGridCellBase* cell = m_Grid.GetCell(r, column);
        const int order = CompareRows(cell, before);
        if ((ascending ? order : -order) < 0)
            return false;
        before = cell;
    }
    return true;
}

// ---- default settings (the frame's "Save/Load Default Settings", with the sorter's own fields) ----

void CStockSorterDlg::SaveDefaultExtras()
{
    m_pSettings->autoAddSymbols = m_options.autoAdd ? 1 : 0;
    m_pSettings->autoAddExecSymbols = m_options.autoAddExecutions ? 1 : 0;
    m_pSettings->showSmallTicket = m_options.showTotals ? 1 : 0;
}

void CStockSorterDlg::LoadDefaultExtras(const WINDOW_SETTINGS& own)
{
    // The window's own rows, caption and place are not part of a default.
    m_lastVolBeforeDefault = m_options.lastVolX100;
    m_pSettings->windowType = own.windowType;
    m_pSettings->symbolList = own.symbolList;
    std::copy(std::begin(own.symbol), std::end(own.symbol), std::begin(m_pSettings->symbol));
    GetWindowRect(&m_pSettings->windowRect);
}

void CStockSorterDlg::DefaultSettingsLoaded()
{
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (m_nSortColumn < 0)
            m_options.realTimeSort = false;
        m_bRealTimeSort = m_options.realTimeSort;
        m_options.autoAdd = m_pSettings->autoAddSymbols != 0;
        m_options.autoAddExecutions = m_pSettings->autoAddExecSymbols != 0;
        m_options.showTotals = m_pSettings->showSmallTicket != 0;
    }
    SetRowHeights(m_pSettings->font);
    m_Grid.ShowScrollBar(SB_HORZ, m_options.showScrollBars);
    m_Grid.ShowScrollBar(SB_VERT, m_options.showScrollBars);
    if (m_options.highlightRow) {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        ApplyRowHighlightLocked();
    }
    if (m_options.lastVolX100 != m_lastVolBeforeDefault)
        RescaleLastVol();
    RefreshTotals();
    ShowTotalsGrid();
    RecalcLayout();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        RenumberLocked();
    }
    m_bRepaintPending = true;
}
