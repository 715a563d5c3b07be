/*
 * Registers handlers on the loopback server that answer trader-list requests, note logins sent for
 * other traders and stream a linked trader's figures. The list and link handlers copy what they
 * need under m_mutex and send after releasing it, so a test thread can replace the traders or read
 * the records meanwhile. The static builders turn a TRADER into wire records without touching the
 * desk's state. Install has to come before SendRiskPnl and SendRiskPnlBurst, which use the server
 * pointer it stores.
 */
#include "tools/CLoopbackRiskDesk.h"

#include <cmath>
#include <cstring>

#include "protocol/MessageTypes.h"

void CLoopbackRiskDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    // The handler registered so far is kept and receives the requests this desk does not answer,
    // so desks that share this message type can be stacked. It may be empty, which is why it is
    // tested before the call.
    CLoopbackServer::Handler previous = server.HandlerOf(M_REQUEST);
    server.On(M_REQUEST, [this, previous](CLoopbackServer& s, int connection, const CMessage& message) {
        // The size is tested before the kind is read, because a shorter frame does not hold that
        // field. Short requests go to the previous handler.
        if (message.size >= static_cast<int32_t>(sizeof(CMsgRequest)) &&
            static_cast<const CMsgRequest&>(message).kind == 7) {
            const int32_t asker = static_cast<const CUserMessage&>(message).userId;
            std::vector<TRADER> traders;
            bool requester = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_listRequests;
                traders = m_traders;
                // The assignment inside the condition is intended: the flag also decides below
                // whether limits follow the list. A request with user id 0 gets the plain list.
                if ((requester = m_listRequester && asker != 0)) {
                    traders.push_back(m_requester);
                    traders.back().id = asker;
                }
            }
            // Addressed to the supervisor who asked, as the server answers.
            std::vector<uint8_t> frame = RecordListFrame(traders, asker);
            if (requester) {
                // The requester was added last, so back() is his entry, already carrying the
                // asker's id. Joining both records in one buffer makes them a single write, with
                // no other message in between.
                const CLoopbackServer::Bytes limits = CLoopbackServer::Frame(Limits(traders.back()));
                frame.insert(frame.end(), limits.begin(), limits.end());
            }
            s.SendTo(connection, frame.data(), frame.size());
            return;
        }
        if (previous)
            previous(s, connection, message);
    });
    // A login for another trader (the monitor's Refresh Login) refreshes that trader on the server's
    // side: the session that sent it gets no login reply. The session's own logins carry no user id.
    CLoopbackServer::Handler login = server.HandlerOf(M_LOGIN);
    server.On(M_LOGIN, [this, login](CLoopbackServer& s, int connection, const CMessage& message) {
        // A refresh ends here without reaching the previous handler; a login with user id 0 or a
        // short one goes on to it.
        if (message.size >= static_cast<int32_t>(sizeof(CMsgLogin)) &&
            static_cast<const CUserMessage&>(message).userId != 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_refreshedLogins.push_back(std::string(FieldText(static_cast<const CMsgLogin&>(message).userName)));
            return;
        }
        if (login)
            login(s, connection, message);
    });
    // Nothing is chained here: this replaces whatever handler the type had.
    server.On(M_LINK_TRADER, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgLinkTrader)))
            return;
        const auto& link = static_cast<const CMsgLinkTrader&>(message);
        TRADER trader;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded whatever the start value is and whether or not the trader is known; only
            // the stream below depends on both.
            m_linked.push_back(link.traderId);
            for (const TRADER& t : m_traders)
                if (t.id == link.traderId) {
                    // Copied because m_traders may be replaced once the lock is released. The loop
                    // runs on, so with duplicate ids the last entry wins.
                    trader = t;
                    known = true;
                }
        }
        if (known && link.start == 1)
            SendStream(s, connection, trader);
    });
}

void CLoopbackRiskDesk::SetTraders(const std::vector<TRADER>& traders)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traders = traders;
}

// Stays on once called; a further call replaces the identity.
void CLoopbackRiskDesk::ListRequester(const TRADER& requester)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listRequester = true;
    m_requester = requester;
}

std::vector<int32_t> CLoopbackRiskDesk::Linked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_linked;
}

std::vector<std::string> CLoopbackRiskDesk::RefreshedLogins() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refreshedLogins;
}

int CLoopbackRiskDesk::ListRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listRequests;
}

std::vector<uint8_t> CLoopbackRiskDesk::RecordListFrame(const std::vector<TRADER>& traders, int32_t userId)
{
    // The frame is a head followed by one fixed-size entry per trader, so an empty list is just
    // the head with a count of 0.
    std::vector<uint8_t> frame(static_cast<size_t>(kRecordListHeadSize) + traders.size() * sizeof(LIST_ENTRY_RECORD), 0);
    CMsgRecordList head;
    head.size = static_cast<int32_t>(frame.size());
    head.count = static_cast<int32_t>(traders.size());
    head.userId = userId;
    std::memcpy(frame.data(), &head, sizeof(head));
    for (size_t i = 0; i < traders.size(); ++i) {
        const TRADER& t = traders[i];
        LIST_ENTRY_RECORD e;
        e.Clear();
        SetField(e.shortText, t.branch);   // branch
        SetField(e.text4, t.login);
        SetField(e.text24, t.account);
        SetField(e.text52, t.name);
        e.word44 = t.id;                  // record id
        // Copies the bits of the float, not its converted value: 1.0f arrives in the word as
        // 0x3F800000.
        std::memcpy(&e.word48, &t.openingEquity, sizeof(float));
        e.word84 = t.status;
        // Entries are placed with the same head size the frame length was computed from, so the
        // two expressions must change together.
        std::memcpy(frame.data() + kRecordListHeadSize + i * sizeof(LIST_ENTRY_RECORD), &e, sizeof(e));
    }
    return frame;
}

CMsgRisk CLoopbackRiskDesk::Limits(const TRADER& t)
{
    CMsgRisk risk;
    risk.userId = t.id;
    SetField(risk.userText2, t.name);
    risk.maxOrderSize = t.maxOrderSize;
    risk.maxPositionSize = t.maxPositionSize;
    risk.maxGrossLoss = t.maxGrossLoss;
    risk.openingEquity = t.openingEquity;
    risk.maxOpenOrders = t.maxOpenOrders;
    risk.maxPositions = t.maxPositions;
    // Carries the same status value as word84 of the trader's list entry.
    risk.canTrade = t.status;
    risk.balance = t.balance;
    return risk;
}

CMsgRiskPnl CLoopbackRiskDesk::Report(const TRADER& t)
{
    // RiskPnl clears the record and fills the id and words 3 to 5; the lines below add the rest.
    // Amounts kept in whole units are rounded with halves going away from zero, so 12.5 becomes 13
    // and -12.5 becomes -13.
    CMsgRiskPnl report = RiskPnl(t.id, static_cast<int32_t>(std::lround(t.closedPnl)),
                                 static_cast<int32_t>(std::lround(t.openPnl)), t.shares);
    report.words36[0] = static_cast<int32_t>(std::lround(t.openingEquity));
    report.words36[1] = static_cast<int32_t>(std::lround(t.buyingPower));
    report.words36[2] = static_cast<int32_t>(std::lround(t.exposure));
    report.words36[6] = t.openShares;
    report.words36[7] = t.openOrders;
    report.words36[11] = static_cast<int32_t>(std::lround(t.longExposure));
    report.words36[13] = t.optionShares;
    report.words36[18] = static_cast<int32_t>(std::lround(t.houseRequirement));  // house requirements
    report.half116 = t.houseRequirementType;
    report.value128 = t.occRatio;                                               // OCC ratio
    return report;
}

// Sends limits if the trader has them, then the account, both exposure records and the report.
// SendTo copies the bytes and queues them in call order, so local records can be used and the
// order holds.
void CLoopbackRiskDesk::SendStream(CLoopbackServer& s, int connection, const TRADER& t)
{
    if (t.limits) {
        const CMsgRisk limits = Limits(t);
        s.SendTo(connection, &limits, sizeof(limits));
    }

    CMsgAccount account;
    account.userId = t.id;
    account.buyingPower = t.buyingPower;
    account.openingEquity = t.exposure;   // "OpEq": the money in open positions
    account.closedProfit = t.closedPnl;
    account.openProfit = t.openPnl;
    account.sharesTraded = t.shares;
    account.openShares = t.openShares;
    s.SendTo(connection, &account, sizeof(account));

    CMsgRiskPnlExposure exposure;
    // Clearing the whole record also wipes its header, so size and type are set by hand, and
    // fields not filled below go out as zero.
    std::memset(static_cast<void*>(&exposure), 0, sizeof(exposure));
    exposure.size = kMinRiskPnlExposureSize;  // as the server sends it: 270 bytes
    exposure.type = M_RISK_PNL_EXPOSURE;
    exposure.userId = t.id;
    exposure.openOrders = t.openOrders;
    exposure.longExposure = t.longExposure;
    // TRADER keeps a long exposure and no short one, so the net figure equals it.
    exposure.netExposure = t.longExposure;
    exposure.optionShares = t.optionShares;
    exposure.houseRequirement = t.houseRequirement;
    exposure.houseRequirementType = t.houseRequirementType;
    // The plain record is the base part of the same object, so this reference rewrites the header
    // of the exposure record. One set of figures thus serves both messages.
    CMsgPnlExposure& plain = exposure;
    plain.size = kMinPnlExposureSize;
    plain.type = M_PNL_EXPOSURE;
    s.SendTo(connection, &plain, kMinPnlExposureSize);
    // Puts back the header that the plain message overwrote.
    exposure.size = kMinRiskPnlExposureSize;
    exposure.type = M_RISK_PNL_EXPOSURE;
    s.SendTo(connection, &exposure, kMinRiskPnlExposureSize);

    const CMsgRiskPnl report = Report(t);
    s.SendTo(connection, &report, sizeof(report));
}

CMsgRiskPnl CLoopbackRiskDesk::RiskPnl(int32_t id, int32_t closedPnl, int32_t openPnl, int32_t shares)
{
    CMsgRiskPnl report;
    std::memset(static_cast<void*>(&report), 0, sizeof(report));
    report.size = sizeof(CMsgRiskPnl);
    report.type = M_RISK_PNL;
    // Words from 36: opening equity, buying power, exposure, closed P&L, open P&L, shares, ...
    report.word32 = id;
    report.words36[3] = closedPnl;
    report.words36[4] = openPnl;
    report.words36[5] = shares;
    return report;
}

void CLoopbackRiskDesk::SendRiskPnl(int32_t id, int32_t closedPnl, int32_t openPnl, int32_t shares)
{
    // Goes to every order connection, whether or not it linked this id.
    const CMsgRiskPnl report = RiskPnl(id, closedPnl, openPnl, shares);
    m_server->SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(report));
}

void CLoopbackRiskDesk::SendRiskPnlBurst(const std::vector<int32_t>& ids, int count)
{
    CLoopbackServer::Bytes frames;
    frames.reserve(static_cast<size_t>(count) * sizeof(CMsgRiskPnl));
    // With ids 5 and 9 and a count of 5 the reports go to 5, 9, 5, 9, 5 with closed P&L 1, 1, 2,
    // 2, 3. The empty test comes before the modulo and the division by the number of ids.
    for (int i = 0; i < count && !ids.empty(); ++i) {
        const int32_t id = ids[static_cast<size_t>(i) % ids.size()];
        const CMsgRiskPnl report = RiskPnl(id, i / static_cast<int>(ids.size()) + 1, 0, 100);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&report);
        frames.insert(frames.end(), bytes, bytes + sizeof(report));
    }
    // All reports travel as one write per connection, so they arrive back to back.
    m_server->SendToKind(CONNECTION_ORDER, frames);
}
