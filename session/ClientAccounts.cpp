// The trader's accounts as the login reply listed them, and the current account of the settings.
#include "session/Client.h"

#include "marketdata/FormHelpers.h"
#include "settings/ProfileSettings.h"

// Keeps the account names cut from a "~"-separated text in a map under textLock, and hands out
// copies so callers never hold a reference into it. Each store replaces the whole set, so " A1
// ~~B2" leaves just A1 and B2.
void Client::StoreAccounts(const std::string& text)
{
    // Built outside the lock, so readers wait only for the final move.
    std::map<std::string, std::string, std::less<>> fresh;
    for (const std::string& piece : SplitStdString(text, "~")) {
        const size_t a = piece.find_first_not_of(' ');
        if (a == std::string::npos)
            continue;
        const size_t b = piece.find_last_not_of(' ');
        const std::string account = piece.substr(a, b - a + 1);
        fresh.emplace(account, account);
    }
    std::lock_guard<std::mutex> lock(textLock);
    accounts = std::move(fresh);
}

void Client::GetAccountList(std::vector<std::string>& out) const
{
    out.clear();
    std::lock_guard<std::mutex> lock(textLock);
    for (const auto& [key, value] : accounts)
        out.push_back(value);
}

bool Client::LookupAccount(const std::string& key, std::string& out) const
{
    // On a miss, out keeps what the caller had in it.
    std::lock_guard<std::mutex> lock(textLock);
    auto it = accounts.find(key);
    if (it == accounts.end())
        return false;
    out = it->second;
    return true;
}

void Client::GetDefaultAccount(std::string& out) const
{
    out = settings ? settings->layout.trading.defaultAccount : std::string();
}
