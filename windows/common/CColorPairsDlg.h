#pragma once
// A modeless colour dialog over a list of items, each a text colour and a background colour shown on
// two colour buttons (left: a click picks the text colour; right: the background). Both buttons of an
// item show the same pair: the caption in the text colour on the background. It reads and writes the
// colour text of ColorPairText (item by item, text before background); OK hands the text to the owner
// through Apply and closes, Cancel closes and changes nothing. It opens centred over the owner at the
// owner's top. A derived dialog names its template and items and says where the text goes.
//
// Optional extras (ids 0: none): two "All" buttons that give every item one text or one background
// colour, and a "restore defaults" check box that shows the owner's construction colours while it is
// checked and the colours shown before when it is cleared again. Any colour picked that differs from
// the one before clears the check box (without restoring). The check box is attached only when the
// dialog opens on a colour text.

#include <string>
#include <vector>

#include "controls/CColorButton.h"
#include "controls/CQuickButton.h"
#include "windows/common/model/ColorPairText.h"
#include "platform/ui/CDialog.h"

struct COLOR_PAIR_BUTTONS {
    UINT textButton;  // left column
    UINT backButton;  // right column
};

struct COLOR_PAIRS_EXTRAS {
    UINT allText = 0;     // "All Text"
    UINT allBack = 0;     // "All Background"
    UINT restoreBox = 0;  // "Restore System Defaults"
};

class CColorPairsDlg : public CDialog {
public:
    CColorPairsDlg(UINT templateId, std::vector<COLOR_PAIR_BUTTONS> items, const std::string& colours, CWnd* owner,
                   COLOR_PAIRS_EXTRAS extras = {});
    ~CColorPairsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Picks one colour of one item with the colour chooser.
    void OnColorButton(int item, bool textColor);
    // "All Text" / "All Background": one picked colour for every item.
    void OnAllColor(bool textColor);
    // The restore check box was clicked (it has toggled itself).
    void OnRestoreDefaults();
    // Copies the items' colours into the saved colours.
    void SaveColors();
    // The colour chooser opened on a colour; the colour it holds when closed (the given one on Cancel).
    COLORREF PickColor(COLORREF color);
    // The colour text of the buttons as they are.
    std::string FormatColors() const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    Corvantis::CColorButton& TextButton(int item) { return m_buttons[static_cast<size_t>(2 * item)]; }
    Corvantis::CColorButton& BackButton(int item) { return m_buttons[static_cast<size_t>(2 * item + 1)]; }
    Corvantis::CColorButton& AllTextButton() { return m_allText; }
    Corvantis::CColorButton& AllBackButton() { return m_allBack; }
    CQuickButton& RestoreBox() { return m_restore; }
    int GetRestoreState() const { return m_nRestore; }

protected:
    // OK: the new colour text.
    virtual void Apply(const std::string& colours) = 0;
    // The colours the restore check box shows for an item (the owner's construction colours), and for
    // the "All" buttons (item -1).
    virtual COLOR_PAIR DefaultPair(int item) const;

private:
    std::vector<COLOR_PAIR_BUTTONS> m_items;
    std::string m_colours;
    CWnd* m_owner;
    std::vector<Corvantis::CColorButton> m_buttons;
    COLOR_PAIRS_EXTRAS m_extras;
    Corvantis::CColorButton m_allText;
    Corvantis::CColorButton m_allBack;
    CQuickButton m_restore;
    int m_nRestore = 0;
    std::vector<COLOR_PAIR> m_saved;

    void ShowPair(int item, const COLOR_PAIR& pair);
    void ClearRestore();
};
