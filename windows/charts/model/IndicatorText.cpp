/*
 * Turns the indicators held in a registry into one text and back. The writer walks the registry
 * from its first entry and lets IndicatorParamTypes decide which further parameters a kind has;
 * the reader splits the text into records, then each record into fields, and consults the same
 * table for the kind it has just read. Both functions must keep the same field order, and a
 * changed table entry changes how text already stored is read.
 */
#include "windows/charts/model/IndicatorText.h"

#include <cstdint>
#include <cstdio>

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"
#include "windows/charts/model/CIndMultiHandler.h"
#include "windows/charts/model/IndicatorTable.h"

namespace charts {

namespace {

std::string Format(const char* format, double value)
{
    // The format must take exactly one double. snprintf cuts a longer result at 63 characters and
    // still ends it with a zero.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Decimal(long value) { return std::to_string(value); }

// A field of the record: an absent one (the record was cut short) reads as empty.
std::string Field(CParser& parser)
{
    const char* f = parser.NextToken(kIndicatorFieldSeparator);
    return f ? std::string(f) : std::string();
}

}  // namespace

std::string WriteIndicatorsText(CIndMultiHandler& registry)
{
    // The count goes out ahead of the records, so the registry must not change during the walk. An
    // empty registry gives "0,".
    const int n = registry.GetCount();
    registry.MoveFirst();
    const std::string f = kIndicatorFieldSeparator;
    std::string text = Decimal(n) + kIndicatorRecordSeparator;
    for (int i = 0; i < n; ++i) {
        const IndParam p = registry.GetNext();
        std::string r;
        r += p.name + f;
        r += Decimal(p.kind) + f;
        r += Decimal(p.colour) + f;
        r += Decimal(static_cast<long>(p.stringParams.size())) + f;
        r += p.GetString(1) + f;
        const auto& types = IndicatorParamTypes(p.kind);
        for (size_t k = 0; k < types.size(); ++k) {
            const size_t e = k + 1;  // parameter k + 2 sits at element k + 1
            switch (types[k]) {
            case IndParamType::Int:
                r += Decimal(e < p.intParams.size() ? p.intParams[e] : -1) + f;
                break;
            // %g keeps six significant digits, so 1234.567 is stored as 1234.57.
            case IndParamType::Real:
                r += Format("%g", e < p.doubleParams.size() ? p.doubleParams[e] : -1.0) + f;
                break;
            case IndParamType::Text:
                r += (e < p.stringParams.size() ? p.stringParams[e] : std::string()) + f;
                break;
            }
        }
        r += Decimal(p.panel) + f;
        if (p.panel > 0) {
            r += Format("%g", p.panelTop) + f;
            r += Format("%g", p.panelBottom) + f;
        }
        if (CarriesColour2(p.kind))
            r += Decimal(p.colour2) + f;
        text += r + kIndicatorRecordSeparator;
    }
    return text;
}

std::vector<int> ReadIndicatorsText(const std::string& text, CIndMultiHandler& registry)
{
    std::vector<int> kinds;
    CParser records(text.c_str(), 1);
    const char* first = records.NextToken(kIndicatorRecordSeparator);
    const int n = first ? ReadInt(first) : 0;
    // The count is only an upper bound: one that is too high ends at the missing token, and zero
    // or a negative one reads nothing. An empty record uses up one pass.
    for (int i = 0; i < n; ++i) {
        const char* token = records.NextToken(kIndicatorRecordSeparator);
        if (!token)
            break;  // the rest would all read as empty records
        const std::string record = token;
        if (record.empty())
            continue;
        CParser fields(record.c_str(), 1);
        const std::string name = Field(fields);
        const int kind = ReadInt(Field(fields));
        const int colour = ReadInt(Field(fields));
        IndParam p(name, 0, kind, colour);
        Field(fields);  // the parameter count: the kind decides
        const std::string source = Field(fields);
        // Sizing comes before the element writes, which have no range test of their own.
        // IndicatorParamCount must therefore be at least one more than the number of types listed
        // for the kind.
        p.Resize(IndicatorParamCount(kind));
        p.stringParams[0] = source;
        const auto& types = IndicatorParamTypes(kind);
        for (size_t k = 0; k < types.size(); ++k) {
            const std::string v = Field(fields);
            switch (types[k]) {
            case IndParamType::Int:
                // Narrowed to 16 bits: 70000 would be kept as 4464.
                p.intParams[k + 1] = static_cast<int16_t>(ReadInt(v));
                break;
            case IndParamType::Real:
                p.doubleParams[k + 1] = ReadDouble(v);
                break;
            case IndParamType::Text:
                p.stringParams[k + 1] = v;
                break;
            }
        }
        // An empty field leaves the value the descriptor was constructed with, here and for the
        // panel top and bottom.
        if (const std::string panel = Field(fields); !panel.empty())
            p.panel = ReadInt(panel);
        if (p.panel > 0) {
            if (const std::string top = Field(fields); !top.empty())
                p.panelTop = ReadDouble(top);
            if (const std::string bottom = Field(fields); !bottom.empty())
                p.panelBottom = ReadDouble(bottom);
        }
        if (CarriesColour2(kind)) {
            // The panel number decides whether colour2 is taken: up to 10 it is read from what is
            // left of the record, above 10 the panel becomes 0 and colour2 is not read.
            if (p.panel <= 10) {
                if (const char* rest = fields.NextToken(nullptr); rest && *rest)
                    p.colour2 = ReadInt(rest);
            } else {
                p.panel = 0;
            }
        }
        p.restored = true;
        // Two records of one name give two entries here, although the second replaces the first in
        // the registry.
        kinds.push_back(kind);
        registry.Add(name, std::move(p));
    }
    return kinds;
}

}  // namespace charts
