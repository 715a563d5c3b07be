#pragma once
// What a tool window sees of its session: the connection, the trader it is logged in as or linked to, and the
// supervisor's trader and risk data. The session implements it; a window gets it from
// CBaseDlg::SessionConnection() (or SessionConnectionOf for a helper that holds the session handle).

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/OrderRecords.h"

class Client;

class ISessionConnection {
public:
    virtual int32_t GetLoginTraderId() const = 0;
    virtual void SetTraderId(int32_t id) = 0;
    virtual void SetTraderAccounts(const std::string& text) = 0;
    virtual std::string GetAccountListText() const = 0;
    virtual void GetRiskTraderRecord(CMsgRisk& out, int32_t traderId) = 0;
    virtual void StartTraderThread(std::vector<int32_t> traders, bool link) = 0;
    virtual void SetTraderLimit(int32_t traderId, float limit) = 0;
    virtual std::vector<int32_t> GetTraderMap() = 0;
    virtual void GetTraderInfo(int32_t traderId, std::string& first, std::string& group, std::string& second) = 0;
    virtual std::vector<std::string> GetTraderGroups() = 0;
    virtual std::vector<LIST_ENTRY_RECORD> GetAdminTraders() = 0;
    virtual void GetAdminData() = 0;
    virtual std::vector<CMsgText> GetAdminMessages() = 0;
    virtual bool IsMainConnected() const = 0;
    virtual bool GetServerThreadValue() const = 0;
    virtual bool IsReconnecting() const = 0;

protected:
    ~ISessionConnection() = default;
};

// The session's ISessionConnection (null for none).
ISessionConnection* SessionConnectionOf(Client* client);
