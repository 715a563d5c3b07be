/*
 * Turns the visible records of a chart model into pixel geometry and answers questions about it:
 * where a record or value lands, what lies under a point, and which records get a time label. The
 * constructor does the shared work: it brings the indicators up to date, fixes the visible range
 * and slot width, and gives each panel a value scale and a separate percent scale. The later
 * queries read that state, so a layout describes the model as it stood at construction and should
 * be rebuilt after a change. Records count from 1, and m_lo is 0 when the chart has none.
 */
#include "platform/core/chart/CChartLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace chart {
namespace {

bool EndsWith(const std::string& s, const char* suffix)
{
    // Only s is lowered, so the suffix must be passed in lower case.
    const std::string l = Lower(s), x = suffix;
    return l.size() >= x.size() && l.compare(l.size() - x.size(), x.size(), x) == 0;
}

std::string Stem(const std::string& s) { return s.substr(0, s.rfind('.')); }

double At(const Series* s, int record)
{
    // A null series reads as empty, so the optional pointers of a Glyph can be passed in
    // unchecked.
    return s && record >= 1 && record <= static_cast<int>(s->values.size()) ? s->values[record - 1] : kEmpty;
}

bool LocalDay(double time, int& day)
{
    if (IsEmpty(time))
        return false;
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return false;
    // tm_yday is at most 365, so a factor of 400 keeps days of different years apart: 2 January
    // 2024 gives 2024 * 400 + 1 = 809601. The key is for comparing days, not for counting the days
    // between them.
    day = (tm.tm_year + 1900) * 400 + tm.tm_yday;
    return true;
}

}  // namespace

// Projects the point onto the line and clamps the foot to the segment. For the segment
// (0,0)-(10,0), point (3,4) gives t = 0.3 and distance 4, while (13,4) gives t = 1.3, clamped to
// 1, and distance 5. A segment of no length is measured as a point.
double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

CChartLayout::CChartLayout(CChartModel& model, int width, int height)
    : m_model(model), m_width(std::max(width, kScaleWidth + 10)), m_height(std::max(height, kTimeHeight + 10))
{
    // This must run before the scales are built, because the loops below read indicator lines
    // straight from their values.
    model.UpdateIndicators();
    m_lo = model.ViewLo();
    m_hi = model.ViewHi();
    const int count = m_hi >= m_lo && m_lo > 0 ? m_hi - m_lo + 1 : 0;
    // A plot 800 pixels wide with 100 visible records gives slots of 8 pixels. The 1.0 for an
    // empty chart keeps later divisions by the slot finite.
    m_slot = count > 0 ? static_cast<double>(PlotRight() - PlotLeft()) / count : 1.0;

    const int ph = PlotBottom();
    for (const auto& p : model.Panels()) {
        PanelBox b;
        // Panel edges are in thousandths of the height. Neighbours hold the same number for a
        // shared edge, so both round alike and no gap opens: 750 of 482 pixels is 361 for either
        // one.
        b.top = p.top * ph / 1000;
        b.bottom = p.bottom * ph / 1000;
        m_boxes.push_back(b);
    }
    std::vector<double> lo(m_boxes.size(), 0), hi(m_boxes.size(), 0), plo(m_boxes.size(), 0), phi(m_boxes.size(), 0);
    std::vector<bool> volume(m_boxes.size(), false), other(m_boxes.size(), false);
    for (const auto& s : model.AllSeries()) {
        if (s.panel < 0 || s.panel >= static_cast<int>(m_boxes.size()) || count == 0)
            continue;
        auto& b = m_boxes[static_cast<std::size_t>(s.panel)];
        const std::size_t p = static_cast<std::size_t>(s.panel);
        // Percent lines feed only the percent scale, so they never stretch the value scale of a
        // panel they share with prices.
        if (s.type == kPercentLine) {
            for (int r = m_lo; r <= m_hi; ++r) {
                const double v = PercentOf(s, r);
                if (IsEmpty(v))
                    continue;
                if (!b.hasPercent)
                    plo[p] = phi[p] = v, b.hasPercent = true;
                plo[p] = std::min(plo[p], v), phi[p] = std::max(phi[p], v);
            }
            continue;
        }
        if (s.type == kVolume)
            volume[p] = true;
        else
            other[p] = true;
        for (int r = m_lo; r <= m_hi; ++r) {
            // The unchecked index relies on each series holding one value per record.
            const double v = s.values[static_cast<std::size_t>(r - 1)];
            if (IsEmpty(v))
                continue;
            if (!b.hasValues)
                lo[p] = hi[p] = v, b.hasValues = true;
            lo[p] = std::min(lo[p], v), hi[p] = std::max(hi[p], v);
        }
    }
    // Pad each range; a flat range (or none) still gets a height, so nothing divides by zero.
    auto pad = [](double& a, double& b, bool fromZero) {
        if (fromZero)
            a = std::min(a, 0.0);
        if (b - a <= 0) {
            // A flat range at 50 becomes 49.5 to 50.5. A volume range that is all zero becomes 0
            // to 1, its lower end staying on the zero line.
            const double d = a != 0 ? std::fabs(a) * 0.01 : 1.0;
            a -= fromZero && a == 0 ? 0 : d;
            b += d;
            return;
        }
        // Five percent is added at each end: 100 to 200 becomes 95 to 205. A volume range that
        // starts at 0 grows only upwards.
        const double m = (b - a) * 0.05;
        if (!(fromZero && a == 0))
            a -= m;
        b += m;
    };
    for (std::size_t p = 0; p < m_boxes.size(); ++p) {
        auto& b = m_boxes[p];
        b.shares = volume[p] && !other[p];
        if (b.hasValues) {
            pad(lo[p], hi[p], volume[p]);
            b.min = lo[p], b.max = hi[p];
        }
        if (b.hasPercent) {
            // The zero line is always in view.
            plo[p] = std::min(plo[p], 0.0), phi[p] = std::max(phi[p], 0.0);
            pad(plo[p], phi[p], false);
            b.pmin = plo[p], b.pmax = phi[p];
        }
    }
}

int CChartLayout::BodyWidth() const
{
    // Bodies take at most 80 percent of a slot so neighbours stay apart: a slot of 8 pixels allows
    // 6.
    const int w = std::min(m_model.GetLook().barWidth, static_cast<int>(m_slot * 0.8));
    return std::max(w, 1);
}

double CChartLayout::XOf(double record) const { return PlotLeft() + (record - m_lo + 0.5) * m_slot; }

// The inverse of XOf. The result is not clamped, so it can lie outside the visible range.
double CChartLayout::RecordAtX(int x) const { return m_lo + (x - PlotLeft()) / m_slot - 0.5; }

int CChartLayout::RecordAt(int x) const
{
    if (m_lo == 0 || x < PlotLeft() || x >= PlotRight())
        return 0;
    const int r = m_lo + static_cast<int>((x - PlotLeft()) / m_slot);
    // The clamp catches a rounded division that would step past the last visible record.
    return std::clamp(r, m_lo, m_hi);
}

double CChartLayout::YOf(int panel, double value) const
{
    const auto& b = m_boxes[static_cast<std::size_t>(panel)];
    const double h = b.bottom - b.top - 4;
    // Two pixels stay free at each end, and y grows downwards. With a box from 0 to 104 and a
    // scale from 0 to 100, the value 25 lands at 102 - 25 = 77. Values outside the scale land
    // outside the box.
    return b.bottom - 2 - (value - b.min) / (b.max - b.min) * h;
}

double CChartLayout::YOfPercent(int panel, double percent) const
{
    const auto& b = m_boxes[static_cast<std::size_t>(panel)];
    const double h = b.bottom - b.top - 4;
    return b.bottom - 2 - (percent - b.pmin) / (b.pmax - b.pmin) * h;
}

double CChartLayout::ValueAt(int panel, int y) const
{
    const auto& b = m_boxes[static_cast<std::size_t>(panel)];
    const double h = b.bottom - b.top - 4;
    return b.min + (b.bottom - 2 - y) / h * (b.max - b.min);
}

int CChartLayout::PanelAt(int y) const
{
    for (std::size_t p = 0; p < m_boxes.size(); ++p)
        if (y >= m_boxes[p].top && y < m_boxes[p].bottom)
            return static_cast<int>(p);
    return -1;
}

int CChartLayout::BorderAt(int y) const
{
    // Only borders between two panels count; the bottom of the last panel is left out.
    for (std::size_t p = 0; p + 1 < m_boxes.size(); ++p)
        if (std::abs(y - m_boxes[p].bottom) <= 2)
            return static_cast<int>(p);
    return -1;
}

double CChartLayout::PercentOf(const Series& s, int record) const
{
    if (m_lo == 0 || record < m_lo || record > m_hi)
        return kEmpty;
    auto cached = m_percentBase.find(&s);
    if (cached == m_percentBase.end()) {
        double first = kEmpty;
        for (int r = m_lo; r <= m_hi && IsEmpty(first); ++r)
            first = s.values[static_cast<std::size_t>(r - 1)];
        // An empty base is cached too, so a line without visible values is scanned only once.
        cached = m_percentBase.emplace(&s, first).first;
    }
    const double base = cached->second;
    const double v = s.values[static_cast<std::size_t>(record - 1)];
    if (IsEmpty(base) || IsEmpty(v) || base == 0)
        return kEmpty;
    // With a first visible value of 50, a value of 55 reads as 10. Scrolling can change that base,
    // and with it the whole line.
    return (v - base) / base * 100.0;
}

bool CChartLayout::GlyphOf(const Series& s, Glyph& g) const
{
    if (!IsPriceGlyph(s.type) || !EndsWith(s.name, ".close"))
        return false;
    // The stem ends at the last dot, so a symbol that contains dots itself stays whole.
    const std::string stem = Stem(s.name);
    g.close = &s;
    g.open = m_model.FindSeries(stem + ".open");
    g.high = m_model.FindSeries(stem + ".high");
    g.low = m_model.FindSeries(stem + ".low");
    return true;
}

bool CChartLayout::IsGlyphPart(const Series& s) const
{
    if (!EndsWith(s.name, ".open") && !EndsWith(s.name, ".high") && !EndsWith(s.name, ".low"))
        return false;
    // An open, high or low series is absorbed only while its close is drawn as a glyph; otherwise
    // it counts as a series of its own.
    const Series* c = m_model.FindSeries(Stem(s.name) + ".close");
    return c && IsPriceGlyph(c->type);
}

// Tests in the order objects, lines, then glyphs and volume bars, and the first match wins.
CChartLayout::Hit CChartLayout::HitTest(int x, int y) const
{
    const int panel = PanelAt(y);
    if (panel < 0 || x >= PlotRight() || m_lo == 0)
        return {};
    // Drawn objects lie on top.
    for (auto it = m_model.Objects().rbegin(); it != m_model.Objects().rend(); ++it) {
        if (it->panel != panel)
            continue;
        const double x1 = XOf(it->record1), y1 = YOf(panel, it->value1);
        const double x2 = XOf(it->record2), y2 = YOf(panel, it->value2);
        double d = DistanceToSegment(x, y, x1, y1, x2, y2);
        if (it->kind == kObjLineStudy) {
            // Any edge of the object's box.
            d = std::min({d, DistanceToSegment(x, y, x1, y1, x2, y1), DistanceToSegment(x, y, x2, y1, x2, y2),
                          DistanceToSegment(x, y, x2, y2, x1, y2), DistanceToSegment(x, y, x1, y2, x1, y1)});
        }
        if (d <= kHitSlack)
            return {it->kind, it->name};
    }
    const int r = RecordAt(x);
    // Lines next: indicators and other line series.
    for (const auto& s : m_model.AllSeries()) {
        if (s.panel != panel || !(s.type == kLine || s.type == kOverlayLine || s.type == kPercentLine) ||
            IsGlyphPart(s))
            continue;
        auto yAt = [&](int rec) {
            const double v = s.type == kPercentLine ? PercentOf(s, rec) : At(&s, rec);
            if (IsEmpty(v))
                return kEmpty;
            return s.type == kPercentLine ? YOfPercent(panel, v) : YOf(panel, v);
        };
        // The neighbouring records are tried as well, because a steep segment can pass near the
        // pointer while its end points lie in other slots.
        for (int rec = std::max(m_lo, r - 1); rec <= std::min(m_hi, r + 1); ++rec) {
            const double ya = yAt(rec);
            if (IsEmpty(ya))
                continue;
            // The distance to the point itself lets a lone value between empty records be hit.
            double d = std::hypot(x - XOf(rec), y - ya);
            if (rec < m_hi) {
                const double yb = yAt(rec + 1);
                if (!IsEmpty(yb))
                    d = std::min(d, DistanceToSegment(x, y, XOf(rec), ya, XOf(rec + 1), yb));
            }
            if (d <= kHitSlack) {
                // Every line of an indicator reports the indicator's key, so a click on a
                // secondary line selects the whole indicator.
                if (!s.indicatorKey.empty())
                    return {kObjIndicator, s.indicatorKey};
                return {s.type, s.name};
            }
        }
    }
    // Price glyphs and volume bars of the record under the pointer.
    const double half = std::max(BodyWidth() / 2.0, 3.0);
    if (std::fabs(x - XOf(r)) > half + 1)
        return {};
    for (const auto& s : m_model.AllSeries()) {
        if (s.panel != panel)
            continue;
        Glyph g;
        if (GlyphOf(s, g)) {
            const double c = At(g.close, r);
            if (IsEmpty(c))
                continue;
            const double h = IsEmpty(At(g.high, r)) ? c : At(g.high, r);
            const double l = IsEmpty(At(g.low, r)) ? c : At(g.low, r);
            // The slack keeps a bar whose high equals its low clickable.
            if (y >= YOf(panel, h) - 3 && y <= YOf(panel, l) + 3)
                return {s.type, s.name};
        } else if (s.type == kVolume) {
            const double v = At(&s, r);
            if (IsEmpty(v))
                continue;
            const double top = YOf(panel, v), zero = YOf(panel, 0);
            if (y >= std::min(top, zero) - 2 && y <= std::max(top, zero) + 2)
                return {s.type, s.name};
        }
    }
    return {};
}

std::string CChartLayout::FormatTime(double time, const char* format)
{
    if (IsEmpty(time))
        return {};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return {};
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string CChartLayout::FormatValue(double value)
{
    if (IsEmpty(value))
        return {};
    char buf[48];
    const double a = std::fabs(value);
    // The decimals follow the size: 0.5 reads "0.5000", 12.5 reads "12.50" and 123456.7 reads
    // "123457".
    std::snprintf(buf, sizeof buf, a >= 100000 ? "%.0f" : a < 1 ? "%.4f" : "%.2f", value);
    return buf;
}

std::string CChartLayout::FormatShares(double value)
{
    if (IsEmpty(value))
        return {};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", std::round(value));
    return buf;
}

std::vector<int> CChartLayout::DayStarts() const
{
    std::vector<int> starts;
    int prev = 0;
    // The record just before the view supplies the previous day, so the first visible record can
    // itself be a day start.
    bool havePrev = m_lo > 1 && LocalDay(m_model.RecordTime(m_lo - 1), prev);
    for (int r = m_lo; r >= 1 && r <= m_hi; ++r) {
        int day = 0;
        if (!LocalDay(m_model.RecordTime(r), day))
            continue;
        if (havePrev && day != prev)
            starts.push_back(r);
        prev = day;
        havePrev = true;
    }
    return starts;
}

std::vector<std::pair<int, std::string>> CChartLayout::TimeLabels() const
{
    std::vector<std::pair<int, std::string>> labels;
    if (m_lo == 0)
        return labels;
    constexpr double kSpacing = 70.0;  // pixels between two labels at least
    // A slot of 8 pixels gives a step of 9, which labels records 1, 10, 19 and so on. The grid
    // counts from record 1, not from the view's edge, so labels stay on their records while
    // scrolling.
    const int step = std::max(1, static_cast<int>(std::ceil(kSpacing / m_slot)));
    const int interval = m_model.GetLook().interval;
    const char* format = interval == kMonthly ? "%b %y" : interval == kIntraday ? "%H:%M" : "%m/%d";
    const auto starts = DayStarts();
    auto nextStart = starts.begin();
    double lastX = -1e9;
    for (int r = m_lo; r <= m_hi; ++r) {
        // Intraday labels show the date at each day's start; a label never crowds the one before.
        while (nextStart != starts.end() && *nextStart < r)
            ++nextStart;
        const bool dayStart = interval == kIntraday && nextStart != starts.end() && *nextStart == r;
        // A day start may fall off the grid, but it is still dropped when the previous label is
        // less than 70 pixels away.
        if (((r - 1) % step != 0 && !dayStart) || XOf(r) - lastX < kSpacing)
            continue;
        std::string text = FormatTime(m_model.RecordTime(r), dayStart ? "%m/%d" : format);
        if (text.empty())
            continue;
        labels.emplace_back(r, std::move(text));
        lastX = XOf(r);
    }
    return labels;
}

}  // namespace chart
