#pragma once
// What the session asks of an open trader view (type 282): the window implements it, the session
// reaches it without knowing the window.

#include <string>

struct CMsgAccount;

class ITraderView {
public:
    virtual ~ITraderView() = default;
    // Empties every page (a view linked to another trader keeps its rows).
    virtual void ClearPages() = 0;
    // The P&L boxes the session's reset flags name go to zero.
    virtual void ResetPnL() = 0;
    // Recomputes the P&L boxes; `settingsChanged` after the "Commission" setting changed.
    virtual void UpdatePnL(int settingsChanged, const CMsgAccount* account) = 0;
    virtual void RelayoutPages() = 0;
    // 0 hides the sheet, 1 shows it; other values do nothing and give 0.
    virtual int ShowSheet(int show) = 0;
    // A view linked to another trader asks the server for that trader's data.
    virtual void RequestTraderData() = 0;
    // Caption and tab of a linked view.
    virtual void SetLinkedTrader(const std::string& name) = 0;
    virtual bool IsLinked() const = 0;
};
