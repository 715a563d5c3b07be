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
    SaveSymbolList(*this, m_pClient, path, lines);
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
    std::optional<STOCK_LIST> read = ReadSymbolListForLoad(*this, m_pClient, path, {});
    if (!read)
        return;
    // A load still going in ends here: the new list replaces it.
    if (m_listLoad)
        FinishListLoad();
    auto load = std::make_unique<LIST_LOAD>();
    load->path = path;
    load->rows = std::move(read->rows);
    load->badLines = std::move(read->badLines);
    load->read = read->read;
    load->sortColumn = m_Grid.GetSortColumn();
    load->realTimeSort = m_options.realTimeSort;
    load->caption = GetWindowText();

    m_options.realTimeSort = false;
    m_bRealTimeSort = false;
    RecacheColumnPositions();
    {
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
    }
    m_listLoad = std::move(load);
    // A list of a usual length goes in at once; a longer one goes on between the interface's other work.
    if (!LoadListSlice())
        SetTimer(kListLoadTimer, 1);
}

bool CStockSorterDlg::LoadListSlice()
{
    if (!m_listLoad)
        return true;
    LIST_LOAD& load = *m_listLoad;
    // Each slice keeps well inside the time a trader notices: batches of rows until 20 ms have gone.
    constexpr size_t kBatchRows = 64;
    constexpr auto kSliceTime = std::chrono::milliseconds(20);
    const auto start = std::chrono::steady_clock::now();
    CStockCache* cache = m_pClient ? SessionMarketData()->GetStockCache() : nullptr;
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
            const size_t end = std::min(load.next + kBatchRows, load.rows.size());
            batch.clear();
            for (; load.next < end; ++load.next) {
                std::string& text = load.rows[load.next];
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
        } while (load.next < load.rows.size() && std::chrono::steady_clock::now() - start < kSliceTime);
        m_bRefreshingAll = saved;
        ApplyTotalsLocked();
        m_Grid.RedrawAll();
    }
    m_bRepaintPending = true;
    // Subscribed in the session's background, a slice at a time: the first rows fill while the rest go in.
    if (m_pClient && !symbols.empty())
        SessionMarketData()->SubscribeSymbols(symbols, this);
    if (load.next < load.rows.size()) {
        char progress[160];
        std::snprintf(progress, sizeof progress, "%s - Loading %zu of %zu symbols...", load.caption.c_str(), load.next,
                      load.rows.size());
        load.progress = progress;
        SetWindowText(load.progress);
        return false;
    }
    FinishListLoad();
    return true;
}

void CStockSorterDlg::FinishListLoad()
{
    std::unique_ptr<LIST_LOAD> load = std::move(m_listLoad);
    if (!load)
        return;
    KillTimer(kListLoadTimer);
    // The caption is given back unless something else set one meanwhile.
    if (!load->progress.empty() && GetWindowText() == load->progress)
        SetWindowText(load->caption);
    m_options.realTimeSort = load->realTimeSort;
    m_bRealTimeSort = load->realTimeSort;
    if (load->sortColumn >= 0) {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_Grid.SetSortColumn(load->sortColumn);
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
    // Told once the list is in place: the lines that were left out, if any.
    STOCK_LIST list;
    list.badLines = std::move(load->badLines);
    list.read = load->read;
    ReportSymbolListLoaded(*this, m_pClient, load->path, list);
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
