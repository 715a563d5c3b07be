/*
 * Paints small indicators, an arrow and two kinds of cell strip, and works out the next text of an
 * edit when its spin button is pressed. Both strips place their cells with StripCell and paint
 * them with FillFramedRect. Spinning runs in layers: the edit functions read the window, the text
 * functions parse a plain string, and SpinIntFrom and SpinPriceFrom make the step on a value.
 * Nothing is kept between calls; the palettes are constant tables.
 */
#include "controls/DrawHelpers.h"

#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/CWnd.h"
#include "settings/ColorScheme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr COLORREF kGreenPalette[16] = {0xaebaae, 0xa3b6a3, 0x98b298, 0x8dae8d, 0x82aa82, 0x77a677,
                                        0x6ca26c, 0x619e61, 0x569a56, 0x4b964b, 0x409240, 0x358e35,
                                        0x2a8a2a, 0x1f861f, 0x148214, 0x118511};
constexpr COLORREF kRedPalette[16] = {0xaeaec6, 0xa2a2c9, 0x9696cd, 0x8a8ad1, 0x8a8ad5, 0x7272d9,
                                      0x6666dc, 0x5a5ae0, 0x4e4ee4, 0x4242e8, 0x3636ec, 0x2a2aef,
                                      0x1e1ef3, 0x1212f7, 0x0606fb, 0x0000ff};
constexpr COLORREF kGreyPalette[16] = {0xd0d0d0, 0xc3c3c3, 0xb6b6b6, 0xa9a9a9, 0x9c9c9c, 0x8f8f8f,
                                       0x828282, 0x757575, 0x686868, 0x5b5b5b, 0x4e4e4e, 0x414141,
                                       0x343434, 0x272727, 0x1a1a1a, 0x0d0d0d};

// Cell i of a strip: every cell is (int)(c + 0.5) + 1 long so neighbours overlap by about a pixel.
RECT StripCell(const RECT* rc, int i, int count, BOOL bVertical, BOOL bForward)
{
    const int length = bVertical ? rc->bottom - rc->top : rc->right - rc->left;
    // Each start is worked out from the fractional cell length, so rounding does not add up along
    // the strip: 100 pixels in 8 cells give c = 12.5, size 14 and forward starts at 0, 13, 25 and
    // 38.
    const float c = static_cast<float>(length) / static_cast<float>(count);
    const int size = static_cast<int>(c + 0.5f) + 1;
    int start;
    // Backward, cell 0 lies at the bottom or right end. The start is still the cell's top or left
    // edge, hence i + 1: with right at 100 and c = 12.5, cell 0 starts at 87 and cell 1 at 75.
    if (bForward)
        start = (bVertical ? rc->top : rc->left) + static_cast<int>(0.5f + c * static_cast<float>(i));
    else
        start = (bVertical ? rc->bottom : rc->right) - static_cast<int>(0.5f + c * static_cast<float>(i + 1));
    if (bVertical)
        return RECT{rc->left, start, rc->right, start + size};
    return RECT{start, rc->top, start + size, rc->bottom};
}

}  // namespace

void FillFramedRect(CDC* pDC, const RECT& rc, COLORREF fill, COLORREF outline)
{
    CBrush brush(fill);
    CPen pen(PS_SOLID, 1, outline);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(&rc);
    // The old objects go back before brush and pen are destroyed at the end of the scope, because
    // a GDI object must not be deleted while it is selected.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void DrawArrow(int nArrow, CDC* pDC, const RECT* rc)
{
    if (!pDC || !rc || (nArrow != 1 && nArrow != 2))
        return;
    // The arrow is sized from the width alone. A width of 12 gives half = 6 and third = 3, so the
    // head is 6 high and the shaft runs from left + 4 to right - 3.
    const int w = rc->right - rc->left;
    const int half = w / 2;
    const int third = w / 3 - 1;
    // This box is drawn with the pen and brush the caller has selected, before the arrow's own go
    // in. The extra 1 is there because Rectangle leaves out its right and bottom edges.
    pDC->Rectangle(rc->left, rc->top, rc->right + 1, rc->bottom + 1);
    const COLORREF color = nArrow == 1 ? 0x008000 : 0x3f3fff;
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    if (nArrow == 1) {
        const POINT tri[3] = {{rc->left, rc->top + half}, {rc->left + half, rc->top}, {rc->right, rc->top + half}};
        pDC->Polygon(tri, 3);
        // The shaft begins at the head's base line and goes down to the bottom edge; the down
        // arrow mirrors this from the top.
        pDC->Rectangle(rc->left + third + 1, rc->top + half, rc->right - third, rc->bottom);
    } else {
        const POINT tri[3] = {{rc->left, rc->bottom - half - 1},
                              {rc->left + half, rc->bottom - 1},
                              {rc->right, rc->bottom - half - 1}};
        pDC->Polygon(tri, 3);
        pDC->Rectangle(rc->left + third + 1, rc->top, rc->right - third, rc->bottom - half);
    }
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

BOOL DrawAgeStrip(CDC* pDC, const RECT* rc, const BYTE* cells, int count, BOOL bVertical, BOOL bForward,
                  COLORREF crBase, COLORREF crOld)
{
    if (!pDC || !rc || !cells || count <= 0)
        return TRUE;
    for (int i = 0; i < count; ++i) {
        const int age = cells[i];
        COLORREF color = crOld;
        if (age <= 8) {
            // Black cannot be faded by scaling, since its channels would stay 0, so it is
            // lightened to grey instead: age 0 gives 0, age 4 gives 51 and age 8 gives 102.
            if (crBase == 0) {
                const int grey = static_cast<int>(age * 0.8 * 255 * 0.0625);
                color = RGB(grey, grey, grey);
            } else {
                // The factor runs from 0.5 at age 0 to 0.75 at age 8, so the newest cells are the
                // darkest: a channel of 200 becomes 100 when new and 150 at age 8.
                const double f = 1.0 - (16 - age) * 0.03125;
                color = RGB(static_cast<int>(GetRValue(crBase) * f), static_cast<int>(GetGValue(crBase) * f),
                            static_cast<int>(GetBValue(crBase) * f));
            }
        }
        FillFramedRect(pDC, StripCell(rc, i, count, bVertical, bForward), color, color);
    }
    return TRUE;
}

BOOL DrawLevelStrip(CDC* pDC, const RECT* rc, const BYTE* cells, int count, BOOL bVertical, BOOL bForward,
                    const COLORREF* palette, COLORREF crBack)
{
    if (!pDC || !rc)
        return TRUE;
    // Painted before the cells are checked, so a strip without cells or palette is still wiped,
    // and cells skipped below show this colour.
    FillFramedRect(pDC, *rc, crBack, crBack);
    if (!cells || !palette || count <= 0)
        return TRUE;
    for (int i = 0; i < count; ++i) {
        const int h = cells[i];
        if (h > 8)
            continue;
        // Level 0 takes the last entry, and levels 1 to 8 take entries 14 down to 0 in steps of
        // two, so level 3 reads entry 10. The palette must hold 16 entries.
        const COLORREF color = palette[h == 0 ? 15 : 16 - 2 * h];
        FillFramedRect(pDC, StripCell(rc, i, count, bVertical, bForward), color, color);
    }
    return TRUE;
}

const COLORREF* GetLevelPalette(int type)
{
    switch (type) {
    case 2: return kGreenPalette;
    case 3: return kRedPalette;
    case 4: return kGreyPalette;
    // DrawLevelStrip takes this null as no palette and paints the background alone.
    default: return nullptr;
    }
}

COLORREF GetChangeColor(const CColorMap& colors, float value)
{
    COLORREF color = 0;
    // A value neither above nor below zero, NaN included, takes the default item.
    const int item = value > 0 ? COLOR_BUY : value < 0 ? COLOR_SELL : COLOR_DEFAULT_BACKGROUND;
    if (!colors.Lookup(item, color))
        return 0;
    return color;
}

namespace {

// Line, page and end codes all make the same single step; 6 and 7 do not jump to a limit. Codes in
// neither set leave the text as it is.
bool StepsUp(UINT code) { return code == 0 || code == 2 || code == 6; }
bool StepsDown(UINT code) { return code == 1 || code == 3 || code == 7; }

// The size step from the value v; the text stays when the value does not change.
std::string SpinIntFrom(UINT nSBCode, const std::string& text, long long v, int nStep, int nMin, int nMax, BOOL bWrap)
{
    // The caller's limits can only narrow the range 0 to 100000, not widen it.
    if (nMin < 0)
        nMin = 0;
    if (nMax > 100000)
        nMax = 100000;
    long long next;
    if (StepsUp(nSBCode)) {
        // A step that would pass the limit stops on it, and only the next press wraps: with nMax
        // 100 and nStep 10, 95 goes to 100, then to nMin if bWrap is set.
        if (v < nMax)
            next = v + nStep > nMax ? nMax : v + nStep;
        else
            next = bWrap ? nMin : nMax;
    } else if (StepsDown(nSBCode)) {
        if (v > nMin)
            next = v - nStep < nMin ? nMin : v - nStep;
        else
            next = bWrap ? nMax : nMin;
    } else {
        return text;
    }
    return next == v ? text : std::to_string(next);
}

// The price step from the value v, written with nDecimals decimals and thousands separators.
std::string SpinPriceFrom(UINT nSBCode, const std::string& text, double v, float fStep, BOOL bAllowNegative,
                          int nDecimals)
{
    if (StepsUp(nSBCode)) {
        v += fStep;
    } else if (StepsDown(nSBCode)) {
        // Only the way down has a limit, and only when negatives are barred: 0.25 less 0.5 becomes
        // 0. There is no upper limit.
        v -= fStep;
        if (v < 0 && !bAllowNegative)
            v = 0;
    } else {
        return text;
    }
    std::string out;
    // A stepped value is worked out (a price adjustment, a percentage, a size), not a price read back.
    FormatNumberFixed(v, out, true, true, false, nDecimals, true);
    return out;
}

// The number field of the edit and what it reads; null for an edit that is no number field.
const CEdit* NumberFieldOf(const CWnd& wnd)
{
    const auto* edit = dynamic_cast<const CEdit*>(&wnd);
    return edit && edit->NumberField() ? edit : nullptr;
}

// A number field whose text the field refuses (a dropped key, a number it cannot hold) is not stepped:
// a step from it would write a number nobody typed and end its mark.
bool StepRefused(const FIELD_READING& reading)
{
    if (!reading.Refused())
        return false;
    ::Beep(800, 200);
    return true;
}

}  // namespace

std::string SpinIntText(UINT nSBCode, const std::string& text, int nStep, int nMin, int nMax, BOOL bWrap)
{
    return SpinIntFrom(nSBCode, text, ReadInt(text), nStep, nMin, nMax, bWrap);
}

std::string SpinPriceText(UINT nSBCode, const std::string& text, float fStep, BOOL bAllowNegative, int nDecimals)
{
    // The step writes thousands separators, so they are taken out before the text is read again:
    // "1,250.5" is read as 1250.5. The original text goes along as the answer for a code that does
    // not step.
    std::string plain;
    for (char ch : text)
        if (ch != ',')
            plain += ch;
    return SpinPriceFrom(nSBCode, text, ReadDouble(plain), fStep, bAllowNegative, nDecimals);
}

// A number field steps from the number it reads (a price typed "12 1/4" is 12.25, not the 12 the C
// library reads in it), an empty one from 0, and is written at no more decimals than it keeps; another
// edit steps from its text as the C library reads it.
void SpinIntEdit(UINT nSBCode, CWnd* pEdit, int nStep, int nMin, int nMax, BOOL bWrap)
{
    if (!pEdit)
        return;
    const std::string text = pEdit->GetWindowText();
    std::string next;
    if (const CEdit* field = NumberFieldOf(*pEdit)) {
        const FIELD_READING reading = field->ReadNumber();
        if (StepRefused(reading))
            return;
        // Whole steps need a whole start, so a reading of 2.5 is rounded to 3 before the step is
        // made.
        next = SpinIntFrom(nSBCode, text, reading.Taken() ? std::llround(reading.value) : 0, nStep, nMin, nMax, bWrap);
    } else {
        next = SpinIntText(nSBCode, text, nStep, nMin, nMax, bWrap);
    }
    if (next != text)
        pEdit->SetWindowText(next);
}

void SpinPriceEdit(UINT nSBCode, CWnd* pEdit, float fStep, BOOL bAllowNegative, int nDecimals)
{
    // The code is checked first because the text is written back below without comparing it with
    // the old one.
    if (!pEdit || !(StepsUp(nSBCode) || StepsDown(nSBCode)))
        return;
    const std::string text = pEdit->GetWindowText();
    if (const CEdit* field = NumberFieldOf(*pEdit)) {
        const FIELD_READING reading = field->ReadNumber();
        if (StepRefused(reading))
            return;
        // The caller's decimals are cut to what the field keeps: 4 asked of a field that keeps 2
        // writes 2.
        const int kept = field->NumberField()->record == NUMBER_RECORD::Int32 ? 0 : field->NumberField()->decimals;
        pEdit->SetWindowText(SpinPriceFrom(nSBCode, text, reading.Taken() ? reading.value : 0, fStep, bAllowNegative,
                                           std::min(nDecimals, std::max(kept, 1))));
        return;
    }
    pEdit->SetWindowText(SpinPriceText(nSBCode, text, fStep, bAllowNegative, nDecimals));
}
