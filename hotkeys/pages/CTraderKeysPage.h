#pragma once
// The "Trader Keys" page of the settings sheet: the trader's named order keys in a grid, one key
// composed at a time in the fields above it, its shortcut captured from the keyboard. The grid is a
// working copy; OK stores it in the settings block when something changed.

#include <memory>
#include <string>
#include <vector>

#include "controls/CQuickButton.h"
#include "controls/CTextBox.h"
#include "hotkeys/pages/KeyMessageHook.h"
#include "hotkeys/pages/model/TraderKeysPageState.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/grid/CGridCtrl.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CTraderKeysPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 440;

    CTraderKeysPage(CWnd* mainWindow, ISettingsHost& host);
    ~CTraderKeysPage() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnSaveKey();
    void OnUndoChanges();
    void OnClearFields();
    void OnAddNewKey();
    void OnUpdateKey();
    void OnDeleteKeys();
    void OnClearShortcutKeys();
    void OnSelectAllKeys();
    void OnDeselectAllKeys();
    void OnNameInfo();
    void OnShortcutInfo();
    void OnKeyInfo();
    void OnInfoForContextKey();
    void OnFieldButton(UINT id);
    void OnDestinationChanged();
    void OnSideChanged();
    void OnTypeChanged();
    void OnDurationChanged();
    void OnFieldFocus(UINT id);
    void OnGridSelChanged(NMHDR* header, LRESULT* result);
    void OnGridColumnClick(NMHDR* header, LRESULT* result);
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

    // The grid column of a column id (-1 none), found through the header cells' stamps.
    int ColumnIndex(int columnId) const;
    const TRADER_KEYS_PAGE_STATE& State() const { return m_state; }
    CGridCtrl& Grid() { return m_grid; }
    std::string KeyCodeBoxText() const { return m_boxKeyCode.GetText(); }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void Read();
    void Show();
    // Show() under a key the number fields filter: what the filter writes back is no value of the
    // program's, so a field keeps the mark a dropped key gave it.
    void ShowUnderKey();
    void ShowList(UINT id, const CPageList& list);
    void ShowGrid();
    void ApplyFocus();
    template <class F>
    void Run(F&& f)
    {
        Read();
        f();
        Show();
    }

    PROFILE_SETTINGS& m_settings;
    CKeyMessageHook<CEdit> m_editShortcut, m_editSize, m_editCustom;
    CTextBox m_boxKeyCode{0, 0}, m_boxBig{1, 0}, m_boxSmall{1, 0};
    CQuickButton m_fieldButtons[12];
    CGridCtrl m_grid;
    CFont m_keyCodeFont;
    CBitmap m_infoImage, m_selectAllImage, m_deselectAllImage;
    int m_nContextRow = -1, m_nContextColumn = -1;
    std::vector<std::string> m_shownCells;
    TRADER_KEYS_PAGE_STATE m_state;
    bool m_initialised = false;
};
