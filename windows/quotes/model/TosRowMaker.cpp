/*
 * Builds time and sales rows from trades and Level 1 quotes. A quote row moves the stored bid, ask
 * and class that ClassifyPrint gets for later rows, so messages must come in arrival order; a
 * trade row just reads them.
 */
#include "windows/quotes/model/TosRowMaker.h"

#include "protocol/DataRecords.h"
#include "windows/quotes/model/TimeSalesRules.h"

CLabelItem TosRowMaker::MakeTradeRow(const CMsgTrade& trade, int32_t time) const
{
    CLabelItem row;
    row.time = time;
    row.SetExchange(FieldText(trade.marketCenter));
    row.price = RoundTosPrice(trade.price);
    row.size = trade.shares;
    row.kind = 1;
    row.mark = static_cast<char>(ClassifyPrint(row.price, TosSide::Trade, lastBid, lastAsk, lastQuoteClass));
    return row;
}

CLabelItem TosRowMaker::MakeQuoteRow(const CMsgLevel1& quote, int32_t time)
{
    CLabelItem row;
    row.time = time;
    if (quote.bidSize != 0) {
        row.price = RoundTosPrice(quote.bidPrice);
        row.size = quote.bidSize / 100;
        row.kind = 3;
        // The bid is classified against the previous bid, so lastBid moves afterwards. The ask
        // step then sees the new bid and class, and its mark replaces this one.
        lastQuoteClass = ClassifyPrint(row.price, TosSide::Bid, lastBid, lastAsk, lastQuoteClass);
        row.mark = static_cast<char>(lastQuoteClass);
        lastBid = row.price;
    }
    if (quote.askSize != 0) {
        row.askPrice = RoundTosPrice(quote.askPrice);
        row.askSize = quote.askSize / 100;
        row.kind = quote.bidSize != 0 ? 4 : 2;
        lastQuoteClass = ClassifyPrint(row.askPrice, TosSide::Ask, lastBid, lastAsk, lastQuoteClass);
        row.mark = static_cast<char>(lastQuoteClass);
        lastAsk = row.askPrice;
    }
    row.SetExchange(ExchangeFromCode(quote.askCode, quote.market));
    return row;
}
