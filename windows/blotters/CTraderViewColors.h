#pragma once
// The colours dialog of one trader view page: eight text and background pairs on sixteen colour
// buttons; OK hands the sixteen values to the page. Modeless; deletes itself when its window goes.

#include <array>
#include <functional>
#include <string>

#include "controls/CColorButton.h"
#include "platform/ui/CDialog.h"

class CTraderViewBase;

class CTraderViewColors : public CDialog {
public:
    static constexpr UINT kTemplateId = 286;
    // Per item (Default, Selection, Buy, Sell, Flat, Long, Short, Pos Short Order): text, background.
    static constexpr UINT kButtonIds[8][2] = {{1548, 1549}, {1550, 1551}, {1571, 1572}, {1560, 1561},
                                              {1573, 1574}, {1575, 1576}, {1577, 1578}, {1562, 1563}};

    CTraderViewColors(const std::string& colors, CTraderViewBase* owner);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Both buttons of item i take a text colour (text mode) or a face colour.
    void SetItemColor(int item, bool textMode, COLORREF color);
    Corvantis::CColorButton& Button(int item, int which) { return m_buttons[static_cast<size_t>(item * 2 + which)]; }
    // The sixteen values as the page stores them.
    std::string FormatColors() const;
    // The page goes first: the dialog forgets it.
    void Detach() { m_pOwner = nullptr; }
    // The colour picker; tests replace it.
    std::function<COLORREF(COLORREF)> m_pickColor;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    std::string m_strColors;
    CTraderViewBase* m_pOwner;
    std::array<Corvantis::CColorButton, 16> m_buttons;
};
