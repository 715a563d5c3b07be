/*
 * Initialises a value box and its caption box under one parent and styles both; the caption is set
 * here, while the value's text is left to the caller.
 */
#include "windows/blotters/AccountBoxes.h"

#include "controls/CTextBox.h"
#include "platform/ui/SysColors.h"

void InitAccountBox(CTextBox& value, UINT valueId, CTextBox& label, UINT labelId, const char* caption, CWnd* parent)
{
    value.Init(valueId, parent);
    value.SetBoxFont("Arial", 16, DEFAULT_CHARSET, FW_NORMAL, 0, 0, 0);
    value.m_crBack = kAccountBoxBack;
    value.m_crText = RGB(255, 255, 255);
    label.Init(labelId, parent);
    label.SetBoxFont("Arial", 14, DEFAULT_CHARSET, FW_NORMAL, 0, 0, 0);
    label.m_crBack = GetSysColor(COLOR_BTNFACE);
    label.m_crText = RGB(0, 0, 0);
    label.SetText(caption);
}
