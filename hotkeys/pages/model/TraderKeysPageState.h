#pragma once
// What the "Trader Keys" settings page shows and does, without a window: the fields of one key, the
// lists and their rules, the shortcut capture, the Size and Custom filters, the grid of keys (a working
// copy, stored only by OK), the list commands, Save Key and the information commands. The page copies
// its controls into this state before a command and shows the state afterwards.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/TraderKeys.h"
#include "hotkeys/pages/model/PagePrompt.h"
#include "foundation/TypedNumber.h"
#include "marketdata/IComboBox.h"

// A drop-down list of the page: its entries (text, item data), selection and enabled state.
class CPageList : public IComboBox {
public:
    std::vector<std::pair<std::string, int>> items;
    int sel = -1;
    bool enabled = true;

    void ResetContent() override;
    int AddString(const std::string& text) override;
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::string GetLBText(int index) const override;
    void SetItemData(int index, int data) override;
    int GetItemData(int index) const override;
    int GetCurSel() const override { return sel; }
    void SetCurSel(int index) override { sel = index >= 0 && index < GetCount() ? index : -1; }
    int GetWindowHeight() const override { return 0; }
    int GetSelectionFieldHeight() const override { return 0; }
    void SetWindowHeight(int) override {}

    std::string Text() const { return GetLBText(sel); }
    int Data() const { return GetItemData(sel); }
    // The first entry that begins with the text, case ignored (-1 for the empty text or none).
    int FindPrefix(const std::string& text) const;
    void SelectPrefix(const std::string& text) { SetCurSel(FindPrefix(text)); }
    void Remove(const std::string& text);
};

// Grid columns by id; on screen "Big/Small" (11) stands before "Custom" (10).
enum TRADER_KEY_COLUMN {
    TKC_NAME = 0, TKC_DESCRIPTION, TKC_SHORTCUT, TKC_KEY_CODE, TKC_DESTINATION, TKC_SIDE, TKC_TYPE, TKC_DURATION,
    TKC_SIZE, TKC_BID_ASK, TKC_CUSTOM, TKC_BIG_SMALL, TKC_HIDDEN, TKC_HALF, TKC_CLOSEOUT, TKC_BOX, TKC_DO_NOT_ROUTE,
    TKC_COUNT
};
struct TRADER_KEY_COLUMN_ENTRY {
    const char* header;
    int id;
};
// The 17 columns in display order.
const TRADER_KEY_COLUMN_ENTRY* TraderKeyColumns();
std::string& TraderKeyCell(TRADER_KEY_ROW& row, int columnId);
const std::string& TraderKeyCell(const TRADER_KEY_ROW& row, int columnId);

// The field that receives the focus after a command.
enum class TK_FOCUS { Unchanged, Name, Shortcut, Size, Custom, Grid };

// The page's field buttons (check boxes and radio buttons with their own handling).
enum class TK_FIELD_BUTTON { LeftRight, Box, Other };

struct TRADER_KEYS_PAGE_STATE {
    // Fields.
    std::string name, description, shortcut, size = "0", custom = "0";
    CPageList destination, side, type, duration;
    int bidAsk = TRADER_KEY_BID_ASK_NONE;
    bool bidEnabled = true, askEnabled = true, noneEnabled = true;
    int bigSmall = TRADER_KEY_CUSTOM;
    bool bigEnabled = true, smallEnabled = true;
    std::string bigPrice = "0", smallPrice = "0";
    bool leftRight = false, hidden = false, half = false, closeout = false, box = false, doNotRoute = false;
    bool boxEnabled = true;
    std::string keyCodeText;  // the key code box, without "TRADER_KEY_"

    // Buttons: Save Key, Undo Changes and Clear Fields together; then the list buttons.
    bool editButtons = false;
    bool addEnabled = true, updateEnabled = true, deleteEnabled = false, clearShortcutEnabled = false;
    bool infoEnabled = false, selectAllEnabled = false, deselectAllEnabled = false;

    // The grid: rows[r - 1] is grid row r (row 0 is the header); the last row is always the empty one.
    std::vector<TRADER_KEY_ROW> rows{TRADER_KEY_ROW{}};
    std::vector<bool> selected{false};
    int sortColumn = TKC_NAME;  // column id, -1 none
    bool sortAscending = true;

    // Held key and modes.
    bool modifierOnly = false;
    std::uint16_t modifiers = 0, keyCode = 0;
    int currentRow = -1;
    bool keyCaptured = false, addMode = false, modified = false;
    int sizeValue = 0, sizeUndo = 0, maxSize = 1000;
    bool sizeUndoArmed = true;
    double customValue = 0;
    float customUndo = 0;
    bool customUndoArmed = true;
    // The page's Size and Custom edits dropped a key the trader typed (a filter kept it out): the text
    // shown is not what was typed, so Save Key refuses the field.
    bool sizeMarked = false, customMarked = false;
    PAYTHRU_PRICES paythru;

    TK_FOCUS focus = TK_FOCUS::Unchanged;

    int GridRowCount() const { return static_cast<int>(rows.size()) + 1; }
    bool IsKeyRow(int r) const { return r >= 1 && r <= GridRowCount() - 2; }
    TRADER_KEY_ROW& Row(int r) { return rows[static_cast<std::size_t>(r - 1)]; }
    const TRADER_KEY_ROW& Row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
    bool IsSelected(int r) const { return r >= 1 && r < GridRowCount() && selected[static_cast<std::size_t>(r - 1)]; }
    void ClearSelection() { selected.assign(rows.size(), false); }
};

// Start-up: lists, fields, the grid from the trader-keys map (normalised key codes mark it modified),
// the first row loaded into the fields. 'maxLotSize' below 100 gives 1000.
void InitTraderKeysPage(TRADER_KEYS_PAGE_STATE& s, const std::map<std::string, std::string>& traderKeys,
                        std::uint32_t maxLotSize, const PAYTHRU_PRICES& paythru);

// Field operations.
void LoadRowIntoFields(TRADER_KEYS_PAGE_STATE& s, int row);
void ClearFields(TRADER_KEYS_PAGE_STATE& s, bool resetLeftRight, int listIndex);
void ShowKeyCode(TRADER_KEYS_PAGE_STATE& s, const std::string& text);
void RefreshKeyCode(TRADER_KEYS_PAGE_STATE& s);
std::string BuildFieldsKeyCode(TRADER_KEYS_PAGE_STATE& s);
void ApplyBidAskRule(TRADER_KEYS_PAGE_STATE& s, bool reset);
void FillTypeList(TRADER_KEYS_PAGE_STATE& s);
void FillDurationList(TRADER_KEYS_PAGE_STATE& s);
void EnableOrderFields(TRADER_KEYS_PAGE_STATE& s, bool enable);
void UpdateTypeEnabled(TRADER_KEYS_PAGE_STATE& s);
void EnableEditButtons(TRADER_KEYS_PAGE_STATE& s, bool enable);
void EnableListButtons(TRADER_KEYS_PAGE_STATE& s, bool enable);
void UpdateListButtons(TRADER_KEYS_PAGE_STATE& s);

// Field changes.
void OnFieldFocus(TRADER_KEYS_PAGE_STATE& s);
void OnDestinationChanged(TRADER_KEYS_PAGE_STATE& s);
void OnSideChanged(TRADER_KEYS_PAGE_STATE& s);
void OnTypeChanged(TRADER_KEYS_PAGE_STATE& s);
void OnDurationChanged(TRADER_KEYS_PAGE_STATE& s);
void OnFieldButton(TRADER_KEYS_PAGE_STATE& s, TK_FIELD_BUTTON button);
// After the Size field was stepped: reads the size and refreshes the key code.
void OnSizeStepped(TRADER_KEYS_PAGE_STATE& s);

// Shortcut capture (the Shortcut field has the focus). True: consumed.
bool ShortcutKeyDown(TRADER_KEYS_PAGE_STATE& s, unsigned virtualKey, std::uint32_t lParam,
                     const KEY_MODIFIER_STATE& keys);
bool ShortcutKeyUp(TRADER_KEYS_PAGE_STATE& s, unsigned virtualKey);

// Filters of key and character messages, by their wParam. True: refused / consumed.
bool SizeFieldFilter(TRADER_KEYS_PAGE_STATE& s, unsigned w);
// 'caret' is the caret's position in characters.
bool CustomFieldFilter(TRADER_KEYS_PAGE_STATE& s, unsigned w, int caret);
// The Custom field's value under the typed-number rule (0 to 9.99, 2 decimals); 0 when empty or refused.
double CustomFieldValue(const std::string& text);
// The Size and Custom fields as numbers: the page's edits carry these descriptions, and every read of
// the two texts is judged by them.
const NUMBER_FIELD& TraderKeySizeField();
const NUMBER_FIELD& TraderKeyCustomField();
// The Size field's whole number; 0 for a text the field does not take.
int SizeFieldValue(const std::string& text);
// What the Custom field answers for the text it shows and its edit's mark: the page's state holds both,
// so this is the edit's own answer.
FIELD_READING CustomFieldReading(const std::string& text, bool marked);
bool EnterEscapeElsewhere(TRADER_KEYS_PAGE_STATE& s, unsigned w, bool gridHasFocus);

// Grid.
int FindRowByName(const TRADER_KEYS_PAGE_STATE& s, const std::string& text);
int FindRowByShortcut(const TRADER_KEYS_PAGE_STATE& s, const std::string& text);
// Sorts the rows above the header by a column id; empty cells last in either direction. Returns the
// new grid row of each old grid row (index 0 unused).
std::vector<int> SortTraderKeyRows(TRADER_KEYS_PAGE_STATE& s, int columnId, bool ascending);
// A header click: ascending, or the other direction on the sort column.
void OnHeaderClick(TRADER_KEYS_PAGE_STATE& s, int columnId);
void DeleteKeyRow(TRADER_KEYS_PAGE_STATE& s, int row);

// List commands.
void OnGridSelChanged(TRADER_KEYS_PAGE_STATE& s, int row);
void OnAddNewKey(TRADER_KEYS_PAGE_STATE& s);
void OnUpdateKey(TRADER_KEYS_PAGE_STATE& s);
void OnUndoChanges(TRADER_KEYS_PAGE_STATE& s);
void OnClearFields(TRADER_KEYS_PAGE_STATE& s);
void OnSelectAllKeys(TRADER_KEYS_PAGE_STATE& s);
void OnDeselectAllKeys(TRADER_KEYS_PAGE_STATE& s);
void OnDeleteKeys(TRADER_KEYS_PAGE_STATE& s, IPagePrompt& prompt);
void OnClearShortcutKeys(TRADER_KEYS_PAGE_STATE& s, IPagePrompt& prompt);

// The context menu's items for the row under the pointer (-1 none).
struct TRADER_KEYS_MENU {
    bool infoEnabled = false;
    std::string infoText = "&Info for Key";
    std::string updateText;
    bool deleteEnabled = false, clearEnabled = false, selectAllEnabled = false, deselectAllEnabled = false;
};
TRADER_KEYS_MENU ContextMenuState(const TRADER_KEYS_PAGE_STATE& s, int contextRow);

// Save Key and the information commands.
void OnSaveKey(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt);
void OnNameInfo(TRADER_KEYS_PAGE_STATE& s, IPagePrompt& prompt);
void OnShortcutInfo(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt);
void OnKeyInfo(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt);
void ShowKeyInfo(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt, int row);

// OK: the key rows replace the map when the page was modified. True when stored.
bool StoreTraderKeysOnOk(const TRADER_KEYS_PAGE_STATE& s, std::map<std::string, std::string>& traderKeys);
