/*
 * Places a blotter window, stretches it and lines up its headers. The rectangle in m_pSettings
 * ties these together: it is read at opening, refreshed before a stretch and saved at destruction.
 */
#include "windows/blotters/CBlotterDlg.h"

#include "controls/CTextBox.h"
#include "session/ISessionSettings.h"
#include "settings/ColorScheme.h"
#include "windows/common/FullHeightKey.h"

#include <algorithm>

void CBlotterDlg::ToggleFullHeight()
{
    if (!m_pSettings)
        return;
    // The rectangle to come back to is the one the window has now.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    FlipFullHeight(*this, m_bFullHeight, m_pSettings->windowRect);
}

COLORREF CBlotterDlg::SchemeColor(int32_t item) const
{
    COLORREF color = 0;
    if (SessionSettings())
        SessionSettings()->GetSessionColors().Lookup(item, color);
    return color;
}

void CBlotterDlg::InitHeader(CTextBox& box, UINT id, const char* text, COLORREF face)
{
    box.Init(id, this);
    box.SetBoxFont("Arial", 14, DEFAULT_CHARSET, FW_NORMAL, 0, 0, 0);
    box.m_crBack = face;
    box.m_crText = RGB(0, 0, 0);
    box.SetText(text);
}

void CBlotterDlg::PlaceHeaders(std::span<const std::unique_ptr<CTextBox>> headers, const int* widths, int lastTrim,
                               int top, int height, int right, CFont& font, int fontHeight)
{
    // The same CFont serves each layout: the old font is deleted, a new one is made in its place,
    // and the boxes are handed it again below.
    font.DeleteObject();
    font.CreateFont(fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    int x = 7;
    for (size_t i = 0; i < headers.size(); ++i) {
        // With right = 100 and x = 80, a 40 wide column gets a 20 wide header; once x has passed
        // right the limit is 0, not a negative width.
        const int w = std::min(widths[i] - (i + 1 == headers.size() ? lastTrim : 0), std::max(0, right - x));
        headers[i]->MoveWindow(x, top, w, height, TRUE);
        headers[i]->SetBoxFontObject(&font);
        // Advances by the untrimmed width, which keeps the next header aligned with its column.
        x += widths[i];
    }
}

void CBlotterDlg::PlaceAtStoredRect()
{
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect))
        MoveWindow(m_pSettings->windowRect, TRUE);
    RECT client{};
    GetClientRect(&client);
    // Called directly so that the layout runs even when there was no stored rectangle to move to.
    OnSize(0, client.right, client.bottom);
}

void CBlotterDlg::OnDestroy()
{
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}
