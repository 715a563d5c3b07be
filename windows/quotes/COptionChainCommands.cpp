// The option chain's context menu, its commands, the stale title mark, the option list files and
// the stored settings.

#include "windows/quotes/COptionChain.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "controls/CColumnsPicker.h"
#include "controls/model/ColumnSettings.h"
#include "controls/model/LinkGroups.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CFontDialog.h"
#include "platform/ui/CMenu.h"
#include "session/ISessionSettings.h"
#include "settings/DefaultWindowSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/LinkMenuImages.h"
#include "windows/common/ListReadReport.h"
#include "windows/quotes/model/OptionChainSettings.h"

namespace {

constexpr UINT kCmdRefresh = 33432;
constexpr UINT kCmdLoadDefaults = 33030;
// The three sort commands have consecutive ids starting here. The menu code adds the numeric value
// of the current order to this base, so the enum's values and the menu ids must keep the same
// sequence.
constexpr UINT kCmdSortMonth = 33425;

const char* Letter(ChainOrder order) { return ChainOrderLetter(static_cast<int>(order)); }

}  // namespace

// ---- the menu ----

void COptionChain::OnContextMenu(CWnd*, POINT point)
{
    // Windows passes (-1, -1) when the menu is opened from the keyboard. There is no mouse
    // position then, so the menu opens at the grid's top left corner.
    if (point.x == -1 && point.y == -1) {
        RECT grid{};
        m_Grid.GetWindowRect(&grid);
        point = POINT{grid.left, grid.top};
    }
    CMenu menu;
    if (!menu.LoadMenu(475))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Bitmaps live until the menu has been tracked.
    std::vector<std::unique_ptr<CBitmap>> bitmaps;
    // Loads a bitmap, keeps it in the vector and hands out a plain pointer, or null when loading
    // fails. The vector holds unique pointers, so its growth moves only those and the addresses
    // already given to the menu stay valid.
    auto image = [&](UINT id) {
        auto bitmap = std::make_unique<CBitmap>();
        if (!bitmap->LoadBitmap(id))
            return static_cast<CBitmap*>(nullptr);
        bitmaps.push_back(std::move(bitmap));
        return bitmaps.back().get();
    };
    popup->CheckMenuItem(GetSymbolLinkCommandId(m_pSettings->linkId), MF_BYCOMMAND | MF_CHECKED);
    SetLinkMenuImages(*popup, bitmaps);
    const bool hasUnderlying = !GetUnderlying().empty();
    popup->EnableMenuItem(kCmdRefresh, MF_BYCOMMAND | (hasUnderlying ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(kCmdLoadDefaults, MF_BYCOMMAND | (HasDefaultSettings() ? MF_ENABLED : MF_GRAYED));
    // One row means only the header is left, so there is nothing to save. The entry is looked up
    // by its exact text, ampersand included, and grayed by position; a changed menu text would no
    // longer match.
    if (m_Grid.GetRowCount() <= 1) {
        for (int i = 0; i < popup->GetMenuItemCount(); ++i)
            if (popup->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) == "Save &Option List")
                popup->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    }
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(32988, m_bHorzLines);
    check(32989, m_bVertLines);
    check(32990, m_bHideHeader);
    check(33244, m_bNarrowRows);
    check(33431, m_bRefreshOnChange);
    check(33002, m_bAlwaysOnTop);
    // The active order is ticked and grayed, and the other two are enabled again.
    const UINT activeOrder = kCmdSortMonth + static_cast<UINT>(m_order.load());
    for (UINT id = kCmdSortMonth; id <= kCmdSortMonth + 2; ++id) {
        check(id, id == activeOrder);
        popup->EnableMenuItem(id, MF_BYCOMMAND | (id == activeOrder ? MF_GRAYED : MF_ENABLED));
    }
    // Each value from 1 to 4 has three commands: up, down and both. For i = 3 the ids are 33419,
    // 33423 and 33435. A value already in force is grayed because choosing it would change
    // nothing.
    for (int i = 1; i <= 4; ++i) {
        const UINT up = 33417 + static_cast<UINT>(i) - 1;
        const UINT down = 33421 + static_cast<UINT>(i) - 1;
        const UINT both = 33433 + static_cast<UINT>(i) - 1;
        check(up, i == m_nUp);
        popup->EnableMenuItem(up, MF_BYCOMMAND | (i == m_nUp ? MF_GRAYED : MF_ENABLED));
        check(down, i == m_nDown);
        popup->EnableMenuItem(down, MF_BYCOMMAND | (i == m_nDown ? MF_GRAYED : MF_ENABLED));
        if (m_nUp == m_nDown) {
            check(both, i == m_nUp);
            popup->EnableMenuItem(both, MF_BYCOMMAND | (i == m_nUp ? MF_GRAYED : MF_ENABLED));
        } else {
            // When up and down differ, no single "both" entry describes the range, so both values
            // get a tick with their own image and all four entries can still be chosen. With up 2
            // and down 4, entry 2 shows image 461, entry 4 shows 462 and the others show 460.
            const bool marked = i == m_nUp || i == m_nDown;
            check(both, marked);
            popup->SetMenuItemBitmaps(both, MF_BYCOMMAND, image(460),
                                      marked ? image(i == m_nUp ? 461 : 462) : image(460));
        }
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- order and range ----

void COptionChain::SetOrder(ChainOrder order)
{
    const ChainOrder previous = m_order.load();
    if (order == previous)
        return;
    // Must run before m_order is overwritten, because the mark is given the order that was in
    // force until now. With refresh on change there is no need for it, as the chain is asked for
    // again below.
    if (!m_bRefreshOnChange)
        m_titleMark.OrderChanging(Letter(previous));
    m_order = order;
    UpdateTitle();
    if (m_bRefreshOnChange && !GetUnderlying().empty())
        OnRefresh();
}

// Changes how far the chain reaches up and down. With refresh on change the rows are dropped and a
// new request is sent; otherwise the old rows stay and only the title mark and the title react.
void COptionChain::SetRange(int up, int down)
{
    if (up == m_nUp && down == m_nDown)
        return;
    const bool hasUnderlying = !GetUnderlying().empty();
    // The old range is passed on, so this has to come before the two assignments below.
    if (!m_bRefreshOnChange)
        m_titleMark.RangeChanging(m_nUp, m_nDown, hasUnderlying);
    m_nUp = up;
    m_nDown = down;
    UpdateTitle();
    if (m_bRefreshOnChange && hasUnderlying) {
        ClearChain();
        RequestChain(GetUnderlying());
        ClearStaleMark();
    }
}

// The range ids are consecutive, so the value is the distance from the first id plus one: 33419
// gives 33419 - 33417 + 1 = 3. The single-sided commands pass the other side's current value
// through unchanged.
void COptionChain::OnRangeUp(UINT id) { SetRange(static_cast<int>(id - 33417) + 1, m_nDown); }
void COptionChain::OnRangeDown(UINT id) { SetRange(m_nUp, static_cast<int>(id - 33421) + 1); }
void COptionChain::OnRangeUpDown(UINT id)
{
    const int value = static_cast<int>(id - 33433) + 1;
    SetRange(value, value);
}
void COptionChain::OnSortByMonth() { SetOrder(ChainOrder::Month); }
void COptionChain::OnSortByStrike() { SetOrder(ChainOrder::Strike); }
void COptionChain::OnSortBySymbol() { SetOrder(ChainOrder::Symbol); }

// ---- the title mark ----

void COptionChain::RememberBuildParams() { m_titleMark.Remember(Letter(m_order.load()), m_nUp, m_nDown); }

void COptionChain::SetTitleText(const std::string& title)
{
    SetCaption(title);
    SetCaptionText(title);
}

void COptionChain::UpdateTitle()
{
    // The mark may return no title, and then the caption stays as it is.
    const std::optional<std::string> title =
        m_titleMark.Title(GetUnderlying(), m_bRefreshOnChange, Letter(m_order.load()), m_nUp, m_nDown);
    if (title)
        SetTitleText(*title);
}

// Puts the plain title back only if refresh on change is off, an underlying is set and the mark is
// stale. The mark itself is cleared in every case.
void COptionChain::ClearStaleMark()
{
    const std::string underlying = GetUnderlying();
    if (!m_bRefreshOnChange && !underlying.empty() && m_titleMark.IsStale())
        SetTitleText(OptionChainTitle(underlying));
    m_titleMark.Clear();
}

void COptionChain::OnRefreshOnChange()
{
    m_bRefreshOnChange = !m_bRefreshOnChange;
    // Switching the option off records the current order and range, giving the mark a state to
    // compare later changes with.
    if (!m_bRefreshOnChange) {
        RememberBuildParams();
        return;
    }
    // Switching it on catches up with changes made while it was off. The caption is set here
    // explicitly because the flag is already true, so the ClearStaleMark calls inside OnRefresh
    // clear the mark without touching the caption.
    if (m_titleMark.IsStale()) {
        OnRefresh();
        SetTitleText(OptionChainTitle(GetUnderlying()));
        m_titleMark.Clear();
    }
}

// ---- the option list file ----

void COptionChain::SaveOptionList(bool calls, bool puts)
{
    // The dialog runs before the lock is taken, so network threads are not held up while the user
    // picks a file. The lock covers only the reading of the rows, and the list is saved after it
    // is released.
    CFileDialog dialog(FALSE, "stk", "*.stk", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "(*.stk)|*.stk|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName();
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
            const std::string series = NormalizeSeriesText(SeriesTextOfRow(row));
            if (series.empty())
                continue;
            // With both flags set, each row adds its call and then its put, so the list follows
            // the grid's row order in pairs.
            if (calls)
                symbols.push_back(MakeOptionSymbol(series, true));
            if (puts)
                symbols.push_back(MakeOptionSymbol(series, false));
        }
    }
    SaveSymbolList(*this, SessionLog(), path, symbols);
}

// ---- default settings ----

bool COptionChain::HasDefaultSettings() const
{
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return false;
    return FindDefaultWindowSettings(profile->layout, WT_OPTION_CHAIN) != nullptr;
}

void COptionChain::OnSaveDefaultSettings()
{
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return;
    // The record's symbol and rectangle are put back after WriteBackSettings, so the stored
    // defaults carry the values the record had before this command, whatever the write-back puts
    // there.
    const std::string symbol(FieldText(m_pSettings->symbol));
    const RECT rect = m_pSettings->windowRect;
    WriteBackSettings();
    SetField(m_pSettings->symbol, symbol);
    m_pSettings->windowRect = rect;
    m_pSettings->font = m_Grid.GetGridFont();
    StoreDefaultWindowSettings(profile->layout, *m_pSettings);
}

void COptionChain::OnLoadDefaultSettings()
{
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return;
    const WINDOW_SETTINGS* stored = FindDefaultWindowSettings(profile->layout, WT_OPTION_CHAIN);
    if (!stored)
        return;
    *m_pSettings = *stored;
    // A copy is needed: SetColumnLayout rewrites section 0 of the record's string, while the
    // display flags below are read from the text as it was stored.
    const std::string text = m_pSettings->columnSettings;
    SetColumnLayout(GetSettingsSection(text, 0));
    ApplyDisplayFlags(text);
    ApplyHeader();
    ApplyGridLines();
    // Height 0 means no font was stored, so the grid keeps its own. The header gets the same font
    // at weight 700, which is bold.
    if (m_pSettings->font.lfHeight != 0) {
        CFont font;
        font.CreateFontIndirect(&m_pSettings->font);
        m_Grid.SetFont(&font);
        LOGFONT header = m_pSettings->font;
        header.lfWeight = 700;
        if (CGridCellBase* fixed = m_Grid.GetDefaultCell(true, false))
            fixed->SetFont(&header);
    }
    m_bAlwaysOnTop = m_pSettings->alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LoadRangeAndOrder();
    ApplyRowFont(m_pSettings->font);
    ReindexRows();
}

// ---- the other commands ----

void COptionChain::OnLink(UINT id) { m_pSettings->linkId = static_cast<int32_t>(id - 33230); }

void COptionChain::OnSelectColumns()
{
    // Saves the layout as it now stands on screen first, so the picker opens with the current
    // widths and column order. The other sections of the string are kept.
    m_pSettings->columnSettings = ReplaceSettingsSection(m_pSettings->columnSettings, 0, StoreColumnLayout());
    CColumnsPicker::OpenFor(this, GetSettingsSection(m_pSettings->columnSettings, 0));
}

void COptionChain::OnChangeFont()
{
    LOGFONT current = m_Grid.GetGridFont();
    CFontDialog dialog(&current, CF_SCREENFONTS, nullptr, this);
    if (dialog.DoModal() == IDOK) {
        LOGFONT chosen{};
        dialog.GetCurrentFont(&chosen);
        CFont font;
        font.CreateFontIndirect(&chosen);
        m_Grid.SetFont(&font);
        LOGFONT header = chosen;
        header.lfWeight = 700;
        if (CGridCellBase* fixed = m_Grid.GetDefaultCell(true, false))
            fixed->SetFont(&header);
        m_pSettings->font = chosen;
        ApplyRowFont(chosen);
    }
    // Runs after a cancelled dialog too.
    Relayout();
}

void COptionChain::OnHideHeader()
{
    m_bHideHeader = !m_bHideHeader;
    ApplyHeader();
}

void COptionChain::OnShowHorizontalLines()
{
    m_bHorzLines = !m_bHorzLines;
    ApplyGridLines();
}

void COptionChain::OnShowVerticalLines()
{
    m_bVertLines = !m_bVertLines;
    ApplyGridLines();
}

void COptionChain::OnNarrowRow()
{
    m_bNarrowRows = !m_bNarrowRows;
    ApplyRowFont(m_pSettings->font);
    Relayout();
}

void COptionChain::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    // The zeros for position and size are ignored because of the two SWP flags; only the stacking
    // order changes.
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void COptionChain::SelectAllRows()
{
    // The selection starts at row 1 to leave out the header, and a grid with only a header is left
    // alone.
    if (m_Grid.GetRowCount() > 1)
        m_Grid.SetSelectedRange(1, 0, m_Grid.GetRowCount() - 1, m_Grid.GetColumnCount() - 1, true);
}

// ---- column layout ----

std::string COptionChain::StoreColumnLayout()
{
    std::string out;
    // Writes name and width pairs in the on-screen order, with no comma in front of the first.
    // Columns A (60 wide) and B (hidden) give "A,60,B,0".
    for (int c = 0; c < m_Grid.GetColumnCount(); ++c)
        out += std::string(c ? "," : "") + m_Grid.GetItemText(0, c) + "," + std::to_string(m_Grid.GetColumnWidth(c));
    return out;
}

void COptionChain::SetColumnLayout(const std::string& text)
{
    std::string layout = text;
    while (!layout.empty() && layout.back() == ';')
        layout.pop_back();
    // An empty text or "0" holds no layout, so the columns stay as they are.
    if (layout.empty() || layout == "0")
        return;
    const std::vector<ColumnSetting> columns = ParseColumnSettings(layout, kColumnCount);
    int place = 0;
    // Packs the visible columns to the left in the listed order. On a grid A, B, C the text
    // "B,50,A,0,C,70" moves B to place 0, hides A without using up a place, then moves C to place
    // 1, giving B, C, A.
    for (int i = 0; i < kColumnCount && i < static_cast<int>(columns.size()); ++i) {
        const int width = std::max(0, columns[static_cast<size_t>(i)].width);
        int column = columns[static_cast<size_t>(i)].name.empty()
                         ? -1
                         : m_Grid.FindColumnByText(columns[static_cast<size_t>(i)].name, 0);
        // A name that is missing or not found in the header falls back to the column at the same
        // position in the list.
        if (column < 0)
            column = i;
        m_Grid.SetColumnWidth(column, width);
        if (width != 0) {
            if (column > place)
                m_Grid.MoveColumn(column, place);
            ++place;
        }
    }
    m_pSettings->columnSettings = ReplaceSettingsSection(m_pSettings->columnSettings, 0, layout);
    // Moving columns makes the remembered column positions outdated, so they are read again after
    // the last move.
    RefreshColumnIndex();
}
