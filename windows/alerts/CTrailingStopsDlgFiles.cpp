// The Trailing Stops window's list files ("*.trl") and its colour dialog. Interface thread. File
// problems go to the session's log; a list file that does not load whole is also said on screen. The rows are snapshotted and replaced under m_cs, so the
// network thread's checks never see half a list; the disk, the log and the subscriptions are handled
// outside it.

#include "windows/alerts/CTrailingStopsDlg.h"

#include <cstdio>
#include <unordered_set>

#include "foundation/SymbolListFile.h"
#include "platform/ui/CFileDialog.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "windows/alerts/CTrailingStopsColors.h"
#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/TrailingStopFile.h"
#include "windows/common/ListReadReport.h"

namespace {

constexpr const char* kFilter = "(*.trl)|*.trl|All Files (*.*)|*.*||";

}  // namespace

void CTrailingStopsDlg::OnSaveTrailingsList()
{
    // The chooser asks before an existing file is replaced.
    CFileDialog dialog(FALSE, "trl", "*.trl", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    SaveTrailingsList(dialog.GetPathName());
}

void CTrailingStopsDlg::SaveTrailingsList(const std::string& path)
{
    std::vector<TRAILING_ROW_TEXT> rows;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const auto& [symbol, stop] : m_mapStops)
            rows.push_back({symbol, stop->fPriceDiff, stop->nTriggerPrice, stop->nFollowPrice, stop->bAutoReset});
    }
    // Written beside the old list and renamed over it: a failure leaves the old list whole.
    int cause = 0;
    std::string reason;
    const AlertListFile::WRITE_RESULT written =
        AlertListFile::Write(path, FormatTrailingStopFile(rows, Precision()), &cause, &reason);
    if (written == AlertListFile::WRITE_RESULT::kWritten)
        return;
    if (m_pClient)
        SessionLog()->WriteLog(written == AlertListFile::WRITE_RESULT::kNotCreated
                               ? SymbolListFile::CannotOpenLine(path, cause)
                               : SymbolListFile::FailedLine(reason));
    ReportListNotSaved(*this, path, reason);
}

void CTrailingStopsDlg::OnLoadTrailingsList()
{
    CFileDialog dialog(TRUE, "trl", "*.trl", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    LoadTrailingsList(dialog.GetPathName());
}

void CTrailingStopsDlg::LoadTrailingsList(const std::string& path)
{
    std::string text;
    int cause = 0;
    std::string reason;
    const AlertListFile::READ_RESULT read = AlertListFile::Read(path, text, &cause, &reason);
    if (read == AlertListFile::READ_RESULT::kNotOpened) {
        if (m_pClient)
            SessionLog()->WriteLog(SymbolListFile::CannotOpenLine(path, cause));
        return;
    }
    // Only a file that reads whole as a list replaces the rows: a damaged or foreign one (or a read
    // that failed midway) leaves them as they are.
    TRAILING_FILE file = ParseTrailingStopFile(text);
    file.read.failed = read == AlertListFile::READ_RESULT::kNotRead;
    if (read == AlertListFile::READ_RESULT::kNotRead && m_pClient)
        SessionLog()->WriteLog(SymbolListFile::FailedLine(reason));
    else if (file.cut && m_pClient)
        SessionLog()->WriteLog(SymbolListFile::CutLine(path));
    if (!file.read.IsList()) {
        ReportListRead(*this, m_pClient, path, file.read, "trailing stops");
        return;
    }

    // The old rows' symbols first, then those read: each subscribed once.
    std::vector<std::string> symbols;
    std::unordered_set<std::string> listed;
    auto list = [&](const std::string& symbol) {
        if (listed.insert(symbol).second)
            symbols.push_back(symbol);
    };
    std::vector<std::string> added;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        ClearAll();
        // The old rows go with their armed orders, neither sent nor cancelled.
        for (const auto& [symbol, stop] : m_mapStops)
            list(symbol);
        m_mapStops.clear();
        m_pSettings->symbolList.clear();
        for (const TRAILING_ROW_TEXT& row : file.rows)
            if (AddSymbolLocked(row.symbol, row.trail, row.autoReset, row.follow, row.trigger))
                added.push_back(row.symbol);
    }
    // Each new row starts from the cache's prices, as a row added by hand does.
    for (const std::string& symbol : added)
        ShowCachedSymbolData(symbol, "ShowSymbolData()");
    for (const std::string& symbol : file.symbols)
        list(symbol);
    if (m_pClient && !symbols.empty())
        SessionMarketData()->SubscribeSymbols(symbols, this);
    // Told once the list is in place: the lines that were left out, if any.
    ReportListRead(*this, m_pClient, path, file.read, "trailing stops");
}

// ---- colours ----

void CTrailingStopsDlg::OnChangeColors()
{
    if (!m_pColorsDlg) {
        m_pColorsDlg = new CTrailingStopsColors(GetSettingsSection(1), this);
        if (!m_pColorsDlg->Create(CTrailingStopsColors::IDD, this)) {
            delete m_pColorsDlg;
            m_pColorsDlg = nullptr;
            return;
        }
    }
    m_pColorsDlg->ShowWindow(SW_SHOW);
    m_pColorsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CTrailingStopsDlg::DestroyChildDialogs()
{
    // The dialog frees itself when its window goes.
    if (CAlertColorsDlg* colors = m_pColorsDlg) {
        m_pColorsDlg = nullptr;
        colors->DestroyWindow();
    }
}
