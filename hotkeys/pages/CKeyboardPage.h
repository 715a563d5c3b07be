#pragma once
// The "Keyboard" page of the settings sheet: the hotkey commands of a category with their keys; the
// key pressed while a command is selected is captured and assigned to it. Every change goes to the
// session's key map at once (the sheet's Cancel puts the map back).

#include "controls/CTextBox.h"
#include "hotkeys/pages/KeyMessageHook.h"
#include "hotkeys/pages/model/KeyboardPageState.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CPropertyPage.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CKeyboardPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 106;

    CKeyboardPage(CWnd* mainWindow, ISettingsHost& host);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnAssignKey();
    void OnResetKey();
    void OnResetAllKeys();
    void OnResetAllKeysToDefault();
    void OnSelchangeCategory();
    void OnClickCommandList(NMHDR* header, LRESULT* result);
    void OnLeftRightSystemKeys();

    const KEYBOARD_PAGE_STATE& State() const { return m_state; }
    CListCtrl& CommandList() { return m_listCommands; }
    std::string DescriptionLine(int line) const;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void ReadSelection();
    void ShowRows();
    void ShowCapture();
    void Reselect(int row);
    bool OnKeyMessage(UINT message, WPARAM wParam);

    PROFILE_SETTINGS& m_settings;
    CKeyMessageHook<CListCtrl> m_listCommands;
    CKeyMessageHook<CEdit> m_editShortcut;
    CTextBox m_boxDescription1{0, 0}, m_boxDescription2{0, 0};
    int m_bLeftRightKeys = 0;
    KEYBOARD_PAGE_STATE m_state;
};
