#pragma once
// One indicator of the chart: its kind, key, parameters and the mathematics that turns its source
// series into its lines. Records where a source is empty are skipped (the indicator runs over the
// records that hold values and leaves the others empty). The computation keeps its per-record state,
// so a change of the newest records recomputes only from the first changed record on.

#include "platform/core/chart/ChartTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace chart {

enum class ParamType { None, Text, Real, Short };

class CChartIndicator {
public:
    CChartIndicator(int kind, std::string key);

    static bool IsKind(int kind);
    static std::string DisplayName(int kind);  // empty for an unknown kind
    static int ParamCount(int kind);           // parameter 1 (the source) included
    static ParamType TypeOf(int kind, int n);  // n from 1
    static std::string ParamLabel(int kind, int n);
    // Suffixes of the lines after the key's own ("" first): " Signal", " Top", " Bottom", " %K".
    static std::vector<std::string> LineSuffixes(int kind);
    // True for kinds that read the high, low and close of a symbol.
    static bool NeedsHighLowClose(int kind);

    int Kind() const { return m_kind; }
    const std::string& Key() const { return m_key; }

    bool SetText(int n, const std::string& text);
    bool SetReal(int n, double value);
    bool SetShort(int n, int value);
    std::string Text(int n) const;
    double Real(int n) const;
    int Short(int n) const;

    // The source series: for high-low-close kinds 'high', 'low', 'close' (the same series for a tick
    // line); for the ratio the source and the divisor; otherwise 'close' alone. Null: missing.
    struct Inputs {
        const std::vector<double>* high = nullptr;
        const std::vector<double>* low = nullptr;
        const std::vector<double>* close = nullptr;
        const std::vector<double>* divisor = nullptr;
    };
    // Recomputes the lines for records from 'from' (0-based) on; lines are resized to 'records' and
    // hold kEmpty where no value results. from = 0 is a full recompute.
    void Compute(const Inputs& in, std::size_t records, std::size_t from, std::vector<std::vector<double>*> lines);
    // Forgets the state so the next Compute starts over.
    void Reset();

private:
    void Step(std::size_t k);
    std::vector<double>& S(int i) { return m_state[static_cast<std::size_t>(i)]; }
    int P(int n) const { return m_shorts[static_cast<std::size_t>(n)]; }

    int m_kind;
    std::string m_key;
    std::vector<std::string> m_texts;  // by parameter number
    std::vector<double> m_reals;
    std::vector<int> m_shorts;

    // Compacted: position k is the k-th record whose sources all hold values.
    std::vector<std::size_t> m_records;
    std::vector<double> m_high, m_low, m_close, m_div;
    std::vector<std::vector<double>> m_out;    // lines by compacted position
    std::vector<std::vector<double>> m_state;  // intermediate series by compacted position
};

// Moving averages by type code (0 simple, 1 exponential, 4 variable, 7 weighted; others simple) at
// compacted position k over 'src', with 'prev' the average's own earlier values (the recursive ones
// need them). Empty until the window is full of values.
double MovingAverage(int type, const std::vector<double>& src, const std::vector<double>& prev, std::size_t k, int n);

}  // namespace chart
