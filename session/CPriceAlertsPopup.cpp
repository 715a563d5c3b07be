/*
 * Shows one fired alert and keeps a list of those on screen. The constructor just stores its
 * arguments; OnInitDialog builds the font, brush and text, starts the timer and enters the object
 * in the registry, so a pop-up counts as open from then on. OnDestroy writes the rectangle back
 * and takes the entry out, before PostNcDestroy deletes the object.
 */
#include "session/CPriceAlertsPopup.h"

#include <cstdio>

#include "foundation/PriceText.h"

#include "platform/ui/CDC.h"
#include "platform/ui/WindowAttention.h"

#include <algorithm>

namespace {
constexpr UINT_PTR kFlashTimer = 1;
std::vector<CPriceAlertsPopup*>& Registry()
{
    static std::vector<CPriceAlertsPopup*> popups;
    return popups;
}
}  // namespace

// This is the live vector: closing a pop-up while walking it removes an element, so a caller that
// closes them must walk a copy.
const std::vector<CPriceAlertsPopup*>& CPriceAlertsPopup::OpenPopups() { return Registry(); }

CPriceAlertsPopup::CPriceAlertsPopup(const std::string& symbol, float price, int triggerPrice, bool above,
                                     const std::string& comment, COLORREF back, COLORREF text, RECT* position)
    : CDialog(kTemplateId), m_strSymbol(symbol), m_fPrice(price), m_nTriggerPrice(triggerPrice), m_bAbove(above),
      m_strComment(comment), m_crBack(back), m_crText(text), m_pPosition(position)
{
}

std::string CPriceAlertsPopup::FormatText(const std::string& symbol, int triggerPrice, bool above, float level,
                                          const std::string& comment)
{
    // 0 is the last price, 1 the bid, and any other value reads as the ask.
    const char* watched = triggerPrice == 0 ? "last price" : triggerPrice == 1 ? "bid price" : "ask price";
    std::string price;
    FormatNumber(level, price, true, true, false, 4, false);   // the level as the trader typed it
    char head[160];
    // The 160 bytes bound the head alone; the comment is appended as a string, so it is not cut.
    std::snprintf(head, sizeof head, "Alert!\nSymbol %s %s triggered %s %s\n\n", symbol.c_str(), watched,
                  above ? "above" : "below", price.c_str());
    return head + comment;
}

BOOL CPriceAlertsPopup::OnInitDialog()
{
    CDialog::OnInitDialog();
    LOGFONT font{};
    font.lfHeight = 10;
    font.lfWeight = 700;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "MS Sans Serif");
    m_font.CreateFontIndirect(&font);
    if (CWnd* text = GetDlgItem(kTextId))
        text->SetFont(&m_font, TRUE);
    m_hBrush.CreateSolidBrush(m_crBack);
    SetDlgItemText(kTextId, FormatText(m_strSymbol, m_nTriggerPrice, m_bAbove, m_fPrice, m_strComment));
    SetTimer(kFlashTimer, 500);
    Registry().push_back(this);
    return TRUE;
}

void CPriceAlertsPopup::OnTimer(UINT_PTR id)
{
    if (id == kFlashTimer) {
        ++m_nFlashes;
        FlashWindowAttention(*this);
    }
    CDialog::OnTimer(id);
}

CBrush* CPriceAlertsPopup::OnCtlColor(CDC* dc, CWnd* /*wnd*/, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_STATIC && dc) {
        dc->SetTextColor(m_crText);
        dc->SetBkColor(m_crBack);
    }
    return &m_hBrush;
}

void CPriceAlertsPopup::OnDestroy()
{
    CDialog::OnDestroy();
    // The caller's RECT must outlive the pop-up; with null the position is not kept.
    if (m_pPosition)
        GetWindowRect(m_pPosition);
    KillTimer(kFlashTimer);
    std::erase(Registry(), this);
}
