/*
 * Draws a price chart into an off-screen image and turns mouse and keyboard input into changes of
 * the chart model. The public methods mostly forward to the CChartModel inside Impl, while
 * painting and hit testing build a fresh CChartLayout from that model and the client size. A
 * setter changes the model alone, so the picture stays as it was until Update, or an input
 * handler, renders the buffer and invalidates the window; OnPaint then copies the image. A drag
 * runs in three steps: the button press picks its kind, moves preview it, and the release commits
 * it or reports it to the event sink.
 */
#include "platform/ui/chart/CChartCtrl.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/chart/CIndicatorParamsDlg.h"
#include "platform/core/chart/CChartLayout.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

using namespace chart;

namespace {

// Red sits in the low byte of a colour, so 0x0000FF becomes pure red.
QColor Q(Color c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Between two colours (grid lines and separators stand back from the foreground).
QColor Mix(Color a, Color b, double t)
{
    // t = 0 gives a and t = 1 gives b. Channels are cut to whole numbers: black to white at 0.35
    // is 89.25, stored as 89.
    return QColor(static_cast<int>(GetRValue(a) * (1 - t) + GetRValue(b) * t),
                  static_cast<int>(GetGValue(a) * (1 - t) + GetGValue(b) * t),
                  static_cast<int>(GetBValue(a) * (1 - t) + GetBValue(b) * t));
}

// Records count from 1 while the vector counts from 0, so record 1 is values[0]. A null series or
// a record out of range reads as kEmpty, which lets callers ask for the record before the first,
// or for a missing part of a bar, without testing first.
double At(const Series* s, int r)
{
    return s && r >= 1 && r <= static_cast<int>(s->values.size()) ? s->values[static_cast<std::size_t>(r - 1)]
                                                                    : kEmpty;
}

// Guards a method against exceptions: none crosses into the window.
template <class F, class R>
R Guard(F&& f, R failure)
{
    // R is deduced from the failure value, so the callable's result must convert to it. Whatever
    // the callable changed before it threw is not rolled back here.
    try {
        return f();
    } catch (const std::exception&) {
        return failure;
    }
}

// The read-outs' cross goes when the pointer leaves the control.
class LeaveFilter : public QObject {
public:
    explicit LeaveFilter(std::function<void()> onLeave) : m_onLeave(std::move(onLeave)) {}
    bool eventFilter(QObject* watched, QEvent* ev) override
    {
        if (ev->type() == QEvent::Leave)
            m_onLeave();
        // The base filter returns false, so the widget still receives the event after the callback
        // has run.
        return QObject::eventFilter(watched, ev);
    }

private:
    std::function<void()> m_onLeave;
};

constexpr int kInfoWidth = 150;
// Shared by the read-out boxes and the last-close tag, in pixels. Paint's 11-pixel font has to fit
// inside it.
constexpr int kLineHeight = 14;

}  // namespace

// Holds everything the control keeps between events: the model, the finished image and the drag
// state. The control's mouse and key handlers write these fields directly, and the Paint methods
// read them, so a change of state is seen only after the next render.
class CChartCtrl::Impl {
public:
    CChartModel model;
    // Not owned, and null when nobody listens, so it is tested before each call. The model is
    // given the same pointer for its own events.
    IChartCtrlEvents* sink = nullptr;
    // Null before the first render and after a resize; OnPaint fills it again when needed.
    std::unique_ptr<QImage> buffer;

    // Zoom selects a range of records, Place draws a pending object, Border moves the edge between
    // two panels, and Info and Price move the two read-out boxes.
    enum class Drag { None, Zoom, Place, Border, Info, Price };
    Drag drag = Drag::None;
    // Set by StartZoom and kept through the drag itself; cleared by the button release or by
    // Escape.
    bool zoomArmed = false;
    // The press point and the latest pointer point of a drag, in client pixels.
    POINT down{}, now{};
    // For Place, the panel where the drawing began; for Border, the panel above the moved edge. It
    // means nothing during the other drags.
    int dragPanel = -1;
    POINT grab{};  // pointer offset inside a dragged read-out box
    // Set by a mouse move and cleared by the leave filter; pointer counts only while this is true.
    bool pointerIn = false;
    POINT pointer{};

    void Paint(QPainter& p, int w, int h);
    void PaintSeries(QPainter& p, const CChartLayout& l, const Series& s);
    void PaintObject(QPainter& p, const CChartLayout& l, const DrawnObject& o);
    void PaintReadOuts(QPainter& p, const CChartLayout& l);
    QRect InfoRect(const CChartLayout& l);
    QRect PriceRect(const CChartLayout& l);
    std::vector<std::string> InfoLines(const CChartLayout& l, int record);
};

// --- painting ---

void CChartCtrl::Impl::Paint(QPainter& p, int w, int h)
{
    const auto& look = model.GetLook();
    p.fillRect(0, 0, w, h, Q(look.back));
    // Made anew for each paint, so the mapping from records and values to pixels fits the current
    // model and size.
    CChartLayout l(model, w, h);
    QFont font("Arial");
    // A size in pixels, not points, keeps the text within the fixed line height whatever the
    // screen's resolution.
    font.setPixelSize(11);
    p.setFont(font);
    const QColor fore = Q(look.fore);
    const QColor faint = Mix(look.back, look.fore, 0.35);

    // Grid and day separators under the series.
    if (look.xGrid) {
        p.setPen(QPen(faint, 1, Qt::DotLine));
        for (const auto& [r, text] : l.TimeLabels())
            p.drawLine(QPointF(l.XOf(r), 0), QPointF(l.XOf(r), l.PlotBottom()));
    }
    if (look.daySeparators) {
        p.setPen(QPen(faint, 1, Qt::DashLine));
        for (int r : l.DayStarts()) {
            // XOf gives the centre of a bar, so half a slot to the left falls between two records:
            // centre 105 with a slot of 10 gives 100.
            const double x = std::floor(l.XOf(r) - l.Slot() / 2);
            p.drawLine(QPointF(x, 0), QPointF(x, l.PlotBottom()));
        }
    }
    // Percentage panels show their zero line.
    for (std::size_t i = 0; i < l.Boxes().size(); ++i) {
        if (!l.Boxes()[i].hasPercent)
            continue;
        p.setPen(QPen(faint, 1, Qt::DotLine));
        // Floor plus a half lands on a pixel centre: 87.3 becomes 87.5.
        const double y = std::floor(l.YOfPercent(static_cast<int>(i), 0)) + 0.5;
        p.drawLine(QPointF(0, y), QPointF(l.PlotRight(), y));
    }

    // Rays and large values can run past the plot, and the clip keeps them off the price scale and
    // the time labels.
    p.setClipRect(0, 0, l.PlotRight(), l.PlotBottom());
    for (const auto& s : model.AllSeries())
        if (s.panel >= 0 && s.panel < static_cast<int>(l.Boxes().size()))
            PaintSeries(p, l, s);
    // Drawings come after the series and so lie on top of them.
    for (const auto& o : model.Objects())
        if (o.panel < static_cast<int>(l.Boxes().size()))
            PaintObject(p, l, o);
    // The preview is a plain dashed line from press to pointer, whichever study is being placed.
    if (drag == Drag::Place && model.HasPendingObject()) {
        p.setPen(QPen(fore, 1, Qt::DashLine));
        p.drawLine(down.x, down.y, now.x, now.y);
    }
    if (drag == Drag::Zoom) {
        // The band covers the full plot height, and min and max let the user drag to the left as
        // well. The colour is unpacked by hand because Q leaves no room for the alpha of 60.
        p.fillRect(QRect(QPoint(std::min(down.x, now.x), 0), QPoint(std::max(down.x, now.x), l.PlotBottom())),
                   QColor(look.fore & 0xFF, (look.fore >> 8) & 0xFF, (look.fore >> 16) & 0xFF, 60));
    }
    // The scales and labels lie outside the plot, so the clip must be off before they are drawn.
    p.setClipping(false);

    // Frames, scales and time labels.
    p.setPen(QPen(fore, 1));
    p.drawLine(l.PlotRight(), 0, l.PlotRight(), l.PlotBottom());
    p.drawLine(0, l.PlotBottom(), w, l.PlotBottom());
    const QFontMetrics fm(font);
    for (std::size_t i = 0; i < l.Boxes().size(); ++i) {
        const auto& b = l.Boxes()[i];
        // The last panel gets no separator of its own; the line at PlotBottom is already drawn.
        if (i + 1 < l.Boxes().size())
            p.drawLine(0, b.bottom, w, b.bottom);
        if (!b.hasValues && !b.hasPercent)
            continue;
        // About one step for 40 pixels of height, and at least two: a panel 200 pixels high gets 5
        // steps, one of 60 pixels gets 2.
        const int ticks = std::max(2, (b.bottom - b.top) / 40);
        for (int t = 0; t <= ticks; ++t) {
            // Steps run upward from 2 pixels inside the bottom to 2 pixels inside the top. For a
            // panel from 0 to 200 with 5 steps, t = 0 gives 198, t = 1 gives 158.8 and t = 5 gives
            // 2.
            const double y = b.bottom - 2 - (b.bottom - b.top - 4) * t / static_cast<double>(ticks);
            // Drops labels that would touch a panel border. The first and last steps always go, as
            // they lie 2 pixels from an edge, so 5 steps leave four labels.
            if (y < b.top + 6 || y > b.bottom - 6)
                continue;
            // The value is read back from the pixel row, so the label tells what the scale holds
            // at that tick, not a rounded step.
            const double v = b.hasValues ? l.ValueAt(static_cast<int>(i), static_cast<int>(y)) : 0;
            std::string text = !b.hasValues ? std::string() : b.shares ? CChartLayout::FormatShares(v) : CChartLayout::FormatValue(v);
            if (!b.hasValues) {
                // A panel with percentages alone shows them on the right scale. From -5 to 5 with
                // 5 steps, t = 1 gives -3%.
                const double pct = b.pmin + (b.pmax - b.pmin) * t / ticks;
                text = CChartLayout::FormatValue(pct) + "%";
            }
            p.drawLine(QPointF(l.PlotRight(), y), QPointF(l.PlotRight() + 3, y));
            // The point given to drawText is the baseline, so half the ascent is added to centre
            // the text on its tick.
            p.drawText(QPointF(l.PlotRight() + 5, y + fm.ascent() / 2.0 - 1), QString::fromLatin1(text.c_str()));
            if (b.hasValues && b.hasPercent) {
                // Percentage lines beside price ones: their scale goes at the left edge.
                const double pct = b.pmin + (b.pmax - b.pmin) * t / ticks;
                p.drawText(QPointF(3, y + fm.ascent() / 2.0 - 1),
                           QString::fromLatin1((CChartLayout::FormatValue(pct) + "%").c_str()));
            }
        }
    }
    for (const auto& [r, text] : l.TimeLabels()) {
        const double x = l.XOf(r);
        p.drawLine(QPointF(x, l.PlotBottom()), QPointF(x, l.PlotBottom() + 3));
        p.drawText(QPointF(x + 2, l.PlotBottom() + 3 + fm.ascent()), QString::fromLatin1(text.c_str()));
    }

    // The last close tagged on the price scale.
    if (look.realTimeLabel && !l.Boxes().empty()) {
        if (const Series* base = model.BaseClose(); base && base->panel < static_cast<int>(l.Boxes().size())) {
            double last = kEmpty;
            // Walks back from the newest record to the first one that has a close. The search
            // covers all records, not just the visible ones, so the tag keeps the latest price
            // while the user looks at older bars.
            for (int r = model.RecordCount(); r >= 1 && IsEmpty(last); --r)
                last = At(base, r);
            if (!IsEmpty(last)) {
                const double y = l.YOf(base->panel, last);
                const auto& b = l.Boxes()[static_cast<std::size_t>(base->panel)];
                // A last close outside the panel's present range gets no tag, rather than one over
                // a neighbouring panel.
                if (y >= b.top && y <= b.bottom) {
                    const QRect tag(l.PlotRight() + 1, static_cast<int>(y) - kLineHeight / 2,
                                    CChartLayout::kScaleWidth - 1, kLineHeight);
                    p.fillRect(tag, fore);
                    p.setPen(Q(look.back));
                    p.drawText(tag.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                               QString::fromLatin1(CChartLayout::FormatValue(last).c_str()));
                }
            }
        }
    }
    // The read-outs come last, so their boxes cover series, drawings and scales.
    PaintReadOuts(p, l);
}

void CChartCtrl::Impl::PaintSeries(QPainter& p, const CChartLayout& l, const Series& s)
{
    const auto& look = model.GetLook();
    const int panel = s.panel;
    // A series without a colour of its own takes the base line colour.
    const Color color = s.hasColor ? s.color : look.baseLine;
    // Lo() is 0 when no record is visible. A glyph part has no picture of its own, because the
    // glyph code below reads open, high and low together with the close.
    if (l.Lo() == 0 || l.IsGlyphPart(s))
        return;
    CChartLayout::Glyph g;
    // On success g points at the series that make up the bar; a part that is missing is read as
    // kEmpty through At.
    if (l.GlyphOf(s, g)) {
        const int bw = l.BodyWidth();
        const double half = bw / 2.0;
        for (int r = l.Lo(); r <= l.Hi(); ++r) {
            // The close decides whether a bar exists at all. A missing high or low falls back to
            // it, which shortens the stem instead of dropping the bar.
            const double c = At(g.close, r);
            if (IsEmpty(c))
                continue;
            double o = At(g.open, r), h = At(g.high, r), lo = At(g.low, r);
            if (IsEmpty(h))
                h = c;
            if (IsEmpty(lo))
                lo = c;
            // An equal or missing open counts as up: open 10 and close 10 take the up colours.
            const bool up = IsEmpty(o) || c >= o;
            const double x = std::floor(l.XOf(r)) + 0.5;
            const double yh = l.YOf(panel, h), yl = l.YOf(panel, lo), yc = l.YOf(panel, c);
            const QColor edge = Q(up ? look.up : look.down);
            if (s.type == kCandle) {
                // Without an open the body collapses onto the close.
                if (IsEmpty(o))
                    o = c;
                const double yo = l.YOf(panel, o);
                p.setPen(QPen(edge, 1));
                p.drawLine(QPointF(x, yh), QPointF(x, yl));
                // The body is at least one pixel high, so a bar that closes where it opened still
                // shows as a line.
                const QRectF body(x - half, std::min(yo, yc), bw, std::max(std::fabs(yo - yc), 1.0));
                p.fillRect(body, Q(up ? look.bodyUp : look.bodyDown));
                // The fill is already down; without clearing the brush, drawRect could paint over
                // it.
                p.setBrush(Qt::NoBrush);
                p.drawRect(body);
            } else {
                // A bar is a stem from high to low with the close ticked to the right. The open
                // tick on the left is kept for kStockBar.
                p.setPen(QPen(edge, std::max(1, s.width)));
                p.drawLine(QPointF(x, yh), QPointF(x, yl));
                p.drawLine(QPointF(x, yc), QPointF(x + half, yc));
                if (s.type == kStockBar && !IsEmpty(o))
                    p.drawLine(QPointF(x - half, l.YOf(panel, o)), QPointF(x, l.YOf(panel, o)));
            }
        }
        return;
    }
    if (IsPriceGlyph(s.type))
        return;  // a glyph type on a series that is no ".close" has nothing to draw
    if (s.type == kVolume) {
        const Series* base = model.BaseClose();
        // Both the chart's switch and the series' own pair of colours are needed; otherwise the
        // bars use the single colour.
        const bool upDown = look.volumeUpDown && s.hasUpDown;
        const int bw = l.BodyWidth();
        // Bars stand on the pixel row of value 0.
        const double zero = l.YOf(panel, 0);
        for (int r = l.Lo(); r <= l.Hi(); ++r) {
            const double v = At(&s, r);
            if (IsEmpty(v))
                continue;
            Color fill = color;
            if (upDown) {
                // Up or down compares this close with the previous record's close, not with the
                // bar's open: 10 after 11 is down, 11 after 11 is up. At record 1 the previous
                // close reads as empty, and an empty close on either side counts as up.
                const double c = At(base, r), prev = At(base, r - 1);
                const bool up = IsEmpty(c) || IsEmpty(prev) || c >= prev;
                fill = up ? s.upColor : s.downColor;
            }
            const double x = std::floor(l.XOf(r)) + 0.5;
            const double y = l.YOf(panel, v);
            // Taking min and fabs draws the bar correctly on either side of the zero row, and a
            // volume of 0 still leaves a one-pixel mark.
            p.fillRect(QRectF(x - bw / 2.0, std::min(y, zero), bw, std::max(std::fabs(zero - y), 1.0)), Q(fill));
        }
        return;
    }
    // Lines: broken where a record is empty.
    QPen pen(Q(color), std::max(1, s.width));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    QPolygonF run;
    // Draws the unbroken stretch collected so far and starts a new one. A lone value between two
    // gaps becomes a dot: 5, empty, 7, 8 gives a point and then a segment.
    auto flush = [&] {
        if (run.size() == 1)
            p.drawPoint(run[0]);
        else if (run.size() > 1)
            p.drawPolyline(run);
        run.clear();
    };
    for (int r = l.Lo(); r <= l.Hi(); ++r) {
        // Percentage lines take both their value and their height from the percentage scale; the
        // two must be switched together, or the line is plotted against the price scale.
        double v = s.type == kPercentLine ? l.PercentOf(s, r) : At(&s, r);
        if (IsEmpty(v)) {
            flush();
            continue;
        }
        const double y = s.type == kPercentLine ? l.YOfPercent(panel, v) : l.YOf(panel, v);
        run << QPointF(std::floor(l.XOf(r)) + 0.5, std::floor(y) + 0.5);  // on pixel centres, as the zero line
    }
    // The last stretch has no empty record after it to trigger the drawing.
    flush();
}

void CChartCtrl::Impl::PaintObject(QPainter& p, const CChartLayout& l, const DrawnObject& o)
{
    // The anchors are kept as records and values and turned into pixels here, so a drawing follows
    // its bars through scrolling, zooming and resizing.
    const QPointF a(l.XOf(o.record1), l.YOf(o.panel, o.value1));
    const QPointF b(l.XOf(o.record2), l.YOf(o.panel, o.value2));
    p.setPen(QPen(Q(model.GetLook().fore), 1));
    p.setBrush(Qt::NoBrush);
    const double right = l.PlotRight();
    // A ray from a through the point at (b.x, y), carried on to the right edge.
    auto ray = [&](double y) {
        const double dx = b.x() - a.x();
        // With both anchors at the same x there is no slope to follow, so the fan lines are left
        // out.
        if (std::fabs(dx) < 1e-9)
            return;
        const double slope = (y - a.y()) / dx;
        // When b lies left of a, the ray runs to the left edge instead. From a at (100, 200)
        // through (200, 150) the slope is -0.5, and with the right edge at 500 the ray ends at y =
        // 0.
        const double endX = dx > 0 ? right : 0;
        p.drawLine(a, QPointF(endX, a.y() + slope * (endX - a.x())));
    };
    switch (o.code) {
        case kTrendLineStudy: p.drawLine(a, b); break;
        case kEllipse: p.drawEllipse(QRectF(a, b).normalized()); break;
        case kRectangle: p.drawRect(QRectF(a, b).normalized()); break;
        case kSpeedLines:
            // The rays pass b's x at one third, two thirds and the whole of the move: with a at y
            // 200 and b at y 140 they cross at 180, 160 and 140.
            for (double f : {1.0 / 3, 2.0 / 3, 1.0})
                ray(a.y() + (b.y() - a.y()) * f);
            break;
        case kGannFan:
            // Each factor multiplies the slope from a to b, so the ray for 1.0 passes through b,
            // the smaller ones are flatter and the larger ones steeper.
            for (double f : {1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 1.0, 2.0, 3.0, 4.0, 8.0})
                ray(a.y() + (b.y() - a.y()) * f);
            break;
        case kFibArcs: {
            // The radius is the distance between the anchors in pixels, so the arcs change shape
            // against the bars when the scale changes. A distance of 100 gives radii of 38.2, 50
            // and 61.8 around b.
            const double radius = std::hypot(b.x() - a.x(), b.y() - a.y());
            for (double f : {0.382, 0.5, 0.618}) {
                const double rr = radius * f;
                // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock, so a start of 0 spans the upper half and 180 * 16 the lower one. The
                // upper half is taken when a lies above b.
                const int start = a.y() < b.y() ? 0 : 180 * 16;  // the half facing the start point
                p.drawArc(QRectF(b.x() - rr, b.y() - rr, 2 * rr, 2 * rr), start, 180 * 16);
            }
            break;
        }
        case kFibFan:
            // The fractions are measured back from b toward a: with a at y 200 and b at y 100,
            // 0.382 crosses b's x at 138.2.
            for (double f : {0.382, 0.5, 0.618})
                ray(b.y() - (b.y() - a.y()) * f);
            break;
        case kFibRetracements:
            // The levels run from a at 0 to b at 1, starting at the leftmost anchor and reaching
            // on to the right edge.
            for (double f : {0.0, 0.236, 0.382, 0.5, 0.618, 1.0}) {
                const double y = a.y() + (b.y() - a.y()) * f;
                p.drawLine(QPointF(std::min(a.x(), b.x()), y), QPointF(right, y));
            }
            break;
        case kFibTimeZones: {
            int f1 = 1, f2 = 1;
            // The lines stay within the drawing's own panel, from the top to the bottom of its
            // box.
            const auto& box = l.Boxes()[static_cast<std::size_t>(o.panel)];
            for (double r = o.record1; l.XOf(r) < right; r = o.record1 + f2) {
                p.drawLine(QPointF(l.XOf(r), box.top), QPointF(l.XOf(r), box.bottom));
                const int next = f1 + f2;
                f1 = f2, f2 = next;
            }
            break;
        }
        case kTironeLevels: {
            // The levels are worked out in values and then turned into pixels, so the order of the
            // anchors does not matter. Anchors at 100 and 130 give 120, 115 and 110.
            const double hi = std::max(o.value1, o.value2), lo = std::min(o.value1, o.value2);
            for (double v : {hi - (hi - lo) / 3, (hi + lo) / 2, lo + (hi - lo) / 3}) {
                const double y = l.YOf(o.panel, v);
                p.drawLine(QPointF(std::min(a.x(), b.x()), y), QPointF(std::max(a.x(), b.x()), y));
            }
            break;
        }
        // An unknown code draws nothing.
        default: break;
    }
}

QRect CChartCtrl::Impl::InfoRect(const CChartLayout& l)
{
    const auto& look = model.GetLook();
    // Any valid record gives the same number of lines, because empty values still get one, so the
    // box keeps its height while the pointer moves. With no indicators and no day figures there
    // are 6 lines, which makes 6 * 14 + 6 = 90 pixels.
    const int lines = static_cast<int>(InfoLines(l, l.Hi()).size());
    return QRect(look.infoX, look.infoY, kInfoWidth, lines * kLineHeight + 6);
}

QRect CChartCtrl::Impl::PriceRect(const CChartLayout& l)
{
    const auto& look = model.GetLook();
    // A negative priceX stands for the default place, 80 pixels left of the scale: a plot ending
    // at 600 puts the box at 520. Code that needs the box's real position must ask here and not
    // read priceX.
    const int x = look.priceX < 0 ? l.PlotRight() - 80 : look.priceX;
    return QRect(x, look.priceY, 76, kLineHeight + 4);
}

std::vector<std::string> CChartCtrl::Impl::InfoLines(const CChartLayout& l, int record)
{
    (void)l;
    std::vector<std::string> lines;
    // No record, as in an empty chart, means no lines at all.
    if (record < 1 || record > model.RecordCount())
        return lines;
    lines.push_back(CChartLayout::FormatTime(model.RecordTime(record), "%m/%d/%Y %H:%M"));
    const Series* base = model.BaseClose();
    // Cuts at the last dot, so a dot inside the symbol survives: "AB.C.close" gives "AB.C". The
    // parts of the bar are then found by adding their suffixes to this stem.
    const std::string stem = base ? base->name.substr(0, base->name.rfind('.')) : std::string();
    const std::pair<const char*, const char*> parts[] = {
        {"Open", ".open"}, {"High", ".high"}, {"Low", ".low"}, {"Close", ".close"}, {"Volume", ".volume"}};
    for (const auto& [label, suffix] : parts) {
        // A missing part still gets its line, formatted from kEmpty.
        const double v = At(model.FindSeries(stem + suffix), record);
        lines.push_back(std::string(label) + " " +
                        (std::string(suffix) == ".volume" ? CChartLayout::FormatShares(v) : CChartLayout::FormatValue(v)));
    }
    // One line for each series that belongs to an indicator, so an indicator with several series
    // takes several lines.
    for (const auto& s : model.AllSeries())
        if (!s.indicatorKey.empty())
            lines.push_back(s.name + " " + CChartLayout::FormatValue(At(&s, record)));
    if (model.HasDayFigures()) {
        std::string day = "Day";
        for (double v : model.DayFigures())
            day += " " + CChartLayout::FormatValue(v);
        lines.push_back(day);
    }
    return lines;
}

void CChartCtrl::Impl::PaintReadOuts(QPainter& p, const CChartLayout& l)
{
    const auto& look = model.GetLook();
    if (!look.infoPanel && !look.priceView)
        return;
    // The pointer counts when it is over the plot and there are visible records; over the scales
    // it reads nothing.
    const bool inside = pointerIn && pointer.x < l.PlotRight() && pointer.y < l.PlotBottom() && l.Lo() > 0;
    // Away from the plot the boxes fall back to the last visible record.
    const int record = inside ? l.RecordAt(pointer.x) : l.Hi();
    if (inside) {
        // A thin cross marks what the read-outs read.
        p.setPen(QPen(Mix(look.back, look.fore, 0.6), 1));
        // The upright line snaps to the centre of the record being read, while the level one
        // follows the pointer exactly.
        const double x = std::floor(l.XOf(record)) + 0.5;
        p.drawLine(QPointF(x, 0), QPointF(x, l.PlotBottom()));
        p.drawLine(QPointF(0, pointer.y + 0.5), QPointF(l.PlotRight(), pointer.y + 0.5));
    }
    auto box = [&](const QRect& r, const std::vector<std::string>& lines) {
        p.fillRect(r, Q(look.back));
        p.setPen(Q(look.fore));
        // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and height,
        // so it is shrunk to stay on the filled area.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        for (std::size_t i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(r.left() + 4, r.top() + 3 + (i + 1) * kLineHeight - 3),
                       QString::fromLatin1(lines[i].c_str()));
    };
    if (look.infoPanel && record > 0)
        box(InfoRect(l), InfoLines(l, record));
    if (look.priceView) {
        // Outside the panels, or over a panel without a value scale, the text is empty, but the
        // box is still drawn and stays there to be grabbed.
        const int panel = inside ? l.PanelAt(pointer.y) : -1;
        const CChartLayout::PanelBox* at = panel >= 0 ? &l.Boxes()[static_cast<std::size_t>(panel)] : nullptr;
        const std::string text = !at || !at->hasValues ? std::string()
                                 : at->shares         ? CChartLayout::FormatShares(l.ValueAt(panel, pointer.y))
                                                      : CChartLayout::FormatValue(l.ValueAt(panel, pointer.y));
        box(PriceRect(l), {text});
    }
}

// --- the window ---

CChartCtrl::CChartCtrl() : d(std::make_unique<Impl>()) {}
CChartCtrl::~CChartCtrl() = default;

BOOL CChartCtrl::ReplaceDialogControl(UINT id, CWnd* parent)
{
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::ReplaceDialogControl(*this, id, parent);
}

void CChartCtrl::SetEventSink(IChartCtrlEvents* sink)
{
    // Clicks, moves and messages go out through the control's own pointer, and the model raises
    // its events through the second one; the two are set together.
    d->sink = sink;
    d->model.SetEvents(sink);
}

// Changes made through this reference are not drawn until the next render.
CChartModel& CChartCtrl::Model() { return d->model; }


BOOL CChartCtrl::AppendBar(const std::string& symbol, long time, double open, double close, double high, double low,
                           double volume)
{
    CP_ASSERT_UI_THREAD();
    // The close comes second, before high and low, both here and in the model; swapping them would
    // still compile.
    return Guard([&] { return d->model.AppendBar(symbol, static_cast<double>(time), open, close, high, low, volume) ? TRUE : FALSE; }, FALSE);
}

BOOL CChartCtrl::AppendValue(const std::string& series, double time, double value)
{
    CP_ASSERT_UI_THREAD();
    return Guard([&] { return d->model.AppendValue(series, time, value) ? TRUE : FALSE; }, FALSE);
}

int CChartCtrl::GetRecordCount() const { return d->model.RecordCount(); }
int CChartCtrl::GetSeriesRecordCount(const std::string& series) { return d->model.SeriesPoints(series); }
double CChartCtrl::GetValue(const std::string& series, int record) { return d->model.GetValue(series, record); }
double CChartCtrl::GetTime(const std::string& series, int record) { return d->model.GetTime(series, record); }

BOOL CChartCtrl::SetValue(const std::string& series, int record, double value)
{
    CP_ASSERT_UI_THREAD();
    return d->model.SetValue(series, record, value) ? TRUE : FALSE;
}

int CChartCtrl::GetRecordByTime(double time) { return d->model.RecordAtTime(time); }
// The parameter names skip d, which would hide the Impl pointer.
void CChartCtrl::SetDayFigures(double a, double b, double c, double e, double f) { d->model.SetDayFigures({a, b, c, e, f}); }

BOOL CChartCtrl::AddSeries(const std::string& name, int type, int panel)
{
    CP_ASSERT_UI_THREAD();
    return Guard([&] { return d->model.AddSeries(name, type, panel) ? TRUE : FALSE; }, FALSE);
}

BOOL CChartCtrl::RemoveSeries(const std::string& name)
{
    CP_ASSERT_UI_THREAD();
    return d->model.RemoveSeries(name) ? TRUE : FALSE;
}

void CChartCtrl::RemoveAllSeries()
{
    CP_ASSERT_UI_THREAD();
    d->model.RemoveAll();
    // Drops a drag in progress, so the coming button release commits nothing to the emptied model.
    d->drag = Impl::Drag::None;
}

int CChartCtrl::GetSeriesType(const std::string& name) { return d->model.SeriesType(name); }
BOOL CChartCtrl::SetSeriesType(const std::string& name, int type) { return d->model.SetSeriesType(name, type) ? TRUE : FALSE; }
BOOL CChartCtrl::SetSeriesLineWidth(const std::string& name, int width) { return d->model.SetSeriesWidth(name, width) ? TRUE : FALSE; }
BOOL CChartCtrl::SetSeriesColor(const std::string& name, COLORREF color) { return d->model.SetSeriesColor(name, color) ? TRUE : FALSE; }
BOOL CChartCtrl::SetSeriesUpDownColors(const std::string& name, COLORREF up, COLORREF down)
{
    return d->model.SetSeriesUpDownColors(name, up, down) ? TRUE : FALSE;
}
// Any nonzero BOOL counts as true.
BOOL CChartCtrl::SetSeriesStored(const std::string& name, BOOL stored) { return d->model.SetSeriesStored(name, stored != FALSE) ? TRUE : FALSE; }
BOOL CChartCtrl::GetSeriesStored(const std::string& name) { return d->model.SeriesStored(name) ? TRUE : FALSE; }
int CChartCtrl::GetSeriesCount() const { return d->model.SeriesCount(); }
std::string CChartCtrl::GetSeriesName(int n) const { return d->model.SeriesName(n); }
int CChartCtrl::GetSeriesPanel(const std::string& name) const { return d->model.SeriesPanel(name); }

int CChartCtrl::AddPanel()
{
    CP_ASSERT_UI_THREAD();
    return d->model.AddPanel();
}
int CChartCtrl::GetPanelCount() const { return d->model.PanelCount(); }
int CChartCtrl::GetPanelTop(int panel) const { return d->model.PanelTop(panel); }
BOOL CChartCtrl::SetPanelTop(int panel, int value) { return d->model.SetPanelTop(panel, value) ? TRUE : FALSE; }
int CChartCtrl::GetPanelBottom(int panel) const { return d->model.PanelBottom(panel); }
BOOL CChartCtrl::SetPanelBottom(int panel, int value) { return d->model.SetPanelBottom(panel, value) ? TRUE : FALSE; }

int CChartCtrl::GetFirstVisible() const { return d->model.FirstVisible(); }
void CChartCtrl::SetFirstVisible(int record)
{
    CP_ASSERT_UI_THREAD();
    d->model.SetFirstVisible(record);
}
int CChartCtrl::GetLastVisible() const { return d->model.LastVisible(); }
void CChartCtrl::SetLastVisible(int record)
{
    CP_ASSERT_UI_THREAD();
    d->model.SetLastVisible(record);
}
int CChartCtrl::GetVisibleCount() const { return d->model.VisibleCount(); }
// The control's own view changes show at once, as its scroll and zoom by the mouse do: the window asks
// for no redraw after them.
void CChartCtrl::ScrollNewer()
{
    d->model.ScrollNewer();
    ShowViewChange();
}
void CChartCtrl::ScrollOlder()
{
    d->model.ScrollOlder();
    ShowViewChange();
}
void CChartCtrl::ZoomIn()
{
    d->model.ZoomIn();
    ShowViewChange();
}
void CChartCtrl::ZoomOut()
{
    d->model.ZoomOut();
    ShowViewChange();
}
void CChartCtrl::ShowViewChange()
{
    // Without a window there is nothing to draw on; the model has changed all the same, and the
    // first paint will show it.
    if (IsWindow())
        Update();
}
// Arming draws nothing and takes no capture. The next left press starts the drag, ahead of a
// pending drawing or anything under the pointer.
void CChartCtrl::StartZoom() { d->zoomArmed = true; }
BOOL CChartCtrl::IsZoomArmed() const { return d->zoomArmed ? TRUE : FALSE; }

void CChartCtrl::Update()
{
    CP_ASSERT_UI_THREAD();
    // Rendering must come before Invalidate: OnPaint reuses an image of the right size, so
    // invalidating alone would show the old picture again. FALSE skips erasing the background,
    // which the image covers completely.
    RenderBackBuffer();
    Invalidate(FALSE);
}

int CChartCtrl::GetBarInterval() const { return d->model.GetLook().interval; }
void CChartCtrl::SetBarInterval(int interval) { d->model.GetLook().interval = interval; }
std::string CChartCtrl::GetSymbol() const { return d->model.Symbol(); }
void CChartCtrl::SetSymbol(const std::string& symbol) { d->model.SetSymbol(symbol); }
COLORREF CChartCtrl::GetBackColor() const { return d->model.GetLook().back; }
// The mask keeps the three colour bytes and drops the top one: 0x02FF0000 is stored as 0xFF0000.
// The other colour setters of the chart's look do the same.
void CChartCtrl::SetBackColor(COLORREF c) { d->model.GetLook().back = c & 0xFFFFFF; }
COLORREF CChartCtrl::GetForeColor() const { return d->model.GetLook().fore; }
void CChartCtrl::SetForeColor(COLORREF c) { d->model.GetLook().fore = c & 0xFFFFFF; }
COLORREF CChartCtrl::GetBaseLineColor() const { return d->model.GetLook().baseLine; }
void CChartCtrl::SetBaseLineColor(COLORREF c) { d->model.GetLook().baseLine = c & 0xFFFFFF; }
COLORREF CChartCtrl::GetDownColor() const { return d->model.GetLook().down; }
void CChartCtrl::SetDownColor(COLORREF c) { d->model.GetLook().down = c & 0xFFFFFF; }
COLORREF CChartCtrl::GetUpColor() const { return d->model.GetLook().up; }
void CChartCtrl::SetUpColor(COLORREF c) { d->model.GetLook().up = c & 0xFFFFFF; }
COLORREF CChartCtrl::GetUpBodyColor() const { return d->model.GetLook().bodyUp; }
void CChartCtrl::SetUpBodyColor(COLORREF c) { d->model.GetLook().bodyUp = c & 0xFFFFFF; }
COLORREF CChartCtrl::GetDownBodyColor() const { return d->model.GetLook().bodyDown; }
void CChartCtrl::SetDownBodyColor(COLORREF c) { d->model.GetLook().bodyDown = c & 0xFFFFFF; }
int CChartCtrl::GetBarWidth() const { return d->model.GetLook().barWidth; }
// Held between 1 and 100, so 0 becomes 1 and 250 becomes 100.
void CChartCtrl::SetBarWidth(int width) { d->model.GetLook().barWidth = std::clamp(width, 1, 100); }
BOOL CChartCtrl::GetRealTimeLabel() const { return d->model.GetLook().realTimeLabel ? TRUE : FALSE; }
void CChartCtrl::SetRealTimeLabel(BOOL on) { d->model.GetLook().realTimeLabel = on != FALSE; }
BOOL CChartCtrl::GetXGrid() const { return d->model.GetLook().xGrid ? TRUE : FALSE; }
void CChartCtrl::SetXGrid(BOOL on) { d->model.GetLook().xGrid = on != FALSE; }
BOOL CChartCtrl::GetVolumeUpDownColors() const { return d->model.GetLook().volumeUpDown ? TRUE : FALSE; }
void CChartCtrl::SetVolumeUpDownColors(BOOL on) { d->model.GetLook().volumeUpDown = on != FALSE; }
BOOL CChartCtrl::GetDaySeparators() const { return d->model.GetLook().daySeparators ? TRUE : FALSE; }
void CChartCtrl::SetDaySeparators(BOOL on) { d->model.GetLook().daySeparators = on != FALSE; }

int CChartCtrl::GetStoredProperty(int id) const { return d->model.StoredProperty(id); }
BOOL CChartCtrl::SetStoredProperty(int id, int value)
{
    // An id outside this list is refused with FALSE and the model is left alone, while
    // GetStoredProperty passes any id on.
    switch (id) {
        case 2: case 8: case 11: case 15: case 32: case 41: d->model.SetStoredProperty(id, value); return TRUE;
        default: return FALSE;
    }
}

BOOL CChartCtrl::GetInfoPanel() const { return d->model.GetLook().infoPanel ? TRUE : FALSE; }
void CChartCtrl::SetInfoPanel(BOOL on) { d->model.GetLook().infoPanel = on != FALSE; }
BOOL CChartCtrl::GetPriceView() const { return d->model.GetLook().priceView ? TRUE : FALSE; }
void CChartCtrl::SetPriceView(BOOL on) { d->model.GetLook().priceView = on != FALSE; }
void CChartCtrl::SetPriceViewPosition(int x, int y)
{
    // A negative x returns the box to its default place beside the price scale.
    d->model.GetLook().priceX = x;
    d->model.GetLook().priceY = y;
}
void CChartCtrl::SetInfoPanelPosition(int x, int y)
{
    d->model.GetLook().infoX = x;
    d->model.GetLook().infoY = y;
}

std::vector<std::string> CChartCtrl::InfoLines(int record)
{
    RECT rc{};
    GetClientRect(&rc);
    CChartLayout l(d->model, rc.right, rc.bottom);
    return d->InfoLines(l, record);
}

void CChartCtrl::OfferIndicatorNames()
{
    CP_ASSERT_UI_THREAD();
    int n = 0;
    for (const auto& name : CChartModel::IndicatorNames())
        if (d->sink)
            d->sink->OnIndicatorName(name, n++);
}

BOOL CChartCtrl::AddIndicator(int kind, const std::string& key, int panel, BOOL ownDialog)
{
    CP_ASSERT_UI_THREAD();
    return Guard(
        [&]() -> BOOL {
            // The indicator is added before the dialog opens, because the dialog is handed the
            // model and the key and works on an entry that exists.
            if (!d->model.AddIndicator(kind, key, panel))
                return FALSE;
            // The caller who brings its own dialog gets TRUE at once, without the
            // OnIndicatorReported call below.
            if (!ownDialog)
                return TRUE;
            CIndicatorParamsDlg dlg(kParamsDialogId, d->model, key, this);
            if (dlg.DoModal() != IDOK) {
                // Cancel adds nothing; it is no refusal, so the answer stays TRUE.
                d->model.SetEvents(nullptr);
                // With the model's events off, the sink hears nothing of this removal. They must
                // be switched back on right after it.
                d->model.RemoveSeries(key);
                d->model.SetEvents(d->sink);
                return TRUE;
            }
            // Reached only after OK, so the sink learns of the indicator once the user has
            // confirmed it.
            if (d->sink)
                d->sink->OnIndicatorReported(kind, d->model.FindIndicator(key)->Key());
            return TRUE;
        },
        FALSE);
}

BOOL CChartCtrl::SetIndicatorText(const std::string& key, int n, const std::string& text)
{
    return d->model.SetIndicatorText(key, n, text) ? TRUE : FALSE;
}
BOOL CChartCtrl::SetIndicatorReal(const std::string& key, int n, double value)
{
    return d->model.SetIndicatorReal(key, n, value) ? TRUE : FALSE;
}
BOOL CChartCtrl::SetIndicatorShort(const std::string& key, int n, int value)
{
    return d->model.SetIndicatorShort(key, n, value) ? TRUE : FALSE;
}
std::string CChartCtrl::GetIndicatorText(const std::string& key, int n) const { return d->model.IndicatorText(key, n); }
double CChartCtrl::GetIndicatorReal(const std::string& key, int n) const { return d->model.IndicatorReal(key, n); }
int CChartCtrl::GetIndicatorShort(const std::string& key, int n) const { return d->model.IndicatorShort(key, n); }
COLORREF CChartCtrl::GetObjectColor(int kind, const std::string& name) const { return d->model.ObjectColor(kind, name); }
BOOL CChartCtrl::SetObjectColor(int kind, const std::string& name, COLORREF color)
{
    return d->model.SetObjectColor(kind, name, color) ? TRUE : FALSE;
}

BOOL CChartCtrl::StartTrendLine(const std::string& name) { return d->model.StartTrendLine(name) ? TRUE : FALSE; }
BOOL CChartCtrl::StartLineStudy(int code, const std::string& name)
{
    return d->model.StartLineStudy(code, name) ? TRUE : FALSE;
}
BOOL CChartCtrl::RemoveObject(int kind, const std::string& name) { return d->model.RemoveObject(kind, name) ? TRUE : FALSE; }

void CChartCtrl::RenderBackBuffer()
{
    RECT rc{};
    GetClientRect(&rc);
    // A QImage with a zero side is null and cannot be painted on, so an empty client area still
    // gets one pixel each way.
    const int w = std::max<int>(rc.right, 1), h = std::max<int>(rc.bottom, 1);
    // An image of the right size is drawn over and kept; Paint fills the whole background first,
    // so nothing of the old picture remains.
    if (!d->buffer || d->buffer->width() != w || d->buffer->height() != h)
        d->buffer = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    QPainter p(d->buffer.get());
    d->Paint(p, w, h);
}

// Null before the first render and after a resize. The control owns the image, so the pointer must
// not be kept across a size change.
const QImage* CChartCtrl::BackBuffer() const { return d->buffer.get(); }

void CChartCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT rc{};
    GetClientRect(&rc);
    // Most paints just copy the image; it is drawn here when it is missing or no longer fits the
    // client area.
    if (!d->buffer || d->buffer->width() != rc.right || d->buffer->height() != rc.bottom)
        RenderBackBuffer();
    if (QPainter* p = dc.Painter())
        p->drawImage(0, 0, *d->buffer);
}

void CChartCtrl::OnWidgetAttached()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    w->setMouseTracking(true);  // the read-outs follow the pointer without a button held
    w->setFocusPolicy(Qt::ClickFocus);  // Escape reaches an armed zoom or drawing tool
    // The callback holds this, so the widget must not deliver a Leave event once the control is
    // gone.
    auto* filter = new LeaveFilter([this] {
        d->pointerIn = false;
        const auto& look = d->model.GetLook();
        // The cross and boxes are drawn only when a read-out is on; otherwise the pointer's
        // leaving changes nothing on screen.
        if (look.infoPanel || look.priceView) {
            RenderBackBuffer();
            Invalidate(FALSE);
        }
    });
    // Qt deletes the filter together with the widget.
    filter->setParent(w);
    w->installEventFilter(filter);
}

void CChartCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    d->buffer.reset();  // drawn again at the new size by the next paint
}

// --- mouse ---

void CChartCtrl::OnLButtonDown(UINT, POINT point)
{
    RECT rc{};
    GetClientRect(&rc);
    CChartLayout l(d->model, rc.right, rc.bottom);
    // Both points start equal, so a preview drawn before the first move has no length.
    d->down = d->now = point;
    const auto& look = d->model.GetLook();
    // The order of these tests is the order of precedence: an armed zoom, then a pending drawing,
    // then the two boxes, which lie on top of the chart, then panel borders, and last the items
    // themselves.
    if (d->zoomArmed) {
        d->drag = Impl::Drag::Zoom;
    } else if (d->model.HasPendingObject()) {
        // A drawing needs a record and a panel to be anchored to. Without them the pending object
        // is given up and the drag never starts.
        if (l.Lo() == 0 || l.PanelAt(point.y) < 0) {
            d->model.CancelPendingObject();
            if (d->sink)
                d->sink->OnControlMessage("There are no records to draw on here.", 0, 0);
            return;
        }
        d->drag = Impl::Drag::Place;
        d->dragPanel = l.PanelAt(point.y);
    } else if (look.infoPanel && d->InfoRect(l).contains(point.x, point.y)) {
        d->drag = Impl::Drag::Info;
        // The offset keeps the box from jumping under the pointer: a press at (130, 50) on a box
        // at (120, 40) stores (10, 10), which each move subtracts again.
        d->grab = POINT{point.x - look.infoX, point.y - look.infoY};
    } else if (look.priceView && d->PriceRect(l).contains(point.x, point.y)) {
        d->drag = Impl::Drag::Price;
        // The offset comes from the drawn rectangle because priceX may be negative for the default
        // place.
        const QRect r = d->PriceRect(l);
        d->grab = POINT{point.x - r.left(), point.y - r.top()};
    } else if (l.BorderAt(point.y) >= 0) {
        d->drag = Impl::Drag::Border;
        d->dragPanel = l.BorderAt(point.y);
    } else {
        // Items are reported on the press itself. Nothing is dragged, so the method returns
        // without taking the capture.
        const auto hit = l.HitTest(point.x, point.y);
        if (hit.kind != 0 && d->sink)
            d->sink->OnItemClick(hit.kind, hit.name, point.x, point.y);
        return;
    }
    // Keeps the moves and the release coming here even when the pointer leaves the window in
    // mid-drag.
    SetCapture();
}

void CChartCtrl::OnMouseMove(UINT, POINT point)
{
    d->now = point;
    d->pointer = point;
    d->pointerIn = true;
    auto& look = d->model.GetLook();
    switch (d->drag) {
        // The two boxes move at once, while the other drags leave the model alone until the button
        // is released.
        case Impl::Drag::Info:
            look.infoX = point.x - d->grab.x;
            look.infoY = point.y - d->grab.y;
            break;
        case Impl::Drag::Price:
            look.priceX = point.x - d->grab.x;
            look.priceY = point.y - d->grab.y;
            break;
        default: break;
    }
    // The read-outs follow the pointer, and a drag shows what it will do.
    if (d->drag != Impl::Drag::None || look.infoPanel || look.priceView) {
        RenderBackBuffer();
        Invalidate(FALSE);
    }
}

void CChartCtrl::OnLButtonUp(UINT, POINT point)
{
    const Impl::Drag drag = d->drag;
    // Cleared before the work below, so the sink's handlers and the final render already see no
    // drag and the preview disappears.
    d->drag = Impl::Drag::None;
    if (drag == Impl::Drag::None)
        return;
    ReleaseCapture();
    RECT rc{};
    GetClientRect(&rc);
    CChartLayout l(d->model, rc.right, rc.bottom);
    auto& look = d->model.GetLook();
    switch (drag) {
        case Impl::Drag::Zoom: {
            d->zoomArmed = false;
            // A release over the price scale or outside the window counts as the nearest edge of
            // the plot: with PlotRight at 600, x = 640 is read as 599.
            const int a = l.RecordAt(std::clamp<int>(d->down.x, 0, l.PlotRight() - 1));
            const int b = l.RecordAt(std::clamp<int>(point.x, 0, l.PlotRight() - 1));
            // A click without a real drag finds the same record twice and leaves the range alone,
            // though the zoom is disarmed all the same.
            if (a > 0 && b > 0 && a != b)
                d->model.ShowRange(std::min(a, b), std::max(a, b));
            break;
        }
        case Impl::Drag::Place: {
            // Both ends use the scale of the panel where the drawing began, even if the button is
            // released over another one.
            const int p = d->dragPanel;
            d->model.PlacePendingObject(p, l.RecordAtX(d->down.x), l.ValueAt(p, d->down.y), l.RecordAtX(point.x),
                                        l.ValueAt(p, point.y));
            break;
        }
        case Impl::Drag::Border: {
            // Kept between the neighbours' outer edges, so a drag never inverts a panel.
            const int p = d->dragPanel;
            // Panel edges are in thousandths of the plot height, so each of the two panels keeps
            // at least 20, or 2 percent. With the upper panel starting at 0 and the lower one
            // ending at 1000, the border may go from 20 to 980.
            const int lowest = d->model.PanelTop(p) + 20;
            const int highest = d->model.PanelBottom(p + 1) - 20;
            // A pointer at 300 in a plot 600 pixels high gives 500. The max avoids dividing by
            // zero when the plot has no height.
            const int value = std::clamp(point.y * 1000 / std::max(l.PlotBottom(), 1), lowest, highest);
            if (lowest <= highest && d->model.SetPanelBottom(p, value) && d->sink)
                d->sink->OnPanelResized(p);
            break;
        }
        case Impl::Drag::Info:
            // The moves have already stored the position; the release just reports where the box
            // ended up.
            if (d->sink)
                d->sink->OnInfoPanelMoved(look.infoX, look.infoY);
            break;
        case Impl::Drag::Price:
            if (d->sink)
                d->sink->OnPriceViewMoved(look.priceX, look.priceY);
            break;
        case Impl::Drag::None: break;
    }
    RenderBackBuffer();
    Invalidate(FALSE);
}

void CChartCtrl::OnRButtonDown(UINT, POINT point)
{
    RECT rc{};
    GetClientRect(&rc);
    CChartLayout l(d->model, rc.right, rc.bottom);
    // The right button reports the item under the pointer and leaves both model and drag state
    // untouched.
    const auto hit = l.HitTest(point.x, point.y);
    if (hit.kind != 0 && d->sink)
        d->sink->OnItemRightClick(hit.kind, hit.name, point.x, point.y);
}

void CChartCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Escape is taken only when there is something to cancel; otherwise it goes on to the base
    // class like other keys.
    if (static_cast<int>(key) == VK_ESCAPE && (d->zoomArmed || d->drag != Impl::Drag::None || d->model.HasPendingObject())) {
        d->zoomArmed = false;
        d->model.CancelPendingObject();
        if (d->drag != Impl::Drag::None) {
            // Ending the drag here makes the later button release do nothing. A read-out box stays
            // where the last move left it.
            d->drag = Impl::Drag::None;
            ReleaseCapture();
        }
        // Wipes the preview off the image.
        RenderBackBuffer();
        Invalidate(FALSE);
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}
