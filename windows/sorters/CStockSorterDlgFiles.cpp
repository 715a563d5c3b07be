// The personal stock sorter's symbol-list files (".stk") and its default settings (the record kept
// per window type in the profile). Interface thread. Problems are reported in the message log; a list
// file that does not load whole is also said on screen.

#include "windows/sorters/CStockSorterDlg.h"

#include <algorithm>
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
    auto log = [&](const std::string& line) {
        if (m_pClient)
            SessionLog()->WriteLog(line);
    };
    const int sortColumn = m_Grid.GetSortColumn();
    // The file is read whole, once: no other program can change it under the load.
    SymbolListFile::CONTENT content;
    std::string reason;
    int cause = 0;
    bool opened = false;
    const bool read = SymbolListFile::Read(path, content, &reason, &cause, &opened);
    if (!read) {
        if (!opened) {
            log(SymbolListFile::CannotOpenLine(path, cause));
            return;
        }
        log(SymbolListFile::FailedLine(reason));
    }
    if (content.cut)
        log(SymbolListFile::CutLine(path));
    // Only a file that reads as a list replaces the rows: a damaged or foreign one changes nothing.
    STOCK_LIST list = ReadStockList(content);
    list.read.failed = !read;
    if (!list.read.IsList()) {
        ReportListRead(*this, m_pClient, path, list.read, "symbols");
        return;
    }

    const bool realTimeSort = m_options.realTimeSort;
    m_options.realTimeSort = false;
    m_bRealTimeSort = false;
    RecacheColumnPositions();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The symbols stay subscribed: the rows loaded ask for them again below.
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

    for (int line : list.badLines)
        log(BadStockListLine(line));
    CStockCache* cache = m_pClient ? SessionMarketData()->GetStockCache() : nullptr;
    for (const std::string& text : list.rows) {
        const bool label = text.find('*') != std::string::npos;
        CMsgSymbolData data;
        const bool found = !label && cache && cache->GetSymbolData(text.c_str(), data);
        AddRow(text, found ? &data : nullptr, 0, false, false);
        if (!label && m_pClient)
            SessionMarketData()->Subscribe(text, this, 0, kSubscribeLevel1);
    }

    m_options.realTimeSort = realTimeSort;
    m_bRealTimeSort = realTimeSort;
    if (sortColumn >= 0) {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_Grid.SetSortColumn(sortColumn);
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
    ReportListRead(*this, m_pClient, path, list.read, "symbols");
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
