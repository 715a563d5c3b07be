/*
 * The values are stored unchecked, and a separate flag alone tells whether the pen exists.
 */
#pragma once
// A pen: style, width and colour (plain data; the drawing context turns it into a Qt pen).

#include "platform/core/WinTypes.h"

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // On a pen already created this simply overwrites the values, with no DeleteObject needed
    // first.
    BOOL CreatePen(int style, int width, COLORREF color)
    {
        m_style = style;
        m_width = width;
        m_color = color;
        m_created = true;
        return TRUE;
    }
    // Clears only the flag, so style, width and colour stay readable; a second call returns FALSE.
    BOOL DeleteObject()
    {
        const bool was = m_created;
        m_created = false;
        return was;
    }
    bool IsCreated() const { return m_created; }
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }
    // The handle is this object's own address, so a copy of the pen has a different one.
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
    bool m_created = false;
};
