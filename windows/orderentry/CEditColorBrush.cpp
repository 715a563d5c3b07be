/*
 * Gives edits their text and background colours from the profile, with a brush made by Create for
 * the area behind the text.
 */
#include "windows/orderentry/CEditColorBrush.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"
#include "settings/ProfileSettings.h"

CEditColorBrush::CEditColorBrush() = default;
CEditColorBrush::~CEditColorBrush() = default;

void CEditColorBrush::Create(const PROFILE_SETTINGS* settings)
{
    COLORREF back = GetSysColor(COLOR_WINDOW);
    if (settings)
        settings->layout.colors.Lookup(27, back);
    // Paint looks colour 27 up afresh each time while this brush keeps its value, so after a
    // change of that colour Create must run again for the two to match.
    m_brush = std::make_unique<CBrush>(back);
}

void CEditColorBrush::Colors(const PROFILE_SETTINGS* settings, COLORREF& text, COLORREF& back)
{
    text = 0;
    back = 0xFFFFFF;
    if (settings) {
        settings->layout.colors.Lookup(28, text);
        settings->layout.colors.Lookup(27, back);
    }
}

CBrush* CEditColorBrush::Paint(CDC* dc, const PROFILE_SETTINGS* settings) const
{
    if (!m_brush)
        return nullptr;
    COLORREF text, back;
    Colors(settings, text, back);
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    return m_brush.get();
}
