// The risk monitor's rows: which row shows which record after an update, new rows at row 1, whole
// rows for the rebuild, and the colour of rows over their max loss.

#include "windows/risk/CRiskMonitorDlg.h"

#include <string>

#include "windows/risk/model/RiskTexts.h"

namespace {

// The figure a column shows.
double FigureOf(const RISK_RECORD& r, int id)
{
    // A column without a case here, such as 30, shows 0 if it ever reaches this function;
    // WriteFigureCells therefore sorts out the time columns and column 30 before it asks for a
    // figure.
    switch (id) {
    case 6: return r.buyingPower;
    case 7: return r.exposure;
    case 8: return r.closedPnl;
    case 9: return r.openPnl;
    case 10: return r.totalPnl;
    case 11: return r.shares;
    case 12: return r.openShares;
    case 14: return r.openingEquity;
    case 15: return r.accountEquity;
    case 16: return r.openOrders;
    case 17: return r.cancels;
    case 18: return r.optionsExposure;
    case 19: return r.shortOptionsExposure;
    case 20: return r.longExposure;
    case 21: return r.shortExposure;
    case 22: return r.netExposure;
    case 23: return r.optionShares;
    case 24: return r.longExposureMoc;
    case 25: return r.shortExposureMoc;
    case 26: return r.netExposureMoc;
    case 27: return r.maxExposure;
    case 29: return r.houseRequirements;
    case 31: return r.occRequirements;
    case 32: return r.maxOccRequirements;
    case 34: return r.occRatio;
    case 35: return r.maxOccRatio;
    case 37: return r.exposureRatio;
    case 38: return r.maxExposureRatio;
    default: return 0;
    }
}

// The default answers for every id without a case, so a caller has to check IsRiskTimeColumn
// first; a plain figure column would otherwise get the max exposure ratio's time.
int32_t TimeOf(const RISK_RECORD& r, int id)
{
    switch (id) {
    case 28: return r.maxExposureTime;
    case 33: return r.maxOccTime;
    case 36: return r.maxOccRatioTime;
    default: return r.maxExposureRatioTime;
    }
}

// Figures shown without sign colours.
bool IsNeutralColumn(int id)
{
    // The answer goes to SetGridData with each figure. The P&L columns 8 to 10, the equities and
    // the long, short and net exposures are not listed, so they keep their sign colours.
    switch (id) {
    case 6: case 7: case 11: case 12: case 16: case 17: case 18: case 23: case 27: case 29: case 31: case 32:
    case 34: case 35: case 37: case 38:
        return true;
    default:
        return false;
    }
}

// The figure columns an update group redraws in an existing row.
bool InGroupColumns(int id, int group)
{
    // A group without a case redraws every figure column, so a new group is drawn in full until it
    // gets its own range. The ranges may take in time and text columns: 16 to 31 includes 28 and
    // 30, which WriteFigureCells formats itself.
    switch (group) {
    case RISK_GROUP_EQUITY: return id == 14 || id == 15;
    case RISK_GROUP_ACCOUNT: return (id >= 6 && id <= 12) || id == 14 || id == 15;
    case RISK_GROUP_EXPOSURE: return id >= 16 && id <= 22;
    case RISK_GROUP_RISK_PNL_EXPOSURE: return id >= 16 && id <= 31;
    default: return true;
    }
}

}  // namespace

// Returns 1, the row it filled with the key. The insertion moves the rows below down by one, so a
// row index found before this call is stale after it.
int CRiskMonitorDlg::AddRow(LONG key, const std::string& keyText)
{
    // New rows go directly under the header; the next tick puts them where the sort says.
    m_bSortPending = true;
    // Read before the grid grows, so that the focus can be moved along with its record: a focus in
    // row 3 is set to row 4 once the new row is in.
    const CCellID focus = m_TraderGrid.GetFocusCell();
    if (m_TraderGrid.GetRowCount() <= 1)
        m_TraderGrid.SetRowCount(2);
    else
        m_TraderGrid.InsertRow({}, 1);
    // The key has to be on the row before returning, because SetRowData looks the row up by it and
    // would add a second one if it found none.
    SetRowKey(1, key, keyText);
    if (focus.IsValid())
        m_TraderGrid.SetFocusCell(focus.row + 1, focus.col);
    return 1;
}

// Writes the cells that identify the record. The key pair is the one AddRow stores: 0 and the
// branch name in the grouped view, the id and an empty text otherwise. Both must stay alike, or
// FindRowByName and FindRowByKey would miss the row at the next update.
void CRiskMonitorDlg::WriteTextCells(int row, const RISK_RECORD& r)
{
    const bool groupedServer = m_Book.GroupedServer();
    const bool grouped = m_Book.view.grouped;
    const LONG key = grouped ? 0 : static_cast<LONG>(r.id);
    const std::string keyText = grouped ? r.branch : std::string();
    const COLORREF text = groupedServer ? m_crTotalsText : m_crText;
    SetCell(row, RC_LOGIN, key, keyText, r.login, text, m_crBack);
    SetCell(row, RC_TRADER_NAME, key, keyText, r.name, text, m_crBack);
    SetCell(row, RC_BRANCH, key, keyText, r.branch, groupedServer ? m_crTotalsBlue : m_crText, m_crBack);
    SetCell(row, RC_DESCRIPTION, key, keyText, groupedServer ? r.description : std::string(), text, m_crBack);
    SetCell(row, RC_ACCOUNT, key, keyText, r.account, text, m_crBack);
    SetCell(row, RC_ALLOW_TRADE, key, keyText, GetStatusText(r.status), text, m_crBack);
}

// Goes over the columns from 6 up and writes those of the update's group, or all of them when
// `all` is set. The trader name lies within this range but is text, so it is left to
// WriteTextCells.
void CRiskMonitorDlg::WriteFigureCells(int row, const RISK_RECORD& r, int group, bool all)
{
    const bool grouped = m_Book.view.grouped;
    const bool totalsColours = m_Book.GroupedServer();
    const LONG key = grouped ? 0 : static_cast<LONG>(r.id);
    const std::string keyText = grouped ? r.branch : std::string();
    const COLORREF text = totalsColours ? m_crTotalsText : m_crText;
    for (int id = 6; id < kRiskColumnCount; ++id) {
        if (id == RC_TRADER_NAME || (!all && !InGroupColumns(id, group)))
            continue;
        // Times and the requirement type are tested ahead of the general case, since FigureOf has
        // no value for them. The type is a character code held in the low byte of its field, hence
        // the mask.
        if (IsRiskTimeColumn(id))
            SetCell(row, id, key, keyText, FormatTimeOfDay(TimeOf(r, id)), text, m_crBack);
        else if (id == 30)
            SetCell(row, id, key, keyText, GetHouseReqTypeText(static_cast<char>(r.houseRequirementsType & 0xFF)), text,
                    m_crBack);
        else
            SetGridData(row, id, key, keyText, FigureOf(r, id), IsNeutralColumn(id), totalsColours);
    }
}

// Asks all five filters of the book. UpdateGridItem uses it on the trader behind an update before
// it adds a grouped row.
bool CRiskMonitorDlg::ShowsRowOf(const RISK_RECORD& r) const
{
    const CRiskBook& b = m_Book;
    return b.PassesBranch(r) && b.PassesGroup(r) && b.PassesExceeded(r) && b.PassesInactive(r, true) &&
           b.PassesDisabled(r, true);
}

void CRiskMonitorDlg::UpdateGridItems(const RISK_RECORD&, const RISK_RECORD& trader, RISK_RECORD& branch, int group,
                                      bool redraw)
{
    if (redraw)
        m_bDataChanged = true;
    NoteRowsRefilled(trader.id, group);
    if (m_Book.view.grouped) {
        // The row belongs to the branch, but the trader is passed along because a new branch row
        // depends on whether that trader passes the filters.
        UpdateGridItem(branch, group, redraw, true, trader);
        // Without totals from the server the book works them out itself, after each grouped
        // update.
        if (!m_Book.serverTotals)
            m_Book.CalculateBranchTotals();
    } else {
        UpdateGridItem(trader, group, redraw, false, trader);
    }
}

// Updates the row of one record, adding it when there is none. In the grouped view rows are found
// by branch name, otherwise by record id.
void CRiskMonitorDlg::UpdateGridItem(const RISK_RECORD& rowRecord, int group, bool redraw, bool newRowFilters,
                                     const RISK_RECORD& trader)
{
    if (rowRecord.id == 0)
        return;
    const bool grouped = m_Book.view.grouped;
    // Records other than traders count only when the server sends totals. In the ungrouped view a
    // branch record gets no row: its number, as text, finds the branch whose totals are then shown
    // by SetTotalInfo.
    if (RiskKind(rowRecord.id) != RISK_KIND_TRADER) {
        if (!m_Book.serverTotals)
            return;
        if (!grouped && RiskKind(rowRecord.id) == RISK_KIND_BRANCH) {
            if (const RISK_RECORD* branch = m_Book.FindBranch(std::to_string(RiskNumber(rowRecord.id))))
                m_Book.SetBranchTotals(*branch);
            SetTotalInfo(true);
            return;
        }
    }
    const int row = grouped ? FindRowByName(rowRecord.branch) : FindRowByKey(static_cast<LONG>(rowRecord.id));
    if (row < 0) {
        if (newRowFilters && !ShowsRowOf(trader))
            return;
        AddRow(grouped ? 0 : static_cast<LONG>(rowRecord.id), grouped ? rowRecord.branch : std::string());
        SetRowData(rowRecord, group, redraw);
        return;
    }
    // An existing row gets just the group's columns, except for the two groups that redraw every
    // figure. The colour check follows each time, because the total P&L or the max loss may have
    // changed.
    WriteFigureCells(row, rowRecord, group, group == RISK_GROUP_ALL || group == RISK_GROUP_RISK_PNL);
    SetMaxLossColor(row, rowRecord);
}

// The equity counterpart of UpdateGridItems: an existing row has only columns 14 and 15 rewritten,
// and the trader's filters are not asked before a row is added.
void CRiskMonitorDlg::UpdateEquityRows(const RISK_RECORD&, const RISK_RECORD& trader, RISK_RECORD& branch, bool redraw)
{
    if (redraw)
        m_bDataChanged = true;
    NoteRowsRefilled(trader.id, RISK_GROUP_EQUITY);
    const bool grouped = m_Book.view.grouped;
    UpdateGridEquity(grouped ? branch : trader, redraw);
    if (grouped && !m_Book.serverTotals)
        m_Book.CalculateBranchTotals();
}

void CRiskMonitorDlg::UpdateGridEquity(const RISK_RECORD& rowRecord, bool redraw)
{
    // With server totals on, records other than traders reach their rows through UpdateGridItem,
    // which accepts them in just that case.
    if (rowRecord.id == 0 || (RiskKind(rowRecord.id) != RISK_KIND_TRADER && m_Book.serverTotals))
        return;
    const bool grouped = m_Book.view.grouped;
    const int row = grouped ? FindRowByName(rowRecord.branch) : FindRowByKey(static_cast<LONG>(rowRecord.id));
    if (row < 0) {
        AddRow(grouped ? 0 : static_cast<LONG>(rowRecord.id), grouped ? rowRecord.branch : std::string());
        SetRowData(rowRecord, RISK_GROUP_EQUITY, redraw);
        return;
    }
    WriteFigureCells(row, rowRecord, RISK_GROUP_EQUITY, false);
    SetMaxLossColor(row, rowRecord);
}

// Filters first and looks for the row afterwards, so a record that fails a filter does not get a
// row from here.
void CRiskMonitorDlg::SetRowData(const RISK_RECORD& r, int group, bool)
{
    const CRiskBook& b = m_Book;
    const bool grouped = b.view.grouped;
    if (!b.PassesBranch(r) || !b.PassesGroup(r) || !b.PassesExceeded(r))
        return;
    // Grouped rows with server totals skip the inactivity filter; all other rows must pass it.
    if (!(b.serverTotals && grouped) && !b.PassesInactive(r, true))
        return;
    if (!b.PassesDisabled(r, true))
        return;
    if (r.id == 0)
        return;
    if (!grouped && !b.view.ignoreDisabled && RiskKind(r.id) != RISK_KIND_TRADER)
        return;
    int row = grouped ? FindRowByName(r.branch) : FindRowByKey(static_cast<LONG>(r.id));
    bool added = false;
    // A row added here has no figures yet, so `added` makes WriteFigureCells fill every column
    // whatever the group is.
    if (row < 0) {
        row = AddRow(grouped ? 0 : static_cast<LONG>(r.id), grouped ? r.branch : std::string());
        added = true;
    }
    WriteTextCells(row, r);
    WriteFigureCells(row, r, group, added || group == RISK_GROUP_ALL || group == RISK_GROUP_RISK_PNL);
    SetMaxLossColor(row, r);
}

// Shows an entry of the trader list. The filters look at the trader even when the row is the
// branch's. A new row is filled through SetRowData with all groups, while an existing one gets its
// texts and the two equities and keeps its other figures.
void CRiskMonitorDlg::ShowTraderListItem(RISK_RECORD& branch, RISK_RECORD& trader)
{
    const CRiskBook& b = m_Book;
    if (!b.PassesBranch(trader) || !b.PassesDisabled(trader, true) || !b.PassesGroup(trader))
        return;
    const bool grouped = b.view.grouped;
    const RISK_RECORD& r = grouped ? branch : trader;
    if (r.id == 0 || (b.serverTotals && RiskKind(r.id) != RISK_KIND_TRADER))
        return;
    const int row = grouped ? FindRowByName(r.branch) : FindRowByKey(static_cast<LONG>(r.id));
    if (row < 0) {
        AddRow(grouped ? 0 : static_cast<LONG>(r.id), grouped ? r.branch : std::string());
        SetRowData(r, RISK_GROUP_ALL, false);
        return;
    }
    WriteTextCells(row, r);
    const LONG key = grouped ? 0 : static_cast<LONG>(r.id);
    const std::string keyText = grouped ? r.branch : std::string();
    SetGridData(row, RC_OPENING_EQUITY, key, keyText, r.openingEquity, false, false);
    SetGridData(row, RC_AC_EQUITY, key, keyText, r.accountEquity, false, false);
}

// Finds the row by id. Grouped rows carry key 0, so a trader's id does not match a branch row
// there. The test for a row above 0 covers both a missing row and the header.
void CRiskMonitorDlg::DeleteTraderRow(uint32_t id)
{
    const int row = FindRowByKey(static_cast<LONG>(id));
    if (row > 0) {
        m_TraderGrid.DeleteRow(row);
        m_bDataChanged = true;
    }
}

// Sets or clears the highlight of a whole row. A max loss of 0 means there is nothing to compare
// with. With a max loss of 500, a total P&L of -500 turns the row to m_crExceeded and -499 turns
// it back.
void CRiskMonitorDlg::SetMaxLossColor(int row, const RISK_RECORD& r)
{
    if (row <= 0 || r.maxLoss == 0)
        return;
    // The background of column 0 serves as the row's state, so no separate flag is kept. That
    // works because the loop below colours all columns together.
    const CGridCellBase* first = m_TraderGrid.GetCell(row, 0);
    const bool highlighted = first && first->GetBackClr() == m_crExceeded;
    // The colour turns at a loss equal to the max loss; the filter needs a loss above it.
    COLORREF colour;
    if (highlighted && r.totalPnl > -r.maxLoss)
        colour = m_crBack;
    else if (!highlighted && r.totalPnl <= -r.maxLoss)
        colour = m_crExceeded;
    else
        return;
    // Reached only when the state flips, which spares the grid a recolouring and m_bDataChanged
    // being set on every tick.
    for (int c = 0; c < m_TraderGrid.GetColumnCount(); ++c)
        m_TraderGrid.SetItemBkColour(row, c, colour);
    m_bDataChanged = true;
}
