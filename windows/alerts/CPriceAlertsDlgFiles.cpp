// The Price Alerts window's list files ("*.ale") and its colour dialog, on the list-file steps of
// CAlertGridWindow. Interface thread. The rows are snapshotted and replaced under m_cs, so the network
// thread's checks never see half a list; the disk, the log, the subscriptions and the session's alert
// list are handled outside it.

#include "windows/alerts/CPriceAlertsDlg.h"

#include "session/ISessionAlerts.h"
#include "session/ISessionLog.h"
#include "windows/alerts/CPriceAlertsColors.h"
#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/PriceAlertFile.h"

void CPriceAlertsDlg::OnSaveAlertsList()
{
    std::string path;
    if (ChooseListFile(true, path))
        SaveAlertsList(path);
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
    // The selection is cleared once the file was opened, written whole or not.
    if (SaveListFile(path, FormatPriceAlertFile(rows, Precision())) != AlertListFile::WRITE_RESULT::kNotCreated)
        ClearSelection();
}

void CPriceAlertsDlg::OnLoadAlertsList()
{
    std::string path;
    if (ChooseListFile(false, path))
        LoadAlertsList(path);
}

void CPriceAlertsDlg::LoadAlertsList(const std::string& path)
{
    // The rows read live with the steps: a long file is parsed aside and put in a slice at a time.
    auto file = std::make_shared<ALERT_FILE>();
    auto next = std::make_shared<size_t>(0);
    // The session's own alerts follow the rows a slice at a time.
    auto toSession = std::make_shared<PRICE_ALERT_LIST>();
    LIST_FILE_LOAD load;
    load.parse = [file, alertName = IsAlertListName(path)](std::string_view text) {
        *file = ParsePriceAlertFile(text, alertName);
        return LIST_FILE_READ{file->symbols, file->cut, file->read};
    };
    load.dropRowsLocked = [this] {
        // The old rows' armed orders go with them, neither sent nor cancelled.
        const int dropped = m_nAttachedOrders;
        m_nAttachedOrders = 0;
        m_listBelowTriggered.clear();
        m_listAboveTriggered.clear();
        m_listAlerts.clear();
        m_alertsBySymbol.clear();
        return dropped;
    };
    load.rowsDropped = [this] {
        if (SessionAlerts())
            SessionAlerts()->StorePriceAlerts(std::string(), {}, true);
    };
    load.addRowLocked = [this, file, next, toSession](std::vector<std::string>& added) {
        if (*next >= file->rows.size())
            return false;
        const ALERT_FILE_ROW& row = file->rows[(*next)++];
        AddAlertLocked(row.symbol, row.below, row.above, row.trigger, row.comment, nullptr);
        toSession->push_back(ToSessionAlert(*m_listAlerts.back()));
        added.push_back(row.symbol);
        return true;
    };
    load.rowCount = [file] { return file->rows.size(); };
    load.rowsAdded = [this, toSession](const std::vector<std::string>& added) {
        if ((SessionAlerts() && SessionLog())) {
            for (const std::string& symbol : added)
                SessionLog()->WriteLog("Price Alert: Add Symbol - Symbol " + symbol);
            SessionAlerts()->AddPriceAlerts(*toSession);
        }
        toSession->clear();
    };
    load.listInPlace = [this] {
        if (GetUsedRows() > 1)
            ShowRow(GetUsedRows() - 1);
        UpdateButtonStates();
    };
    LoadListFile(path, std::move(load));
}

CAlertColorsDlg* CPriceAlertsDlg::NewColorsDialog() { return new CPriceAlertsColors(GetSettingsSection(1), this); }
