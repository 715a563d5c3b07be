/*
 * Edits trader keys in a form and a grid, with m_state as the model between the controls and the
 * settings. Read copies the controls into m_state, free functions that take m_state decide what an
 * action does, and Show writes the result back. Key messages follow that path in
 * PreTranslateMessage and in the hooks of the three edit fields, while commands and notifications
 * hand their call to Run. The trader keys map is passed in when the dialog is built and passed for
 * storing in OnOK, so edits in between live in m_state.
 */
#include "hotkeys/pages/CTraderKeysPage.h"

#include <cstring>

#include "controls/DrawHelpers.h"
#include "hotkeys/pages/CPageMessageBox.h"
#include "marketdata/ComboFillers.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "settings/pages/ISettingsHost.h"

namespace {

constexpr UINT kName = 1015, kDescription = 1074, kShortcut = 2071, kSize = 2102, kCustom = 2109;
constexpr UINT kDestination = 1458, kSide = 1130, kType = 2070, kDuration = 1459;
constexpr UINT kKeyCodeBox = 2085, kBigBox = 2236, kSmallBox = 2237;
constexpr UINT kLeftRight = 2105, kHidden = 2114, kHalf = 2113, kCloseout = 2112, kBox = 2111, kDoNotRoute = 2115;
constexpr UINT kBid = 2088, kAsk = 2089, kNone = 2090, kBig = 2092, kSmall = 2093, kCustomRadio = 2094;
constexpr UINT kSave = 1071, kUndo = 2072, kClearFields = 2101, kAdd = 1132, kUpdate = 1353, kDelete = 1140,
               kClearShortcut = 1057, kNameInfo = 2107, kShortcutInfo = 2106, kKeyInfo = 2110, kSelectAll = 1058,
               kDeselectAll = 2108;
constexpr UINT kSpin100 = 2103, kSpin1000 = 2104;
constexpr UINT kGrid = 1542;
constexpr UINT kMenu = 441;
constexpr UINT kMenuInfo = 33320, kMenuAdd = 33316, kMenuUpdate = 33317, kMenuDelete = 33318, kMenuClear = 33319,
               kMenuSelectAll = 33290, kMenuDeselectAll = 33315;
// The position in this table is also the index into m_fieldButtons, and the loop in OnInitDialog
// counts to the same 12. A new button has to be added in all of these places.
constexpr UINT kFieldButtonIds[12] = {kBid, kAsk, kNone, kBig, kSmall, kCustomRadio,
                                      kLeftRight, kHidden, kHalf, kCloseout, kBox, kDoNotRoute};

}  // namespace

CTraderKeysPage::CTraderKeysPage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_settings(host.Settings()) {}

CTraderKeysPage::~CTraderKeysPage() = default;

const CMessageMap* CTraderKeysPage::GetMessageMap() const
{
    // Built once and shared by the pages of this class. Several commands are listed twice, once
    // for the button and once for the context menu item, so that both run the same handler.
    static const CMessageMap map = [this] {
        CMessageMap m(CPropertyPage::GetMessageMap());
        m.OnCommand(kSave, &CTraderKeysPage::OnSaveKey);
        m.OnCommand(kUndo, &CTraderKeysPage::OnUndoChanges);
        m.OnCommand(kClearFields, &CTraderKeysPage::OnClearFields);
        m.OnCommand(kAdd, &CTraderKeysPage::OnAddNewKey);
        m.OnCommand(kMenuAdd, &CTraderKeysPage::OnAddNewKey);
        m.OnCommand(kUpdate, &CTraderKeysPage::OnUpdateKey);
        m.OnCommand(kMenuUpdate, &CTraderKeysPage::OnUpdateKey);
        m.OnCommand(kDelete, &CTraderKeysPage::OnDeleteKeys);
        m.OnCommand(kMenuDelete, &CTraderKeysPage::OnDeleteKeys);
        m.OnCommand(kClearShortcut, &CTraderKeysPage::OnClearShortcutKeys);
        m.OnCommand(kMenuClear, &CTraderKeysPage::OnClearShortcutKeys);
        m.OnCommand(kSelectAll, &CTraderKeysPage::OnSelectAllKeys);
        m.OnCommand(kMenuSelectAll, &CTraderKeysPage::OnSelectAllKeys);
        m.OnCommand(kDeselectAll, &CTraderKeysPage::OnDeselectAllKeys);
        m.OnCommand(kMenuDeselectAll, &CTraderKeysPage::OnDeselectAllKeys);
        m.OnCommand(kNameInfo, &CTraderKeysPage::OnNameInfo);
        m.OnCommand(kShortcutInfo, &CTraderKeysPage::OnShortcutInfo);
        m.OnCommand(kKeyInfo, &CTraderKeysPage::OnKeyInfo);
        m.OnCommand(kMenuInfo, &CTraderKeysPage::OnInfoForContextKey);
        // A range of one id is used so that the handler is given the id: OnFieldButton needs it to
        // tell the buttons apart.
        for (UINT id : kFieldButtonIds)
            m.OnCommandRange(id, id, &CTraderKeysPage::OnFieldButton);
        m.OnControl(CBN_SELCHANGE, kDestination, &CTraderKeysPage::OnDestinationChanged);
        m.OnControl(CBN_SELCHANGE, kSide, &CTraderKeysPage::OnSideChanged);
        m.OnControl(CBN_SELCHANGE, kType, &CTraderKeysPage::OnTypeChanged);
        m.OnControl(CBN_SELCHANGE, kDuration, &CTraderKeysPage::OnDurationChanged);
        for (UINT id : {kName, kDescription, kShortcut, kSize, kCustom})
            m.OnControlRange(EN_SETFOCUS, id, id, &CTraderKeysPage::OnFieldFocus);
        // The grid reports selection changes and header clicks as notifications, which carry the
        // row and column in an NM_GRIDVIEW.
        m.OnNotify(GVN_SELCHANGED, kGrid, &CTraderKeysPage::OnGridSelChanged);
        m.OnNotify(GVN_COLUMNCLICK, kGrid, &CTraderKeysPage::OnGridColumnClick);
        return m;
    }();
    return &map;
}

void CTraderKeysPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kShortcut, m_editShortcut);
    DDX_Control(dx, kSize, m_editSize);
    DDX_Control(dx, kCustom, m_editCustom);
    DDX_Control(dx, kGrid, m_grid);
}

BOOL CTraderKeysPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // One image serves the three info buttons. The buttons are given a pointer to a member, so the
    // image lives as long as the page. If the bitmap does not load, the buttons are left as the
    // template made them.
    if (m_infoImage.LoadBitmap(437))
        for (UINT id : {kNameInfo, kShortcutInfo, kKeyInfo})
            if (auto* b = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(id))))
                b->SetBitmap(&m_infoImage);
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kSelectAll)); b && m_selectAllImage.LoadBitmap(442))
        b->SetBitmap(&m_selectAllImage);
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kDeselectAll)); b && m_deselectAllImage.LoadBitmap(443))
        b->SetBitmap(&m_deselectAllImage);

    m_boxKeyCode.Init(kKeyCodeBox, this);
    m_boxBig.Init(kBigBox, this);
    m_boxSmall.Init(kSmallBox, this);
    // The size is in tenths of a point, so 110 is 11 points. The font has to exist before its
    // address is given to the box.
    m_keyCodeFont.CreatePointFont(110, "Haettenschweiler");
    m_boxKeyCode.SetBoxFontObject(&m_keyCodeFont);
    m_boxKeyCode.m_crBack = RGB(192, 192, 192);
    for (CTextBox* box : {&m_boxBig, &m_boxSmall}) {
        box->m_crBack = GetSysColor(COLOR_BTNFACE);
        box->SetText("0");
    }
    for (int i = 0; i < 12; ++i)
        m_fieldButtons[i].Init(kFieldButtonIds[i], this);

    // Size and Custom hold numbers: every read of them, Save Key's included, is the field's. The page's
    // own descriptions are the template's, Custom narrowed to the largest offset a key code holds.
    m_editSize.SetNumberField(TraderKeySizeField());
    m_editCustom.SetNumberField(TraderKeyCustomField());

    // Presses in this field are handled in PreTranslateMessage; the hook takes the releases. Read
    // runs first so that ShortcutKeyUp works on what the controls hold now, and Show then puts the
    // changed state on the page.
    m_editShortcut.hook = [this](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_CHAR)
            return true;  // the field is never typed into
        Read();
        const bool used = ShortcutKeyUp(m_state, static_cast<unsigned>(wParam));
        Show();
        return used;
    };
    m_editSize.hook = [this](UINT message, WPARAM wParam, LPARAM) {
        if (message != WM_CHAR)
            return false;
        Read();
        // The filter is used twice for a keystroke: with the virtual key in PreTranslateMessage
        // and with the character here. The two codes can differ: 5 on the number pad is 101 as a
        // key and 53 as a character.
        const bool refused = SizeFieldFilter(m_state, static_cast<unsigned>(wParam));
        // Characters from 0x20 up are typing and keep the refusal marks. Control characters, such
        // as Backspace (8) or Enter (13), go through the plain Show.
        wParam >= 0x20 ? ShowUnderKey() : Show();
        return refused;
    };
    m_editCustom.hook = [this](UINT message, WPARAM wParam, LPARAM) {
        if (message != WM_CHAR)
            return false;
        Read();
        int start = 0, end = 0;
        // The filter is given the end of the selection as the position in the text; with nothing
        // selected that is the caret.
        m_editCustom.GetSel(start, end);
        const bool refused = CustomFieldFilter(m_state, static_cast<unsigned>(wParam), end);
        wParam >= 0x20 ? ShowUnderKey() : Show();
        return refused;
    };

    m_grid.SetColumnCount(TKC_COUNT);
    m_grid.SetFixedRowCount(1);
    // One header row and one row below it to begin with; ShowGrid sets the real count when it
    // fills the cells.
    m_grid.SetRowCount(2);
    m_grid.SetFixedColumnCount(0);
    m_grid.SetListMode(true);
    m_grid.SetSingleRowSelection(false);
    m_grid.SetEditable(false);
    m_grid.SetHeaderSort(false);  // the page sorts: empty cells last, the empty row stays last
    m_grid.ShowScrollBar(SB_VERT, true);
    m_grid.ShowScrollBar(SB_HORZ, false);
    const TRADER_KEY_COLUMN_ENTRY* columns = TraderKeyColumns();
    for (int c = 0; c < TKC_COUNT; ++c) {
        m_grid.SetItemText(0, c, columns[c].header);
        // The id is stored in the header cell so that ColumnIndex can find the column by id later.
        // This must be done before the first Show, because ShowGrid looks up each column that way.
        if (CGridCellBase* cell = m_grid.GetCell(0, c))
            cell->SetColumnId(columns[c].id);
        // Columns from the fourth on get no width, so the first three share the space in the fit
        // below. The hidden ones are still filled by ShowGrid.
        if (c >= 3)
            m_grid.SetColumnWidth(c, 0);
    }
    m_grid.ExpandColumnsToFit(true);

    // The offsets are copied from the settings while the page is built, and the copy is what the
    // state is given.
    PAYTHRU_PRICES paythru;
    paythru.bigArca = m_settings.layout.trading.bigPaythruArca;
    paythru.smallArca = m_settings.layout.trading.smallPaythruArca;
    paythru.bigSdot = m_settings.layout.trading.bigPaythruSdot;
    paythru.smallSdot = m_settings.layout.trading.smallPaythruSdot;
    paythru.bigAlgo = m_settings.layout.trading.bigPaythruAlgo;
    paythru.smallAlgo = m_settings.layout.trading.smallPaythruAlgo;
    // The state is filled before the first Show, which would otherwise write an empty form over
    // the controls.
    InitTraderKeysPage(m_state, m_settings.layout.traderKeys, m_settings.orderDefaults.maxLotSize, paythru);
    Show();
    if (auto* destination = dynamic_cast<CComboBox*>(GetDlgItem(kDestination))) {
        CComboBoxAdapter adapter(*destination);
        SetComboDropHeight(adapter, 11);
    }
    // A copy of the grid's font, so the heavier weight applies to the two price boxes and leaves
    // the grid as it is.
    LOGFONT priceFont = m_grid.GetGridFont();
    priceFont.lfWeight = 600;
    m_boxBig.SetBoxLogFont(&priceFont);
    m_boxSmall.SetBoxLogFont(&priceFont);
    // Set after Show, because Show can itself move the focus through ApplyFocus and so reach
    // OnFieldFocus.
    m_initialised = true;
    return TRUE;
}

// The state names columns by id and the grid by position; this is the step from one to the other.
int CTraderKeysPage::ColumnIndex(int columnId) const { return m_grid.FindColumnById(columnId); }

// ---- controls <-> state ----

void CTraderKeysPage::Read()
{
    // Without a window there are no controls to read, and m_state keeps its values.
    if (!IsCreated())
        return;
    m_state.name = GetDlgItem(kName)->GetWindowText();
    m_state.description = GetDlgItem(kDescription)->GetWindowText();
    m_state.shortcut = m_editShortcut.GetWindowText();
    m_state.size = m_editSize.GetWindowText();
    m_state.custom = m_editCustom.GetWindowText();
    // Marked as each field reads its number: a mark the trader was told of by a box, with the field still
    // reading what the box said, no longer refuses.
    m_state.sizeMarked = m_editSize.ReadNumber().why == TYPED_REFUSAL::KeyDropped;
    m_state.customMarked = m_editCustom.ReadNumber().why == TYPED_REFUSAL::KeyDropped;
    const std::pair<UINT, CPageList*> lists[] = {{kDestination, &m_state.destination},
                                                 {kSide, &m_state.side},
                                                 {kType, &m_state.type},
                                                 {kDuration, &m_state.duration}};
    // Only the selected index is read back. The entries of the lists belong to the state, and
    // ShowList carries them the other way.
    for (const auto& [id, list] : lists)
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id))))
            list->SetCurSel(combo->GetCurSel());
    auto checked = [this](UINT id) {
        auto* b = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
        // A button that is not on the page reads as unchecked.
        return b && b->GetCheck() == BST_CHECKED;
    };
    m_state.leftRight = checked(kLeftRight);
    m_state.hidden = checked(kHidden);
    m_state.half = checked(kHalf);
    m_state.closeout = checked(kCloseout);
    m_state.box = checked(kBox);
    m_state.doNotRoute = checked(kDoNotRoute);
    // Bid is tested before Ask, and None is what remains when neither is checked. In the same way
    // the next line falls back to Custom.
    m_state.bidAsk = checked(kBid) ? TRADER_KEY_BID : checked(kAsk) ? TRADER_KEY_ASK : TRADER_KEY_BID_ASK_NONE;
    m_state.bigSmall = checked(kBig) ? TRADER_KEY_BIG : checked(kSmall) ? TRADER_KEY_SMALL : TRADER_KEY_CUSTOM;
    // Row 0 of the grid is the header, so grid row 3 is entry 2 of 'selected'. Both counts limit
    // the loop because the state may hold a different number of rows than the grid until ShowGrid
    // has run.
    for (int r = 1; r < m_state.GridRowCount() && r < m_grid.GetRowCount(); ++r)
        m_state.selected[static_cast<std::size_t>(r - 1)] = m_grid.IsRowSelected(r);
}

void CTraderKeysPage::ShowList(UINT id, const CPageList& list)
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (!combo)
        return;
    // The entries are compared first and replaced only when the count or a text differs, so an
    // unchanged list is not emptied and refilled at each Show.
    bool same = combo->GetCount() == list.GetCount();
    for (int i = 0; same && i < list.GetCount(); ++i)
        same = combo->GetLBText(i) == list.GetLBText(i);
    if (!same) {
        combo->ResetContent();
        // AddString returns the index of the new entry, and the data is attached to that index.
        for (const auto& [text, data] : list.items)
            combo->SetItemData(combo->AddString(text), static_cast<std::uintptr_t>(data));
    }
    // Follows the refill, because ResetContent also clears the selection.
    if (combo->GetCurSel() != list.sel)
        combo->SetCurSel(list.sel);
    combo->EnableWindow(list.enabled ? TRUE : FALSE);
}

void CTraderKeysPage::ShowGrid()
{
    std::vector<std::string> cells;
    cells.reserve(m_state.rows.size() * TKC_COUNT);
    // The texts are laid out row after row, TKC_COUNT to a row: the cell with id 2 of the second
    // row is at TKC_COUNT + 2. Comparing this with m_shownCells tells in one step whether the grid
    // needs any work.
    for (const TRADER_KEY_ROW& row : m_state.rows)
        for (int id = 0; id < TKC_COUNT; ++id)
            cells.push_back(TraderKeyCell(row, id));
    if (cells != m_shownCells) {
        m_grid.SetRowCount(m_state.GridRowCount());
        for (int id = 0; id < TKC_COUNT; ++id) {
            const int column = ColumnIndex(id);
            // Only cells whose text differs are written, so a change to one key does not rewrite
            // the whole grid.
            for (int r = 1; r < m_state.GridRowCount(); ++r)
                if (m_grid.GetItemText(r, column) != TraderKeyCell(m_state.Row(r), id))
                    m_grid.SetItemText(r, column, TraderKeyCell(m_state.Row(r), id));
        }
        m_shownCells = std::move(cells);
        m_grid.Invalidate();
    }
    // The selection is compared apart from the texts, since it can change while no cell does.
    bool same = true;
    for (int r = 1; r < m_state.GridRowCount() && same; ++r)
        same = m_grid.IsRowSelected(r) == m_state.IsSelected(r);
    if (!same) {
        m_grid.ResetSelectedRange();
        int first = -1, last = -1;
        for (int r = 1; r < m_state.GridRowCount(); ++r)
            if (m_state.IsSelected(r)) {
                if (first < 0)
                    first = r;
                last = r;
            }
        if (first > 0)
            m_grid.SetSelectedRange(CCellRange(first, 0, last, TKC_COUNT - 1), true);
    }
}

// Writes the whole state to the controls. It runs after each keystroke, so texts, lists, checks
// and the grid are compared first and left alone when they already match.
void CTraderKeysPage::Show()
{
    if (!IsCreated())
        return;
    auto text = [this](UINT id, const std::string& value) {
        CWnd* w = GetDlgItem(static_cast<int>(id));
        // Setting the text of an edit field puts its caret back at the start, which would disturb
        // typing if it were done for an equal text.
        if (w && w->GetWindowText() != value)
            w->SetWindowText(value);
    };
    text(kName, m_state.name);
    text(kDescription, m_state.description);
    text(kShortcut, m_state.shortcut);
    text(kSize, m_state.size);
    text(kCustom, m_state.custom);
    ShowList(kDestination, m_state.destination);
    ShowList(kSide, m_state.side);
    ShowList(kType, m_state.type);
    ShowList(kDuration, m_state.duration);
    auto check = [this](UINT id, bool on, bool enabled) {
        if (auto* b = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(id)))) {
            if ((b->GetCheck() == BST_CHECKED) != on)
                b->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
            // Enabling is separate from the check mark: a button can be checked and disabled at
            // the same time.
            b->EnableWindow(enabled ? TRUE : FALSE);
        }
    };
    check(kLeftRight, m_state.leftRight, true);
    check(kHidden, m_state.hidden, true);
    check(kHalf, m_state.half, true);
    check(kCloseout, m_state.closeout, true);
    check(kBox, m_state.box, m_state.boxEnabled);
    check(kDoNotRoute, m_state.doNotRoute, true);
    // The three radio buttons are driven by one value, so exactly the button that matches it is
    // checked. The group for Big, Small and Custom works the same way.
    check(kBid, m_state.bidAsk == TRADER_KEY_BID, m_state.bidEnabled);
    check(kAsk, m_state.bidAsk == TRADER_KEY_ASK, m_state.askEnabled);
    check(kNone, m_state.bidAsk == TRADER_KEY_BID_ASK_NONE, m_state.noneEnabled);
    check(kBig, m_state.bigSmall == TRADER_KEY_BIG, m_state.bigEnabled);
    check(kSmall, m_state.bigSmall == TRADER_KEY_SMALL, m_state.smallEnabled);
    check(kCustomRadio, m_state.bigSmall == TRADER_KEY_CUSTOM, true);
    m_boxKeyCode.SetText(m_state.keyCodeText);
    m_boxBig.SetText(m_state.bigPrice);
    m_boxSmall.SetText(m_state.smallPrice);
    auto enable = [this](UINT id, bool on) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    for (UINT id : {kSave, kUndo, kClearFields})
        enable(id, m_state.editButtons);
    enable(kAdd, m_state.addEnabled);
    enable(kUpdate, m_state.updateEnabled);
    enable(kDelete, m_state.deleteEnabled);
    enable(kClearShortcut, m_state.clearShortcutEnabled);
    enable(kKeyInfo, m_state.infoEnabled);
    enable(kSelectAll, m_state.selectAllEnabled);
    enable(kDeselectAll, m_state.deselectAllEnabled);
    ShowGrid();
    // Last, because a disabled window cannot take the focus: a field that the state has just
    // enabled must be enabled on the page first.
    ApplyFocus();
}

void CTraderKeysPage::ApplyFocus()
{
    const TK_FOCUS focus = m_state.focus;
    // The request is used up before SetFocus is called. SetFocus can lead back into the page
    // through OnFieldFocus, and a request still standing then would be carried out again.
    m_state.focus = TK_FOCUS::Unchanged;
    CWnd* target = nullptr;
    switch (focus) {
    case TK_FOCUS::Name: target = GetDlgItem(kName); break;
    case TK_FOCUS::Shortcut: target = &m_editShortcut; break;
    case TK_FOCUS::Size: target = &m_editSize; break;
    case TK_FOCUS::Custom: target = &m_editCustom; break;
    case TK_FOCUS::Grid: target = &m_grid; break;
    case TK_FOCUS::Unchanged: break;
    }
    if (target && CWnd::GetFocus() != target)
        target->SetFocus();  // may report the focus to OnFieldFocus: the state is shown by then
}

// Show for a key that is being typed. The refusal marks are noted before Show and set again after
// it, so that a rewrite of the field does not lose them.
void CTraderKeysPage::ShowUnderKey()
{
    const bool sizeMarked = m_editSize.IsTypingRefused(), customMarked = m_editCustom.IsTypingRefused();
    Show();
    if (sizeMarked)
        m_editSize.MarkTypingRefused();
    if (customMarked)
        m_editCustom.MarkTypingRefused();
}

// ---- keys ----

BOOL CTraderKeysPage::PreTranslateMessage(MSG* msg)
{
    // Only key presses are handled here; releases and characters reach the fields' hooks.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return CPropertyPage::PreTranslateMessage(msg);
    // Key messages are aimed at the window that has the focus.
    CWnd* focus = msg->hwnd ? CWnd::FromHandle(msg->hwnd) : CWnd::GetFocus();
    const unsigned w = static_cast<unsigned>(msg->wParam);
    bool used = false;
    Read();
    if (focus == &m_editShortcut) {
        used = ShortcutKeyDown(m_state, w, static_cast<std::uint32_t>(msg->lParam), CurrentModifierKeys());
    } else if (focus == &m_editSize) {
        used = SizeFieldFilter(m_state, w);
    } else if (focus == &m_editCustom) {
        int start = 0, end = 0;
        m_editCustom.GetSel(start, end);
        // As in the character hook, the end of the selection stands for the position in the text.
        used = CustomFieldFilter(m_state, w, end);
    } else {
        bool gridFocus = false;
        // The focus may be on a child window of the grid, so the parents are walked until the grid
        // or the top is reached.
        for (CWnd* f = focus; f && !gridFocus; f = f->GetParent())
            gridFocus = f == &m_grid;
        used = EnterEscapeElsewhere(m_state, w, gridFocus);
    }
    // Enter (13) and Escape (27) write the field's value; other keys are typing.
    if ((focus == &m_editSize || focus == &m_editCustom) && w != 13 && w != 27)
        ShowUnderKey();
    else
        Show();
    // A key the page used stops here. Any other key goes to the base class, after the state has
    // been shown.
    return used ? TRUE : CPropertyPage::PreTranslateMessage(msg);
}

// ---- commands ----

void CTraderKeysPage::OnSaveKey()
{
    CPageMessageBox prompt(this);
    // The '::' picks the free function that works on m_state; without it the name would find this
    // member function. The prompt is a local that the lambda uses by reference while Run is
    // carried out.
    Run([&] { ::OnSaveKey(m_state, m_settings.layout.keyMap, prompt); });
}

// These commands need neither a prompt nor the settings: they depend on m_state alone.
void CTraderKeysPage::OnUndoChanges() { Run([&] { ::OnUndoChanges(m_state); }); }
void CTraderKeysPage::OnClearFields() { Run([&] { ::OnClearFields(m_state); }); }
void CTraderKeysPage::OnAddNewKey() { Run([&] { ::OnAddNewKey(m_state); }); }
void CTraderKeysPage::OnUpdateKey() { Run([&] { ::OnUpdateKey(m_state); }); }
void CTraderKeysPage::OnSelectAllKeys() { Run([&] { ::OnSelectAllKeys(m_state); }); }
void CTraderKeysPage::OnDeselectAllKeys() { Run([&] { ::OnDeselectAllKeys(m_state); }); }

void CTraderKeysPage::OnDeleteKeys()
{
    CPageMessageBox prompt(this);
    Run([&] { ::OnDeleteKeys(m_state, prompt); });
}

void CTraderKeysPage::OnClearShortcutKeys()
{
    CPageMessageBox prompt(this);
    Run([&] { ::OnClearShortcutKeys(m_state, prompt); });
}

void CTraderKeysPage::OnNameInfo()
{
    CPageMessageBox prompt(this);
    Run([&] { ::OnNameInfo(m_state, prompt); });
}

void CTraderKeysPage::OnShortcutInfo()
{
    CPageMessageBox prompt(this);
    // The key map goes along because a shortcut can also belong to a hotkey command.
    Run([&] { ::OnShortcutInfo(m_state, m_settings.layout.keyMap, prompt); });
}

void CTraderKeysPage::OnKeyInfo()
{
    CPageMessageBox prompt(this);
    Run([&] { ::OnKeyInfo(m_state, m_settings.layout.keyMap, prompt); });
}

void CTraderKeysPage::OnInfoForContextKey()
{
    CPageMessageBox prompt(this);
    // Goes by the row under the pointer when the menu was opened, which OnContextMenu has stored,
    // and not by the grid's selection.
    Run([&] { ::ShowKeyInfo(m_state, m_settings.layout.keyMap, prompt, m_nContextRow); });
}

void CTraderKeysPage::OnFieldButton(UINT id)
{
    // Twelve buttons come down to three cases. Left/Right and Box have their own, and for the
    // other ten the state function is not told which was clicked.
    const TK_FIELD_BUTTON button = id == kLeftRight ? TK_FIELD_BUTTON::LeftRight
                                   : id == kBox     ? TK_FIELD_BUTTON::Box
                                                    : TK_FIELD_BUTTON::Other;
    Run([&] { ::OnFieldButton(m_state, button); });
}

void CTraderKeysPage::OnDestinationChanged() { Run([&] { ::OnDestinationChanged(m_state); }); }
void CTraderKeysPage::OnSideChanged() { Run([&] { ::OnSideChanged(m_state); }); }
void CTraderKeysPage::OnTypeChanged() { Run([&] { ::OnTypeChanged(m_state); }); }
void CTraderKeysPage::OnDurationChanged() { Run([&] { ::OnDurationChanged(m_state); }); }
void CTraderKeysPage::OnFieldFocus(UINT)
{
    if (m_initialised)  // the focus given while the dialog is being built is no edit
        Run([&] { ::OnFieldFocus(m_state); });
}

void CTraderKeysPage::OnGridSelChanged(NMHDR* header, LRESULT* result)
{
    // A call without a header is passed on as row -1.
    const int row = header ? reinterpret_cast<NM_GRIDVIEW*>(header)->iRow : -1;
    Run([&] { ::OnGridSelChanged(m_state, row); });
    if (result)
        *result = 0;
}

void CTraderKeysPage::OnGridColumnClick(NMHDR* header, LRESULT* result)
{
    const int column = header ? reinterpret_cast<NM_GRIDVIEW*>(header)->iColumn : -1;
    if (column >= 0 && column < TKC_COUNT) {
        // The clicked position is turned into a column id through the table that also gave the
        // headers their ids.
        Run([&] { OnHeaderClick(m_state, TraderKeyColumns()[column].id); });
        // After sorting, the same cell may show another key, so the grid's focus cell is cleared.
        m_grid.SetFocusCell(-1, -1);
    }
    if (result)
        *result = 0;
}

void CTraderKeysPage::OnContextMenu(CWnd*, POINT point)
{
    RECT gridRect;
    m_grid.GetWindowRect(&gridRect);
    // A menu opened from the keyboard arrives with the point -1, -1. It is then placed at the top
    // left corner of the grid.
    if (point.x == -1 && point.y == -1)
        point = POINT{gridRect.left, gridRect.top};
    // Cleared first, so a click outside the grid does not act on the row of an earlier menu.
    m_nContextRow = m_nContextColumn = -1;
    if (gridRect.PtInRect(point)) {
        POINT local = point;
        // The point is in screen coordinates, while GetCellFromPt is given a point within the
        // grid.
        m_grid.ScreenToClient(&local);
        const CCellID cell = m_grid.GetCellFromPt(local);
        m_nContextRow = cell.row;
        m_nContextColumn = cell.col;
    }
    // The menu's texts and enabled items are worked out from m_state, so the current grid
    // selection has to be read before.
    Read();
    const TRADER_KEYS_MENU state = ContextMenuState(m_state, m_nContextRow);
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The id is passed twice, to find the item and to keep its command. The item is enabled or
    // grayed after this call, because ModifyMenu sets the state from its own flags.
    popup->ModifyMenu(kMenuInfo, MF_BYCOMMAND | MF_STRING, kMenuInfo, state.infoText);
    popup->EnableMenuItem(kMenuInfo, MF_BYCOMMAND | (state.infoEnabled ? MF_ENABLED : MF_GRAYED));
    popup->ModifyMenu(kMenuUpdate, MF_BYCOMMAND | MF_STRING, kMenuUpdate, state.updateText);
    popup->EnableMenuItem(kMenuDelete, MF_BYCOMMAND | (state.deleteEnabled ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(kMenuClear, MF_BYCOMMAND | (state.clearEnabled ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(kMenuSelectAll, MF_BYCOMMAND | (state.selectAllEnabled ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(kMenuDeselectAll, MF_BYCOMMAND | (state.deselectAllEnabled ? MF_ENABLED : MF_GRAYED));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTraderKeysPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // Other scroll bars, and scrolling without a bar, belong to the base class.
    if (!bar || (bar->GetDlgCtrlID() != static_cast<int>(kSpin100) && bar->GetDlgCtrlID() != static_cast<int>(kSpin1000))) {
        CPropertyPage::OnVScroll(code, pos, bar);
        return;
    }
    m_editSize.SetFocus();
    // The control that was clicked decides the step, 100 or 1000 shares, within 0 and the state's
    // largest size. The edit field is changed directly, so OnSizeStepped is run afterwards to let
    // the state follow.
    SpinIntEdit(code, &m_editSize, bar->GetDlgCtrlID() == static_cast<int>(kSpin100) ? 100 : 1000, 0,
                m_state.maxSize, FALSE);
    CPropertyPage::OnVScroll(code, pos, bar);
    Run([&] { OnSizeStepped(m_state); });
}

// ---- OK and Cancel ----

void CTraderKeysPage::OnOK()
{
    // The controls are read first so that what is stored comes from the page as it stands when OK
    // is pressed.
    Read();
    StoreTraderKeysOnOk(m_state, m_settings.layout.traderKeys);
    CPropertyPage::OnOK();
}

// Nothing is stored: the trader keys map was not handed out for writing before OK, so there is
// nothing to put back here.
void CTraderKeysPage::OnCancel() { CPropertyPage::OnCancel(); }
