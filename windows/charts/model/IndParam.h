#pragma once
// One indicator on a chart, as the chart window remembers it so it can re-create the indicator after
// a reload, keep it in the window settings and remove it again: the name of its series in the chart
// control (also its key in the registry), its panel, kind, two colours, the saved extents of its own
// panel and its parameter values. A plain value type.
//
// The three parameter vectors are parallel: element i of each stands for the control's parameter i+1,
// and the kind decides which vector carries a given parameter's value (charts::IndicatorParamTypes).

#include <cstdint>
#include <string>
#include <vector>

class IndParam {
public:
    IndParam() = default;
    // colour2 starts equal to colour; no panel extents saved, not restored, no parameters.
    IndParam(const std::string& name, int panel, int kind, int colour);

    // All three vectors to n elements, keeping what they hold; new elements are 0, 0.0 and "".
    void Resize(int n);
    // Text parameter n (1-based); empty when there is no such element.
    std::string GetString(int16_t n) const;

    bool operator==(const IndParam&) const = default;

    std::string name;
    int panel = 0;
    int kind = 0;
    int colour = 0;
    int colour2 = 0;
    // The chart control's panel properties 152 (bottom) and 151 (top); negative: nothing saved.
    double panelBottom = -1.0;
    double panelTop = -1.0;
    // Read back from the settings text: every rebuild re-applies the saved panel extents.
    bool restored = false;
    std::vector<double> doubleParams;
    std::vector<int16_t> intParams;
    std::vector<std::string> stringParams;
};
