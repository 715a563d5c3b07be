#pragma once
// A session against the loopback test server: a program folder with a profile whose three server
// addresses are 127.0.0.1, .2 and .3 (same ports on each), the server, and a Client made and
// initialised on the interface thread.

#include "SessionTestSupport.h"

#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"
#include "tools/CLoopbackServer.h"

namespace sessiontest {

class LoopbackSession : public ::testing::Test {
protected:
    // Addresses that get listeners (1-based); the others refuse connections.
    virtual std::vector<int> ListeningAddresses() const { return {1}; }
    virtual void EditProfile(PROFILE_SETTINGS&) {}

    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTestWindows();
        ASSERT_TRUE(ChoosePorts());
        m_server.Start();
        m_folder.WriteProfile(m_folder.Program(), [this](PROFILE_SETTINGS& s) {
            for (int i = 0; i < 3; ++i) {
                s.connection.serverAddress[i] = Address(i + 1);
                s.connection.dataPort[i] = static_cast<uint32_t>(m_ports[CONNECTION_DATA]);
                s.connection.orderPort[i] = static_cast<uint32_t>(m_ports[CONNECTION_ORDER]);
                s.connection.chartPort[i] = static_cast<uint32_t>(m_ports[CONNECTION_CHART]);
            }
            EditProfile(s);
        });
        m_client = std::make_unique<Client>(nullptr);
        ASSERT_TRUE(m_client->Init()) << m_client->GetLastError();
    }

    void TearDown() override
    {
        m_client.reset();
        m_testWindows.End();
        m_server.Stop();
    }

    static std::string Address(int n) { return "127.0.0." + std::to_string(n); }

    // The same three port numbers on every listening address (the profile gives one set for all).
    // A number free on one address may be taken on another: then the choice starts over.
    bool ChoosePorts()
    {
        const std::vector<int> addresses = ListeningAddresses();
        const std::string first = addresses.empty() ? std::string("127.0.0.9") : Address(addresses.front());
        for (int attempt = 0; attempt < 20; ++attempt) {
            bool ok = true;
            for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART}) {
                m_ports[kind] = m_server.Listen(first, 0, kind);
                ok = ok && m_ports[kind] != 0;
            }
            for (size_t i = 1; ok && i < addresses.size(); ++i)
                for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
                    ok = ok && m_server.Listen(Address(addresses[i]), m_ports[kind], kind) == m_ports[kind];
            // Without listening addresses the numbers only had to be free: nothing listens on them.
            if (addresses.empty() || !ok)
                for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
                    if (m_ports[kind] != 0)
                        for (const std::string& a : {first, Address(1), Address(2), Address(3)})
                            m_server.StopListening(a, m_ports[kind]);
            if (ok)
                return true;
        }
        return false;
    }

    // Binds a key to a command (and only that key) and presses it in the window.
    int PressCommand(CBaseDlg* window, int command)
    {
        CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
        const std::uint16_t code = static_cast<std::uint16_t>(0x40 + command % 40);
        keys.RemoveAll();
        keys.AddKey(command, code);
        return window->OnKey(0, static_cast<UINT>(code) << 16, 0);
    }

    // The symbol's snapshot in the session's cache (bid 10.00, ask 10.01, no sizes), as the server
    // thread hands it over.
    void Seed(const char* symbol)
    {
        CMsgSymbolData data(symbol);
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view(symbol));
        quote.bidPrice = 10.0f;
        quote.askPrice = 10.01f;
        data.Update(&quote);
        data.size = data.GetDataSize();
        m_client->OnServerMessage(&data, CONNECTION_DATA);
    }
    // A market maker's quote of 100 shares on each side, as the server thread hands it over.
    void Book(const char* symbol, const char* mm, float bid, float ask)
    {
        CMsgLevel2 q;
        q.SetSymbol(std::string_view(symbol));
        q.SetMMID(std::string_view(mm));
        q.bidPrice = bid;
        q.bidSize = 100;
        q.askPrice = ask;
        q.askSize = 100;
        m_client->OnServerMessage(&q, CONNECTION_DATA);
    }

    // The Status box showed the text since the last connect.
    bool WaitStatus(const std::string& status, int ms = 20000)
    {
        return WaitFor([&] {
            std::vector<std::string> h = m_client->GetStatusHistory();
            auto start = std::find(h.rbegin(), h.rend(), std::string("Connecting..."));
            return std::find(h.rbegin(), start, status) != start;
        }, ms);
    }
    bool ConnectAndLogIn()
    {
        m_client->Connect("secret");
        bool ok = WaitFor([&] { return m_client->IsLoggedIn(); }) && WaitStatus("Connected") &&
                  WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_REQUEST) > 0; });
        if (!ok) {
            // What the session and the server saw, for the failure report.
            for (const std::string& l : m_folder.LogLines())
                std::cerr << "log: " << l << "\n";
            for (const std::string& l : m_client->GetStatusHistory())
                std::cerr << "status: " << l << "\n";
        }
        return ok;
    }
    bool LogHas(const std::string& part) const
    {
        for (const std::string& l : m_folder.LogLines())
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> LogLinesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : m_folder.LogLines())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }
    std::string Failover(int address) const
    {
        return "Failover to Ostrelle < " + Address(address) + ":" + std::to_string(m_ports.at(CONNECTION_DATA)) + "," +
               std::to_string(m_ports.at(CONNECTION_ORDER)) + " >";
    }
    // Frames the server saw from the session on a connection kind, of one type.
    template <class T>
    std::vector<T> Sent(int kind, int32_t type) const
    {
        std::vector<T> out;
        for (const CLoopbackServer::Bytes& f : m_server.Received(kind)) {
            if (f.size() < sizeof(T))
                continue;
            T record;
            std::memcpy(static_cast<void*>(&record), f.data(), sizeof(T));
            if (record.type == type)
                out.push_back(record);
        }
        return out;
    }

    WindowsOfTheTest m_testWindows;
    ProgramFolder m_folder;
    CLoopbackServer m_server;
    std::map<int, int> m_ports;
    std::unique_ptr<Client> m_client;
};

}  // namespace sessiontest
