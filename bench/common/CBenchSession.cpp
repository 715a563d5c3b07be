/*
 * Gives a benchmark a real client that talks over TCP to a loopback server it owns, with the files
 * kept in a scratch folder named after the process. The constructor redirects the process-wide
 * program folder and data root, then opens the ports. Connect or MakeOffline writes the profile
 * first and makes the client after it. Stop drops the client before the server, and the destructor
 * resets both folders before deleting the scratch one.
 */
#include "bench/common/CBenchSession.h"

#include <unistd.h>

#include <mutex>
#include <set>

#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageTypes.h"
#include "settings/Profile.h"

namespace fs = std::filesystem;

namespace {

// Folders of sessions still alive at exit: a benchmark that keeps its session for the whole process
// never destroys it, and its folder (with the message log, hundreds of MB) would stay behind.
class CScratchFolders {
public:
    static CScratchFolders& Get()
    {
        // Built on first use and destroyed at normal exit, which is when the destructor sweeps
        // whatever is still listed.
        static CScratchFolders folders;
        return folders;
    }
    void Add(const fs::path& p)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paths.insert(p);
    }
    void Remove(const fs::path& p)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paths.erase(p);
    }
    ~CScratchFolders()
    {
        // The error_code overload keeps a folder that cannot be deleted from throwing out of a
        // destructor.
        std::error_code ec;
        for (const fs::path& p : m_paths)
            fs::remove_all(p, ec);
    }

private:
    std::mutex m_lock;
    std::set<fs::path> m_paths;
};

}  // namespace

CBenchSession::CBenchSession(const std::string& name, Login login)
    : m_root(fs::temp_directory_path() / (name + "_bench_" + std::to_string(::getpid())))
{
    EnsureUiApplication();
    // Process ids are reused, so an earlier run may have left a folder of the same name.
    fs::remove_all(m_root);
    CScratchFolders::Get().Add(m_root);
    fs::create_directories(m_root / "program");
    SetProgramFolder((m_root / "program").string() + "/");
    SetDataRoot(m_root.string());
    // Port 0 lets the system pick a free port, so the number Listen returns has to be kept for the
    // profile.
    for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
        ports[kind] = server.Listen("127.0.0.1", 0, kind);
    // The loopback server's own login answer, with the entitlement digits the window benchmarks run under.
    if (login == Login::Entitled)
        server.SetLoginEntitlements("73728");
}

CBenchSession::~CBenchSession()
{
    Stop();
    SetProgramFolder(std::string());
    SetDataRoot(std::string());
    std::error_code ec;
    fs::remove_all(m_root, ec);
    CScratchFolders::Get().Remove(m_root);
}

void CBenchSession::SaveSettings(const std::function<void(PROFILE_SETTINGS&)>& edit, bool withPorts)
{
    PROFILE_SETTINGS s;
    s.logDirectory = "C:\\Logs";
    s.basketDirectory = "C:\\Baskets";
    s.profileDirectory = "C:\\Profiles";
    if (withPorts)
        for (int i = 0; i < 3; ++i) {
            // All three server slots get the same ports, so whichever slot is used leads to this
            // server.
            s.connection.serverAddress[i] = "127.0.0.1";
            s.connection.dataPort[i] = static_cast<uint32_t>(ports[CONNECTION_DATA]);
            s.connection.orderPort[i] = static_cast<uint32_t>(ports[CONNECTION_ORDER]);
            s.connection.chartPort[i] = static_cast<uint32_t>(ports[CONNECTION_CHART]);
        }
    // Runs last, so the caller can override any value set above, the ports included.
    if (edit)
        edit(s);
    SaveProfile(s, (m_root / "program" / "Profile.ini").string(), false);
}

bool CBenchSession::Connect(const std::function<void(PROFILE_SETTINGS&)>& edit, bool withChart, int waitMs)
{
    server.Start();
    SaveSettings(edit, true);
    client = std::make_unique<Client>(nullptr);
    client->Init();
    client->SetMessageLogging(messageLog);
    client->Connect("bench");
    return UiThread::PumpUntil(
        [&] { return client->IsLoggedIn() && (!withChart || client->IsChartLoggedIn()); }, waitMs);
}

void CBenchSession::MakeOffline(const std::function<void(PROFILE_SETTINGS&)>& edit)
{
    SaveSettings(edit, false);
    client = std::make_unique<Client>(nullptr);
    client->Init();
    client->SetMessageLogging(messageLog);
}

CBaseDlg* CBenchSession::Open(uint32_t type, const std::function<void(WINDOW_SETTINGS&)>& edit, BOOL show)
{
    WINDOW_SETTINGS w;
    w.windowId = type;
    w.windowRect = RECT{10, 10, 1000, 700};
    if (edit)
        edit(w);
    // The lookup below goes by `type`, so `edit` should leave windowId alone.
    client->CreateDialog(w, show);
    return client->FindLastDialog(type);
}

void CBenchSession::Stop()
{
    client.reset();
    server.Stop();
}
