/*
 * Maps GDI-style drawing calls onto a QPainter, which is either borrowed from the caller or
 * created here over the bitmap selected into a memory context. Selected pens, brushes and fonts
 * are held as plain pointers and pushed to the painter by the Apply methods, while text colours,
 * background mode and alignment stay in the context and are read when text is drawn. With no
 * painter, drawing calls put out nothing, but selection and text measuring still work. A memory
 * context needs CreateCompatibleDC first and a bitmap selection second, and the selected objects
 * must outlive their selection.
 */
#include "platform/ui/CDC.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TextFitCheckQt.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Styles not listed, PS_INSIDEFRAME among them, come out as solid lines.
Qt::PenStyle PenStyle(int style)
{
    switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// What can be drawn on, in device pixels: the bitmap or window, narrowed by the clip the drawing code set
// (a paint event's own update region is no clip of the painter, so it never counts as a box).
QRect VisibleBox(const QPainter* painter)
{
    // An empty box means there is nothing to measure against, and TextOut then skips its cutting.
    if (!painter || !painter->device())
        return QRect();
    QRect box(0, 0, painter->device()->width(), painter->device()->height());
    // clipBoundingRect is in logical coordinates, so it must go through the combined transform
    // before it can be intersected with the device rectangle.
    if (painter->hasClipping())
        box &= painter->combinedTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
    return box;
}

}  // namespace

// The three pointers are set to the built-in objects before any Apply call, because those methods
// dereference them without a null test. They point into this very object, which is one reason it
// must not be copied.
CDC::CDC(QPainter* painter) : m_painter(painter)
{
    m_defaultFont.CreatePointFont(80, "MS Sans Serif");
    m_stockPen.CreatePen(PS_SOLID, 1, 0);
    m_stockBrush.CreateSolidBrush(RGB(255, 255, 255));
    m_pen = &m_stockPen;
    m_brush = &m_stockBrush;
    m_font = &m_defaultFont;
    if (m_painter) {
        ApplyPen();
        ApplyBrush();
        ApplyFont();
    }
}

CDC::CDC() : CDC(static_cast<QPainter*>(nullptr)) {}

// Ends a painter this context made itself; a borrowed one is left as it is for its owner.
CDC::~CDC() { EndMemoryPainting(); }

// A new painter knows nothing of earlier selections, so pen, brush and font are sent again. Text
// colours need no such step, as the text methods read them on each call.
void CDC::AttachPainter(QPainter* painter)
{
    m_painter = painter;
    if (m_painter) {
        ApplyPen();
        ApplyBrush();
        ApplyFont();
    }
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    m_memory = true;
    return TRUE;
}

// Ends painting before the bitmap is let go. The bitmap itself stays with the caller, and selected
// pens, brushes and fonts stay selected.
BOOL CDC::DeleteDC()
{
    EndMemoryPainting();
    m_memory = false;
    m_bitmap = nullptr;
    return TRUE;
}

// Without a bitmap image this leaves the painter as it was, which after EndMemoryPainting means
// null. Call that method first: Qt allows one active painter per image, and the new one is
// constructed before the assignment destroys the old one.
void CDC::BeginMemoryPainting()
{
    if (!m_bitmap || !m_bitmap->Image())
        return;
    m_ownPainter = std::make_unique<QPainter>(m_bitmap->Image());
    AttachPainter(m_ownPainter.get());
}

void CDC::EndMemoryPainting()
{
    if (m_ownPainter) {
        // BitBlt and StretchBlt may already have ended this painter, and Qt warns when end is
        // called on an inactive one.
        if (m_ownPainter->isActive())
            m_ownPainter->end();
        m_ownPainter.reset();
        // Cleared only for an own painter, so that no pointer to the destroyed object remains and
        // a borrowed painter is not dropped.
        m_painter = nullptr;
    }
}

// Outside a memory context the call is refused with null and nothing changes. Otherwise painting
// moves from the old image to the new one; a null bitmap leaves the context without a painter.
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_bitmap;
    if (!m_memory)
        return nullptr;
    EndMemoryPainting();
    m_bitmap = bitmap;
    BeginMemoryPainting();
    return old;
}

// Null selects the stock pen, so m_pen is never null afterwards. The returned pointer can be the
// built-in pen of this context and must not outlive it.
CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_pen;
    m_pen = pen ? pen : &m_stockPen;
    ApplyPen();
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_brush;
    m_brush = brush ? brush : &m_stockBrush;
    ApplyBrush();
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_font;
    // A font object that was not created yet counts as no font and gives the default one.
    m_font = font && font->IsCreated() ? font : &m_defaultFont;
    ApplyFont();
    return old;
}

// The stock pen or brush is rewritten in place and selected again even if it was already current,
// because the painter holds a copy that changes only through ApplyPen or ApplyBrush. Unknown
// indexes are ignored.
void CDC::SelectStockObject(int index)
{
    switch (index) {
    case NULL_BRUSH: m_stockBrush.CreateHollowBrush(); SelectObject(&m_stockBrush); break;
    case WHITE_BRUSH: m_stockBrush.CreateSolidBrush(RGB(255, 255, 255)); SelectObject(&m_stockBrush); break;
    case BLACK_BRUSH: m_stockBrush.CreateSolidBrush(0); SelectObject(&m_stockBrush); break;
    case NULL_PEN: m_stockPen.CreatePen(PS_NULL, 0, 0); SelectObject(&m_stockPen); break;
    case WHITE_PEN: m_stockPen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255)); SelectObject(&m_stockPen); break;
    case BLACK_PEN: m_stockPen.CreatePen(PS_SOLID, 1, 0); SelectObject(&m_stockPen); break;
    case DEFAULT_GUI_FONT: SelectObject(&m_defaultFont); break;
    default: break;
    }
}

void CDC::ApplyPen()
{
    if (!m_painter)
        return;
    // A pen that was not created draws no outline, the same as PS_NULL.
    if (!m_pen->IsCreated() || m_pen->Style() == PS_NULL) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(m_pen->Color()));
    pen.setStyle(PenStyle(m_pen->Style()));
    // Qt treats width 0 as a cosmetic pen that ignores scaling, so the width is raised to at least
    // 1.
    pen.setWidth(std::max(1, m_pen->Width()));
    pen.setJoinStyle(Qt::MiterJoin);
    // Flat caps stop a line at its end point; Qt's default square cap would run half a pen width
    // past it.
    pen.setCapStyle(Qt::FlatCap);
    m_painter->setPen(pen);
}

// A brush that is not solid becomes NoBrush, so ellipses, polygons and rounded rectangles then
// show their outline alone.
void CDC::ApplyBrush()
{
    if (!m_painter)
        return;
    if (m_brush->IsSolid())
        m_painter->setBrush(ToQColor(m_brush->GetColor()));
    else
        m_painter->setBrush(Qt::NoBrush);
}

void CDC::ApplyFont()
{
    if (m_painter)
        m_painter->setFont(m_font->ToQFont());
}

// The flag lets HasTextColor tell a black that was asked for from the initial black, as both have
// the value 0.
COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF old = m_textColor;
    m_textColor = color;
    m_textColorSet = true;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    m_bkColorSet = true;
    return old;
}

// Drawing compares the mode with OPAQUE alone, so any other value leaves the background untouched.
int CDC::SetBkMode(int mode)
{
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

UINT CDC::SetTextAlign(UINT align)
{
    const UINT old = m_textAlign;
    m_textAlign = align;
    return old;
}

// Measures with the selected font rather than the painter's, so it works without a painter. The
// height is the font's line height, so empty text gives width 0 but not height 0.
SIZE CDC::GetTextExtent(const std::string& text) const
{
    const QFontMetrics fm(m_font->ToQFont());
    const QString s = ToQString(text);
    return SIZE{fm.horizontalAdvance(s), fm.height()};
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFontMetrics fm(m_font->ToQFont());
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // Internal leading is what the line height has beyond the font's pixel size: a height of 16
    // with a pixel size of 13 gives 3. It is held at 0 when the height is smaller.
    tm->tmInternalLeading = std::max(0, fm.height() - m_font->ToQFont().pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    // A weight of 0 means that none was asked for, and is reported as the normal weight.
    tm->tmWeight = m_font->LogFont().lfWeight ? m_font->LogFont().lfWeight : FW_NORMAL;
    return TRUE;
}

// Turns the alignment into a top left corner, shortens text that leaves the visible box, then
// paints the background and the letters. The reference point is logical, while the comparisons
// with the box are made in device pixels.
BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    if (!m_painter)
        return FALSE;
    const QFontMetrics fm(m_painter->font());
    QString s = ToQString(text);
    int width = fm.horizontalAdvance(s);
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so centring must be tested first and against
    // its full mask; a plain bit test would take right-aligned text for centred. TA_BASELINE (24)
    // and TA_BOTTOM (8) relate in the same way below.
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (m_textAlign & TA_RIGHT)
        x -= width;
    int top = y;
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (m_textAlign & TA_BOTTOM)
        top = y - fm.height();
    // A text that runs out of what can be drawn on (the bitmap or window, narrowed by a clip rectangle
    // set here) is cut visibly: what shows of it ends in an ellipsis, so a number cut on the left never
    // reads as a smaller number.
    const QTransform& t = m_painter->combinedTransform();
    // Just the translation is taken over, so the comparison below presumes a painter without
    // scaling or rotation.
    const int dx = static_cast<int>(t.dx()), dy = static_cast<int>(t.dy());
    const QRect box = VisibleBox(m_painter);
    const QRect band(x + dx, top + dy, width, fm.height());
    if (!box.isEmpty() && band.intersects(box) && (band.left() < box.left() || band.right() > box.right()) &&
        TextCut(width, std::min(band.right(), box.right()) - std::max(band.left(), box.left()) + 1)) {
        // QRect::right is the last pixel inside, hence the + 1. Text 100 wide at -20 in a box from
        // 0 to 199 has a band from -20 to 79, so 79 - 0 + 1 = 80 pixels are visible.
        const int visible = std::min(band.right(), box.right()) - std::max(band.left(), box.left()) + 1;
        NoteTextFit(nullptr, s, width, visible);
        s = fm.elidedText(s, Qt::ElideRight, visible);
        // The shortened text starts at the visible edge, converted back to logical coordinates.
        // Left at the old x, its first letters would still fall outside.
        x = std::max(band.left(), box.left()) - dx;
        width = fm.horizontalAdvance(s);
    }
    if (band.intersects(box)) {
        const QRect ink = LineInk(fm, s, top + dy);
        NoteDrawnText(m_painter->device(), s, band & box, x + dx, ink.top(), ink.bottom() + 1, width,
                      QFontInfo(m_painter->font()).family());
    }
    // Letters placed above the top of what can be drawn on lose their tops. (A row half out of a list's
    // bottom is a list's ordinary sight; a text cut at its top was placed too high.)
    if (!box.isEmpty() && band.intersects(box)) {
        // The rows of the letters are compared rather than the full line height, so blank space
        // above the letters may lie outside without being noted.
        const QRect ink = LineInk(fm, s, top + dy);
        if (ink.top() < box.top())
            NoteTextFit(nullptr, s, ink.height(), ink.bottom() + 1 - box.top());
    }
    // Covers the text's own cell, using the width after any shortening.
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(QRect(x, top, width, fm.height()), ToQColor(m_bkColor));
    // The painter's pen is borrowed for the text colour, and the restore brings back the selected
    // pen for later outlines.
    m_painter->save();
    m_painter->setPen(ToQColor(m_textColor));
    // drawText with a point expects the baseline, so the ascent is added to the top.
    m_painter->drawText(QPoint(x, top + fm.ascent()), s);
    m_painter->restore();
    return TRUE;
}

// The options are not read: the background mode alone decides whether rect is filled. TextOut then
// paints its own cell over that fill.
BOOL CDC::ExtTextOut(int x, int y, UINT, const RECT* rect, const std::string& text)
{
    if (rect && m_painter && m_bkMode == OPAQUE)
        m_painter->fillRect(ToQRect(*rect), ToQColor(m_bkColor));
    return TextOut(x, y, text);
}

// Works in a fixed order: strip mnemonic marks, translate the format into Qt flags, note how the
// full text fits, shorten it, measure it, then draw. Measuring follows shortening, so the returned
// height and the DT_CALCRECT size belong to the text as shown.
int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    const QFont font = m_font->ToQFont();
    const QFontMetrics fm(font);
    QString s = ToQString(text);
    if (!(format & DT_NOPREFIX)) {
        // "&&" shows one ampersand; a single "&" marks a mnemonic and is not shown.
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // "Save &As" becomes "Save As". An ampersand at the very end has nothing to mark and
            // is kept.
            if (s[i] == '&' && i + 1 < s.size()) {
                ++i;
            }
            out += s[i];
        }
        s = out;
    }
    QRect r = ToQRect(*rect);
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment apply to single lines; other text starts at the top
    // whatever the format says.
    const bool single = (format & DT_SINGLELINE) != 0;
    if (single) {
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
        flags |= Qt::TextSingleLine;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    // False when measuring, when clipping is switched off or when there is no painter: text may
    // then exceed the rectangle without being noted or cut.
    const bool clipped = !(format & (DT_CALCRECT | DT_NOCLIP)) && m_painter;
    if (clipped && single && !(format & DT_EXPANDTABS)) {
        NoteTextFit(nullptr, s, fm.horizontalAdvance(s), r.width());
        // The letters' rows where the line is placed must lie in the rectangle too.
        const QRect ink = NoteLineFit(fm, s, r, flags);
        const QTransform& t = m_painter->combinedTransform();
        const int width = std::min(fm.horizontalAdvance(s), r.width());
        // Works out where drawText will put the line. In a rectangle from 10 that is 100 wide, a
        // text of 40 starts at 109 + 1 - 40 = 70 when right-aligned and at 10 + 30 = 40 when
        // centred.
        int left = r.left();
        if (flags & Qt::AlignRight)
            left = r.right() + 1 - width;
        else if (flags & Qt::AlignHCenter)
            left = r.left() + (r.width() - width) / 2;
        const int dx = static_cast<int>(t.dx()), dy = static_cast<int>(t.dy());
        NoteDrawnText(m_painter->device(), s, r.translated(dx, dy), left + dx, ink.top() + dy, ink.bottom() + 1 + dy,
                      width, QFontInfo(font).family());
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        s = fm.elidedText(s, (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight, std::max(0, r.width()));
    else if (clipped && single && !(format & DT_EXPANDTABS) && TextCut(fm.horizontalAdvance(s), r.width()))
        s = fm.elidedText(s, Qt::ElideRight, std::max(0, r.width()));  // cut visibly, never to another number
    // A single line is measured in a box of 1 << 20 pixels so that nothing limits it; other text
    // keeps the rectangle's width, at least 1, and gets free height. Alignment is reduced to top
    // left, since it would just shift the result, and the size is all that is used.
    const QRect bounds = fm.boundingRect(single ? QRect(r.left(), r.top(), 1 << 20, 1 << 20) : QRect(r.left(), r.top(), std::max(1, r.width()), 1 << 20),
                                         (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) | Qt::AlignLeft | Qt::AlignTop, s);
    if (clipped && !single)
        NoteTextFit(nullptr, s, bounds.height(), r.height());
    // The left and top edges stay fixed and nothing is drawn, so this works without a painter too.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + bounds.width();
        rect->bottom = rect->top + bounds.height();
        return bounds.height();
    }
    if (!m_painter)
        return bounds.height();
    m_painter->save();
    // Narrows the clip already set instead of replacing it, and the restore below undoes it
    // together with the pen.
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(r, Qt::IntersectClip);
    // Fills the whole rectangle, unlike TextOut, which fills just the text's cell.
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(r, ToQColor(m_bkColor));
    m_painter->setPen(ToQColor(m_textColor));
    m_painter->drawText(r, flags, s);
    m_painter->restore();
    return bounds.height();
}

// A null rect changes nothing, not even the background colour.
void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    if (rect)
        FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Like the platform call, this also makes the colour the background colour.
    SetBkColor(color);
    // An empty size paints nothing, though the background colour has already changed by now.
    if (m_painter && cx > 0 && cy > 0)
        m_painter->fillRect(QRect(x, y, cx, cy), ToQColor(color));
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (m_painter && rect && brush && brush->IsSolid())
        m_painter->fillRect(ToQRect(*rect), ToQColor(brush->GetColor()));
}

// Paints four strips one pixel wide with the given brush, leaving the selected pen and brush out
// of it. QRect's right and bottom are the last pixels inside, so a frame from 0 to 10 has its
// right strip at 9.
void CDC::FrameRect(const RECT* rect, CBrush* brush)
{
    if (!m_painter || !rect || !brush || !brush->IsSolid() || rect->IsRectEmpty())
        return;
    const QColor c = ToQColor(brush->GetColor());
    const QRect r = ToQRect(*rect);
    m_painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    m_painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    m_painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    m_painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    if (!m_painter || cx <= 0 || cy <= 0)
        return;
    // The top and left strips stop one pixel short, so the top right and bottom left corners
    // belong to the bottomRight colour. With cx = 10 the top strip covers x to x + 8 and the right
    // strip lies at x + 9.
    m_painter->fillRect(QRect(x, y, cx - 1, 1), ToQColor(topLeft));
    m_painter->fillRect(QRect(x, y, 1, cy - 1), ToQColor(topLeft));
    m_painter->fillRect(QRect(x + cx - 1, y, 1, cy), ToQColor(bottomRight));
    m_painter->fillRect(QRect(x, y + cy - 1, cx, 1), ToQColor(bottomRight));
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_painter || right <= left || bottom <= top)
        return FALSE;
    // The platform's rectangle covers [left, right) x [top, bottom) including the outline; with a
    // wider pen the outline grows inwards for PS_INSIDEFRAME.
    const bool pen = m_pen->IsCreated() && m_pen->Style() != PS_NULL;
    const int width = pen ? std::max(1, m_pen->Width()) : 0;
    if (m_brush->IsSolid())
        m_painter->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(m_brush->GetColor()));
    if (width > 0) {
        const QColor c = ToQColor(m_pen->Color());
        // The outline is no thicker than the shorter side: a pen of 5 on a rectangle 3 high gives
        // strips of 3 and stays inside.
        const int w = std::min(width, std::min(right - left, bottom - top));
        m_painter->fillRect(QRect(left, top, right - left, w), c);
        m_painter->fillRect(QRect(left, bottom - w, right - left, w), c);
        m_painter->fillRect(QRect(left, top, w, bottom - top), c);
        m_painter->fillRect(QRect(right - w, top, w, bottom - top), c);
    }
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    if (!m_painter)
        return FALSE;
    // Qt's outline reaches one pixel past the rectangle's width and height, so both are reduced by
    // one: 0 to 10 gives a width of 9 and, with a pen of 1, pixels 0 to 9. The corner sizes are
    // full diameters and are halved into radii.
    m_painter->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), ew / 2.0, eh / 2.0);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_painter)
        return FALSE;
    m_painter->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return TRUE;
}

// Qt joins the last point to the first, so callers need not repeat it.
BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!m_painter || !points || count < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    m_painter->drawPolygon(poly);
    return TRUE;
}

POINT CDC::MoveTo(int x, int y)
{
    const POINT old = m_current;
    m_current = POINT{x, y};
    return old;
}

// The current position moves to the given point even when nothing is drawn, so a chain of calls
// stays connected under a null pen or without a painter.
BOOL CDC::LineTo(int x, int y)
{
    if (m_painter && m_pen->IsCreated() && m_pen->Style() != PS_NULL) {
        // The end point is not drawn, as on the original platform.
        const int dx = x - m_current.x, dy = y - m_current.y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        if (steps > 0) {
            // Steps back one unit along the longer axis: from (0,0) to (10,5) there are 10 steps
            // and the line ends at (9,4.5).
            const QPointF end(x - static_cast<double>(dx) / steps, y - static_cast<double>(dy) / steps);
            if (m_pen->Width() <= 1 && (dx == 0 || dy == 0)) {
                // Thin level and upright lines are filled as rectangles for exact pixels. From x =
                // 10 to 0 the end is 1, so the fill starts at 1 and is |1 - 10| + 1 = 10 wide,
                // covering the start but not the target.
                const int l = std::min(m_current.x, static_cast<int>(end.x()));
                const int t = std::min(m_current.y, static_cast<int>(end.y()));
                m_painter->fillRect(QRect(l, t, std::abs(static_cast<int>(end.x()) - m_current.x) + 1,
                                          std::abs(static_cast<int>(end.y()) - m_current.y) + 1),
                                    ToQColor(m_pen->Color()));
            } else {
                m_painter->drawLine(QPointF(m_current.x, m_current.y), end);
            }
        }
    }
    m_current = POINT{x, y};
    return TRUE;
}

// Returns the colour asked for, whether or not a pixel was painted.
COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (m_painter)
        m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_bitmap)
        return CLR_NONE;
    return m_bitmap->GetPixel(x, y);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, DWORD)
{
    if (!m_painter || !source || !source->m_bitmap || !source->m_bitmap->Image())
        return FALSE;
    if (source->m_ownPainter)
        source->m_ownPainter->end();  // flush before reading the image
    m_painter->drawImage(QPoint(x, y), *source->m_bitmap->Image(), QRect(xs, ys, width, height));
    // An ended painter cannot draw, so the source gets a fresh one on the same bitmap and stays
    // usable after the copy.
    if (source->m_ownPainter) {
        source->EndMemoryPainting();
        source->BeginMemoryPainting();
    }
    return TRUE;
}

// Same sequence as BitBlt, but the source rectangle is scaled to the target's size.
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xs, int ys, int ws, int hs, DWORD)
{
    if (!m_painter || !source || !source->m_bitmap || !source->m_bitmap->Image())
        return FALSE;
    if (source->m_ownPainter)
        source->m_ownPainter->end();
    m_painter->drawImage(QRect(x, y, width, height), *source->m_bitmap->Image(), QRect(xs, ys, ws, hs));
    if (source->m_ownPainter) {
        source->EndMemoryPainting();
        source->BeginMemoryPainting();
    }
    return TRUE;
}

BOOL CDC::DrawBitmap(int x, int y, CBitmap* bitmap)
{
    if (!m_painter || !bitmap || !bitmap->Image())
        return FALSE;
    m_painter->drawImage(QPoint(x, y), *bitmap->Image());
    return TRUE;
}

// Returns the new depth, counted from 1, which RestoreDC takes as its argument. The painter's own
// stack grows in step and keeps the clip and translation, which Saved does not hold in full.
int CDC::SaveDC()
{
    m_saved.push_back(Saved{m_pen, m_brush, m_font, m_textColor, m_bkColor, m_bkMode, m_textAlign, m_origin});
    if (m_painter)
        m_painter->save();
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    // Negative values count from the newest level: with three saved, -1 becomes 3 + 1 - 1 = 3 and
    // undoes the last one, while 1 undoes all three. A level outside the stack returns FALSE
    // before anything is touched.
    if (saved < 0)
        saved = static_cast<int>(m_saved.size()) + 1 + saved;
    if (saved <= 0 || saved > static_cast<int>(m_saved.size()))
        return FALSE;
    while (static_cast<int>(m_saved.size()) >= saved) {
        const Saved s = m_saved.back();
        m_saved.pop_back();
        // One painter restore per level popped keeps the two stacks equally deep.
        if (m_painter)
            m_painter->restore();
        m_pen = s.pen;
        m_brush = s.brush;
        m_font = s.font;
        m_textColor = s.text;
        m_bkColor = s.bk;
        m_bkMode = s.bkMode;
        m_textAlign = s.align;
        m_origin = s.origin;
    }
    ApplyPen();
    ApplyBrush();
    ApplyFont();
    return TRUE;
}

// Can only shrink the drawable area; a wider one comes back through RestoreDC to a level saved
// before.
int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    if (m_painter)
        m_painter->setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
    return 2;  // a simple region
}

int CDC::GetDeviceCaps(int index) const
{
    if (index == LOGPIXELSX || index == LOGPIXELSY)
        return kLogicalDpi;
    return 0;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    const POINT old = m_origin;
    // The origin given is absolute but translate is relative, so the difference is applied: going
    // from (10,10) to (30,10) translates by (20,0). RestoreDC brings back m_origin together with
    // the painter's translation, which keeps this difference right.
    if (m_painter)
        m_painter->translate(x - m_origin.x, y - m_origin.y);
    m_origin = POINT{x, y};
    return old;
}
