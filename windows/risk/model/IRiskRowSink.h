#pragma once
// What the risk records tell the view that draws them: the rows to redraw after an update, the row
// step of a trader-list entry, a row to drop, and the few things the view owns (filter controls,
// the session's copy of a trader's opening equity, the changed mark).

#include <cstdint>

struct RISK_RECORD;

class IRiskRowSink {
public:
    virtual ~IRiskRowSink() = default;
    virtual void UpdateGridItems(const RISK_RECORD& old, const RISK_RECORD& trader, RISK_RECORD& branch, int group,
                                 bool redraw) = 0;
    virtual void UpdateEquityRows(const RISK_RECORD& old, const RISK_RECORD& trader, RISK_RECORD& branch,
                                  bool redraw) = 0;
    virtual void ShowTraderListItem(RISK_RECORD& branch, RISK_RECORD& trader) = 0;
    virtual void DeleteTraderRow(uint32_t id) = 0;
    virtual void EnableFilterControls(bool enable) = 0;
    virtual void TraderLimitChanged(uint32_t id, float openingEquity) = 0;
    virtual void MarkDataChanged() = 0;
};
