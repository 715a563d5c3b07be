#pragma once
// The session's lines as the real ticker windows show them: opens a ticker (or personal ticker) of the
// session from its own template and reads its rows back, oldest first, without the time stamp.

#include "SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/UiThread.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CTickerDlg.h"

void RegisterWindows_quotes();

namespace sessiontest {

// The quote windows' makers and the ticker's own template (the test windows bring a template for 134).
inline void UseRealTickers()
{
    EXPECT_TRUE(windowstest::LoadTemplateFile("134-ticker.dlg"));
    RegisterWindows_quotes();
}

inline CTickerDlg* OpenTicker(Client& client)
{
    UseRealTickers();
    WINDOW_SETTINGS record;
    record.windowId = WT_TICKER;
    if (!client.CreateDialog(record, TRUE))
        return nullptr;
    return dynamic_cast<CTickerDlg*>(client.FindDialog(WT_TICKER));
}

// The text rows (the session's lines and notices), oldest first, without their "HH:MM:SS  " stamp;
// rows of records (executions, rejects, cancels) are left out.
inline std::vector<std::string> TickerLines(CTickerDlg* ticker)
{
    std::vector<std::string> lines;
    if (!ticker)
        return lines;
    const std::vector<std::string> rows = ticker->RowTexts();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->size() >= 10 && (*it)[2] == ':' && (*it)[5] == ':' && it->compare(8, 2, "  ") == 0)
            lines.push_back(it->substr(10));
    return lines;
}

// The administrative pane's lines once the posted messages have arrived.
inline std::vector<std::string> AdminLines(CTickerDlg* ticker)
{
    UiThread::Pump(50);
    std::vector<std::string> lines;
    if (CListBox* list = ticker ? ticker->AdminList() : nullptr)
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetText(i));
    return lines;
}

}  // namespace sessiontest
