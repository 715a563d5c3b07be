/*
 * Adapts an X11 desktop to the outside-window interface: queries go to the held desktop object,
 * while keystrokes go through functions that take just the window and the symbol.
 */
#include "windows/level2/desktop/CX11WindowSource.h"

#include "platform/ui/desktop/OutsideKeys.h"

#include <cmath>

CX11WindowSource::CX11WindowSource(const std::string& displayName) : m_desktop(displayName) {}

OUTSIDE_WINDOW CX11WindowSource::WindowAt(int x, int y) const
{
    // Scales logical points to device pixels and rounds to the nearest: at ratio 1.5 the point
    // (101, 50) becomes (152, 75).
    return m_desktop.WindowAt(static_cast<int>(std::lround(x * m_ratio)), static_cast<int>(std::lround(y * m_ratio)));
}

bool CX11WindowSource::IsWindow(OUTSIDE_WINDOW w) const { return m_desktop.IsWindow(w); }

OUTSIDE_WINDOW CX11WindowSource::Parent(OUTSIDE_WINDOW w) const { return m_desktop.Parent(w); }

std::string CX11WindowSource::ClassName(OUTSIDE_WINDOW w) const { return m_desktop.ClassName(w); }

std::string CX11WindowSource::Text(OUTSIDE_WINDOW w) const { return m_desktop.Title(w); }

bool CX11WindowSource::IsOwn(OUTSIDE_WINDOW w) const { return m_desktop.IsOwn(w); }

void CX11WindowSource::SendKeys(OUTSIDE_WINDOW w, const std::string& symbol) { SendKeysToWindow(w, symbol); }

void CX11WindowSource::PostKeys(OUTSIDE_WINDOW w, const std::string& symbol) { PostKeysToWindow(w, symbol); }
