#pragma once
// A session for the benchmarks: a scratch program folder and data root, the loopback server listening
// for the three connections on free ports and accepting the login, and a profile that points at it.
// Add handlers and scripts to `server` before Connect; Connect saves the profile (after `edit`),
// starts the server and logs in.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackServer.h"

class CBenchSession {
public:
    // What the server's login answer carries. The order-path and ingest benchmarks have always logged in
    // without entitlements; giving them some would change what they measure.
    enum class Login {
        Entitled,  // the entitlement digits the window benchmarks run under
        Plain,     // none, unless the owner sets some with server.SetLoginEntitlements
    };

    // name: a word for the scratch folder under the temporary folder.
    explicit CBenchSession(const std::string& name, Login login = Login::Entitled);
    ~CBenchSession();
    CBenchSession(const CBenchSession&) = delete;
    CBenchSession& operator=(const CBenchSession&) = delete;

    // Saves the profile, starts the server, makes the session and logs in; false when the login did not
    // come within `waitMs`. withChart also waits for the chart connection's login.
    bool Connect(const std::function<void(PROFILE_SETTINGS&)>& edit = nullptr, bool withChart = false,
                 int waitMs = 10000);
    // The session without a server: the profile only, no connection.
    void MakeOffline(const std::function<void(PROFILE_SETTINGS&)>& edit = nullptr);
    // Closes the session and stops the server; for owners whose server handlers use their own members.
    void Stop();
    // The window of `type` the session opens from this record (rect and symbol set by `edit`).
    CBaseDlg* Open(uint32_t type, const std::function<void(WINDOW_SETTINGS&)>& edit = nullptr, BOOL show = TRUE);
    template <class T>
    T* Open(uint32_t type, const std::function<void(WINDOW_SETTINGS&)>& edit = nullptr, BOOL show = TRUE)
    {
        return dynamic_cast<T*>(Open(type, edit, show));
    }

    CLoopbackServer server;
    std::map<int, int> ports;  // connection kind -> port
    std::unique_ptr<Client> client;
    // The message log of the session Connect or MakeOffline makes, set before it logs in.
    bool messageLog = true;

private:
    void SaveSettings(const std::function<void(PROFILE_SETTINGS&)>& edit, bool withPorts);
    std::filesystem::path m_root;
};
