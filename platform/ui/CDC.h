#pragma once
// A drawing context over a Qt painter with the GDI shape the windows use: selected pen, brush and
// font, text and background colours, text out and draw text, extents, rectangles, lines and memory
// back buffers. Interface thread only.

#include "platform/core/WinTypes.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPen.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class CWnd;

// DrawText formats
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// Background modes
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment (SetTextAlign)
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Raster operations used with BitBlt
constexpr DWORD SRCCOPY = 0x00CC0020;

// Stock objects
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

class CDC {
public:
    // Over a painter that someone else owns (paint events). A null painter makes a context that only
    // measures: drawing calls do nothing, text extents still work.
    explicit CDC(QPainter* painter);
    CDC();  // empty until CreateCompatibleDC
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context: draws into the bitmap selected into it.
    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Returns the previously selected object of that kind as an opaque pointer (restore with the
    // matching SelectObject overload); NULL_BRUSH, NULL_PEN, WHITE_BRUSH, BLACK_BRUSH, BLACK_PEN ...
    void SelectStockObject(int index);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    bool HasTextColor() const { return m_textColorSet; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    bool HasBkColor() const { return m_bkColorSet; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    UINT SetTextAlign(UINT align);

    BOOL TextOut(int x, int y, const std::string& text);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const std::string& text);
    // Returns the text height; DT_CALCRECT only measures and adjusts rect.
    int DrawText(const std::string& text, RECT* rect, UINT format);
    SIZE GetTextExtent(const std::string& text) const;
    SIZE GetOutputTextExtent(const std::string& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;

    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(const RECT* rect, CBrush* brush);
    void FrameRect(const RECT* rect, CBrush* brush);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Polygon(const POINT* points, int count);
    POINT MoveTo(int x, int y);
    POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;  // memory contexts only; CLR_NONE otherwise
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int widthSource,
                    int heightSource, DWORD rop);
    // Draws a bitmap directly (button and menu images).
    BOOL DrawBitmap(int x, int y, CBitmap* bitmap);

    int SaveDC();
    BOOL RestoreDC(int saved);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int GetDeviceCaps(int index) const;
    POINT SetViewportOrg(int x, int y);

    CFont* GetCurrentFont() const { return m_font; }
    QPainter* Painter() const { return m_painter; }

protected:
    void AttachPainter(QPainter* painter);
    void BeginMemoryPainting();
    void EndMemoryPainting();
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();

private:
    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;  // memory contexts
    bool m_memory = false;
    CBitmap* m_bitmap = nullptr;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CFont* m_font = nullptr;
    CPen m_stockPen;
    CBrush m_stockBrush;
    CFont m_defaultFont;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    bool m_textColorSet = false;
    bool m_bkColorSet = false;
    int m_bkMode = OPAQUE;
    UINT m_textAlign = TA_LEFT | TA_TOP;
    POINT m_current{};
    POINT m_origin{};
    struct Saved {
        CPen* pen;
        CBrush* brush;
        CFont* font;
        COLORREF text, bk;
        int bkMode;
        UINT align;
        POINT origin;
    };
    std::vector<Saved> m_saved;
};

// The window contexts, kept reachable from here for code that draws.
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
