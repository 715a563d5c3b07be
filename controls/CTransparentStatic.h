#pragma once
// A static that draws its text on its parent's background: a hollow brush, and a text change
// repaints the part of the parent under it so the old text leaves no trace.

#include "controls/ReflectedCtlColor.h"
#include "platform/ui/CStatic.h"

#include <string>

class CTransparentStatic : public CStatic, public IReflectedCtlColor {
public:
    void SetText(const std::string& text);
    CBrush* CtlColor(CDC* dc) override;
};
