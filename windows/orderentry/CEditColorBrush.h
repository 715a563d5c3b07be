#pragma once
// The edit colours of the click sheet's pages and the stop box: the profile's colour 28 for the text on
// its colour 27, whose brush is made once at window creation.

#include <memory>

#include "platform/core/WinTypes.h"

class CBrush;
class CDC;
struct PROFILE_SETTINGS;

class CEditColorBrush {
public:
    CEditColorBrush();
    ~CEditColorBrush();

    // The brush of colour 27 (the system's window colour without a profile or that colour).
    void Create(const PROFILE_SETTINGS* settings);
    // Text and background of an edit: 28 and 27, black on white where the profile has none.
    static void Colors(const PROFILE_SETTINGS* settings, COLORREF& text, COLORREF& back);
    // Sets an edit's colours on the device context and gives the brush; null (nothing set) before Create.
    CBrush* Paint(CDC* dc, const PROFILE_SETTINGS* settings) const;

private:
    std::unique_ptr<CBrush> m_brush;
};
