#pragma once
// A modeless colour dialog over a list of items, each a text colour and a background colour shown on
// two colour buttons (left: a click picks the text colour; right: the background). Both buttons of an
// item show the same pair: the caption in the text colour on the background. It reads and writes the
// colour text of ColorPairText (item by item, text before background); OK hands the text to the owner
// through Apply and closes, Cancel closes and changes nothing. It opens centred over the owner at the
// owner's top. A derived dialog names its template and items and says where the text goes.

#include <string>
#include <vector>

#include "controls/CColorButton.h"
#include "platform/ui/CDialog.h"

struct COLOR_PAIR_BUTTONS {
    UINT textButton;  // left column
    UINT backButton;  // right column
};

class CColorPairsDlg : public CDialog {
public:
    CColorPairsDlg(UINT templateId, std::vector<COLOR_PAIR_BUTTONS> items, const std::string& colours, CWnd* owner);
    ~CColorPairsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Picks one colour of one item with the colour chooser.
    void OnColorButton(int item, bool textColor);
    // The colour text of the buttons as they are.
    std::string FormatColors() const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    Corvantis::CColorButton& TextButton(int item) { return m_buttons[static_cast<size_t>(2 * item)]; }
    Corvantis::CColorButton& BackButton(int item) { return m_buttons[static_cast<size_t>(2 * item + 1)]; }

protected:
    // OK: the new colour text.
    virtual void Apply(const std::string& colours) = 0;

private:
    std::vector<COLOR_PAIR_BUTTONS> m_items;
    std::string m_colours;
    CWnd* m_owner;
    std::vector<Corvantis::CColorButton> m_buttons;
};
