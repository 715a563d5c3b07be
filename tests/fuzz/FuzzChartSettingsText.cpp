// Reads arbitrary bytes as a chart's stored texts - the first line as the periodicity text, the rest as
// the indicator set-up text, and every line as an overlay, index list and colour text - and applies them
// to a model of the window's state: the interval and bar-style positions a periodicity text selects
// always lie within the lists (or are "no selection" / "leave as it is"), a periodicity written from what
// was read reads back to the same fields, the indicator registry takes the records without reading past
// the text, an index text adds at most its 18 names, a colour text leaves at most 23 slots and the
// colour of every listed symbol is found within them.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <list>
#include <set>
#include <string>

#include "windows/charts/model/CIndMultiHandler.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/ChartSettingsText.h"
#include "windows/charts/model/IndicatorText.h"
#include "windows/charts/model/OverlayTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string periodicity = input.substr(0, cut);
    const std::string indicators = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    const charts::PeriodicityRead p = charts::ReadPeriodicityText(periodicity);
    const int interval = charts::IntervalListPosition(p.kind.value_or(0), p.interval.value_or(0));
    if (interval < 0 || interval > charts::kIntervalCount)
        abort();
    const int style = charts::StyleListPosition(p.stylePosition, charts::kStyleCount);
    if (style < -1 || style >= charts::kStyleCount)
        abort();

    charts::PeriodicityFields f;
    f.kind = p.kind.value_or(2);
    f.interval = p.interval.value_or(0);
    f.from = p.from.value_or(0);
    f.to = p.to.value_or(0);
    f.stylePosition = p.stylePosition.value_or(0);
    f.marketTimeMode = p.marketTimeMode.value_or(0);
    f.volumeTop = p.volumeTop.value_or(-1);
    f.volumeBottom = p.volumeBottom.value_or(-1);
    const charts::PeriodicityRead back = charts::ReadPeriodicityText(charts::WritePeriodicityText(f));
    if (back.kind != f.kind || back.interval != f.interval || back.from != f.from || back.to != f.to ||
        back.stylePosition != f.stylePosition || back.marketTimeMode != f.marketTimeMode)
        abort();
    // Extents above 0 come back in their own places.
    if (f.volumeTop > 0 && back.volumeTop != f.volumeTop)
        abort();
    if (f.volumeBottom > 0 && back.volumeBottom != f.volumeBottom)
        abort();

    CIndMultiHandler registry;
    const std::vector<int> kinds = charts::ReadIndicatorsText(indicators, registry);
    if (registry.GetCount() > static_cast<int>(kinds.size()))
        abort();
    CIndMultiHandler again;
    charts::ReadIndicatorsText(charts::WriteIndicatorsText(registry), again);

    std::list<std::string> symbols{"IBM"};
    std::set<std::string> indexes{"$INDU", "$SPX"};
    charts::ColorScheme scheme = charts::DefaultColorScheme();
    size_t from = 0;
    while (from <= input.size()) {
        const size_t end = std::min(input.find('\n', from), input.size());
        const std::string line = input.substr(from, end - from);
        from = end + 1;
        const size_t indexed = indexes.size();
        charts::ReadOverlayText(line, symbols);
        charts::ReadIndexListText(line, indexes, symbols);
        if (indexes.size() > indexed + charts::kIndexTextLimit)
            abort();
        charts::ApplyColorSettingsText(line, scheme);
        if (scheme.slots.size() > static_cast<size_t>(charts::kColorSlotCount))
            abort();
        for (const std::string& symbol : symbols)
            charts::OverlayColorOf(symbol, indexes, symbols, scheme.slots);
        charts::BuildOverlayText(true, charts::kOverlayPercent, symbols);
        charts::BuildIndexListText(indexes, symbols);
        charts::BuildOverlayStockLabelsText(true, charts::kOverlayPlain, symbols, indexes);
        charts::BuildColorSettingsText(scheme);
        if (symbols.size() > 4096)   // a long input keeps appending; the model has no use for more
            symbols.resize(1);
    }
    return 0;
}
