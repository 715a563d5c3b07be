#pragma once
// The account boxes of the positions window and the trader view: a value box (white on blue, Arial
// 16) under its caption (black on the button face, Arial 14).

#include "platform/core/WinTypes.h"

class CTextBox;
class CWnd;

constexpr COLORREF kAccountBoxBack = RGB(5, 5, 211);

void InitAccountBox(CTextBox& value, UINT valueId, CTextBox& label, UINT labelId, const char* caption, CWnd* parent);
