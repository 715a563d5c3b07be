#include "foundation/CAutoUpgrade.h"

#include "platform/core/HttpProxy.h"
#include "platform/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kCannotConnectUrl = "Cannot connect to upgrade URL!";

// The text between the first double quote after the key and the next one, at most 255 characters.
std::optional<std::string> QuotedValue(const std::string& text, const char* key)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t open = text.find('"', at + std::char_traits<char>::length(key));
    if (open == std::string::npos)
        return std::nullopt;
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos)
        return std::nullopt;
    return text.substr(open + 1, std::min(close - open - 1, CAutoUpgrade::kMaxValueLength));
}

// The server names the file to replace: only a plain name inside the program folder will do.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Drives the progress bar by 1024-byte blocks: the kind's expected count sets the range on the
// first block; past it (or without one) the range grows with every block; at the end the bar is
// filled.
class BlockProgress {
public:
    BlockProgress(IUpgradeUi& ui, int expected) : m_ui(ui), m_expected(expected) {}

    void Data(uint64_t received)
    {
        const uint64_t complete = received / CAutoUpgrade::kBlockSize;
        while (m_blocks < complete)
            Step();
        m_bytes = received;
    }

    void Finish()
    {
        if (m_bytes % CAutoUpgrade::kBlockSize != 0)
            Step();
        if (m_expected > 0 && m_blocks < static_cast<uint64_t>(m_expected)) {
            if (m_blocks == 0)
                m_ui.SetProgressRange(0, m_expected);
            m_ui.SetProgressStep(m_expected - static_cast<int>(m_blocks));
            m_ui.StepProgress();
        }
    }

private:
    void Step()
    {
        ++m_blocks;
        if (m_expected > 0 && m_blocks <= static_cast<uint64_t>(m_expected)) {
            if (m_blocks == 1) {
                m_ui.SetProgressRange(0, m_expected);
                m_ui.SetProgressStep(1);
            }
        } else {
            m_ui.SetProgressRange(0, static_cast<int>(std::min<uint64_t>(m_blocks, INT32_MAX)));
            m_ui.SetProgressStep(1);
        }
        m_ui.StepProgress();
    }

    IUpgradeUi& m_ui;
    int m_expected;
    uint64_t m_blocks = 0;
    uint64_t m_bytes = 0;
};

}  // namespace

CAutoUpgrade::CAutoUpgrade(IUpgradeUi& ui) : m_ui(ui) {}

CAutoUpgrade::~CAutoUpgrade()
{
    RemoveTemporaryFile();
}

int CAutoUpgrade::ExpectedBlocks(int kind)
{
    switch (kind) {
    case 1: return 4000;
    case 2: return 500;
    case 3: return 4000;
    case 4: return 50;
    case 5: return 10000;
    default: return 0;
    }
}

bool CAutoUpgrade::ConnectInternet(const std::string& agent)
{
    // There is no dial-up or system session to open: the session is the client with its agent
    // name, and a missing network shows when the first download cannot connect.
    CHttpClient::Options options = m_options;
    options.userAgent = agent;
    // The system's proxy, as every program of the desktop takes it.
    options.proxy = HttpProxyFromEnvironment();
    options.noProxy = NoProxyFromEnvironment();
    m_session = std::make_unique<CHttpClient>(options);
    return true;
}

void CAutoUpgrade::Disconnect()
{
    m_session.reset();
}

void CAutoUpgrade::RemoveTemporaryFile()
{
    m_download.reset();
}

const std::string& CAutoUpgrade::TemporaryFile() const
{
    static const std::string none;
    return m_download ? m_download->TemporaryPath() : none;
}

void CAutoUpgrade::ReportDownloadFailure(const HttpResponse& response)
{
    switch (response.result) {
    case HttpResult::Cancelled:
        return;  // the user's own choice needs no message
    case HttpResult::SinkFailed:
        m_ui.ShowError("Cannot write to the temporary file!");
        return;
    case HttpResult::ShortBody:
    case HttpResult::TooLarge:
        m_ui.ShowError("The upgrade download did not complete!");
        return;
    case HttpResult::Timeout:
    case HttpResult::BadResponse:
        // Once the server has said 200 the file was on its way: it broke off.
        m_ui.ShowError(response.status == 200 ? "The upgrade download did not complete!" : kCannotConnectUrl);
        return;
    default:
        m_ui.ShowError(kCannotConnectUrl);
        return;
    }
}

bool CAutoUpgrade::DownloadFile(const std::string& baseAddress, const std::string& fileName, bool withProgress,
                                int kind, const std::string& caption)
{
    RemoveTemporaryFile();
    if (!m_session || fileName.empty()) {
        m_ui.ShowError(kCannotConnectUrl);
        return false;
    }
    const std::string url = baseAddress + "/" + fileName;

    // Fetched beside the file it may replace, under a name of its own, and put in place only whole.
    const std::string folder = GetProgramFolder();
    m_download = std::make_unique<CFileReplace>(FindFileNoCase(folder + fileName));
    if (!m_download->Open(folder + "CUAXXXXXX")) {
        m_download.reset();
        m_ui.ShowError("Cannot create a temporary file!");
        return false;
    }
    CFileReplace& file = *m_download;

    std::optional<BlockProgress> blocks;
    if (withProgress) {
        m_ui.OpenProgress(caption.empty() ? std::string("Progress") : caption + " - Progress");
        blocks.emplace(m_ui, ExpectedBlocks(kind));
    }
    const HttpResponse response = m_session->Get(
        url, [&file](const char* data, std::size_t size) { return file.Write(data, size); },
        [&](const HttpProgress& progress) {
            if (!blocks)
                return true;
            if (progress.data)
                blocks->Data(progress.received);
            return !m_ui.PumpProgress();
        });
    const bool ok = response.Ok();
    const bool closed = ok && file.Flush();
    if (blocks) {
        if (ok && closed)
            blocks->Finish();
        m_ui.CloseProgress();
    }
    if (!ok || !closed) {
        RemoveTemporaryFile();
        if (!response.Ok())
            ReportDownloadFailure(response);
        else
            m_ui.ShowError("Cannot write to the temporary file!");
        return false;
    }
    return true;
}

bool CAutoUpgrade::ReadVersionFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_ui.ShowError("Cannot open downloaded version file!");
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        m_ui.ShowError("Cannot read from downloaded version file!");
        return false;
    }
    return ReadVersionText(text);
}

bool CAutoUpgrade::ReadVersionText(const std::string& text)
{
    std::optional<std::string> version = QuotedValue(text, "Version:");
    if (!version) {
        m_ui.ShowError("Cannot read Version from downloaded version file!");
        return false;
    }
    std::optional<std::string> fileName = QuotedValue(text, "Filename:");
    if (!fileName) {
        m_ui.ShowError("Cannot read Filename from downloaded version file!");
        return false;
    }
    if (!IsPlainFileName(*fileName)) {
        m_ui.ShowError("The downloaded version file names an invalid file!");
        return false;
    }
    m_serverVersion.version = std::move(*version);
    m_serverVersion.fileName = std::move(*fileName);
    return true;
}

std::string CAutoUpgrade::MakeBackupName(const std::string& fileName) const
{
    return m_runningVersion + "_" + fileName;
}

bool CAutoUpgrade::IsUpgradeAvailable(const std::string& agent, const std::string& baseAddress,
                                      const std::string& versionFileName, const std::string& runningVersion)
{
    m_serverVersion = UPGRADE_VERSION{};
    m_runningVersion = runningVersion;
    if (!ConnectInternet(agent))
        return false;
    m_session->GetOptions().maxBodyBytes = kMaxVersionFileBytes;
    const bool downloaded = DownloadFile(baseAddress, versionFileName, false, 0, std::string());
    if (m_session)
        m_session->GetOptions().maxBodyBytes = m_options.maxBodyBytes;
    if (!downloaded) {
        Disconnect();
        return false;
    }
    const bool read = ReadVersionFile(TemporaryFile());
    RemoveTemporaryFile();
    if (!read) {
        Disconnect();
        return false;
    }
    return ::strcasecmp(m_serverVersion.version.c_str(), m_runningVersion.c_str()) != 0;
}

bool CAutoUpgrade::InstallUpgrade(const std::string& /*agent*/, const std::string& baseAddress,
                                  const std::string& /*versionFileName*/, const std::string& /*runningVersion*/,
                                  int kind, const std::string& caption)
{
    const std::string fileName = m_serverVersion.fileName;
    const bool downloaded = DownloadFile(baseAddress, fileName, true, kind, caption);
    Disconnect();
    if (!downloaded)
        return false;

    // The new file takes the old one's permissions (the program stays executable); a first copy of
    // the program gets the usual program permissions.
    m_download->SetNewFileMode(kind == 1 ? 0755 : 0644);
    if (!m_download->Commit(GetProgramFolder() + MakeBackupName(fileName))) {
        RemoveTemporaryFile();
        m_ui.ShowError("Cannot move downloaded upgrade file to execution location!");
        return false;
    }
    m_download.reset();
    return true;
}
