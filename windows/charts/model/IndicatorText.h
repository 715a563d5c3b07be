#pragma once
// The indicator set-up text that keeps a chart's indicators with its window settings ("Indicators"):
// "count," and then one record per descriptor, each field followed by "-" and the record by ",".
// Fields: name, kind, colour, parameter count, parameter 1 (the source), the kind's further
// parameters (IndicatorParamTypes), panel, then panel top and bottom when the panel is above 0, then
// colour2 for the kinds that carry it. No escaping: a name or text holding "-" or "," does not read
// back as written.

#include <string>
#include <vector>

class CIndMultiHandler;

namespace charts {

constexpr const char* kIndicatorRecordSeparator = ",";
constexpr const char* kIndicatorFieldSeparator = "-";

// The text of the registry's content (walked in its order; only its walk position changes).
std::string WriteIndicatorsText(CIndMultiHandler& registry);

// Adds one restored descriptor per record (replacing one of the same name); never empties the
// registry. Returns the kinds read, one per record added, in text order. Numbers read as the C
// library reads them; a record cut short reads its missing fields as 0 or empty, and reading never
// goes past the text.
std::vector<int> ReadIndicatorsText(const std::string& text, CIndMultiHandler& registry);

}  // namespace charts
