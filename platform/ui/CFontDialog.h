#pragma once
// The font chooser, on the 60-byte font record.
// It asks through the modal service, so tests answer it from a script.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>

class CWnd;
class CDC;
using INT_PTR = std::intptr_t;

constexpr DWORD CF_SCREENFONTS = 0x0001;
constexpr DWORD CF_EFFECTS = 0x0100;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x0040;

class CFontDialog {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_SCREENFONTS, CDC* printer = nullptr,
                         CWnd* parent = nullptr);
    INT_PTR DoModal();
    void GetCurrentFont(LOGFONT* lf) const
    {
        if (lf)
            *lf = m_font;
    }
    const LOGFONT& Font() const { return m_font; }
    std::string GetFaceName() const { return m_font.FaceName(); }
    int GetSize() const;  // tenths of a point
    COLORREF GetColor() const { return m_color; }

private:
    LOGFONT m_font{};
    COLORREF m_color = 0;
    DWORD m_flags;
    CWnd* m_parent;
};
