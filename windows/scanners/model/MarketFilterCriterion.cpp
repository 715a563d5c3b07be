/*
 * Words and checks one market filter criterion from its codes, days and numbers. CriterionText
 * joins the first indicator, the action, the second indicator or value and the math part, and
 * leaves out codes it does not know. SecondIndicatorCodes offers the valid partners of a first
 * indicator, and IsCriterionAllowed has the last word, since the list alone cannot rule out bad
 * days or numbers. The functions share no state, but they depend on the numeric order of the
 * indicator codes.
 */
#include "windows/scanners/model/MarketFilterCriterion.h"

#include <cstdio>

#include "protocol/MarketFilterCodes.h"

namespace {

std::string Format(const char* format, double value)
{
    char text[128];
    // snprintf cuts a longer result to the buffer and still ends it with a null.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatDays(const char* format, int32_t days)
{
    char text[64];
    std::snprintf(text, sizeof text, format, days);
    return text;
}

// One indicator with its days; `lead` is " " for the second indicator.
std::string IndicatorText(int32_t indicator, int32_t days, const std::string& lead)
{
    // The name becomes part of the format string, so it must not contain a percent sign. Days of 0
    // give the bare name: "Open" against "Open 1 day(s) ago".
    auto daysAgo = [&](const char* name) {
        return lead + (days != 0 ? FormatDays((std::string(name) + " %d day(s) ago").c_str(), days) : name);
    };
    switch (indicator) {
    case MI_BID: return lead + "Bid";
    case MI_ASK: return lead + "Ask";
    case MI_LAST: return lead + "Last";
    case MI_OPEN: return daysAgo("Open");
    case MI_CLOSE: return daysAgo("Close");
    case MI_HIGH: return daysAgo("High");
    case MI_LOW: return daysAgo("Low");
    case MI_SMA: return lead + FormatDays("SMA(%d)", days);
    case MI_BID_SIZE: return lead + "Bid size";
    case MI_ASK_SIZE: return lead + "Ask size";
    case MI_LAST_SIZE: return lead + "Last size";
    case MI_VOLUME: return daysAgo("Volume");
    case MI_AVG_VOLUME: return lead + FormatDays("Average Volume(%d)", days);
    default: return std::string();
    }
}

}  // namespace

IndicatorDays GetIndicatorDays(int32_t indicator)
{
    switch (indicator) {
    case MI_OPEN:
    case MI_CLOSE:
    case MI_HIGH:
    case MI_LOW:
    case MI_VOLUME:
        return IndicatorDays::DaysAgo;
    case MI_SMA:
    case MI_AVG_VOLUME:
        return IndicatorDays::Period;
    default:
        return IndicatorDays::None;
    }
}

bool IsQuoteIndicator(int32_t indicator)
{
    // Relies on the codes between each pair of ends being quote indicators, so a new code placed
    // inside either range would count as one too.
    return (indicator >= MI_BID && indicator <= MI_LAST) || (indicator >= MI_BID_SIZE && indicator <= MI_LAST_SIZE);
}

std::vector<int32_t> SecondIndicatorCodes(int32_t first)
{
    std::vector<int32_t> codes;
    // Both ends are included in the loop below, while the START and STOP codes only mark the
    // borders of a group and are never offered.
    int32_t from = 0, to = -1;
    if (first > PRICE_INDICATOR_START && first < PRICE_INDICATOR_STOP)
        from = MI_BID, to = MI_SMA;
    else if (first > SIZE_INDICATOR_START && first < SIZE_INDICATOR_STOP)
        from = MI_BID_SIZE, to = MI_LAST_SIZE;
    else if (first > VOLUME_INDICATOR_START && first < VOLUME_INDICATOR_STOP)
        from = MI_VOLUME, to = MI_AVG_VOLUME;
    else
        return codes;
    // A quote indicator has no days, so comparing it with itself means nothing and it is skipped.
    // Others stay, since Open can be compared with Open of another day.
    for (int32_t code = from; code <= to; ++code)
        if (code != first || !IsQuoteIndicator(first))
            codes.push_back(code);
    codes.push_back(MI_VALUE);
    return codes;
}

std::string CriterionText(const MARKET_FILTER_CRITERION& c)
{
    std::string text = IndicatorText(c.firstIndicator, c.firstDays, "");
    switch (c.action) {
    case MA_ABOVE: text += " above"; break;
    case MA_BELOW: text += " below"; break;
    case MA_BETWEEN: text += " between"; break;
    case MA_EQUALS: text += " equals"; break;
    default: break;
    }
    // A fixed value has no indicator name, so its number is written instead; for Between the lower
    // number comes first.
    if (c.secondIndicator == MI_VALUE) {
        if (c.action == MA_BETWEEN) {
            char between[160];
            std::snprintf(between, sizeof between, " %f and %f", c.valueFrom, c.value);
            text += between;
        } else {
            text += Format(" %f", c.value);
        }
    } else {
        // An unknown second code adds nothing, not even the leading space.
        text += IndicatorText(c.secondIndicator, c.secondDays, " ");
    }
    if (c.mathOperand != 0) {
        switch (c.mathOperation) {
        case MO_PLUS: text += Format(" plus %f", c.mathOperand); break;
        case MO_MINUS: text += Format(" minus %f", c.mathOperand); break;
        case MO_MULTIPLY: text += Format(" multiply by %f", c.mathOperand); break;
        case MO_DIVIDE: text += Format(" divide by %f", c.mathOperand); break;
        case MO_PERCENT: text += Format(" %f percent(s) of", c.mathOperand); break;
        default: break;
        }
    }
    return text;
}

bool IsCriterionAllowed(const MARKET_FILTER_CRITERION& c)
{
    if (c.firstIndicator == 0 || c.action == 0 || c.secondIndicator == 0)
        return false;
    // The two averages need a period of at least 2 days, on whichever side they stand.
    for (int32_t period : {int32_t{MI_AVG_VOLUME}, int32_t{MI_SMA}})
        if ((c.firstIndicator == period && c.firstDays < 2) || (c.secondIndicator == period && c.secondDays < 2))
            return false;
    // The numbers must differ, so 5 and 5 is refused, and the negated test refuses NaN as well.
    if (c.action == MA_BETWEEN && !(c.value > c.valueFrom))
        return false;
    // Days are part of the identity: Close 1 day ago against Close 2 days ago passes.
    if (c.firstIndicator == c.secondIndicator && c.firstDays == c.secondDays)
        return false;
    return true;
}
