#pragma once
// Automatic upgrade: fetches newer program files from the firm's upgrade server over HTTP (through the
// system's proxy, http_proxy and no_proxy, when one is set) and puts them in place of the running ones,
// one file at a time. Each file has a small version file beside
// it on the server:
//     Version: "4.2.1"  Filename: "Corvantis Pro.exe"
// A check (IsUpgradeAvailable) reads that version file and compares its version with the running
// one; the install that follows (InstallUpgrade) downloads the named file into a temporary file in
// the program folder and renames it over the old one, after keeping the old one under a backup
// name ("4.2.0_Corvantis Pro.exe").
//
// Downloads are only installed when complete: a body that ends early, an error status or a
// cancelled download leaves the old file untouched and no temporary file behind. The rename is a
// single atomic step, so the program file is never missing or half written.
//
// Runs on the interface thread; messages and the progress window go through IUpgradeUi, so this
// class needs no user interface of its own (the program passes CreateUpgradeUi() of
// platform/ui/CProgressWnd.h).

#include "foundation/CFileReplace.h"
#include "platform/core/CHttpClient.h"

#include <memory>
#include <string>

class IUpgradeUi {
public:
    virtual ~IUpgradeUi() = default;
    // A modal message box with the caption "Upgrading Software" and the error icon, owned by no window.
    virtual void ShowError(const std::string& text) = 0;
    // The progress window of one download: opened, driven like a progress bar, then closed.
    virtual void OpenProgress(const std::string& title) = 0;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgressStep(int step) = 0;
    virtual void StepProgress() = 0;
    // Lets the interface process pending work; true once the user has asked to cancel.
    virtual bool PumpProgress() = 0;
    virtual void CloseProgress() = 0;
};

// The contents of a version file (each value at most 255 characters).
struct UPGRADE_VERSION {
    std::string version;
    std::string fileName;
};

class CAutoUpgrade {
public:
    static constexpr const char* kMessageCaption = "Upgrading Software";
    static constexpr int kBlockSize = 1024;                     // the progress bar steps once per block
    static constexpr std::size_t kMaxValueLength = 255;
    static constexpr uint64_t kMaxVersionFileBytes = 64 * 1024;  // a version file is a line of text

    explicit CAutoUpgrade(IUpgradeUi& ui);
    ~CAutoUpgrade();
    CAutoUpgrade(const CAutoUpgrade&) = delete;
    CAutoUpgrade& operator=(const CAutoUpgrade&) = delete;

    // True when the version file at the base address names a version other than the running one
    // (compared without regard to case). Once the comparison is made the download session stays
    // open for InstallUpgrade; any failure before it closes the session.
    bool IsUpgradeAvailable(const std::string& agent, const std::string& baseAddress,
                            const std::string& versionFileName, const std::string& runningVersion);
    // Downloads the file named by the preceding check with a progress window (kind: see
    // ExpectedBlocks; caption: the window's title) and puts it in place in the program folder.
    // True when the new file is in place. Uses the base address, kind and caption with the records
    // of the preceding check; closes the session whatever the outcome.
    bool InstallUpgrade(const std::string& agent, const std::string& baseAddress, const std::string& versionFileName,
                        const std::string& runningVersion, int kind, const std::string& caption);

    // --- the steps ---
    // Opens the download session with the agent as its user-agent name.
    bool ConnectInternet(const std::string& agent);
    // Fetches baseAddress + "/" + fileName into a new temporary file ("CUA...") in the program folder
    // (TemporaryFile()). False, with a message, when it cannot be fetched whole; a cancelled
    // download gives false without a message. Nothing is left behind on failure.
    bool DownloadFile(const std::string& baseAddress, const std::string& fileName, bool withProgress, int kind,
                      const std::string& caption);
    // Reads a version file into ServerVersion(). Both keys must be present, each followed by a value
    // in double quotes; the file name must be a plain name (no folder part).
    bool ReadVersionFile(const std::string& path);
    // The same for the file's text once read.
    bool ReadVersionText(const std::string& text);
    // The running version of the last check, "_" and the file name.
    std::string MakeBackupName(const std::string& fileName) const;
    void Disconnect();

    // Blocks the progress bar expects for a kind of download: 1 the program (4000), 2 the chart
    // control (500), 3 its debug symbols (4000), 4 the read-me (50), 5 the program's debug symbols
    // (10000); 0 (none) for any other kind.
    static int ExpectedBlocks(int kind);

    const UPGRADE_VERSION& ServerVersion() const { return m_serverVersion; }
    const std::string& RunningVersion() const { return m_runningVersion; }
    const std::string& TemporaryFile() const;
    bool IsConnected() const { return m_session != nullptr; }
    // Timeouts of the download session opened by the next ConnectInternet (tests shorten them).
    CHttpClient::Options& HttpOptions() { return m_options; }

private:
    void RemoveTemporaryFile();
    void ReportDownloadFailure(const HttpResponse& response);

    IUpgradeUi& m_ui;
    std::unique_ptr<CHttpClient> m_session;  // open from a check to the install that follows it
    CHttpClient::Options m_options;
    std::unique_ptr<CFileReplace> m_download;   // the file being fetched, until it is read or put in place
    UPGRADE_VERSION m_serverVersion;
    std::string m_runningVersion;
};
