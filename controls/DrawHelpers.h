#pragma once
// Drawing, colour and spin helpers shared by the tool windows and controls: the tick arrow, the
// age and level strips, the colours of signed values from the colour scheme, and the
// step of a quantity or price edit when its spin button is pressed.

#include "platform/core/WinTypes.h"

#include <string>

class CDC;
class CWnd;
class CColorMap;

// The rectangle filled with one colour and outlined with another (a one-pixel pen), leaving the device
// context's brush and pen as they were.
void FillFramedRect(CDC* pDC, const RECT& rc, COLORREF fill, COLORREF outline);

// 1 up (green), 2 down (light red); anything else draws nothing.
void DrawArrow(int nArrow, CDC* pDC, const RECT* rc);
// Cells of a strip coloured by age in seconds: crBase faded by age up to 8 s, crOld after.
BOOL DrawAgeStrip(CDC* pDC, const RECT* rc, const BYTE* cells, int count, BOOL bVertical, BOOL bForward,
                  COLORREF crBase, COLORREF crOld);
// Cells coloured by level 0 to 8 from a 16-entry palette; higher levels keep crBack.
BOOL DrawLevelStrip(CDC* pDC, const RECT* rc, const BYTE* cells, int count, BOOL bVertical, BOOL bForward,
                    const COLORREF* palette, COLORREF crBack);
// Palette 2 (green), 3 (red) or 4 (grey); null otherwise.
const COLORREF* GetLevelPalette(int type);

// "Buy" for a positive value, "Sell" for a negative one, "Default Background" for zero; 0 when the
// item is missing.
COLORREF GetChangeColor(const CColorMap& colors, float value);

// Spin steps of an edit by scroll code (0, 2, 6 up; 1, 3, 7 down). A number field steps from the number
// it reads ("12 1/4" steps from 12.25) at no more decimals than it keeps; one that refuses its text beeps
// and is not stepped.
void SpinIntEdit(UINT nSBCode, CWnd* pEdit, int nStep, int nMin, int nMax, BOOL bWrap);
void SpinPriceEdit(UINT nSBCode, CWnd* pEdit, float fStep, BOOL bAllowNegative, int nDecimals);
// The same steps on texts, for code without a window.
std::string SpinIntText(UINT nSBCode, const std::string& text, int nStep, int nMin, int nMax, BOOL bWrap);
std::string SpinPriceText(UINT nSBCode, const std::string& text, float fStep, BOOL bAllowNegative, int nDecimals);
