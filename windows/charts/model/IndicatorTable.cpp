/*
 * Describes each indicator through one constant table and a set of per-kind switches. A position,
 * name or command leads to a row, and the row's kind is then the key to parameter types, companion
 * series and the rule for re-creating the indicator. The find functions return null when nothing
 * matches, while the mappings built on them substitute a default. A new kind needs a row and a
 * look at each switch, since their default branches accept it silently.
 */
#include "windows/charts/model/IndicatorTable.h"

#include <algorithm>

namespace charts {

namespace {

// IndicatorAt indexes this array directly, so each row must stand at the index given by its
// position field. SubmenuItemMark also names positions by number, so reordering rows changes which
// items an overlay chart greys out.
const IndicatorRow kRows[kIndicatorCount] = {
    {0, 33065, "Simple Moving Average", kIndSMA, "SMA", true},
    {1, 33072, "Exponential Moving Average", kIndEXMA, "EXMA", true},
    {2, 33073, "Variable Moving Average", kIndVMA, "VMA", true},
    {3, 33178, "Weighted Moving Average", kIndWMA, "WMA", true},
    {4, 33074, "Parabolic SAR", kIndParSAR, "ParSAR", false},
    {5, 33075, "MACD", kIndMACD, "MACD", false},
    {6, 33076, "Bollinger Bands", kIndBOLLB, "BOLLB", true},
    {7, 33077, "Moving Average Envelope", kIndMAE, "MAE", true},
    {8, 33081, "Comparative RSI", kIndCRS, "CRS", false},
    {9, 33080, "Relative Strength Index", kIndRSI, "RSI", false},
    {10, 33078, "Stochastic Oscillator", kIndSOSC, "SOSC", false},
    {11, 33079, "Stochastic Momentum Index", kIndSMI, "SMI", false},
};

using T = IndParamType;

}  // namespace

const IndicatorRow& IndicatorAt(int position) { return kRows[std::clamp(position, 0, kIndicatorCount - 1)]; }

const IndicatorRow* FindIndicatorByName(const std::string& name)
{
    for (const IndicatorRow& r : kRows)
        if (name == r.name)
            return &r;
    return nullptr;
}

const IndicatorRow* FindIndicatorByKind(int kind)
{
    for (const IndicatorRow& r : kRows)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

const IndicatorRow* FindIndicatorByCommand(int command)
{
    for (const IndicatorRow& r : kRows)
        if (r.command == command)
            return &r;
    return nullptr;
}

int IndicatorKindFromName(const std::string& name)
{
    const IndicatorRow* r = FindIndicatorByName(name);
    // An unknown name becomes the simple moving average; a caller that must tell the two apart
    // needs FindIndicatorByName.
    return r ? r->kind : kIndSMA;
}

std::string IndicatorDisplayName(int kind)
{
    const IndicatorRow* r = FindIndicatorByKind(kind);
    // RemoveMenuTexts relies on the empty result to leave out kinds that are not in the table.
    return r ? r->name : "";
}

std::string IndicatorKey(int kind)
{
    const IndicatorRow* r = FindIndicatorByKind(kind);
    return r ? r->key : "";
}

const std::vector<IndParamType>& IndicatorParamTypes(int kind)
{
    // Static, because the function returns references that must outlive the call.
    static const std::vector<T> one{T::Int};
    static const std::vector<T> sar{T::Real, T::Real};
    static const std::vector<T> three{T::Int, T::Int, T::Int};
    static const std::vector<T> mae{T::Int, T::Int, T::Real};
    static const std::vector<T> crs{T::Text};
    static const std::vector<T> sosc{T::Int, T::Int, T::Int, T::Int};
    static const std::vector<T> smi{T::Int, T::Int, T::Int, T::Int, T::Int, T::Int};
    switch (kind) {
    case kIndParSAR: return sar;
    case kIndMACD:
    case kIndBOLLB: return three;
    case kIndMAE: return mae;
    case kIndCRS: return crs;
    case kIndSOSC: return sosc;
    case kIndSMI: return smi;
    default: return one;
    }
}

// For MACD this is 1 + 3 = 4: element 0 stands for the source series and elements 1 to 3 for its
// integers.
int IndicatorParamCount(int kind) { return 1 + static_cast<int>(IndicatorParamTypes(kind).size()); }

bool CarriesColour2(int kind)
{
    return kind == kIndMACD || kind == kIndBOLLB || kind == kIndMAE || kind == kIndSOSC || kind == kIndSMI;
}

// Names a single series to read from, whereas Colour2Companions may name several to write to:
// Bollinger Bands read the colour from " Top" and apply it to " Top" and " Bottom".
std::string Colour2SourceCompanion(int kind)
{
    switch (kind) {
    case kIndMACD: return " Signal";
    case kIndBOLLB:
    case kIndMAE: return " Top";
    case kIndSOSC:
    case kIndSMI: return " %K";
    default: return "";
    }
}

std::vector<std::string> Colour2Companions(int kind)
{
    switch (kind) {
    case kIndSOSC:
    case kIndSMI: return {" %K"};
    case kIndMAE: return {" Top"};
    case kIndBOLLB: return {" Top", " Bottom"};
    case kIndMACD: return {" Signal"};
    default: return {};
    }
}

std::vector<std::string> RemovalCompanions(int kind)
{
    switch (kind) {
    case kIndBOLLB: return {" Top", " Bottom"};
    case kIndSOSC:
    case kIndSMI: return {" %D", " %k"};
    case kIndMACD: return {" Signal"};
    case kIndMAE: return {" Top"};
    default: return {};
    }
}

// Differs from RemovalCompanions only for the two stochastics, where " %D" is not listed.
std::vector<std::string> KindRemovalCompanions(int kind)
{
    switch (kind) {
    case kIndBOLLB: return {" Top", " Bottom"};
    case kIndSOSC:
    case kIndSMI: return {" %k"};
    case kIndMACD: return {" Signal"};
    case kIndMAE: return {" Top"};
    default: return {};
    }
}

// Starts from the defaults and changes only what a kind needs. The kinds given a new panel are the
// ones whose table row has pricePanel false, and the two must stay in agreement.
RebuildRule IndicatorRebuildRule(int kind)
{
    RebuildRule r;
    switch (kind) {
    case kIndSOSC:
    case kIndMACD:
    case kIndSMI:
        r.skipInLineOrOverlay = true;
        r.newPanel = true;
        r.symbolOnly = true;
        break;
    case kIndParSAR:
        r.skipInLineOrOverlay = true;
        // Parameter 2 of this kind is a real number, so the test has to read the real vector.
        r.lengthTest = LengthTest::Real;
        r.newPanel = true;
        r.symbolOnly = true;
        break;
    case kIndCRS:
        r.skipInLineOrOverlay = true;
        // Parameter 2 is text here, the second source, so there is no length to compare with the
        // record count.
        r.lengthTest = LengthTest::None;
        r.newPanel = true;
        r.retargetSecondSource = true;
        break;
    // The one kind with its own panel that is still re-created on line and overlay charts.
    case kIndRSI:
        r.newPanel = true;
        r.panelBeforeTest = true;
        r.colourBeforeSource = true;
        break;
    default:
        break;  // price panel, source with its suffix, integer length test
    }
    return r;
}

}  // namespace charts
