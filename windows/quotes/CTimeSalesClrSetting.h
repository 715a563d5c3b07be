#pragma once
// "TOS Settings" (template 321): per print class a text-colour button and a background button, both
// previewing the class's row colours; OK hands the colour text to the owning time and sales window,
// "Default" resets the owner's list at once, Cancel drops the picks. Modeless; deletes itself.

#include <array>
#include <string>

#include "controls/CColorButton.h"
#include "platform/ui/CDialog.h"

class CTimeSalesDlg;

class CTimeSalesClrSetting : public CDialog {
public:
    static constexpr int kItems = 9;

    CTimeSalesClrSetting(const std::string& colours, CTimeSalesDlg* owner);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDefault();
    void OnColorButton(UINT id);
    void PostNcDestroy() override;

    // Loads the buttons from a colour text.
    void ApplyColorString(const std::string& colours);
    // The colour text of the text-colour buttons.
    std::string BuildColorString() const;
    Corvantis::CColorButton& TextButton(int item) { return m_buttons[static_cast<size_t>(item)]; }
    Corvantis::CColorButton& BackButton(int item) { return m_buttons[static_cast<size_t>(item + kItems)]; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    // The item of a button id and whether it is a background button; -1 for another id.
    static int ItemOf(UINT id, bool& background);

    std::string m_colours;
    CTimeSalesDlg* m_owner;
    std::array<Corvantis::CColorButton, kItems * 2> m_buttons;
};
