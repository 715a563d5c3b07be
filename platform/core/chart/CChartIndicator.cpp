/*
 * Computes the lines of chart indicators, record by record, from a table that describes each kind.
 * The setters check values against that table and call Reset, which drops the cached series.
 * Compute cuts the cache back to the first changed record, appends the complete input records,
 * lets Step fill one position at a time and copies the results back to their record numbers.
 * Cached series are indexed by position among complete records, not by record number. After a
 * setter, Compute has to start from record 0, because it does not read records before its start
 * again.
 */
#include "platform/core/chart/CChartIndicator.h"

#include <algorithm>
#include <cmath>

namespace chart {
namespace {

// initial serves both whole and real parameters; the constructor converts it for each.
struct ParamSpec {
    ParamType type;
    const char* label;
    double initial;
    bool isType;  // an average type code (0 or more) rather than a count (1 or more)
};

// params[i] is parameter i + 2, since parameter 1 is the source text in every kind. suffixes holds
// one entry per output line, in the order in which Step numbers them, so the two must change
// together.
struct KindSpec {
    int kind;
    const char* name;
    std::vector<ParamSpec> params;  // parameters 2..n
    std::vector<std::string> suffixes;
    bool hlc;
};

// Built on first use and never changed afterwards, so the pointers Find returns stay valid. A new
// kind needs an entry here and a case in Step; without the case its lines stay empty.
const std::vector<KindSpec>& Kinds()
{
    // The Bollinger "Deviations" parameter also sets isType, which lets SetShort accept 0; both
    // bands then lie on the simple mean's distance of 0 from the middle line.
    static const std::vector<KindSpec> kinds = {
        {kSMA, "Simple Moving Average", {{ParamType::Short, "Periods", 14, false}}, {""}, false},
        {kEXMA, "Exponential Moving Average", {{ParamType::Short, "Periods", 14, false}}, {""}, false},
        {kVMA, "Variable Moving Average", {{ParamType::Short, "Periods", 14, false}}, {""}, false},
        {kWMA, "Weighted Moving Average", {{ParamType::Short, "Periods", 14, false}}, {""}, false},
        {kParSAR,
         "Parabolic SAR",
         {{ParamType::Real, "Step", 0.02, false}, {ParamType::Real, "Maximum", 0.2, false}},
         {""},
         true},
        {kMACD,
         "MACD",
         {{ParamType::Short, "Short periods", 12, false},
          {ParamType::Short, "Long periods", 26, false},
          {ParamType::Short, "Signal periods", 9, false}},
         {"", " Signal"},
         true},
        {kBOLLB,
         "Bollinger Bands",
         {{ParamType::Short, "Periods", 20, false},
          {ParamType::Short, "Deviations", 2, true},
          {ParamType::Short, "Average type", 0, true}},
         {"", " Top", " Bottom"},
         false},
        {kMAE,
         "Moving Average Envelope",
         {{ParamType::Short, "Periods", 20, false},
          {ParamType::Short, "Average type", 0, true},
          {ParamType::Real, "Shift %", 5.0, false}},
         {"", " Top"},
         false},
        {kCRS, "Comparative RSI", {{ParamType::Text, "Second source", 0, false}}, {""}, false},
        {kRSI, "Relative Strength Index", {{ParamType::Short, "Periods", 14, false}}, {""}, false},
        {kSOSC,
         "Stochastic Oscillator",
         {{ParamType::Short, "%K periods", 14, false},
          {ParamType::Short, "%K slowing", 3, false},
          {ParamType::Short, "%D periods", 3, false},
          {ParamType::Short, "Average type", 0, true}},
         {"", " %K"},
         true},
        {kSMI,
         "Stochastic Momentum Index",
         {{ParamType::Short, "%K periods", 13, false},
          {ParamType::Short, "Smoothing", 25, false},
          {ParamType::Short, "Double smoothing", 2, false},
          {ParamType::Short, "%D periods", 9, false},
          {ParamType::Short, "Smoothing type", 1, true},
          {ParamType::Short, "%D type", 1, true}},
         {"", " %K"},
         true},
    };
    return kinds;
}

const KindSpec* Find(int kind)
{
    for (const auto& k : Kinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// True when the n values ending at k exist and none is empty. The length test comes before the
// subtraction, which would otherwise wrap below zero: n = 5 first passes at k = 4.
bool WindowFull(const std::vector<double>& src, std::size_t k, int n)
{
    if (n < 1 || k + 1 < static_cast<std::size_t>(n))
        return false;
    for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i <= k; ++i)
        if (IsEmpty(src[i]))
            return false;
    return true;
}

// Summed afresh for each position, so no rounding error is carried along the series.
double Sma(const std::vector<double>& src, std::size_t k, int n)
{
    if (!WindowFull(src, k, n))
        return kEmpty;
    double sum = 0;
    for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i <= k; ++i)
        sum += src[i];
    return sum / n;
}

// The oldest value weighs 1 and the newest n: 10, 20, 30 give (10 + 40 + 90) / 6 = 23.33. With n
// at SetShort's limit of 32767, n * (n + 1) still fits a 32-bit int.
double Wma(const std::vector<double>& src, std::size_t k, int n)
{
    if (!WindowFull(src, k, n))
        return kEmpty;
    double sum = 0;
    int w = 1;
    for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i <= k; ++i, ++w)
        sum += src[i] * w;
    return sum / (n * (n + 1) / 2.0);
}

// prev is the average's own output series, of which only k - 1 is read. With n = 3 and alpha 0.5,
// the values 10, 20, 30, 40 are seeded with 20 at k = 2 and give 0.5 * 40 + 0.5 * 20 = 30 at k =
// 3. After an empty value the average has to be seeded again from a full window.
double Ema(const std::vector<double>& src, const std::vector<double>& prev, std::size_t k, int n, double alpha)
{
    if (IsEmpty(src[k]))
        return kEmpty;
    if (k == 0 || IsEmpty(prev[k - 1]))
        return Sma(src, k, n);  // seeded by the simple average of the first full window
    return alpha * src[k] + (1 - alpha) * prev[k - 1];
}

// Chande's variable average: the exponential weight scaled by the momentum ratio of the last n changes.
double Vma(const std::vector<double>& src, const std::vector<double>& prev, std::size_t k, int n)
{
    // n changes need n + 1 values, so the first result comes at k = n, one position later than the
    // simple average. This also guarantees that k - 1 exists for the reads below.
    if (!WindowFull(src, k, n + 1))
        return kEmpty;
    if (IsEmpty(prev[k - 1]))
        return Sma(src, k, n);
    double up = 0, down = 0;
    for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i <= k; ++i) {
        const double d = src[i] - src[i - 1];
        (d > 0 ? up : down) += std::fabs(d);
    }
    // Changes +2, -1, +1 give up 3, down 1 and a ratio of 0.5; with n = 3 alpha is 0.25. A window
    // that moves one way only has ratio 1, the plain exponential weight, and a flat one has 0,
    // which holds the previous value.
    const double ratio = up + down > 0 ? std::fabs(up - down) / (up + down) : 0.0;
    const double alpha = 2.0 / (n + 1) * ratio;
    return alpha * src[k] + (1 - alpha) * prev[k - 1];
}

// The caller must make sure that k + 1 >= n. Empties are not tested for, because Compute stores
// only complete records in the high and low series.
double Highest(const std::vector<double>& v, std::size_t k, int n)
{
    double h = v[k];
    for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i < k; ++i)
        h = std::max(h, v[i]);
    return h;
}

double Lowest(const std::vector<double>& v, std::size_t k, int n)
{
    double l = v[k];
    for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i < k; ++i)
        l = std::min(l, v[i]);
    return l;
}

}  // namespace

// Codes other than 1, 4 and 7 fall back to the simple average, and SetShort does not reject them.
// prev must be the series this same average writes to, filled up to k - 1.
double MovingAverage(int type, const std::vector<double>& src, const std::vector<double>& prev, std::size_t k, int n)
{
    switch (type) {
        case 1: return Ema(src, prev, k, n, 2.0 / (n + 1));
        case 4: return Vma(src, prev, k, n);
        case 7: return Wma(src, k, n);
        default: return Sma(src, k, n);
    }
}

bool CChartIndicator::IsKind(int kind) { return Find(kind) != nullptr; }

std::string CChartIndicator::DisplayName(int kind)
{
    const KindSpec* s = Find(kind);
    return s ? s->name : std::string();
}

// Counts the source too, so MACD has 4. The 0 for an unknown kind makes TypeOf answer None for
// every n.
int CChartIndicator::ParamCount(int kind)
{
    const KindSpec* s = Find(kind);
    return s ? 1 + static_cast<int>(s->params.size()) : 0;
}

// The range check for the whole class: the setters, getters and ParamLabel index their arrays only
// after this has accepted n.
ParamType CChartIndicator::TypeOf(int kind, int n)
{
    const KindSpec* s = Find(kind);
    if (!s || n < 1 || n > ParamCount(kind))
        return ParamType::None;
    return n == 1 ? ParamType::Text : s->params[static_cast<std::size_t>(n - 2)].type;
}

std::string CChartIndicator::ParamLabel(int kind, int n)
{
    if (TypeOf(kind, n) == ParamType::None)
        return {};
    return n == 1 ? "Source" : Find(kind)->params[static_cast<std::size_t>(n - 2)].label;
}

std::vector<std::string> CChartIndicator::LineSuffixes(int kind)
{
    const KindSpec* s = Find(kind);
    return s ? s->suffixes : std::vector<std::string>{};
}

bool CChartIndicator::NeedsHighLowClose(int kind)
{
    const KindSpec* s = Find(kind);
    return s && s->hlc;
}

CChartIndicator::CChartIndicator(int kind, std::string key) : m_kind(kind), m_key(std::move(key))
{
    // One slot more than the count, so a parameter's number is its index and slot 0 stays unused.
    const int count = ParamCount(kind);
    m_texts.assign(static_cast<std::size_t>(count + 1), std::string());
    m_reals.assign(static_cast<std::size_t>(count + 1), 0.0);
    m_shorts.assign(static_cast<std::size_t>(count + 1), 0);
    if (const KindSpec* s = Find(kind)) {
        for (std::size_t i = 0; i < s->params.size(); ++i) {
            // Both arrays get the initial value, and TypeOf decides which one the getters read. A
            // real 0.02 becomes 0 in the whole-number array, where Short does not return it.
            m_reals[i + 2] = s->params[i].initial;
            m_shorts[i + 2] = static_cast<int>(s->params[i].initial);
        }
        m_out.resize(s->suffixes.size());
    }
    // Must cover the highest state slot any kind uses in Step; the Stochastic Momentum Index goes
    // up to slot 5.
    m_state.resize(8);
}

bool CChartIndicator::SetText(int n, const std::string& text)
{
    if (TypeOf(m_kind, n) != ParamType::Text)
        return false;
    m_texts[static_cast<std::size_t>(n)] = text;
    // The cached series were computed with the old value, so a setter that succeeds drops them; a
    // rejected value leaves them alone.
    Reset();
    return true;
}

bool CChartIndicator::SetReal(int n, double value)
{
    if (TypeOf(m_kind, n) != ParamType::Real || !std::isfinite(value))
        return false;
    // Applies to both the step and the maximum, so the acceleration stays above 0.
    if (m_kind == kParSAR && value <= 0)
        return false;
    // Keeps the factor 1 + shift / 100 of the second line above 0; a shift of -100 would make it
    // exactly 0.
    if (m_kind == kMAE && value <= -100)
        return false;
    m_reals[static_cast<std::size_t>(n)] = value;
    Reset();
    return true;
}

bool CChartIndicator::SetShort(int n, int value)
{
    if (TypeOf(m_kind, n) != ParamType::Short || value > 32767)
        return false;
    // Safe to dereference: a Short type proves that the kind is known and that n is at least 2,
    // since parameter 1 is text.
    const bool isType = Find(m_kind)->params[static_cast<std::size_t>(n - 2)].isType;
    if (value < (isType ? 0 : 1))
        return false;
    m_shorts[static_cast<std::size_t>(n)] = value;
    Reset();
    return true;
}

std::string CChartIndicator::Text(int n) const
{
    return TypeOf(m_kind, n) == ParamType::Text ? m_texts[static_cast<std::size_t>(n)] : std::string();
}

double CChartIndicator::Real(int n) const
{
    return TypeOf(m_kind, n) == ParamType::Real ? m_reals[static_cast<std::size_t>(n)] : 0.0;
}

int CChartIndicator::Short(int n) const
{
    return TypeOf(m_kind, n) == ParamType::Short ? m_shorts[static_cast<std::size_t>(n)] : 0;
}

// Clears values but keeps the number of lines and state slots, on which Compute and Step rely.
// Parameters are not touched.
void CChartIndicator::Reset()
{
    m_records.clear();
    m_high.clear();
    m_low.clear();
    m_close.clear();
    m_div.clear();
    for (auto& o : m_out)
        o.clear();
    for (auto& s : m_state)
        s.clear();
}

void CChartIndicator::Compute(const Inputs& in, std::size_t records, std::size_t from,
                              std::vector<std::vector<double>*> lines)
{
    const bool hlc = NeedsHighLowClose(m_kind);
    const bool ratio = m_kind == kCRS;
    // The close is needed by every kind, high and low only by those marked in the table, and the
    // divisor only by the comparative kind.
    const bool missing = !in.close || (hlc && (!in.high || !in.low)) || (ratio && !in.divisor);
    from = std::min(from, records);
    // Keep the state of the records before 'from'.
    const std::size_t k0 =
        static_cast<std::size_t>(std::lower_bound(m_records.begin(), m_records.end(), from) - m_records.begin());
    // m_records ascends, so k0 counts the complete records before 'from'. With records 0, 1, 3, 4
    // cached and from = 3, k0 is 2 and positions 2 onwards are computed again.
    m_records.resize(k0);
    // The min lets these resizes only shorten a series; a plain resize could pad it with zeros
    // that would pass for prices.
    m_high.resize(std::min(m_high.size(), k0));
    m_low.resize(std::min(m_low.size(), k0));
    m_close.resize(std::min(m_close.size(), k0));
    m_div.resize(std::min(m_div.size(), k0));
    for (auto& o : m_out)
        o.resize(std::min(o.size(), k0));
    for (auto& s : m_state)
        s.resize(std::min(s.size(), k0));

    for (auto* line : lines) {
        if (!line)
            continue;
        // Values before 'from' survive from the earlier call. Everything after it is emptied, so
        // skipped records show as gaps.
        line->resize(records, kEmpty);
        std::fill(line->begin() + static_cast<std::ptrdiff_t>(from), line->end(), kEmpty);
    }
    // Leaves only after the cache is cut and the lines are emptied, so no stale values remain from
    // 'from' onwards.
    if (missing)
        return;
    // An input series shorter than the record count reads as empty past its end.
    auto at = [](const std::vector<double>* v, std::size_t r) { return r < v->size() ? (*v)[r] : kEmpty; };
    for (std::size_t r = from; r < records; ++r) {
        const double c = at(in.close, r);
        // Kinds that need no high and low get the close in their place, and a divisor of 0 is
        // stored where none is used, so the test below and the series lengths are the same for all
        // kinds.
        const double h = hlc ? at(in.high, r) : c;
        const double l = hlc ? at(in.low, r) : c;
        const double d = ratio ? at(in.divisor, r) : 0.0;
        // An incomplete record takes up no position: if records 0, 1 and 3 are complete they
        // become positions 0, 1 and 2, and a window of 3 is full at record 3.
        if (IsEmpty(c) || IsEmpty(h) || IsEmpty(l) || IsEmpty(d))
            continue;
        m_records.push_back(r);
        m_high.push_back(h);
        m_low.push_back(l);
        m_close.push_back(c);
        m_div.push_back(d);
        const std::size_t k = m_records.size() - 1;
        // The slots for k must exist before Step writes to them by index. A case that leaves early
        // thereby leaves its values empty.
        for (auto& s : m_state)
            s.push_back(kEmpty);
        for (auto& o : m_out)
            o.push_back(kEmpty);
        Step(k);
    }
    // Maps positions back to record numbers. Null lines are skipped, and lines beyond those the
    // kind has stay empty.
    for (std::size_t k = k0; k < m_records.size(); ++k)
        for (std::size_t j = 0; j < lines.size() && j < m_out.size(); ++j)
            if (lines[j])
                (*lines[j])[m_records[k]] = m_out[j][k];
}

// Computes position k of every line and state series from earlier positions only (the tail update
// relies on it). State slots used per kind are named where they are set.
void CChartIndicator::Step(std::size_t k)
{
    auto& out = m_out;
    const auto& c = m_close;
    switch (m_kind) {
        case kSMA: out[0][k] = Sma(c, k, P(2)); break;
        case kEXMA: out[0][k] = Ema(c, out[0], k, P(2), 2.0 / (P(2) + 1)); break;
        case kVMA: out[0][k] = Vma(c, out[0], k, P(2)); break;
        case kWMA: out[0][k] = Wma(c, k, P(2)); break;
        case kParSAR: {
            // State: 0 SAR, 1 extreme point, 2 acceleration, 3 trend (1 up, -1 down).
            const double step = m_reals[2], maxAf = m_reals[3];
            const auto& hi = m_high;
            const auto& lo = m_low;
            // The first position has no earlier bar to take a direction from, so it stays empty.
            if (k == 0)
                break;
            if (k == 1) {
                // The sums compare the middles of the two bars; equal middles count as an up
                // trend.
                const bool up = hi[1] + lo[1] >= hi[0] + lo[0];
                S(0)[k] = up ? std::min(lo[0], lo[1]) : std::max(hi[0], hi[1]);
                S(1)[k] = up ? std::max(hi[0], hi[1]) : std::min(lo[0], lo[1]);
                S(2)[k] = step;
                S(3)[k] = up ? 1 : -1;
                out[0][k] = S(0)[k];
                break;
            }
            double sar = S(0)[k - 1], ep = S(1)[k - 1], af = S(2)[k - 1];
            bool up = S(3)[k - 1] > 0;
            // Moves the stop by the fraction af towards the extreme: from 100 with extreme 110 and
            // af 0.02 it goes to 100.2.
            sar += af * (ep - sar);
            if (up) {
                // In an up trend the stop may not rise above the lows of the two previous bars. k
                // is at least 2 here, so both exist.
                sar = std::min({sar, lo[k - 1], lo[k - 2]});
                // The low broke the stop, so the trend turns: the stop jumps to the old extreme,
                // this low becomes the new extreme and the acceleration starts over. sar must take
                // ep before ep is overwritten.
                if (lo[k] < sar) {
                    up = false, sar = ep, ep = lo[k], af = step;
                } else if (hi[k] > ep) {
                    // The acceleration grows only on a new extreme, and no further than the
                    // maximum.
                    ep = hi[k], af = std::min(af + step, maxAf);
                }
            } else {
                sar = std::max({sar, hi[k - 1], hi[k - 2]});
                if (hi[k] > sar) {
                    up = true, sar = ep, ep = hi[k], af = step;
                } else if (lo[k] < ep) {
                    ep = lo[k], af = std::min(af + step, maxAf);
                }
            }
            S(0)[k] = sar, S(1)[k] = ep, S(2)[k] = af, S(3)[k] = up ? 1 : -1;
            out[0][k] = sar;
            break;
        }
        case kMACD: {
            // State: 0 short average, 1 long average.
            S(0)[k] = Ema(c, S(0), k, P(2), 2.0 / (P(2) + 1));
            S(1)[k] = Ema(c, S(1), k, P(3), 2.0 / (P(3) + 1));
            // The line starts once the slower average exists, at k = 25 with the defaults 12 and
            // 26.
            if (!IsEmpty(S(0)[k]) && !IsEmpty(S(1)[k]))
                out[0][k] = S(0)[k] - S(1)[k];
            // Reads out[0][k], so it must follow the assignment above. With 9 signal periods the
            // first signal value comes at k = 33.
            out[1][k] = Ema(out[0], out[1], k, P(4), 2.0 / (P(4) + 1));
            break;
        }
        case kBOLLB: {
            const int n = P(2);
            const double mid = MovingAverage(P(4), c, out[0], k, n);
            out[0][k] = mid;
            if (IsEmpty(mid) || !WindowFull(c, k, n))
                break;
            // The spread is measured around the simple mean even when the middle line is another
            // type of average.
            const double mean = Sma(c, k, n);
            double var = 0;
            for (std::size_t i = k + 1 - static_cast<std::size_t>(n); i <= k; ++i)
                var += (c[i] - mean) * (c[i] - mean);
            // Divides by n, not n - 1: for 2, 4, 4, 4, 5, 5, 7, 9 the mean is 5, the squares sum
            // to 32 and the root of 32 / 8 is 2, so 2 deviations put the bands at 9 and 1.
            const double band = P(3) * std::sqrt(var / n);
            out[1][k] = mid + band;
            out[2][k] = mid - band;
            break;
        }
        case kMAE: {
            // State: 0 the average. The key is the lower band.
            S(0)[k] = MovingAverage(P(3), c, S(0), k, P(2));
            if (IsEmpty(S(0)[k]))
                break;
            // The shift is a percentage: 5 on an average of 200 gives 190 and 210.
            const double shift = m_reals[4] / 100.0;
            out[0][k] = S(0)[k] * (1 - shift);
            out[1][k] = S(0)[k] * (1 + shift);
            break;
        }
        // A plain quotient of the two closes; a zero divisor leaves a gap instead of dividing.
        case kCRS: out[0][k] = m_div[k] != 0 ? c[k] / m_div[k] : kEmpty; break;
        case kRSI: {
            // State: 0 average gain, 1 average loss (Wilder's smoothing).
            const int n = P(2);
            // n changes take n + 1 closes, so the first value comes at k = n.
            if (k < static_cast<std::size_t>(n))
                break;
            // The first averages are plain means of the n changes; later ones are carried forward
            // from position k - 1.
            if (k == static_cast<std::size_t>(n)) {
                double g = 0, l = 0;
                for (std::size_t i = 1; i <= k; ++i) {
                    const double d = c[i] - c[i - 1];
                    (d > 0 ? g : l) += std::fabs(d);
                }
                S(0)[k] = g / n, S(1)[k] = l / n;
            } else {
                const double d = c[k] - c[k - 1];
                // With n = 14, a previous average of 1 and a gain of 2.4 this gives (13 + 2.4) /
                // 14 = 1.1.
                S(0)[k] = (S(0)[k - 1] * (n - 1) + (d > 0 ? d : 0)) / n;
                S(1)[k] = (S(1)[k - 1] * (n - 1) + (d < 0 ? -d : 0)) / n;
            }
            const double g = S(0)[k], l = S(1)[k];
            // Zero loss is handled first to avoid dividing by it: 100 when there were gains, 50
            // when nothing moved. A gain of 3 against a loss of 1 gives 75.
            out[0][k] = l == 0 ? (g == 0 ? 50.0 : 100.0) : 100.0 - 100.0 / (1 + g / l);
            break;
        }
        case kSOSC: {
            // State: 0 raw %K. Lines: 0 %D (the key), 1 %K.
            const int n = P(2);
            if (k + 1 >= static_cast<std::size_t>(n)) {
                const double hh = Highest(m_high, k, n), ll = Lowest(m_low, k, n);
                // A flat range leaves raw %K empty, and a simple or weighted average stays empty
                // while its window holds that position.
                if (hh > ll)
                    S(0)[k] = 100.0 * (c[k] - ll) / (hh - ll);
            }
            out[1][k] = MovingAverage(P(5), S(0), out[1], k, P(3));
            // Averages the %K value set on the line before, so the order matters. With the
            // defaults raw %K starts at k = 13, %K at 15 and %D at 17.
            out[0][k] = MovingAverage(P(5), out[1], out[0], k, P(4));
            break;
        }
        case kSMI: {
            // State: 0 distance from the range's middle, 1 range, 2/3 their first smoothing, 4/5 the
            // second. Lines: 0 %D (the key), 1 the index.
            const int n = P(2);
            if (k + 1 >= static_cast<std::size_t>(n)) {
                const double hh = Highest(m_high, k, n), ll = Lowest(m_low, k, n);
                S(0)[k] = c[k] - (hh + ll) / 2;
                S(1)[k] = hh - ll;
            }
            // Each stage reads position k of the one before it: distance and range, first
            // smoothing, second smoothing, index, then %D. Reordering them would feed in values
            // that are still empty.
            S(2)[k] = MovingAverage(P(6), S(0), S(2), k, P(3));
            S(3)[k] = MovingAverage(P(6), S(1), S(3), k, P(3));
            S(4)[k] = MovingAverage(P(6), S(2), S(4), k, P(4));
            S(5)[k] = MovingAverage(P(6), S(3), S(5), k, P(4));
            // Half the range is the largest distance from the middle, so a close that stays at the
            // top of its range gives 100 and one at the bottom -100. A smoothed range of 0 leaves
            // the index empty.
            if (!IsEmpty(S(4)[k]) && !IsEmpty(S(5)[k]) && S(5)[k] != 0)
                out[1][k] = 100.0 * S(4)[k] / (S(5)[k] / 2);
            out[0][k] = MovingAverage(P(7), out[1], out[0], k, P(5));
            break;
        }
        default: break;
    }
}

}  // namespace chart
