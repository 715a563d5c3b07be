#pragma once
// The colour chooser.
// It asks through the modal service, so tests answer it from a script.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>

class CWnd;
class CDC;
using INT_PTR = std::intptr_t;

constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    void SetCaption(const std::string& caption) { m_caption = caption; }

private:
    COLORREF m_color;
    DWORD m_flags;
    CWnd* m_parent;
    std::string m_caption;
};
