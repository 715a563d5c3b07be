// The Trailing Stops window's list files ("*.trl") and its colour dialog, on the list-file steps of
// CAlertGridWindow. Interface thread. The rows are snapshotted and replaced under m_cs, so the network
// thread's checks never see half a list; the disk, the log and the subscriptions are handled outside it.

#include "windows/alerts/CTrailingStopsDlg.h"

#include <algorithm>
#include <utility>

#include "windows/alerts/CTrailingStopsColors.h"
#include "windows/alerts/model/TrailingStopFile.h"

void CTrailingStopsDlg::OnSaveTrailingsList()
{
    std::string path;
    if (ChooseListFile(true, path))
        SaveTrailingsList(path);
}

void CTrailingStopsDlg::SaveTrailingsList(const std::string& path)
{
    std::vector<TRAILING_ROW_TEXT> rows;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // In the order the rows were added, as a load adds them: the map's own order is a hash's.
        std::vector<std::pair<uint64_t, const std::string*>> order;
        for (const auto& [symbol, stop] : m_mapStops)
            order.emplace_back(stop->nAdded, &symbol);
        std::sort(order.begin(), order.end());
        for (const auto& [added, symbol] : order) {
            const TRAILING_STOP& stop = *m_mapStops.at(*symbol);
            rows.push_back({*symbol, stop.fPriceDiff, stop.nTriggerPrice, stop.nFollowPrice, stop.bAutoReset});
        }
    }
    // The selection stays as it is.
    SaveListFile(path, FormatTrailingStopFile(rows, Precision()));
}

void CTrailingStopsDlg::OnLoadTrailingsList()
{
    std::string path;
    if (ChooseListFile(false, path))
        LoadTrailingsList(path);
}

void CTrailingStopsDlg::LoadTrailingsList(const std::string& path)
{
    // The rows read live with the steps: a long file is parsed aside and put in a slice at a time.
    auto file = std::make_shared<TRAILING_FILE>();
    auto next = std::make_shared<size_t>(0);
    LIST_FILE_LOAD load;
    load.parse = [file](std::string_view text) {
        *file = ParseTrailingStopFile(text);
        return LIST_FILE_READ{file->symbols, file->cut, file->read};
    };
    load.dropRowsLocked = [this] {
        // The old rows go with their armed orders, neither sent nor cancelled (the session counts none).
        m_mapStops.clear();
        return 0;
    };
    load.addRowLocked = [this, file, next](std::vector<std::string>& added) {
        if (*next >= file->rows.size())
            return false;
        const TRAILING_ROW_TEXT& row = file->rows[(*next)++];
        if (AddSymbolLocked(row.symbol, row.trail, row.autoReset, row.follow, row.trigger))
            added.push_back(row.symbol);
        return true;
    };
    load.rowCount = [file] { return file->rows.size(); };
    load.rowsAdded = [this](const std::vector<std::string>& added) {
        // Each new row starts from the cache's prices, as a row added by hand does.
        for (const std::string& symbol : added)
            ShowCachedSymbolData(symbol, "ShowSymbolData()");
    };
    LoadListFile(path, std::move(load));
}

CAlertColorsDlg* CTrailingStopsDlg::NewColorsDialog()
{
    return new CTrailingStopsColors(GetSettingsSection(1), this);
}
