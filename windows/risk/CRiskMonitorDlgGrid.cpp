// The risk monitor's grids: columns and their settings, colours, cell writes, order, display options,
// fonts, and the totals row.

#include "windows/risk/CRiskMonitorDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/CColumnsPicker.h"
#include "foundation/CParser.h"
#include "platform/ui/CFontDialog.h"
#include "platform/ui/Messages.h"
#include "windows/risk/model/RiskTexts.h"

// ---- columns ----

int CRiskMonitorDlg::GetColumnIndex(int columnId) const
{
    // Ids in the known range come from a cached table, others from a search in the grid. The table
    // is right only as long as no column has moved, so whoever moves columns must call MapColumns
    // afterwards.
    if (columnId >= 0 && columnId < kRiskColumnCount)
        return m_nColumnIndex[static_cast<size_t>(columnId)];
    return m_TraderGrid.FindColumnById(columnId);
}

void CRiskMonitorDlg::MapColumns()
{
    for (int id = 0; id < kRiskColumnCount; ++id)
        m_nColumnIndex[static_cast<size_t>(id)] = m_TraderGrid.FindColumnById(id);
}

void CRiskMonitorDlg::InitColumnHeaders()
{
    // Entry c of the column table goes to position c, which sets up the starting order. Both
    // limits count, since the grid and the table may differ in length.
    for (int c = 0; c < m_nColumnCount && c < kRiskColumnCount; ++c) {
        const RISK_COLUMN& column = kRiskColumns[c];
        CGridCellBase* header = m_TraderGrid.GetCell(0, c);
        if (!header)
            continue;
        header->SetText(column.name);
        // The key text is the long name, or the short one where the table has no long name.
        header->SetKeyText(column.longName[0] ? column.longName : column.name);
        header->SetColumnId(column.id);
        header->SetData(column.id);
    }
    // Comes after the loop, because the lookup by id needs the ids just written to the header
    // cells.
    MapColumns();
    // A width of 0 hides the description column unless the rows are the server's groups.
    if (!m_Book.GroupedServer())
        SetColumnWidthBoth(RC_DESCRIPTION, 0);
}

RISK_COLUMN_LAYOUT CRiskMonitorDlg::CurrentLayout() const
{
    RISK_COLUMN_LAYOUT layout;
    for (int c = 0; c < m_TraderGrid.GetColumnCount(); ++c) {
        const CGridCellBase* header = m_TraderGrid.GetCell(0, c);
        // The order is listed by position but the widths are stored by id. A column without a
        // header cell counts its position as its id, and an id outside the table enters the order
        // without a width.
        const int id = header ? header->GetColumnId() : c;
        layout.order.push_back(id);
        if (id >= 0 && id < kRiskColumnCount)
            layout.widths[static_cast<size_t>(id)] = m_TraderGrid.GetColumnWidth(c);
    }
    return layout;
}

void CRiskMonitorDlg::SetColumnWidthBoth(int columnId, int width)
{
    // Searches the grid and not the cached table, so it also works in ApplyLayout, where columns
    // have moved and MapColumns hasn't run yet. The index found is used for both grids, which
    // therefore must keep the same column order.
    const int column = m_TraderGrid.FindColumnById(columnId);
    if (column < 0)
        return;
    m_TraderGrid.SetColumnWidth(column, width);
    m_TotalsGrid.SetColumnWidth(column, width);
}

void CRiskMonitorDlg::ApplyLayout(const RISK_COLUMN_LAYOUT& layout)
{
    // Moves in the trader grid; the totals grid follows each through the move notification.
    for (size_t p = 0; p < layout.order.size(); ++p) {
        // Fills the positions from left to right. With the grid at 0, 1, 2 and a wanted order of
        // 2, 0, 1, the first step moves id 2 from position 2 to 0 and the other two are then in
        // place. Each position is looked up afresh, since every move shifts the columns between.
        const int current = m_TraderGrid.FindColumnById(layout.order[p]);
        if (current >= 0 && current != static_cast<int>(p))
            m_TraderGrid.MoveColumn(current, current > static_cast<int>(p) ? static_cast<int>(p) : static_cast<int>(p) + 1);
    }
    // Widths go on by id after all the moves, so it doesn't matter where a column stood before.
    for (int id : layout.order)
        if (id >= 0 && id < kRiskColumnCount)
            SetColumnWidthBoth(id, layout.widths[static_cast<size_t>(id)]);
}

void CRiskMonitorDlg::SetColumnSettings(const std::string& text)
{
    if (text.empty())
        return;
    // The present layout is the starting point, and the stored text is applied on top of it.
    RISK_COLUMN_LAYOUT layout = CurrentLayout();
    ApplyRiskColumnSettings(text, m_Book.view.grouped, m_Book.GroupedServer(), m_Widths, layout);
    // The text "0" is stored like any other, but order and widths in the grid stay as they are.
    if (text != "0")
        ApplyLayout(layout);
    m_pSettings->columnSettings = SetRiskSettingsPart(m_pSettings->columnSettings, text + ";", 0);
    // The columns may have moved, so the cached positions are taken again before anything else
    // looks up a cell.
    MapColumns();
    m_TraderGrid.RedrawAll();
    m_TotalsGrid.RedrawAll();
}

std::string CRiskMonitorDlg::StoreColumnSettings(bool forPicker, bool withRemembered) const
{
    // Built from the grid's present order and widths, not from the text last stored in the
    // settings.
    return StoreRiskColumnSettings(CurrentLayout(), m_Book.view.grouped, forPicker, withRemembered, m_Widths);
}

void CRiskMonitorDlg::SetIdentityColumnsShown(bool shown)
{
    // These columns describe a single trader. Their widths are kept in m_Widths while they are
    // hidden, because the grid itself then holds only 0.
    for (int id : {RC_TRADER_ID, RC_TRADER_NAME, RC_LOGIN, RC_ACCOUNT, RC_ALLOW_TRADE}) {
        int* remembered = m_Widths.Of(id);
        if (shown) {
            // A remembered 0 means the column was already hidden before, so it isn't brought back.
            if (*remembered > 0)
                SetColumnWidthBoth(id, *remembered);
        } else {
            // Hiding twice in a row would read the width 0 left by the first call and lose the
            // remembered one; a call with shown set must come in between.
            const int column = GetColumnIndex(id);
            *remembered = column >= 0 ? std::max(0, m_TraderGrid.GetColumnWidth(column)) : 0;
            SetColumnWidthBoth(id, 0);
        }
    }
    // The description column works the other way round: it is put away when the identity columns
    // return. The test for a width above 0 keeps a repeated call from overwriting the remembered
    // width with 0.
    if (shown) {
        const int description = GetColumnIndex(RC_DESCRIPTION);
        if (description >= 0 && m_TraderGrid.GetColumnWidth(description) > 0) {
            m_Widths.description = m_TraderGrid.GetColumnWidth(description);
            SetColumnWidthBoth(RC_DESCRIPTION, 0);
        }
    }
    MapColumns();
}

// ---- colours ----

void CRiskMonitorDlg::SetColorSettings(const std::string& text)
{
    if (text.empty())
        return;
    // The order must match that in GetColorSettings, or saved colours would come back in each
    // other's places.
    COLORREF* targets[8] = {&m_crText,     &m_crBack,         &m_crSelText,  &m_crSelBack,
                            &m_crPositive, &m_crPositiveBack, &m_crNegative, &m_crNegativeBack};
    CParser parser(text.c_str(), 1);
    bool eighth = false;
    for (int i = 0; i < 8; ++i) {
        const char* value = parser.NextToken(",");
        // A shorter text ends the loop here, and the colours not reached keep their present
        // values; an empty token also leaves its colour alone.
        if (!value)
            break;
        // Colours are decimal numbers with red in the lowest byte: 255 is pure red and 65280 pure
        // green.
        if (*value)
            *targets[i] = static_cast<COLORREF>(std::strtoul(value, nullptr, 10));
        // Becomes true only for a text with a filled eighth colour. Any other text is stored as
        // the full set from GetColorSettings, so the settings hold all eight values afterwards.
        eighth = i == 7 && *value;
    }
    // Only four colours belong to the default cell. The positive and negative ones take effect
    // when SetGridData next writes a figure.
    if (CGridCellBase* cell = m_TraderGrid.GetDefaultCell(false, false)) {
        cell->SetTextClr(m_crText);
        cell->SetBackClr(m_crBack);
        cell->SetSelTextClr(m_crSelText);
        cell->SetSelBackClr(m_crSelBack);
    }
    m_TraderGrid.RedrawAll();
    m_pSettings->columnSettings =
        SetRiskSettingsPart(m_pSettings->columnSettings, (eighth ? text : GetColorSettings()) + ";", 1);
}

std::string CRiskMonitorDlg::GetColorSettings() const
{
    const COLORREF values[8] = {m_crText,     m_crBack,         m_crSelText,  m_crSelBack,
                                m_crPositive, m_crPositiveBack, m_crNegative, m_crNegativeBack};
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// ---- cells ----

void CRiskMonitorDlg::SetGridData(int row, int columnId, LONG key, const std::string& keyText, double value,
                                  bool neutral, bool totalsColours)
{
    const std::string text = RiskFigureText(columnId, value);
    COLORREF fg, bg;
    // Ratios are tested first and ignore the other two switches. At 1.0 or more in either
    // direction the text takes the negative colour: 0.99 is black, while 1.0 and -1.2 are marked.
    if (IsRiskRatioColumn(columnId)) {
        fg = std::fabs(value) >= 1.0 ? m_crNegative : RGB(0, 0, 0);
        bg = RGB(255, 255, 255);
    } else if (neutral) {
        fg = totalsColours ? m_crTotalsText : m_crText;
        bg = m_crBack;
    } else if (totalsColours) {
        // The sign is taken from the finished text, not from the value, so a small negative figure
        // shown without a sign gets the positive colour.
        fg = (text[0] == '-' || text[0] == '(') ? m_crTotalsNegative : m_crTotalsPositive;
        bg = m_crBack;
    } else if (value >= 0) {
        // Zero counts as positive.
        fg = m_crPositive;
        bg = m_crPositiveBack;
    } else {
        fg = m_crNegative;
        bg = m_crNegativeBack;
    }
    SetCell(row, columnId, key, keyText, text, fg, bg);
}

void CRiskMonitorDlg::SetCell(int row, int columnId, LONG key, const std::string& keyText, const std::string& text,
                              COLORREF textColour, COLORREF background)
{
    // An empty text leaves the cell as it was, so this method can't blank a cell.
    if (text.empty())
        return;
    CGridCellBase* cell = m_TraderGrid.GetCell(row, GetColumnIndex(columnId));
    // Unchanged text ends the call before the colours, so a new colour alone isn't applied, and
    // the change flag stays down when a figure arrives again with the same text.
    if (!cell || cell->TextEquals(text))
        return;
    // A key of 0 marks a cell not yet written, so id, key and alignment are normally set once. In
    // rows whose own key is 0 this runs at every change of text.
    if (cell->GetKey() == 0) {
        cell->SetColumnId(columnId);
        cell->SetKey(key);
        cell->SetKeyText(keyText);
        if (!IsRiskLeftAlignedColumn(columnId))
            cell->SetFormat((cell->GetFormat() & ~GRID_DT_HALIGN_MASK) | GRID_DT_RIGHT);
    }
    // A row over its max loss keeps its background.
    const COLORREF current = cell->GetBackClr();
    if (background != current && current != m_crExceeded)
        cell->SetBackClr(background);
    cell->SetTextClr(textColour);
    cell->SetText(text);
    m_bDataChanged = true;
}

// Writes without the tests of SetCell, so it can also give an existing row another key.
// FindRowByKey looks for the key in this column, and the row commands read the id back from the
// text.
void CRiskMonitorDlg::SetRowKey(int row, LONG key, const std::string& keyText)
{
    CGridCellBase* cell = m_TraderGrid.GetCell(row, GetColumnIndex(RC_TRADER_ID));
    if (!cell)
        return;
    cell->SetColumnId(RC_TRADER_ID);
    cell->SetKey(key);
    cell->SetKeyText(keyText);
    cell->SetText(std::to_string(key));
}

int CRiskMonitorDlg::FindRowByKey(LONG key) const
{
    const int column = GetColumnIndex(RC_TRADER_ID);
    // The search starts at row 1, past the header.
    return column < 0 ? -1 : m_TraderGrid.FindRowByKey(key, column, 1);
}

int CRiskMonitorDlg::FindRowByName(const std::string& text) const
{
    const int column = GetColumnIndex(RC_TRADER_ID);
    if (column < 0)
        return -1;
    for (int row = 1; row < m_TraderGrid.GetRowCount(); ++row) {
        const CGridCellBase* cell = m_TraderGrid.GetCell(row, column);
        // Only rows without a numeric key are known by name; a row with a key is passed over even
        // if its key text is the same.
        if (cell && cell->GetKey() == 0 && cell->KeyTextEquals(text))
            return row;
    }
    return -1;
}

int CRiskMonitorDlg::CompareCells(const CGridCellBase* first, const CGridCellBase* second) const
{
    // A missing cell compares as equal to anything.
    if (!first || !second)
        return 0;
    // A cell never written carries no column id: the written one tells the column.
    const int columnId = std::max(first->GetColumnId(), second->GetColumnId());
    return CompareRiskCellTexts(columnId, first->GetText(), second->GetText(), m_TraderGrid.GetSortAscending());
}

void CRiskMonitorDlg::DeleteAllRows()
{
    // One row is left, because the header is row 0 of the same grid.
    m_TraderGrid.SetRowCount(1);
}

std::string CRiskMonitorDlg::Cell(int row, int columnId) const
{
    return m_TraderGrid.GetItemText(row, GetColumnIndex(columnId));
}

std::string CRiskMonitorDlg::TotalsCell(int columnId) const
{
    return m_TotalsGrid.GetItemText(0, GetColumnIndex(columnId));
}

// ---- display options ----

void CRiskMonitorDlg::ApplyGridLines()
{
    m_TraderGrid.SetGridLines((m_bHorzLines ? GVL_HORZ : 0) | (m_bVertLines ? GVL_VERT : 0));
    m_TraderGrid.RedrawAll();
}

void CRiskMonitorDlg::ApplyHeader()
{
    if (m_bHideHeader) {
        m_TraderGrid.SetRowHeight(0, 0);
    } else {
        // Takes the row out of its zero height before it is fitted to its text.
        m_TraderGrid.SetRowHeight(0, 1);
        m_TraderGrid.AutoSizeRow(0);
    }
    m_TraderGrid.RedrawAll();
}

void CRiskMonitorDlg::OnHideHeaderDisplay()
{
    // This is a switch and not a setter: code that wants a certain state must store the opposite
    // first, as OnLoadDefaultSettings does.
    m_bHideHeader = !m_bHideHeader;
    ApplyHeader();
}

void CRiskMonitorDlg::OnShowHorizontalLines()
{
    m_bHorzLines = !m_bHorzLines;
    ApplyGridLines();
}

void CRiskMonitorDlg::OnShowVerticalLines()
{
    m_bVertLines = !m_bVertLines;
    ApplyGridLines();
}

void CRiskMonitorDlg::OnSortOnHeaderClick()
{
    // Holds the state before the change. When header sorting is turned off, the sort column is
    // forgotten too, with -1 for none, and the direction goes back to ascending.
    const bool on = m_TraderGrid.GetHeaderSort();
    m_TraderGrid.SetHeaderSort(!on);
    if (on && m_TraderGrid.GetSortColumn() >= 0) {
        m_TraderGrid.SetSortColumn(-1);
        m_nSortColumn = -1;
        m_bSortAscending = 1;
    }
}

void CRiskMonitorDlg::OnRealTimeSort()
{
    m_bRealTimeSort = !m_bRealTimeSort;
    // Turning real-time sort on also enables sorting by header click; turning it off leaves that
    // as it is.
    if (m_bRealTimeSort)
        m_TraderGrid.SetHeaderSort(true);
}

void CRiskMonitorDlg::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CRiskMonitorDlg::SetRowHeights()
{
    const int height = m_pSettings->font.lfHeight;
    if (height != 0) {
        // Font heights may be negative, hence the absolute value: -12 gives 12 * 1.85 = 22.2, cut
        // to 22 pixels. A height of 0 means no font is stored, and the rows keep their size.
        const int h = static_cast<int>(std::abs(height) * 1.85);
        for (CGridCtrl* grid : {&m_TraderGrid, &m_TotalsGrid}) {
            grid->SetRowHeights(0, grid->GetRowCount() - 1, h);
            grid->SetDefCellHeight(h);
        }
    }
    // Must follow the loop, which gives row 0 the new height as well and would bring a hidden
    // header back.
    ApplyHeader();
}

void CRiskMonitorDlg::ApplyHeaderAndTotalsFont()
{
    LOGFONT bold = m_TraderGrid.GetGridFont();
    // Done before the weight is changed, so the settings never receive the bold copy. A stored
    // font with height 0 stays unset, which lets SetRowHeights leave the rows alone; otherwise the
    // settings take the grid's font.
    m_pSettings->font = bold.lfHeight != 0 && m_pSettings->font.lfHeight == 0 ? m_pSettings->font : bold;
    bold.lfWeight = 700;
    // Asks for the default cell of the fixed row, so the header turns bold and the data rows
    // don't.
    if (CGridCellBase* fixed = m_TraderGrid.GetDefaultCell(true, false))
        fixed->SetFont(&bold);
    m_boldFont.CreateFontIndirect(&bold);
    m_TotalsGrid.SetFont(&m_boldFont);
}

bool CRiskMonitorDlg::ApplyChosenFont(const LOGFONT& font)
{
    // Sizes from 10 to 96 are accepted in either sign: -12 passes as 12, while 9 and 97 are
    // refused before anything is changed.
    const int height = std::abs(font.lfHeight);
    if (height <= 9 || height > 96)
        return false;
    m_gridFont.CreateFontIndirect(&font);
    m_TraderGrid.SetFont(&m_gridFont);
    // Stored before SetRowHeights, which reads the height from the settings.
    m_pSettings->font = font;
    SetRowHeights();
    ApplyHeaderAndTotalsFont();
    // Stored again, because ApplyHeaderAndTotalsFont has put the font reported by the grid in its
    // place.
    m_pSettings->font = font;
    RelayoutControls();
    return true;
}

void CRiskMonitorDlg::OnChangeFont()
{
    LOGFONT current = m_TraderGrid.GetGridFont();
    CFontDialog dialog(&current, CF_SCREENFONTS, nullptr, this);
    // Cancelling changes nothing, and a size that ApplyChosenFont refuses is dropped without a
    // message.
    if (dialog.DoModal() != IDOK)
        return;
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    ApplyChosenFont(chosen);
}

void CRiskMonitorDlg::OnSelectColumns()
{
    CColumnsPicker::OpenFor(this, StoreColumnSettings(true, false));
}

// ---- grid clicks ----

void CRiskMonitorDlg::OnTotalsGridClick(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    // A click on a row clears the selection at once, so the totals never stay marked.
    if (nm->iRow >= 0)
        m_TotalsGrid.ResetSelectedRange();
}

void CRiskMonitorDlg::OnTraderGridClick(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    // Only clicks on the header row go further, since they can change the sort or a column's
    // width.
    if (nm->iRow != 0 || nm->iColumn < 0)
        return;
    // Copies the grid's sort into the window's own fields; with no sort column they keep their
    // last values.
    if (m_TraderGrid.GetSortColumn() >= 0) {
        m_nSortColumn = m_TraderGrid.GetSortColumn();
        m_bSortAscending = m_TraderGrid.GetSortAscending() ? 1 : 0;
    }
    const int width = m_TraderGrid.GetColumnWidth(nm->iColumn);
    // Keeps the totals under their columns after a width has changed. The controls are laid out
    // again only if the widths really differ.
    if (width != m_TotalsGrid.GetColumnWidth(nm->iColumn)) {
        m_TotalsGrid.SetColumnWidth(nm->iColumn, width);
        RelayoutControls();
    }
}

// ---- totals row ----

void CRiskMonitorDlg::ClearTotalsRow(bool markChanged)
{
    const COLORREF back = m_bExceededOnly ? m_crExceeded : m_crBack;
    for (int c = 0; c < m_TotalsGrid.GetColumnCount(); ++c) {
        if (CGridCellBase* cell = m_TotalsGrid.GetCell(0, c)) {
            // Written straight to the cell, because SetCell would ignore the empty text and works
            // on the other grid.
            cell->SetText("");
            cell->SetBackClr(back);
            cell->SetTextClr(m_crText);
        }
    }
    if (markChanged)
        m_bDataChanged = true;
}

void CRiskMonitorDlg::SetTotalInfo(bool markChanged)
{
    // Either the totals of the branches or those of the traders, as the book decides; all figures
    // below come from this one record.
    const RISK_TOTALS& t = m_Book.ShowsBranchTotals() ? m_Book.branchTotals : m_Book.totals;
    const bool server = m_Book.serverTotals;
    const bool exceeded = m_bExceededOnly != 0;
    const COLORREF back = exceeded ? m_crExceeded : m_crBack;
    // With server totals the row uses its own set of text colours, otherwise those of the trader
    // grid.
    const COLORREF fixedText = server ? m_crTotalsText : m_crText;
    UINT figureFormat = GRID_DEFAULT_FORMAT;
    // Takes over the flags of an existing figure cell and changes only the alignment to right.
    // Without that cell the default format is the base.
    if (const CGridCellBase* cell = m_TotalsGrid.GetCell(0, GetColumnIndex(RC_OPENING_EQUITY)))
        figureFormat = cell->GetFormat();
    figureFormat = (figureFormat & ~GRID_DT_HALIGN_MASK) | GRID_DT_RIGHT;

    auto put = [&](int id, const std::string& text, COLORREF fg, COLORREF bg, bool figure) {
        // A column missing from the grid is skipped, so the calls below needn't check. Cells that
        // aren't figures keep their own format.
        CGridCellBase* cell = m_TotalsGrid.GetCell(0, GetColumnIndex(id));
        if (!cell)
            return;
        cell->SetText(text);
        cell->SetTextClr(fg);
        cell->SetBackClr(bg);
        if (figure)
            cell->SetFormat(figureFormat);
    };
    // Without the header row. Grouped rows are counted under the branch column, single traders
    // under the login column, and the other of the two is blanked.
    const int rows = m_TraderGrid.GetRowCount() - 1;
    const bool grouped = m_Book.view.grouped;
    const COLORREF blue = server ? m_crTotalsBlue : m_crText;
    put(RC_TRADER_ID, "Totals:", blue, back, false);
    put(RC_LOGIN, grouped ? "" : RiskCountText(rows, false), blue, back, false);
    put(RC_BRANCH, grouped ? RiskCountText(rows, true) : "", blue, back, false);
    for (int id : {RC_TRADER_NAME, RC_DESCRIPTION, RC_ACCOUNT, RC_ALLOW_TRADE})
        put(id, "", fixedText, back, false);

    enum Kind { Fixed, Sign };
    auto figure = [&](int id, double value, bool money, Kind kind, bool ratio = false) {
        std::string text = "0";
        // Zero is always written as "0", for ratios too, and still passes through the money format
        // if that is asked for.
        if (value != 0)
            text = ratio ? RiskRatioText(value) : RiskWholeText(value);
        if (money)
            text = RiskMoneyText(text);
        COLORREF fg = fixedText, bg = back;
        // Fixed figures keep the neutral colour whatever their sign. For the others -250 takes the
        // negative colours and 0 the positive ones, but while only exceeded traders are shown the
        // exceeded background replaces both.
        if (kind == Sign) {
            if (value < 0) {
                fg = server ? m_crTotalsNegative : m_crNegative;
                bg = exceeded ? m_crExceeded : m_crNegativeBack;
            } else {
                fg = server ? m_crTotalsPositive : m_crPositive;
                bg = exceeded ? m_crExceeded : m_crPositiveBack;
            }
        }
        put(id, text, fg, bg, true);
    };
    // Applied before the sign is judged, so an amount that becomes 0 here is shown as "0" in the
    // positive colours.
    const auto whole = [](double v) { return RiskWhole(v); };
    figure(RC_OPENING_EQUITY, whole(t.openingEquity), true, Sign);
    figure(RC_BP, whole(t.buyingPower), true, Fixed);
    figure(RC_EXPOSURE, whole(t.exposure), true, Fixed);
    figure(RC_CLOSED_PNL, whole(t.closedPnl), true, Sign);
    figure(RC_OPEN_PNL, whole(t.openPnl), true, Sign);
    figure(RC_TOTAL_PNL, whole(t.totalPnl), true, Sign);
    figure(RC_SHARES, static_cast<double>(t.shares), false, Fixed);
    figure(RC_OPEN_SHARES, static_cast<double>(t.openShares), false, Fixed);
    figure(RC_AC_EQUITY, whole(t.accountEquity), true, Sign);
    figure(16, static_cast<double>(t.openOrders), false, Fixed);
    figure(17, static_cast<double>(t.cancels), false, Fixed);
    figure(18, whole(t.optionsExposure), true, Fixed);
    figure(19, whole(t.shortOptionsExposure), true, Sign);
    figure(20, whole(t.longExposure), true, Sign);
    figure(21, whole(t.shortExposure), true, Sign);
    figure(22, whole(t.netExposure), true, Sign);
    figure(23, static_cast<double>(t.optionShares), false, Fixed);
    figure(24, whole(t.longExposureMoc), true, Sign);
    figure(25, whole(t.shortExposureMoc), true, Sign);
    figure(26, whole(t.netExposureMoc), true, Sign);
    figure(27, whole(t.maxExposure), true, Fixed);
    figure(29, whole(t.houseRequirements), true, Fixed);
    figure(31, whole(t.occRequirements), true, Fixed);
    figure(32, whole(t.maxOccRequirements), true, Fixed);
    // Ratios go in without the whole-number step, which would take away their decimals.
    figure(34, t.occRatio, false, Fixed, true);
    figure(35, t.maxOccRatio, false, Fixed, true);
    figure(37, t.exposureRatio, false, Fixed, true);
    figure(38, t.maxExposureRatio, false, Fixed, true);
    const std::pair<int, int32_t> times[] = {
        {28, t.maxExposureTime}, {33, t.maxOccTime}, {36, t.maxOccRatioTime}, {39, t.maxExposureRatioTime}};
    // Times are shown for server totals only; otherwise an empty text removes what an earlier call
    // left in the cell.
    for (const auto& [id, time] : times)
        put(id, server ? FormatTimeOfDay(time) : "", fixedText, back, true);
    // Only the low byte is the type's letter: 0x0141 gives 0x41, the letter A.
    put(30, server ? GetHouseReqTypeText(static_cast<char>(t.houseRequirementsType & 0xFF)) : "", fixedText, back,
        true);
    if (markChanged)
        m_bDataChanged = true;
}
