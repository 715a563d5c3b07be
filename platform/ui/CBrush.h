#pragma once
// A brush: solid colour or hollow (plain data; the drawing context turns it into a Qt brush).

#include "platform/core/WinTypes.h"

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color)
    {
        m_color = color;
        m_kind = Kind::Solid;
        return TRUE;
    }
    BOOL CreateHollowBrush()
    {
        m_kind = Kind::Hollow;
        return TRUE;
    }
    BOOL CreateSysColorBrush(int index);
    BOOL DeleteObject()
    {
        const bool was = m_kind != Kind::None;
        m_kind = Kind::None;
        return was;
    }
    bool IsSolid() const { return m_kind == Kind::Solid; }
    bool IsHollow() const { return m_kind == Kind::Hollow; }
    COLORREF GetColor() const { return m_color; }
    const void* GetSafeHandle() const { return m_kind != Kind::None ? this : nullptr; }

    // Shared stock brushes: hollow, white, black.
    static CBrush* Hollow();
    static CBrush* White();
    static CBrush* Black();

private:
    enum class Kind { None, Solid, Hollow };
    Kind m_kind = Kind::None;
    COLORREF m_color = 0;
};
