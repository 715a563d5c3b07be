#pragma once
// What a tool window sees of its session: the message log and the Status box. The session implements it; a
// window gets it from CBaseDlg::SessionLog() (or SessionLogOf for a helper that holds the session handle).

#include <string>

class Client;
class CLog;

class ISessionLog {
public:
    virtual void WriteLog(const std::string& text) = 0;
    virtual void AddStatusText(const std::string& text, int show) = 0;
    virtual CLog* GetMessageLog() = 0;

protected:
    ~ISessionLog() = default;
};

// The session's ISessionLog (null for none).
ISessionLog* SessionLogOf(Client* client);
