/*
 * Keeps the data behind a chart: series on one shared time axis, panels, the visible range,
 * indicators and drawn objects. Each series holds one value per record, empty where nothing was
 * set, and is found by name regardless of case through an index that must match the series order.
 * Changes to data or parameters do not compute anything; they note in m_dirty the first record
 * from which an indicator is out of date. UpdateIndicators works that off when an indicator line
 * is read. Changes of the visible range go through one helper that raises events only if the
 * effective range moved.
 */
#include "platform/core/chart/CChartModel.h"

#include "platform/core/chart/IChartCtrlEvents.h"

#include <algorithm>
#include <cctype>

namespace chart {

std::string Lower(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

CChartModel::CChartModel() = default;
CChartModel::~CChartModel() = default;

// --- records ---

int CChartModel::IndexOf(const std::string& name) const
{
    auto it = m_index.find(Lower(name));
    return it == m_index.end() ? -1 : it->second;
}

// The pointer leads into m_series, so don't keep it across calls that add or remove series.
Series* CChartModel::Find(const std::string& name)
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_series[static_cast<std::size_t>(i)];
}

const Series* CChartModel::FindSeries(const std::string& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_series[static_cast<std::size_t>(i)];
}

// Erasing a series shifts the positions of those behind it, so each erase must be followed by this
// before the next lookup by name.
void CChartModel::Reindex()
{
    m_index.clear();
    for (std::size_t i = 0; i < m_series.size(); ++i)
        m_index[Lower(m_series[i].name)] = static_cast<int>(i);
}

void CChartModel::AddRecord(double time)
{
    m_times.push_back(time);
    // emplace leaves an existing entry alone, so when several records share a time the earliest
    // one stays on file.
    m_firstAtTime.emplace(time, RecordCount());
    for (auto& s : m_series)
        s.values.push_back(kEmpty);
}

void CChartModel::RecomputeAll()
{
    // A start of 0 asks for more than an early recompute: UpdateIndicators also resets the
    // indicator's stored state.
    for (auto& ind : m_indicators)
        m_dirty[ind.get()] = 0;
}

void CChartModel::Touch(int record)
{
    // Records count from 1 and compute positions from 0, and the earliest change wins: Touch(8)
    // followed by Touch(5) leaves 4. All indicators are marked, whatever they read, so one fed by
    // another indicator's line is covered too.
    const std::size_t from = static_cast<std::size_t>(std::max(record - 1, 0));
    for (auto& ind : m_indicators) {
        auto [it, added] = m_dirty.emplace(ind.get(), from);
        if (!added)
            it->second = std::min(it->second, from);
    }
}

bool CChartModel::AppendBar(const std::string& symbol, double time, double open, double close, double high,
                            double low, double volume)
{
    Series* c = Find(symbol + ".close");
    if (!c)
        return false;
    // The symbol's own close decides where the bar goes. If the chart has 3 records and this
    // symbol only 1 point, the bar fills record 2 and the time passed in is not used; only a bar
    // beyond the last record extends the axis.
    const int record = c->points + 1;
    if (record > RecordCount())
        AddRecord(time);
    const std::pair<const char*, double> parts[] = {
        {".open", open}, {".high", high}, {".low", low}, {".close", close}, {".volume", volume}};
    for (const auto& [suffix, value] : parts) {
        // Parts the symbol has no series for are skipped; only the close is required.
        if (Series* s = Find(symbol + suffix)) {
            s->values[static_cast<std::size_t>(record - 1)] = value;
            s->points = std::max(s->points, record);
        }
    }
    Touch(record);
    return true;
}

bool CChartModel::AppendValue(const std::string& series, double time, double value)
{
    Series* s = Find(series);
    // Indicator lines are refused because their values are computed, and the next update could
    // overwrite whatever was written.
    if (!s || !s->indicatorKey.empty())
        return false;
    const int record = s->points + 1;
    if (record > RecordCount()) {
        AddRecord(time);
        s = Find(series);
    }
    s->values[static_cast<std::size_t>(record - 1)] = value;
    s->points = record;
    Touch(record);
    return true;
}

bool CChartModel::SetValue(const std::string& series, int record, double value)
{
    Series* s = Find(series);
    if (!s || !s->indicatorKey.empty() || record < 1 || record > RecordCount())
        return false;
    s->values[static_cast<std::size_t>(record - 1)] = value;
    // Writing past the last point moves the count there: with 3 points, setting record 6 gives 6
    // points, and records 4 and 5 stay as they were. No record is added.
    s->points = std::max(s->points, record);
    Touch(record);
    return true;
}

double CChartModel::GetValue(const std::string& series, int record)
{
    const Series* s = FindSeries(series);
    if (!s || record < 1 || record > RecordCount())
        return kEmpty;
    // Pending changes are worked off first. This writes into the existing series without moving
    // them, so s stays valid.
    if (!s->indicatorKey.empty())
        UpdateIndicators();
    return s->values[static_cast<std::size_t>(record - 1)];
}

double CChartModel::GetTime(const std::string& series, int record) const
{
    // The name only has to exist; the time comes from the axis that all series share.
    if (!FindSeries(series))
        return kEmpty;
    return RecordTime(record);
}

double CChartModel::RecordTime(int record) const
{
    return record >= 1 && record <= RecordCount() ? m_times[static_cast<std::size_t>(record - 1)] : kEmpty;
}

int CChartModel::SeriesPoints(const std::string& series)
{
    const Series* s = FindSeries(series);
    if (!s)
        return 0;
    // An indicator line's point count is set while it is computed, so it could lag behind without
    // this.
    if (!s->indicatorKey.empty())
        UpdateIndicators();
    return s->points;
}

int CChartModel::RecordAtTime(double time) const
{
    // Only an exactly equal time matches; there is no search for the nearest record.
    auto it = m_firstAtTime.find(time);
    return it == m_firstAtTime.end() ? -1 : it->second;
}

// --- series ---

bool CChartModel::AddSeries(const std::string& name, int type, int panel)
{
    if (name.empty() || !IsSeriesType(type) || panel < 0 || panel >= PanelCount() || Find(name))
        return false;
    Series s;
    s.name = name;
    s.type = type;
    s.panel = panel;
    // A series added late is filled with empty values for the existing records, which keeps its
    // length equal to the time axis.
    s.values.assign(m_times.size(), kEmpty);
    m_series.push_back(std::move(s));
    m_index[Lower(name)] = static_cast<int>(m_series.size() - 1);
    RecomputeAll();  // it may be a source an indicator waited for
    return true;
}

bool CChartModel::RemoveSeries(const std::string& name)
{
    const int i = IndexOf(name);
    if (i < 0)
        return false;
    // Copied, because the series that owns the string is erased below. Only the line named like
    // the key itself takes the indicator with it; a secondary line is removed alone, like a plain
    // series.
    const std::string key = m_series[static_cast<std::size_t>(i)].indicatorKey;
    if (!key.empty() && Lower(key) == Lower(name)) {
        // The indicator goes with all its lines.
        auto it = std::find_if(m_indicators.begin(), m_indicators.end(),
                               [&](const auto& p) { return Lower(p->Key()) == Lower(key); });
        const int kind = (*it)->Kind();
        const std::string realKey = (*it)->Key();
        // The entry must go before the indicator is destroyed, since m_dirty is keyed by its
        // address.
        m_dirty.erase(it->get());
        m_indicators.erase(it);
        m_series.erase(std::remove_if(m_series.begin(), m_series.end(),
                                      [&](const Series& s) { return Lower(s.indicatorKey) == Lower(key); }),
                       m_series.end());
        Reindex();
        // Raised last, when the series are gone and the index is rebuilt, so a handler sees the
        // finished state. The key is passed as it was written when the indicator was added.
        if (m_events)
            m_events->OnIndicatorRemoved(kind, realKey);
        return true;
    }
    m_series.erase(m_series.begin() + i);
    Reindex();
    RecomputeAll();  // an indicator reading it now has no source
    return true;
}

// Panels go as well, so AddPanel has to run before AddSeries can succeed again. The symbol, the
// look and the day figures stay, and no events are raised.
void CChartModel::RemoveAll()
{
    m_series.clear();
    m_index.clear();
    m_indicators.clear();
    m_dirty.clear();
    m_objects.clear();
    m_pending.reset();
    m_panels.clear();
    m_times.clear();
    m_firstAtTime.clear();
    m_first = m_last = 0;
}

std::string CChartModel::SeriesName(int n) const
{
    return n >= 0 && n < SeriesCount() ? m_series[static_cast<std::size_t>(n)].name : std::string();
}

int CChartModel::SeriesPanel(const std::string& name) const
{
    const Series* s = FindSeries(name);
    return s ? s->panel : -1;
}

int CChartModel::SeriesType(const std::string& name) const
{
    const Series* s = FindSeries(name);
    return s ? s->type : 0;
}

bool CChartModel::SetSeriesType(const std::string& name, int type)
{
    Series* s = Find(name);
    if (!s || !IsSeriesType(type))
        return false;
    s->type = type;
    return true;
}

bool CChartModel::SetSeriesWidth(const std::string& name, int width)
{
    Series* s = Find(name);
    if (!s || width < 1 || width > 50)
        return false;
    s->width = width;
    return true;
}

bool CChartModel::SetSeriesColor(const std::string& name, Color color)
{
    Series* s = Find(name);
    if (!s)
        return false;
    // Only the low 24 bits are kept. The separate flag makes 0 usable as a chosen colour, distinct
    // from none set.
    s->color = color & 0xFFFFFF;
    s->hasColor = true;
    return true;
}

bool CChartModel::SetSeriesUpDownColors(const std::string& name, Color up, Color down)
{
    Series* s = Find(name);
    if (!s)
        return false;
    s->upColor = up & 0xFFFFFF;
    s->downColor = down & 0xFFFFFF;
    s->hasUpDown = true;
    return true;
}

bool CChartModel::SetSeriesStored(const std::string& name, bool stored)
{
    Series* s = Find(name);
    if (!s)
        return false;
    s->stored = stored;
    return true;
}

bool CChartModel::SeriesStored(const std::string& name) const
{
    const Series* s = FindSeries(name);
    return s && s->stored;
}

const Series* CChartModel::BaseClose() const
{
    // The chart's own symbol comes first. With no symbol set the lookup would be for a bare
    // ".close", so that result is discarded.
    if (const Series* s = FindSeries(m_symbol + ".close"); s && !m_symbol.empty())
        return s;
    // Next comes the first close in the top panel that is drawn as a glyph or line and has
    // something before the suffix. Indicator lines are passed over, so an indicator never becomes
    // the default source this way.
    for (const auto& s : m_series)
        if (s.panel == 0 && s.indicatorKey.empty() && (IsPriceGlyph(s.type) || s.type == kLine) &&
            s.name.size() > 6 && Lower(s.name.substr(s.name.size() - 6)) == ".close")
            return &s;
    for (const auto& s : m_series)
        if (s.panel == 0 && s.indicatorKey.empty() && s.type == kLine)
            return &s;
    return nullptr;
}

// --- panels ---

int CChartModel::AddPanel()
{
    // The new panel takes a strip at the bottom; the others keep their shares of the rest.
    const int n = PanelCount();
    if (n == 0) {
        m_panels.push_back(Panel{0, 1000});
        return 0;
    }
    // The second panel gets 250 thousandths; from the fifth on, an equal share is smaller, such as
    // 1000 / 5 = 200.
    const int strip = std::min(250, 1000 / (n + 1));
    const int rest = 1000 - strip;
    // Panels at 0-750 and 750-1000 shrink to 0-562 and 562-750 when a third takes 750-1000. Shared
    // edges round alike, so the tiling stays closed.
    for (auto& p : m_panels) {
        p.top = p.top * rest / 1000;
        p.bottom = p.bottom * rest / 1000;
    }
    m_panels.back().bottom = rest;
    m_panels.push_back(Panel{rest, 1000});
    return n;
}

int CChartModel::PanelTop(int panel) const
{
    return panel >= 0 && panel < PanelCount() ? m_panels[static_cast<std::size_t>(panel)].top : -1;
}

int CChartModel::PanelBottom(int panel) const
{
    return panel >= 0 && panel < PanelCount() ? m_panels[static_cast<std::size_t>(panel)].bottom : -1;
}

// Panels tile the height: moving a panel's top moves the bottom of the one above, and the other way.
bool CChartModel::SetPanelTop(int panel, int value)
{
    if (panel < 0 || panel >= PanelCount())
        return false;
    auto& p = m_panels[static_cast<std::size_t>(panel)];
    if (value < 0 || value >= p.bottom)
        return false;
    // The outer edge is fixed: for the first panel only 0 is accepted, and it changes nothing.
    if (panel == 0)
        return value == 0;
    auto& above = m_panels[static_cast<std::size_t>(panel - 1)];
    // Refused when the panel above would be left without height. With panels 0-750 and 750-1000,
    // moving the second top to 600 gives 0-600 and 600-1000.
    if (value <= above.top)
        return false;
    p.top = value;
    above.bottom = value;
    return true;
}

bool CChartModel::SetPanelBottom(int panel, int value)
{
    if (panel < 0 || panel >= PanelCount())
        return false;
    auto& p = m_panels[static_cast<std::size_t>(panel)];
    if (value <= p.top || value > 1000)
        return false;
    // The last panel has to end at 1000, so any other value is refused.
    if (panel == PanelCount() - 1)
        return value == 1000;
    auto& below = m_panels[static_cast<std::size_t>(panel + 1)];
    if (value >= below.bottom)
        return false;
    p.bottom = value;
    below.top = value;
    return true;
}

// --- view ---

int CChartModel::ViewLo() const
{
    const int n = RecordCount();
    return n == 0 ? 0 : std::clamp(m_first, 1, n);
}

int CChartModel::ViewHi() const
{
    const int n = RecordCount();
    if (n == 0)
        return 0;
    // An m_last of 0 follows the newest record, so appended bars come into view; any other value
    // holds the right edge in place.
    const int hi = m_last == 0 ? n : std::min(m_last, n);
    // The two ends are set independently and can cross: a first of 50 with a last of 20 shows
    // record 50 alone.
    return std::max(hi, ViewLo());
}

int CChartModel::VisibleCount() const { return RecordCount() == 0 ? 0 : ViewHi() - ViewLo() + 1; }

// Takes the range as it was before the change and compares it with the effective one now. Changing
// m_last from 0 to the current record count, for example, shows the same records and raises
// nothing.
void CChartModel::RaiseViewEvents(int lo, int hi)
{
    if ((lo != ViewLo() || hi != ViewHi()) && m_events) {
        m_events->OnVisibleRangeChanged();
        m_events->OnScrollChanged();
    }
}

void CChartModel::SetFirstVisible(int record)
{
    const int lo = ViewLo(), hi = ViewHi();
    m_first = std::clamp(record, 0, RecordCount());
    RaiseViewEvents(lo, hi);
}

void CChartModel::SetLastVisible(int record)
{
    const int lo = ViewLo(), hi = ViewHi();
    m_last = std::clamp(record, 0, RecordCount());
    RaiseViewEvents(lo, hi);
}

void CChartModel::ShowRange(int lo, int hi)
{
    const int n = RecordCount();
    if (n == 0)
        return;
    lo = std::clamp(lo, 1, n);
    // A reversed request collapses to its first record: 30 to 10 becomes 30 to 30.
    hi = std::clamp(hi, lo, n);
    const int oldLo = ViewLo(), oldHi = ViewHi();
    m_first = lo;
    // This pins the right edge even when hi is the newest record, so later records stay out of
    // view until m_last is 0 or moved on.
    m_last = hi;
    RaiseViewEvents(oldLo, oldHi);
}

void CChartModel::ScrollNewer()
{
    // Both ends move by one, which keeps the number of visible records; at the newest record
    // nothing happens.
    if (ViewHi() < RecordCount())
        ShowRange(ViewLo() + 1, ViewHi() + 1);
}

void CChartModel::ScrollOlder()
{
    if (ViewLo() > 1)
        ShowRange(ViewLo() - 1, ViewHi() - 1);
}

// Zooming moves only the older edge, by ten records. With 96 to 100 visible, the limit leaves
// record 100 alone instead of crossing the right edge.
void CChartModel::ZoomIn() { ShowRange(std::min(ViewLo() + 10, ViewHi()), ViewHi()); }

void CChartModel::ZoomOut() { ShowRange(std::max(ViewLo() - 10, 1), ViewHi()); }

// --- look ---

int CChartModel::StoredProperty(int id) const
{
    auto it = m_stored.find(id);
    return it == m_stored.end() ? 0 : it->second;
}

void CChartModel::SetDayFigures(const std::array<double, 5>& figures)
{
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (figures[i] != 0)
            m_day[i] = figures[i];
    m_hasDay = true;
}

// --- indicators ---

std::vector<std::string> CChartModel::IndicatorNames()
{
    std::vector<std::string> names;
    for (int kind : kIndicatorKinds)
        names.push_back(CChartIndicator::DisplayName(kind));
    return names;
}

bool CChartModel::AddIndicator(int kind, const std::string& key, int panel)
{
    if (!CChartIndicator::IsKind(kind) || key.empty() || panel < 0 || panel >= PanelCount())
        return false;
    const auto suffixes = CChartIndicator::LineSuffixes(kind);
    // All line names are checked before anything is created, so a clash leaves the model
    // unchanged.
    for (const auto& suffix : suffixes)
        if (Find(key + suffix))
            return false;
    auto ind = std::make_unique<CChartIndicator>(kind, key);
    // Until told otherwise the indicator reads the chart's own close.
    if (const Series* base = BaseClose())
        ind->SetText(1, base->name);
    for (const auto& suffix : suffixes) {
        AddSeries(key + suffix, kLine, panel);
        // The key marks the series as computed, which is what makes AppendValue and SetValue
        // refuse it.
        Find(key + suffix)->indicatorKey = key;
    }
    // This has to precede the move below, which leaves ind empty.
    m_dirty[ind.get()] = 0;
    m_indicators.push_back(std::move(ind));
    return true;
}

CChartIndicator* CChartModel::FindIndicator(const std::string& key)
{
    for (auto& ind : m_indicators)
        if (Lower(ind->Key()) == Lower(key))
            return ind.get();
    return nullptr;
}

const CChartIndicator* CChartModel::IndicatorOfSeries(const std::string& series) const
{
    const Series* s = FindSeries(series);
    if (!s || s->indicatorKey.empty())
        return nullptr;
    // Any line of the indicator leads here, not only the one named like the key.
    for (const auto& ind : m_indicators)
        if (Lower(ind->Key()) == Lower(s->indicatorKey))
            return ind.get();
    return nullptr;
}

bool CChartModel::SetIndicatorText(const std::string& key, int n, const std::string& text)
{
    CChartIndicator* ind = FindIndicator(key);
    if (!ind || !ind->SetText(n, text))
        return false;
    // A new parameter can alter every value, so the whole indicator is due again. Several
    // parameters can be set in a row at the cost of one computation at the next read.
    m_dirty[ind] = 0;
    return true;
}

bool CChartModel::SetIndicatorReal(const std::string& key, int n, double value)
{
    CChartIndicator* ind = FindIndicator(key);
    if (!ind || !ind->SetReal(n, value))
        return false;
    m_dirty[ind] = 0;
    return true;
}

bool CChartModel::SetIndicatorShort(const std::string& key, int n, int value)
{
    CChartIndicator* ind = FindIndicator(key);
    if (!ind || !ind->SetShort(n, value))
        return false;
    m_dirty[ind] = 0;
    return true;
}

std::string CChartModel::IndicatorText(const std::string& key, int n) const
{
    // The cast only reuses the lookup, which changes nothing; the result is held as const.
    const auto* ind = const_cast<CChartModel*>(this)->FindIndicator(key);
    return ind ? ind->Text(n) : std::string();
}

double CChartModel::IndicatorReal(const std::string& key, int n) const
{
    const auto* ind = const_cast<CChartModel*>(this)->FindIndicator(key);
    return ind ? ind->Real(n) : 0.0;
}

int CChartModel::IndicatorShort(const std::string& key, int n) const
{
    const auto* ind = const_cast<CChartModel*>(this)->FindIndicator(key);
    return ind ? ind->Short(n) : 0;
}

bool CChartModel::SetObjectColor(int kind, const std::string& name, Color color)
{
    if (kind != kObjIndicator || !IndicatorOfSeries(name))
        return false;
    // Colours just the named line, so the lines of one indicator can differ.
    return SetSeriesColor(name, color);
}

Color CChartModel::ObjectColor(int kind, const std::string& name) const
{
    if (kind != kObjIndicator || !IndicatorOfSeries(name))
        return 0;
    const Series* s = FindSeries(name);
    // s can't be null here, because IndicatorOfSeries has already found the series by this name.
    return s->hasColor ? s->color : m_look.baseLine;
}

const std::vector<double>* CChartModel::SourceValues(const std::string& name) const
{
    const Series* s = FindSeries(name);
    return s ? &s->values : nullptr;
}

void CChartModel::ComputeIndicator(CChartIndicator& ind, std::size_t from)
{
    CChartIndicator::Inputs in;
    const std::string source = ind.Text(1);
    if (CChartIndicator::NeedsHighLowClose(ind.Kind())) {
        // The symbol's high, low and close; without them the named series alone (a tick line).
        const std::string symbol = source.substr(0, source.find('.'));
        // The symbol is the part of the source name before its first dot: "ABC.close" leads to
        // "ABC.high", "ABC.low" and "ABC.close".
        in.high = SourceValues(symbol + ".high");
        in.low = SourceValues(symbol + ".low");
        in.close = SourceValues(symbol + ".close");
        // If one of the three is missing all are replaced, so the computation never mixes a
        // symbol's high or low with an unrelated close.
        if (!in.high || !in.low || !in.close)
            in.high = in.low = in.close = SourceValues(source);
    } else {
        in.close = SourceValues(source);
        if (ind.Kind() == kCRS)
            in.divisor = SourceValues(ind.Text(2));
    }
    std::vector<std::vector<double>*> lines;
    for (const auto& suffix : CChartIndicator::LineSuffixes(ind.Kind())) {
        Series* s = Find(ind.Key() + suffix);
        // A removed line leaves a null in its place, so the others keep the position that matches
        // their suffix.
        lines.push_back(s ? &s->values : nullptr);
    }
    ind.Compute(in, m_times.size(), from, lines);
    for (const auto& suffix : CChartIndicator::LineSuffixes(ind.Kind()))
        if (Series* s = Find(ind.Key() + suffix))
            s->points = RecordCount();
}

void CChartModel::UpdateIndicators()
{
    // Makes the call cheap when nothing changed, so readers can call it each time.
    if (m_dirty.empty())
        return;
    // Indicators in the order added, so a source that is itself an indicator line is ready first.
    for (auto& ind : m_indicators) {
        auto it = m_dirty.find(ind.get());
        if (it == m_dirty.end())
            continue;
        // Any later start keeps the stored state, which the recompute from that record builds on.
        if (it->second == 0)
            ind->Reset();
        ComputeIndicator(*ind, it->second);
    }
    m_dirty.clear();
}

// --- drawn objects ---

bool CChartModel::StartTrendLine(const std::string& name)
{
    if (name.empty())
        return false;
    // Only kind and name are kept until the anchors are known. Starting another object first
    // replaces this one.
    m_pending = DrawnObject{kObjTrendLine, kTrendLineStudy, name, 0, 0, 0, 0, 0};
    return true;
}

bool CChartModel::StartLineStudy(int code, const std::string& name)
{
    if (name.empty() || !IsStudyCode(code))
        return false;
    m_pending = DrawnObject{kObjLineStudy, code, name, 0, 0, 0, 0, 0};
    return true;
}

bool CChartModel::PlacePendingObject(int panel, double record1, double value1, double record2, double value2)
{
    // A wrong panel leaves the pending object in place, so the call can be repeated with a valid
    // one.
    if (!m_pending || panel < 0 || panel >= PanelCount())
        return false;
    DrawnObject o = *m_pending;
    m_pending.reset();
    o.panel = panel;
    o.record1 = record1, o.value1 = value1, o.record2 = record2, o.value2 = value2;
    // A name used again replaces the older object of that kind.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [&](const DrawnObject& d) { return d.kind == o.kind && d.name == o.name; }),
                    m_objects.end());
    // The newest object goes to the end, and CChartLayout::HitTest searches from the end, so it is
    // found first where objects overlap.
    m_objects.push_back(o);
    return true;
}

bool CChartModel::RemoveObject(int kind, const std::string& name)
{
    if (kind == kObjTrendLine || kind == kObjLineStudy) {
        const auto before = m_objects.size();
        // Object names must match exactly, including case, unlike series names.
        m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                       [&](const DrawnObject& d) { return d.kind == kind && d.name == name; }),
                        m_objects.end());
        return m_objects.size() != before;
    }
    // This accepts the kind and name that HitTest returns for lines, glyphs and volume bars. The
    // kind is not compared with the series' actual type; the name alone decides.
    if (kind == kObjIndicator || IsSeriesType(kind))
        return RemoveSeries(name);
    return false;
}

}  // namespace chart
