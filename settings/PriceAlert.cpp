/*
 * Flattens price alerts into groups of five texts and rebuilds them from such groups. The order
 * symbol, below, above, trigger kind, comment must be the same in both directions, as the texts
 * carry no labels.
 */
#include "settings/PriceAlert.h"

#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"

namespace {

std::string PriceText(float value)
{
    // A price of 0 means none; it still needs a non-empty text, because an empty one would end the
    // group on reading.
    if (value == 0)
        return "0";
    std::string text;
    // The stored form: the cut cents as they have always been written.
    FormatNumberFixed(value, text, true, true, false, 2, false);
    return text;
}

}  // namespace

void PriceAlertsToTexts(const PRICE_ALERT_LIST& alerts, STRING_VECTOR& texts)
{
    texts.clear();
    for (const PRICE_ALERT& alert : alerts) {
        // With an empty symbol written, the reader would skip it and take the below price as the
        // symbol.
        if (alert.symbol.empty())
            continue;
        texts.push_back(alert.symbol);
        texts.push_back(PriceText(alert.below));
        texts.push_back(PriceText(alert.above));
        texts.push_back(std::to_string(alert.triggerKind));
        texts.push_back(alert.comment);
    }
}

void PriceAlertsFromTexts(const STRING_VECTOR& texts, PRICE_ALERT_LIST& alerts)
{
    alerts.clear();
    const size_t n = texts.size();
    size_t i = 0;
    while (i < n) {
        // Each step takes a non-empty text and moves on; an empty one ends the group where it is.
        PRICE_ALERT alert;
        if (texts[i].empty()) {
            ++i;
            continue;
        }
        alert.symbol = texts[i];
        if (++i >= n)
            break;
        // After "A", "", "5" the alert for A is dropped and "5" is taken as the next symbol.
        if (texts[i].empty()) {
            ++i;
            continue;
        }
        alert.below = static_cast<float>(ReadDouble(texts[i]));
        if (++i >= n)
            break;
        if (texts[i].empty()) {
            ++i;
            continue;
        }
        alert.above = static_cast<float>(ReadDouble(texts[i]));
        if (++i >= n)
            break;
        if (texts[i].empty()) {
            ++i;
            continue;
        }
        alert.triggerKind = ReadInt(texts[i]);
        if (++i >= n)
            break;
        // The comment may be empty, so it is not tested. The alert is added only here, which drops
        // a group cut off before its fifth text.
        alert.comment = texts[i];
        alerts.push_back(alert);
        ++i;
    }
}
