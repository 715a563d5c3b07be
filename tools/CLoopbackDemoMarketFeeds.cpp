// The demo market's timers: resting orders, the sorter and scanner feeds, halts, filter scans, futures,
// options, indices, news and the risk traders.
#include "tools/CLoopbackDemoMarket.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "protocol/DataRecords.h"
#include "protocol/MarketFilterCodes.h"
#include "protocol/MessageTypes.h"

namespace {

// One criterion of a market filter against a symbol's figures.
struct FIGURES {
    // SendFilterHits fills this struct from a braced list by position, so the fields must keep
    // their order: two swapped floats would still compile and quietly give the filters wrong
    // figures.
    float bid, ask, last, open, close, high, low;
    int32_t bidSize, askSize, lastSize;
    uint32_t volume;
};

// Codes without a case read as 0, so a criterion on one compares against zero instead of failing.
// The moving average is answered with the close and the average volume with the current volume.
double Indicator(int32_t code, const FIGURES& f)
{
    switch (code) {
    case MI_BID: return f.bid;
    case MI_ASK: return f.ask;
    case MI_LAST: return f.last;
    case MI_OPEN: return f.open;
    case MI_CLOSE: return f.close;
    case MI_HIGH: return f.high;
    case MI_LOW: return f.low;
    case MI_SMA: return f.close;
    case MI_BID_SIZE: return f.bidSize;
    case MI_ASK_SIZE: return f.askSize;
    case MI_LAST_SIZE: return f.lastSize;
    case MI_VOLUME:
    case MI_AVG_VOLUME: return f.volume;
    default: return 0;
    }
}

// Builds the right-hand side from a constant or a second indicator, applies the arithmetic to it,
// then compares. With a close of 50 and a percent operand of 101 the right side is 50.5, and a
// last of 50.5 is not above it because the comparison is strict.
bool Matches(const MARKET_FILTER_CRITERION& c, const FIGURES& f)
{
    const double first = Indicator(c.firstIndicator, f);
    double second = c.secondIndicator == MI_VALUE || c.secondIndicator == INDICATOR_NONE
                        ? c.value
                        : Indicator(c.secondIndicator, f);
    switch (c.mathOperation) {
    case MO_PLUS: second += c.mathOperand; break;
    case MO_MINUS: second -= c.mathOperand; break;
    case MO_MULTIPLY: second *= c.mathOperand; break;
    // A zero divisor leaves the right side as it was.
    case MO_DIVIDE: second = c.mathOperand != 0 ? second / c.mathOperand : second; break;
    // The operand is the percentage taken of the value, not one added to it: 50 with 102 gives 51.
    case MO_PERCENT: second = second * c.mathOperand / 100.0; break;
    default: break;
    }
    switch (c.action) {
    case MA_ABOVE: return first > second;
    case MA_BELOW: return first < second;
    // The range runs from valueFrom to value with both ends included; the second indicator and the
    // arithmetic play no part here.
    case MA_BETWEEN: return first >= c.valueFrom && first <= c.value;
    // Prices are floats widened to double, so equality means within half a cent.
    case MA_EQUALS: return std::fabs(first - second) < 0.005;
    default: return false;
    }
}

}  // namespace

void CLoopbackDemoMarket::FillResting()
{
    // A resting order fills, a piece at a time, once the market reaches its limit (a market order's
    // rest at once); nothing fills while its symbol is halted.
    for (const CMsgOrder& order : m_orders.OpenOrders()) {
        // Order types in neither group stay open and are never filled from here.
        if (!IsMarketLike(order.orderType) && !IsLimitLike(order.orderType))
            continue;
        const std::string symbol(order.Symbol());
        float bid = 0, ask = 0, last = 0;
        if (!Quote(symbol, bid, ask, last) || Halted(symbol))
            continue;
        // Sides 1 and 4 buy; any other side is treated as a sale, which trades against the bid.
        const bool buying = order.side == 1 || order.side == 4;
        const bool market = IsMarketLike(order.orderType);
        if (market || (buying ? order.price >= ask : order.price <= bid)) {
            // A limit order fills at its own limit even when the market is better: a buy at 20.10
            // with the ask at 20.08 fills at 20.10.
            const float price = market ? (buying ? ask : bid) : order.price;
            // The piece is capped by what is left, so an order for 2500 shares takes 1000, 1000
            // and 500 on three calls, as long as each fill is added to executed.
            m_orders.Fill(order.serverId, std::min(order.quantity - order.executed, kFillPiece), price);
        }
    }
}

void CLoopbackDemoMarket::SendMoves()
{
    std::vector<CMsgMarketSorter> moves;
    {
        // The records are updated and copied under the lock, and the desk sends the copies after
        // it is released.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [symbol, record] : m_moves) {
            // Each key of m_moves has to be a demo symbol, since the pointer found here is used
            // without a check.
            const CLoopbackDemoSymbol& s = *m_bySymbol[symbol];
            record.CountMoves();
            record.change = s.Change();
            record.volume = s.Volume();
            // The copy is taken between CountMoves and AgeMoves, so what goes out is the state
            // before ageing. Symbols with no move or print are not sent but are aged all the same.
            if (record.upCount + record.downCount + record.printCount > 0)
                moves.push_back(record);
            record.AgeMoves();
        }
    }
    if (!moves.empty())
        m_sorter.SendMoves(moves);
}

// With script set, the records only replace the desk's script; otherwise each one is also sent at
// once.
void CLoopbackDemoMarket::SendImbalances(bool script)
{
    std::vector<CLoopbackScannerDesk::IMBALANCE> records;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int32_t now = WireTimeNow();
        // The records are built on the first call and changed in place afterwards, which is why
        // the initial time and initial imbalance keep their first values.
        if (m_imbalanceRecords.empty()) {
            // Listed symbols publish detail imbalances, NASDAQ symbols the basic kind.
            for (const char* symbol : {"IBM", "GE", "XOM", "JPM", "KO", "WMT", "MSFT", "AAPL", "INTC", "ORCL"}) {
                const CLoopbackDemoSymbol& s = *m_bySymbol[symbol];
                CLoopbackScannerDesk::IMBALANCE r;
                r.symbol = symbol;
                r.market = s.Market();
                r.detail = !s.Nasdaq();
                r.compact = true;
                r.time = now;
                // Gives -20000 to 20000 in thousands. The cast comes before the subtraction
                // because the generator's result is unsigned and would wrap below zero.
                r.imbalance = (static_cast<int32_t>(m_random() % 41) - 20) * 1000;
                if (r.imbalance == 0)
                    r.imbalance = 5000;
                r.volume = static_cast<int32_t>(s.Volume());
                r.pairedVolume = r.detail ? 10000 * static_cast<int32_t>(1 + m_random() % 30) : 0;
                r.estimatedPrice = r.detail ? s.Last() : 0;
                r.initialTime = now;
                r.initialImbalance = r.imbalance;
                r.close = s.Close();
                m_imbalanceRecords.push_back(r);
            }
        } else {
            for (CLoopbackScannerDesk::IMBALANCE& r : m_imbalanceRecords) {
                const CLoopbackDemoSymbol& s = *m_bySymbol[r.symbol];
                r.time = now;
                // Moves by up to 2500 shares either way in steps of 500. Nothing bounds the walk,
                // so an imbalance can pass through zero and change sign.
                r.imbalance += (static_cast<int32_t>(m_random() % 11) - 5) * 500;
                r.volume = static_cast<int32_t>(s.Volume());
                if (r.detail) {
                    r.pairedVolume += 100 * static_cast<int32_t>(m_random() % 20);
                    r.estimatedPrice = s.Last();
                }
            }
        }
        records = m_imbalanceRecords;
    }
    // The script is cleared first so that it holds one current record per symbol instead of
    // growing with each call.
    m_imbalances.ClearScript();
    for (const CLoopbackScannerDesk::IMBALANCE& r : records) {
        m_imbalances.Script(r);
        if (!script)
            m_imbalances.Send(r);
    }
}

void CLoopbackDemoMarket::SendHalts()
{
    // A halting symbol trades for a minute, is halted for news (an indication of where it will reopen
    // follows), and resumes twenty seconds later; the cycles of the halters are spread apart.
    std::vector<CLoopbackIndicationDesk::INDICATION> indications;
    std::vector<CLoopbackIndicationDesk::STATUS> statuses;
    std::vector<CLoopbackIndicationDesk::INDICATION> scriptIndications;
    std::vector<CLoopbackIndicationDesk::STATUS> scriptStatuses;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int32_t now = WireTimeNow();
        for (auto& [symbol, clock] : m_haltClock) {
            CLoopbackDemoSymbol& s = *m_bySymbol[symbol];
            // The clock counts steps of 250 ms, four to the second, over a cycle of 80 seconds.
            // Each call adds four, so this must run on every fourth step to keep real time;
            // whatever the starting offset, each second is then met exactly once. A clock of 240
            // gives second 60, the halt; 320 gives second 0, the resumption.
            const int second = (clock / 4) % 80;
            clock += 4;
            CLoopbackIndicationDesk::STATUS status;
            status.symbol = symbol;
            status.market = s.Market();
            status.time = now;
            status.compact = true;
            if (second == 60) {
                s.SetHalted(true);
                status.status = 2;
                status.reason = 7;   // news pending
                statuses.push_back(status);
            } else if (second == 70) {
                CLoopbackIndicationDesk::INDICATION indication;
                indication.symbol = symbol;
                indication.market = s.Market();
                // One percent either side of the last, rounded outwards to the cent: a last of
                // 50.25 is indicated at 49.74 to 50.76.
                indication.bid = std::floor(s.Last() * 99.0f) / 100.0f;
                indication.ask = std::ceil(s.Last() * 101.0f) / 100.0f;
                indication.close = s.Close();
                indication.compact = true;
                indications.push_back(indication);
                // Drops the symbol's previous indication so that at most one per symbol is
                // scripted. The name is captured by an initializer because a structured binding
                // cannot be captured directly in C++17.
                m_indicationRecords.erase(std::remove_if(m_indicationRecords.begin(), m_indicationRecords.end(),
                                                         [&name = symbol](const auto& r) { return r.symbol == name; }),
                                          m_indicationRecords.end());
                m_indicationRecords.push_back(indication);
            } else if (second == 0 && s.Halted()) {
                // Reached only when the symbol is halted, so a cycle that begins at second 0 does
                // not announce a resumption with no halt before it.
                s.SetHalted(false);
                status.status = 3;
                status.reason = 7;
                statuses.push_back(status);
            }
        }
        // Keyed by symbol, so a resumption replaces the halt before it and the script carries only
        // the latest status.
        for (const auto& status : statuses)
            m_statusRecords[status.symbol] = status;
        scriptIndications = m_indicationRecords;
        for (const auto& [symbol, status] : m_statusRecords)
            scriptStatuses.push_back(status);
    }
    // Later calls rebuild the script only when something changed; during the first steps it is set
    // even with nothing new to send.
    if (indications.empty() && statuses.empty() && m_steps > 4)
        return;
    m_indications.ClearScript();
    for (const auto& r : scriptIndications)
        m_indications.Script(r);
    for (const auto& r : scriptStatuses)
        m_indications.Script(r);
    for (const auto& r : statuses) {
        m_indications.Send(r);
        // The servers' notice of it on the trader's ticker.
        CMsgText text;
        // An id of 0 means there is no trader to address, and the notice is skipped.
        text.userId = m_traderId.load();
        SetField(text.text, "FYI: " + r.symbol + (r.status == 2 ? " trading halted - news pending" : " trading resumed"));
        if (m_server && text.userId != 0)
            m_server->SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(text));
    }
    for (const auto& r : indications)
        m_indications.Send(r);
}

void CLoopbackDemoMarket::SendFilterHits()
{
    const std::vector<CMsgMarketFilter> filters = m_filters.RunningFilters();
    if (filters.empty())
        return;
    std::vector<CLoopbackFilterDesk::HIT> hits;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const CMsgMarketFilter& filter : filters) {
            // At most 25 hits for each filter on each pass, taken in the order of m_symbols, so
            // later symbols are left out when many match.
            size_t found = 0;
            for (const auto& s : m_symbols) {
                if (found == 25 || s->Halted() || (s->Nasdaq() ? !filter.nasdaq : !filter.nyse))
                    continue;
                const FIGURES f{s->Bid(), s->Ask(), s->Last(), s->Open(), s->Close(), s->High(), s->Low(),
                                s->BidSize(), s->AskSize(), s->LastSize(), s->Volume()};
                const CMsgMarketSorter& moves = m_moves[s->Symbol()];
                // Condition 1 wants more upticks than downticks and condition 2 the reverse; equal
                // counts fail both, and other values ask for nothing.
                if (filter.tickCondition == 1 && moves.upCount <= moves.downCount)
                    continue;
                if (filter.tickCondition == 2 && moves.downCount <= moves.upCount)
                    continue;
                // All criteria in force must hold, and testing stops at the first that fails. A
                // filter with none in force matches every symbol that got this far.
                bool all = true;
                for (int i = 0; i < filter.CriteriaInForce() && all; ++i)
                    all = Matches(filter.criteria[i], f);
                if (!all)
                    continue;
                ++found;
                CLoopbackFilterDesk::HIT hit;
                hit.symbol = s->Symbol();
                hit.filterId = filter.filterId;
                hit.bid = f.bid;
                hit.ask = f.ask;
                hit.last = f.last;
                hit.open = f.open;
                hit.close = f.close;
                hit.high = f.high;
                hit.low = f.low;
                hit.sma = f.close;
                hit.bidSize = f.bidSize;
                hit.askSize = f.askSize;
                hit.lastSize = f.lastSize;
                hit.volume = static_cast<int32_t>(f.volume);
                hits.push_back(hit);
            }
        }
    }
    for (const CLoopbackFilterDesk::HIT& hit : hits)
        m_filters.SendHit(hit);
}

void CLoopbackDemoMarket::SendFutures()
{
    std::vector<CLoopbackCommodityDesk::QUOTE> quotes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (CLoopbackCommodityDesk::QUOTE& q : m_futures) {
            // Price steps of the contract: a quarter point for the index futures, a point for cocoa, a
            // hundredth for sugar.
            const float tick = q.contract == "CC" ? 1.0f : q.contract == "SB" ? 0.01f : 0.25f;
            // Equal high and low mean the contract has no range yet. A last of 100 with a
            // quarter-point tick starts with 103 and 96.25.
            if (q.high == q.low) {
                q.high = q.last + 12 * tick;
                q.low = q.last - 15 * tick;
            }
            const float mid = (q.high + q.low) / 2;
            const int r = static_cast<int>(m_random() % 7) - 3;
            // Of the seven equally likely draws, two go up a tick, two go down and three leave the
            // price alone.
            float last = q.last + static_cast<float>(r > 1 ? 1 : r < -1 ? -1 : 0) * tick;
            // Kept within 3 % of the range's middle.
            last = std::clamp(last, mid * 0.97f, mid * 1.03f);
            // The clamp can land between ticks, so the price is put back on the contract's grid.
            q.last = std::round(last / tick) * tick;
            q.lastVolume = 1 + static_cast<int32_t>(m_random() % 9);
            q.volume += q.lastVolume;
            q.bid = q.last - tick;
            q.ask = q.last + tick;
            q.bidSize = 5 + static_cast<int32_t>(m_random() % 40);
            q.askSize = 5 + static_cast<int32_t>(m_random() % 40);
            // Widening the range after the move keeps the last inside it, and also shifts the
            // middle used on the next call.
            q.high = std::max(q.high, q.last);
            q.low = std::min(q.low, q.last);
        }
        quotes = m_futures;
    }
    for (const CLoopbackCommodityDesk::QUOTE& q : quotes) {
        m_commodities.SetQuote(q);
        if (m_server)
            m_commodities.Send(q);
    }
}

void CLoopbackDemoMarket::SendOptions()
{
    std::vector<std::pair<std::string, CLoopbackOptionDesk::QUOTE>> quotes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [symbol, series] : m_optionSeries) {
            const float s = m_bySymbol[series.underlying]->Last();
            const float k = series.strike;
            const float intrinsic = std::max(0.0f, series.call ? s - k : k - s);
            // Time value is largest at the strike, grows with the square root of the months and
            // fades with distance. At a price of 100, a strike of 100 one month out gives 3.00,
            // four months out 6.00, and a strike of 106 one month out about 1.10.
            const float time = s * 0.03f * std::sqrt(static_cast<float>(series.monthsOut)) *
                               std::exp(-std::fabs(s - k) / (s * 0.06f));
            const float value = std::round((intrinsic + time) * 20.0f) / 20.0f;   // five-cent steps
            CLoopbackOptionDesk::QUOTE q;
            // The bid never drops below five cents, so a worthless series is quoted 0.05 to 0.15
            // with a last of 0.
            q.bid = std::max(0.05f, value - 0.05f);
            q.ask = q.bid + 0.10f;
            q.bidSize = 10 * (1 + static_cast<int>(m_random() % 20));
            q.askSize = 10 * (1 + static_cast<int>(m_random() % 20));
            q.last = value;
            q.close = std::round(value * 0.97f * 20.0f) / 20.0f;
            q.volume = 100 + static_cast<unsigned>(m_random() % 5000);
            quotes.emplace_back(symbol, q);
            // The quote is already collected for the desk at this point; without a server only the
            // sending is skipped.
            if (!m_server)
                continue;
            CMsgLevel1 l1;
            l1.SetSymbol(symbol);
            l1.bidPrice = q.bid;
            l1.askPrice = q.ask;
            l1.bidSize = q.bidSize;
            l1.askSize = q.askSize;
            // Called with m_mutex held, here and in SendIndices, so SendToWatchers must not lock
            // it: the mutex is not recursive.
            SendToWatchers(symbol, CLoopbackServer::Frame(l1));
        }
    }
    for (const auto& [symbol, q] : quotes)
        m_options.SetQuote(symbol, q);
}

void CLoopbackDemoMarket::SendIndices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [symbol, index] : m_indexValues) {
        if (index.members.empty()) {
            // A move of at most 0.04 percent either way, with the value then held within 3 percent
            // of the close.
            const double r = (static_cast<double>(m_random() % 2001) / 1000.0 - 1.0) * 0.0004;
            index.value = std::clamp(index.value * (1.0 + r), index.close * 0.97, index.close * 1.03);
        } else {
            double lasts = 0, closes = 0;
            for (const std::string& member : index.members) {
                lasts += m_bySymbol[member]->Last();
                closes += m_bySymbol[member]->Close();
            }
            // The index follows the sum of its members' prices: with a close of 1000, member
            // closes adding to 200 and lasts adding to 204, it stands at 1020. The closes must not
            // add to zero.
            index.value = index.close * lasts / closes;
        }
        CMsgTrade trade;
        trade.SetSymbol(symbol);
        // Only the price sent is rounded to the cent; the stored value keeps its fraction so that
        // small moves add up.
        trade.price = static_cast<float>(std::round(index.value * 100.0) / 100.0);
        trade.shares = 100;
        SendToWatchers(symbol, CLoopbackServer::Frame(trade));
    }
}

void CLoopbackDemoMarket::SendNews()
{
    CLoopbackNewsDesk::Headline h;
    std::vector<int> watchers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Also keeps the remainder below from dividing by zero.
        if (m_headlines.empty())
            return;
        // Past the last one, the headlines come round again as updates with stories of their own.
        const size_t n = m_nextHeadline++;
        h = m_headlines[n % m_headlines.size()];
        // Works on the copy, so the stored headline never gathers prefixes. With 10 headlines, the
        // call with n at 23 repeats the fourth one and adds -2 to its story id.
        if (n >= m_headlines.size()) {
            h.storyId += "-" + std::to_string(n / m_headlines.size());
            h.headline = "UPDATE: " + h.headline;
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char when[24];
        std::strftime(when, sizeof when, "%m/%d/%y %H:%M:%S", &local);
        h.dateTime = when;
        // A connection with an empty symbol gets every headline, the others only those of their
        // own symbol.
        for (const auto& [connection, symbol] : m_newsWatchers)
            if (symbol.empty() || symbol == h.symbol)
                watchers.push_back(connection);
    }
    // The headline and its story are stored before any frame goes out, so a client that asks for
    // the story at once can be answered.
    m_news.AddHeadline(h);
    m_news.SetStory(h.storyId, "<html><body><h3>" + h.headline + "</h3><p>" + h.synopsis +
                                   "</p><p>This story comes from the demo market of the loopback server.</p>"
                                   "</body></html>");
    const CLoopbackServer::Bytes frame = CLoopbackNewsDesk::HeadlineFrame(h);
    for (int connection : watchers)
        m_server->SendTo(connection, frame.data(), frame.size());
}

void CLoopbackDemoMarket::SendRisk()
{
    // The figures of the traders a supervisor has linked move; each goes out as a whole risk report.
    const std::vector<int32_t> linked = m_risk.Linked();
    if (linked.empty())
        return;
    CLoopbackServer::Bytes frames;
    std::vector<CLoopbackRiskDesk::TRADER> moved;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_traders.size(); ++i) {
            CLoopbackRiskDesk::TRADER& t = m_traders[i];
            if (std::find(linked.begin(), linked.end(), t.id) == linked.end())
                continue;
            // Open P&L moves with the shares held open: a trade opens or closes some of them, never all.
            t.openPnl += static_cast<double>(static_cast<int>(m_random() % 201) - 100);
            // About one call in five counts as a trade, which adds to the shares traded and moves
            // the closed P&L by -50 to 70.
            if (m_random() % 5 == 0) {
                const int32_t traded = 100 * static_cast<int32_t>(1 + m_random() % 10);
                t.shares += traded;
                t.closedPnl += static_cast<double>(static_cast<int>(m_random() % 121) - 50);
                // Keeps the open shares between 100 and 5099: 4800 open and 500 traded wrap to
                // 300, plus 100, which is 400.
                t.openShares = (t.openShares + traded) % 5000 + 100;
            }
            // Taken after the open shares change so that both agree in the report. The index must
            // be the trader's place in m_traders, as HeldSymbol counts them.
            t.exposure = HeldValue(i, t.openShares);
            const CLoopbackServer::Bytes frame = CLoopbackServer::Frame(CLoopbackRiskDesk::Report(t));
            frames.insert(frames.end(), frame.begin(), frame.end());
        }
        // The whole list is copied, traders not linked included, because it is handed to the desk
        // as its full set.
        moved = m_traders;
    }
    // A later link (a monitor started again while the server runs on) is answered with the figures as
    // they stand now, as the server keeps them, not as they stood at its start.
    m_risk.SetTraders(moved);
    if (!frames.empty())
        m_server->SendToKind(CONNECTION_ORDER, frames);
}
