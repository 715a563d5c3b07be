/*
 * Starts a commodity quote zeroed, with market, size and type already set in its header.
 */
#include "protocol/CMsgCommodityQuote.h"

CMsgCommodityQuote::CMsgCommodityQuote()
    : root{}, option{}, word56(0), word60(0), last(0), lastVolume(0), bid(0), bidSize(0), ask(0), askSize(0),
      volume(0), low(0), high(0)
{
    market = FEED_CME;
    size = sizeof(CMsgCommodityQuote);
    type = M_COMMODITY_DATA;
}
