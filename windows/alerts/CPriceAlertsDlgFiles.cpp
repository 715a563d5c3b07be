// The Price Alerts window's list files ("*.ale") and its colour dialog. Interface thread. File problems
// go to the session's log; a list file that does not load whole is also said on screen. The rows are snapshotted and replaced under m_cs, so the network
// thread's checks never see half a list; the disk, the log, the subscriptions and the session's alert
// list are handled outside it.

#include "windows/alerts/CPriceAlertsDlg.h"

#include <cstdio>
#include <unordered_set>

#include "foundation/SymbolListFile.h"
#include "platform/ui/CFileDialog.h"
#include "session/ISessionAlerts.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "windows/alerts/CPriceAlertsColors.h"
#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/PriceAlertFile.h"
#include "windows/common/ListReadReport.h"

namespace {

constexpr const char* kFilter = "(*.ale)|*.ale|All Files (*.*)|*.*||";

}  // namespace

void CPriceAlertsDlg::OnSaveAlertsList()
{
    // The chooser asks before an existing file is replaced.
    CFileDialog dialog(FALSE, "ale", "*.ale", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    SaveAlertsList(dialog.GetPathName());
}

void CPriceAlertsDlg::SaveAlertsList(const std::string& path)
{
    std::vector<ALERT_FILE_ROW> rows;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // In the order the alerts were added, not as the grid shows them.
        for (const auto& item : m_listAlerts)
            rows.push_back({item->strSymbol, item->fBelowPrice, item->fAbovePrice, item->nTriggerPrice, item->strComment});
    }
    // Written beside the old list and renamed over it: a failure leaves the old list whole.
    int cause = 0;
    std::string reason;
    const AlertListFile::WRITE_RESULT written =
        AlertListFile::Write(path, FormatPriceAlertFile(rows, Precision()), &cause, &reason);
    if (m_pClient && written == AlertListFile::WRITE_RESULT::kNotCreated)
        SessionLog()->WriteLog(SymbolListFile::CannotOpenLine(path, cause));
    else if (m_pClient && written == AlertListFile::WRITE_RESULT::kNotWritten)
        SessionLog()->WriteLog(SymbolListFile::FailedLine(reason));
    if (written != AlertListFile::WRITE_RESULT::kWritten)
        ReportListNotSaved(*this, path, reason);
    if (written != AlertListFile::WRITE_RESULT::kNotCreated)
        ClearSelection();
}

void CPriceAlertsDlg::OnLoadAlertsList()
{
    CFileDialog dialog(TRUE, "ale", "*.ale", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    LoadAlertsList(dialog.GetPathName());
}

void CPriceAlertsDlg::LoadAlertsList(const std::string& path)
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
    // Only a file that reads whole as a list replaces the alerts: a damaged or foreign one (or a read
    // that failed midway) leaves them, and their armed orders, as they are.
    ALERT_FILE file = ParsePriceAlertFile(text);
    file.read.failed = read == AlertListFile::READ_RESULT::kNotRead;
    if (read == AlertListFile::READ_RESULT::kNotRead && m_pClient)
        SessionLog()->WriteLog(SymbolListFile::FailedLine(reason));
    else if (file.cut && m_pClient)
        SessionLog()->WriteLog(SymbolListFile::CutLine(path));
    if (!file.read.IsList()) {
        ReportListRead(*this, m_pClient, path, file.read, "price alerts");
        return;
    }

    // The old rows' symbols first, then those read: each subscribed once.
    std::vector<std::string> symbols;
    std::unordered_set<std::string> listed;
    auto list = [&](const std::string& symbol) {
        if (listed.insert(symbol).second)
            symbols.push_back(symbol);
    };
    int droppedOrders = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        ClearAll();
        for (const auto& item : m_listAlerts)
            list(item->strSymbol);
        // The old rows' armed orders go with them, neither sent nor cancelled.
        droppedOrders = m_nAttachedOrders;
        m_nAttachedOrders = 0;
        m_listBelowTriggered.clear();
        m_listAboveTriggered.clear();
        m_listAlerts.clear();
        m_alertsBySymbol.clear();
        m_pSettings->symbolList.clear();
        for (const ALERT_FILE_ROW& row : file.rows)
            AddAlertLocked(row.symbol, row.below, row.above, row.trigger, row.comment, nullptr);
    }
    if (m_pClient) {
        if (droppedOrders > 0)
            SessionAlerts()->ChangeArmedAlertOrders(-droppedOrders);
        for (const ALERT_FILE_ROW& row : file.rows)
            SessionLog()->WriteLog("Price Alert: Add Symbol - Symbol " + row.symbol);
    }
    for (const std::string& symbol : file.symbols)
        list(symbol);
    if (m_pClient && !symbols.empty())
        SessionMarketData()->SubscribeSymbols(symbols, this);
    if (GetUsedRows() > 1)
        ShowRow(GetUsedRows() - 1);
    // The session's own alerts follow the new rows.
    StoreAlerts(std::string(), false, true);
    UpdateButtonStates();
    // Told once the list is in place: the lines that were left out, if any.
    ReportListRead(*this, m_pClient, path, file.read, "price alerts");
}

// ---- colours ----

void CPriceAlertsDlg::OnChangeColors()
{
    if (!m_pColorsDlg) {
        m_pColorsDlg = new CPriceAlertsColors(GetSettingsSection(1), this);
        if (!m_pColorsDlg->Create(CPriceAlertsColors::IDD, nullptr)) {
            delete m_pColorsDlg;
            m_pColorsDlg = nullptr;
            return;
        }
    }
    m_pColorsDlg->ShowWindow(SW_SHOW);
    m_pColorsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CPriceAlertsDlg::DestroyChildDialogs()
{
    // The dialog frees itself when its window goes.
    if (CAlertColorsDlg* colors = m_pColorsDlg) {
        m_pColorsDlg = nullptr;
        colors->DestroyWindow();
    }
}
