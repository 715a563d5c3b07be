/*
 * Passes a window's sending on to the session and remembers the requests that must be repeated
 * after a relogin. SendMsg gives each message to Keep, which files a copy under the text KeyOf
 * builds, or drops the old copy when the message switches something off. Replay later sends copies
 * of what is kept straight to the session. The kept list is guarded by its own mutex, which is not
 * held during a call into the session. The other sending methods and the getters only forward.
 */
#include "session/CWindowRequests.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "marketdata/OrderBuilderSettings.h"
#include "protocol/DataRecords.h"
#include "protocol/LinkHelpers.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"

namespace {

// Byte offsets from the start of the message, header included, as WordAt expects them.
constexpr size_t kSubscribeSwitchOffset = 32;
constexpr size_t kSubscribeKindOffset = 36;
constexpr size_t kLinkTraderOffset = 188;   // CMsgLinkTrader: the trader, the kind, the start switch
constexpr size_t kLinkStartOffset = 196;

int32_t WordAt(const CMessage& message, size_t offset)
{
    // A message too short to hold the word reads as 0. With offset 36 the size must be at least
    // 40.
    if (message.size < static_cast<int32_t>(offset + 4))
        return 0;
    int32_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&message) + offset, 4);
    return word;
}

}  // namespace

// Types not listed here count as standing, so a new one-time action must be added to the list or
// it will be sent again by Replay. The size check also matters to KeyOf, which subtracts the
// header size from the message size.
bool CWindowRequests::IsStandingRequest(const CMessage& message)
{
    switch (message.type) {
    case M_LOGIN:
    case M_ORDER:
    case M_CANCEL:
    case M_TEXT:
    case M_ORDER_STATUS:
    case M_CANCEL_REPLACE:
    case M_CUSTOM_ORDER:
    case M_NEWS_STORY_REQUEST:
    case M_PING:
        return false;
    default:
        return message.size >= static_cast<int32_t>(sizeof(CMessage));
    }
}

std::string CWindowRequests::KeyOf(const CMessage& message)
{
    std::string key = std::to_string(message.type);
    switch (message.type) {
    case M_SORTER_REQUEST:
    case M_OPTION_REQUEST:
    case M_CHART_REQUEST:
    case M_CHART_RELOAD:
    case M_TIME_SALES_HISTORY:
        // These keys carry no symbol, so a request for another symbol replaces the one kept. A
        // chart reload takes the chart request's key: whichever of the two was sent last is the
        // one kept.
        return message.type == M_CHART_RELOAD ? std::to_string(M_CHART_REQUEST) : key;
    case M_SUBSCRIBE:
        key += "/" + std::to_string(WordAt(message, kSubscribeKindOffset));
        break;
    // The whole body after the header becomes part of the key, so only a byte-identical request
    // replaces the one kept.
    case M_COMMODITY_REQUEST:
        // Each list of the tree (roots, a root's contracts, a contract's options, a quote) is a request.
        key.append(reinterpret_cast<const char*>(&message) + sizeof(CMessage), message.size - sizeof(CMessage));
        break;
    case M_LINK_TRADER:
        key += "/" + std::to_string(WordAt(message, kLinkTraderOffset));
        break;
    default:
        break;
    }
    // A subscription of kind 2 to ABC thus ends up as its type number followed by "/2/ABC".
    key += "/";
    key += message.Symbol();
    return key;
}

void CWindowRequests::Keep(const CMessage& message, int kind)
{
    if (!IsStandingRequest(message))
        return;
    const std::string key = KeyOf(message);
    // A feed, a headline subscription or a trader link switched off ends the one kept.
    bool switchedOff = false;
    // A subscription or trader link too short for its switch word reads as 0 and counts as
    // switched off; a news request too short for its record counts as on.
    if (message.type == M_SUBSCRIBE)
        switchedOff = WordAt(message, kSubscribeSwitchOffset) == 0;
    else if (message.type == M_NEWS_REQUEST && message.size >= static_cast<int32_t>(sizeof(CMsgNewsRequest)))
        switchedOff = static_cast<const CMsgNewsRequest&>(message).start == 0;
    else if (message.type == M_LINK_TRADER)
        switchedOff = WordAt(message, kLinkStartOffset) == 0;
    // Copied before the lock is taken, to keep the locked part short. A null copy still goes
    // through the erase below, which is how a switch-off drops the kept request.
    MessagePtr copy = switchedOff ? MessagePtr(nullptr, nullptr) : CopyMessage(&message);
    std::lock_guard<std::mutex> lock(m_lock);
    // Erasing first and appending later moves a repeated request to the end, so the list stays in
    // order of last sending. It also means a replacement in a full list pushes nobody out: 512
    // kept become 511, then 512 again.
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), [&](const KEPT& k) { return k.key == key; }),
                 m_kept.end());
    if (!copy)
        return;
    // At the limit, a request with a new key costs the one that was sent longest ago.
    if (m_kept.size() >= kMaxKept)
        m_kept.erase(m_kept.begin());
    m_kept.push_back(KEPT{key, std::move(copy), kind});
}

int CWindowRequests::Replay()
{
    // SendMsg takes ownership of what it is given, so copies are sent and the originals stay for
    // the next relogin.
    std::vector<std::pair<MessagePtr, int>> again;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const KEPT& k : m_kept) {
            if (k.kind == CONNECTION_CHART)
                continue;
            if (MessagePtr copy = CopyMessage(k.message.get()))
                again.emplace_back(std::move(copy), k.kind);
        }
    }
    // Outside the lock: the session may call back into the window's sending.
    for (auto& [message, kind] : again)
        m_session->SendMsg(std::move(message), kind);
    // Counts the messages handed to the session, whatever SendMsg returned for them.
    return static_cast<int>(again.size());
}

size_t CWindowRequests::KeptCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_kept.size();
}

int CWindowRequests::SendMsg(MessagePtr message, int kind)
{
    // Must come before the move below, which gives the message away. The request is kept whatever
    // the session returns; a null message is not kept but is still passed on.
    if (message)
        Keep(*message, kind);
    return m_session->SendMsg(std::move(message), kind);
}

bool CWindowRequests::SendOrder(std::unique_ptr<CMsgOrder> order, bool splitAtPosition, int lifetimeSeconds,
                                bool rememberTag, bool skipRouteFlags)
{
    return m_session->SendOrder(std::move(order), splitAtPosition, lifetimeSeconds, rememberTag, skipRouteFlags);
}

void CWindowRequests::SendSmartOrder(std::unique_ptr<CMsgOrder> order) { m_session->SendSmartOrder(std::move(order)); }

// Forwards without going through Keep, so a message sent this way is not repeated by Replay.
bool CWindowRequests::SendMsgWithAccount(MessagePtr message)
{
    return m_session->SendMsgWithAccount(std::move(message));
}

bool CWindowRequests::SendCoverOrder(CMsgOrder& order, const std::string& symbol, int32_t positionShares,
                                     int sizeRule, bool close, const std::string& caption, bool preview)
{
    return m_session->SendCoverOrder(order, symbol, positionShares, sizeRule, close, caption, preview);
}

void CWindowRequests::BuildCoverOrder(CMsgOrder& order, const std::string& symbol, int side, bool usePayThru)
{
    m_session->BuildCoverOrder(order, symbol, side, usePayThru);
}

std::string CWindowRequests::MakeOrderTag(int side) const { return m_session->MakeOrderTag(side); }
int CWindowRequests::GetDefaultDuration() const { return m_session->GetDefaultDuration(); }
int CWindowRequests::GetDefaultOrderType(bool nasdaq, int destination) const
{
    return m_session->GetDefaultOrderType(nasdaq, destination);
}
int CWindowRequests::GetDefaultFeed(bool nasdaq) const { return m_session->GetDefaultFeed(nasdaq); }
float CWindowRequests::GetCoverPayThruAmount(bool nasdaq) const { return m_session->GetCoverPayThruAmount(nasdaq); }
void CWindowRequests::CancelBuySellOrders(int kind, const std::string& symbol)
{
    m_session->CancelBuySellOrders(kind, symbol);
}
void CWindowRequests::CancelOrderById(int32_t clientOrderId) { m_session->CancelOrderById(clientOrderId); }
void CWindowRequests::CancelAllOpenOrders() { m_session->CancelAllOpenOrders(); }
bool CWindowRequests::GetBestPrice(CMsgOrder& order, bool cross) { return m_session->GetBestPrice(order, cross); }
std::string CWindowRequests::GetLastOrderTag() { return m_session->GetLastOrderTag(); }
ORDER_BUILDER_SETTINGS CWindowRequests::MakeOrderBuilderSettings() const
{
    return m_session->MakeOrderBuilderSettings();
}
bool CWindowRequests::HasSentOrder() const { return m_session->HasSentOrder(); }
int32_t CWindowRequests::GetTraderId() const { return m_session->GetTraderId(); }
void CWindowRequests::GetAccountList(std::vector<std::string>& out) const { m_session->GetAccountList(out); }
void CWindowRequests::GetDefaultAccount(std::string& out) const { m_session->GetDefaultAccount(out); }
void CWindowRequests::AddTickerLine(const std::string& text, COLORREF color) { m_session->AddTickerLine(text, color); }
int32_t CWindowRequests::GetClientOrderCounter() { return m_session->GetClientOrderCounter(); }
