// Client: the supervisor's trader table and risk records, the worker that links the watched traders
// one Link Trader message at a time, the linked trader's name, and the trader's accounts as the login
// reply listed them.

#include "session/Client.h"

#include <cstring>

#include "marketdata/FormHelpers.h"
#include "protocol/OrderRecords.h"
#include "settings/ProfileSettings.h"

// Answers queries on the supervisor's traders, links traders to the session and keeps the trader's
// accounts. The trader table and risk records are scanned under riskLock and results are handed
// out as copies, so callers hold nothing that a later change could invalidate. StartTraderThread
// runs a worker that calls SendLinkTrader for one id after another, waiting on linkTraderEvent
// between them. The account map and the names sit under textLock; StoreAccounts replaces the map
// whole, and GetAccountList and LookupAccount read it.
std::vector<std::string> Client::GetTraderGroups()
{
    CSingleLock lock(riskLock);
    std::vector<std::string> groups;
    for (const LIST_ENTRY_RECORD& entry : adminTraders) {
        const std::string group(FieldText(entry.shortText));
        if (!group.empty() && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    return groups;
}

// Ids keep the order of their first row: rows 7, 3, 7 give 7, 3.
std::vector<int32_t> Client::GetTraderMap()
{
    CSingleLock lock(riskLock);
    std::vector<int32_t> ids;
    for (const LIST_ENTRY_RECORD& entry : adminTraders)
        if (std::find(ids.begin(), ids.end(), entry.word44) == ids.end())
            ids.push_back(entry.word44);
    return ids;
}

// An unknown id leaves the three outputs untouched, so the caller must set them beforehand. The
// scan runs to the end, so the last matching row wins.
void Client::GetTraderInfo(int32_t traderId, std::string& first, std::string& group, std::string& second)
{
    CSingleLock lock(riskLock);
    for (const LIST_ENTRY_RECORD& entry : adminTraders) {
        if (entry.word44 != traderId)
            continue;
        first = std::string(FieldText(entry.text4));
        group = std::string(FieldText(entry.shortText));
        second = std::string(FieldText(entry.text24));
    }
}

// An unknown id resets the output to a fresh record, so no earlier trader's values stay in it.
void Client::GetRiskTraderRecord(CMsgRisk& out, int32_t traderId)
{
    CSingleLock lock(riskLock);
    for (const CMsgRisk& record : riskRecords) {
        if (record.userId == traderId) {
            out = record;
            return;
        }
    }
    out = CMsgRisk();
}

// Changes the local table only and sends nothing; an unknown id is ignored.
void Client::SetTraderLimit(int32_t traderId, float limit)
{
    CSingleLock lock(riskLock);
    for (LIST_ENTRY_RECORD& entry : adminTraders) {
        if (entry.word44 == traderId) {
            // word48 carries the bits of a float, so they are copied, not converted: 2.5 is stored
            // as 0x40200000.
            std::memcpy(&entry.word48, &limit, sizeof(limit));
            return;
        }
    }
}

void Client::SendLinkTrader(int32_t traderIdToLink, int link)
{
    auto message = std::make_unique<CMsgLinkTrader>();
    message->traderId = traderIdToLink;
    message->kind = 0;
    message->start = link;
    SendMsg(MakeMessagePtr(message.release()), 0);
}

void Client::StartTraderThread(std::vector<int32_t> traders, bool link)
{
    // Held across the check and the start, as StartWorkerLocked expects its caller to own the
    // lock.
    std::lock_guard<std::mutex> lock(workersLock);
    if (clientDeletedEvent.IsSet())
        return;
    // The worker owns its list of ids but uses the session through this, so the session must
    // outlive it.
    StartWorkerLocked([this, traders = std::move(traders), link] {
        // Paced by the server's answers (an Account message sets the link event); a session that
        // is going away or disconnecting ends the worker before the next trader.
        for (int32_t id : traders) {
            // Without a current client the message is skipped, but the wait below still takes
            // place.
            if (g_client.load())
                SendLinkTrader(id, link ? 1 : 0);
            linkTraderEvent.Reset();
            // Result 1 is the second event, clientDeletedEvent, and ends the worker; an answer or
            // a timeout moves on to the next trader.
            if (CNamedEvent::WaitAny({&linkTraderEvent, &clientDeletedEvent}, 5) == 1)
                return;
        }
        linkTraderEvent.Reset();
        if (link)
            CNamedEvent::WaitAny({&linkTraderEvent, &clientDeletedEvent}, 20);
    });
}

std::string Client::GetAccountListText() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return accountListText;
}

std::string Client::GetLinkedTraderName() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return linkedTraderName;
}

// Splits the text at "~", trims spaces and drops blank pieces and repeats: " A1 ~ ~A2~A1" leaves
// A1 and A2. The new map is built before the lock is taken, so readers see either the old list or
// the new one.
void Client::StoreAccounts(const std::string& text)
{
    std::map<std::string, std::string, std::less<>> fresh;
    for (const std::string& piece : SplitStdString(text, "~")) {
        const size_t a = piece.find_first_not_of(' ');
        if (a == std::string::npos)
            continue;
        const size_t b = piece.find_last_not_of(' ');
        // Both ends are inclusive, hence the + 1: in " A1 " a is 1 and b is 2, giving two
        // characters.
        const std::string account = piece.substr(a, b - a + 1);
        fresh.emplace(account, account);
    }
    std::lock_guard<std::mutex> lock(textLock);
    accounts = std::move(fresh);
}

// Accounts come out in the map's sorted order, not in the order of the text they came from.
void Client::GetAccountList(std::vector<std::string>& out) const
{
    out.clear();
    std::lock_guard<std::mutex> lock(textLock);
    for (const auto& [key, value] : accounts)
        out.push_back(value);
}

// On a miss the output keeps its earlier value, so the result must be checked.
bool Client::LookupAccount(const std::string& key, std::string& out) const
{
    std::lock_guard<std::mutex> lock(textLock);
    auto it = accounts.find(key);
    if (it == accounts.end())
        return false;
    out = it->second;
    return true;
}

void Client::GetDefaultAccount(std::string& out) const
{
    // Gives an empty string while there are no settings.
    out = settings ? settings->layout.trading.defaultAccount : std::string();
}
