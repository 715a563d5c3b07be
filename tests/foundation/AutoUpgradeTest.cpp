// The automatic upgrade against a scripted HTTP server on 127.0.0.1, in a program folder of its
// own: the version check, the progress bar by kind, the install by rename with its backup, and the
// failures that must leave the old file as it was.

#include "foundation/CAutoUpgrade.h"
#include "platform/core/Paths.h"
#include "tests/platform/core/HttpClientTestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Records what the upgrade asks of the interface; the progress bar behaves like the control's.
class FakeUpgradeUi : public IUpgradeUi {
public:
    std::vector<std::string> errors;
    std::vector<std::string> titles;
    std::vector<std::pair<int, int>> ranges;  // each range change
    std::vector<int> positions;               // the position after each step
    // OpenProgress sets the same values again, so a second download starts from an empty bar. The
    // step of 10 holds until the upgrade asks for another.
    int lower = 0, upper = 100, pos = 0, step = 10;
    bool open = false;
    // Left empty, it means that nobody cancels. A test sets it to choose the moment of the cancel.
    std::function<bool()> cancelNow;  // asked on each pump

    void ShowError(const std::string& text) override { errors.push_back(text); }
    void OpenProgress(const std::string& title) override
    {
        titles.push_back(title);
        open = true;
        // Only the bar itself starts afresh here. The recorded lists keep growing across windows,
        // so a test that wants clean lists assigns a new FakeUpgradeUi.
        lower = 0, upper = 100, pos = 0, step = 10;
    }
    void SetProgressRange(int l, int u) override
    {
        // A range equal to the last recorded one is not recorded again, so the upgrade may repeat
        // the call without changing what the tests expect. The same range after a different one is
        // recorded anew.
        if (ranges.empty() || ranges.back() != std::make_pair(l, u))
            ranges.emplace_back(l, u);
        lower = l, upper = u;
    }
    void SetProgressStep(int s) override { step = s; }
    void StepProgress() override
    {
        // The position is not held at the upper end, so the recorded values give away the step
        // sizes: 5 followed by 4000 means one step of 3995.
        pos += step;
        positions.push_back(pos);
    }
    // The first operand guards the call, because calling an empty std::function throws.
    bool PumpProgress() override { return cancelNow && cancelNow(); }
    void CloseProgress() override { open = false; }
};

// Builds a well-formed version file with CRLF line ends and a leading line that is neither key.
// The values go between the quotes unescaped, so they must not contain a double quote.
std::string VersionFile(const std::string& version, const std::string& fileName)
{
    return "; upgrade\r\nVersion: \"" + version + "\"\r\nFilename: \"" + fileName + "\"\r\n";
}

// Repeats 23 consecutive characters from the seed on. As 1024 is not a multiple of 23 (it leaves
// 12), a 1 KB block that is lost or swapped with its neighbour shifts the text and fails the
// comparison.
std::string Pattern(std::size_t size, char seed)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(seed + static_cast<char>(i % 23));
    return s;
}

// Marks a file immutable (or not); false where the file system or the user's rights do not allow it.
bool SetImmutable(const std::string& path, bool on)
{
    // Opening for reading is enough for the flag calls, and it is needed for switching the flag
    // off: an immutable file cannot be opened for writing.
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first and written back with one bit changed, so the file's other
    // attributes survive.
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// The proxy settings of the environment, cleared for a test and put back after it.
class ProxyEnvironment {
public:
    ProxyEnvironment()
    {
        // The value is copied into m_saved before unsetenv, which may invalidate the pointer
        // getenv returned. A name that was not set is not saved, and so stays unset after the
        // test.
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
            unsetenv(name);
        }
    }
    ~ProxyEnvironment()
    {
        // Clearing all names first also removes those a test has set itself, such as http_proxy,
        // when they had no value before the test.
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"};
    std::vector<std::pair<std::string, std::string>> m_saved;
};

class AutoUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/cp-upgrade-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        SetProgramFolder(m_folder);
        // Roomy for a loaded machine; no case here waits for a timeout.
        m_upgrade.HttpOptions().connectTimeoutMs = 20000;
        m_upgrade.HttpOptions().readTimeoutMs = 20000;
        m_upgrade.HttpOptions().pollIntervalMs = 10;
    }
    void TearDown() override
    {
        SetProgramFolder("");
        fs::remove_all(m_folder);
    }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }
    void Write(const std::string& name, const std::string& content, mode_t mode = 0644)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the mode is changed. The separate chmod gives the exact mode whatever the umask is, and
        // also when the file already existed.
        std::ofstream(PathOf(name), std::ios::binary) << content;
        chmod(PathOf(name).c_str(), mode);
    }
    std::string Read(const std::string& name) const
    {
        // A missing file reads as an empty string, so presence is checked through Files().
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        // Lists the top level only and counts folders as well: a folder Readme.txt appears by its
        // name, the file inside it does not.
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Base address without a scheme and with a path, as login replies give it.
    std::string Base() const { return "127.0.0.1:" + std::to_string(m_server.Port()) + "/upd"; }

    bool Check(const std::string& versionFile = "version.exe")
    {
        return m_upgrade.IsUpgradeAvailable("Corvantis Pro.exe", Base(), versionFile, "4.2.0");
    }
    // The file to install is the one named by the version file that Check read, not the first
    // argument, which goes out as the user agent. The "4.2.0" becomes the prefix of the backup's
    // name, as in "4.2.0_Readme.txt".
    bool Install(int kind = 1)
    {
        return m_upgrade.InstallUpgrade("Corvantis Pro.exe", Base(), "version.exe", "4.2.0", kind,
                                        "Step 1 of 5 - Corvantis Pro.exe");
    }

    // Declared first, so the proxy variables are gone before the other members are built and come
    // back only after those are destroyed.
    ProxyEnvironment m_proxyEnvironment;
    std::string m_folder;
    CTestHttpServer m_server;
    // Must stand before m_upgrade, which is built on it. The tests clear it by assigning a new
    // value to the same object, so the upgrade goes on reporting to it.
    FakeUpgradeUi m_ui;
    CAutoUpgrade m_upgrade{m_ui};
};

TEST_F(AutoUpgradeTest, VersionCheck)
{
    struct Case {
        const char* name;
        TestHttpReply reply;  // empty bytes: no version file on the server (404)
        bool available;
        const char* error;    // "" for none
        std::string version;  // stored server version when read
    };
    const std::string longVersion(300, '9');
    const Case cases[] = {
        {"same version in another case", {HttpOk(VersionFile("4.2.0-RC", "Corvantis Pro.exe"))}, false, "", "4.2.0-RC"},
        {"higher version", {HttpOk(VersionFile("4.2.1", "Corvantis Pro.exe"))}, true, "", "4.2.1"},
        {"lower version counts too", {HttpOk(VersionFile("4.1.9", "Corvantis Pro.exe"))}, true, "", "4.1.9"},
        {"keys in any order, other text ignored",
         {HttpOk("Filename: \"Corvantis Pro.exe\"\nnotes \"x\"\nVersion:\"5\"")}, true, "", "5"},
        {"value cut at 255 characters", {HttpOk(VersionFile(longVersion, "Corvantis Pro.exe"))}, true, "",
         longVersion.substr(0, 255)},
        {"no version file", {}, false, "Cannot connect to upgrade URL!", ""},
        {"version file cut short", HttpCutShort(VersionFile("4.2.1", "Corvantis Pro.exe"), 10), false,
         "The upgrade download did not complete!", ""},
        {"no Version key", {HttpOk("Filename: \"Corvantis Pro.exe\"")}, false,
         "Cannot read Version from downloaded version file!", ""},
        {"no Filename key", {HttpOk("Version: \"4.2.1\"")}, false, "Cannot read Filename from downloaded version file!",
         ""},
        {"Filename without its closing quote", {HttpOk("Version: \"4.2.1\" Filename: \"x.exe")}, false,
         "Cannot read Filename from downloaded version file!", ""},
        {"file name with a folder", {HttpOk(VersionFile("4.2.1", "../Corvantis Pro.exe"))}, false,
         "The downloaded version file names an invalid file!", ""},
        {"file name with a stored folder", {HttpOk(VersionFile("4.2.1", "C:\\Corvantis\\x.exe"))}, false,
         "The downloaded version file names an invalid file!", ""},
        {"file name ..", {HttpOk(VersionFile("4.2.1", ".."))}, false,
         "The downloaded version file names an invalid file!", ""},
    };
    int n = 0;
    // All cases share one m_upgrade, so the order matters: the failures come after successful
    // checks and thereby show that a failed check drops the version and session of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the errors are cleared between cases. The titles must stay empty over the whole
        // run, so they are left to accumulate.
        m_ui.errors.clear();
        // Each case has a path of its own because earlier routes stay on the server. The case
        // without a reply is the sixth, so it asks for version5.exe, which has no route.
        const std::string versionFile = "version" + std::to_string(n++) + ".exe";
        if (!c.reply.bytes.empty())
            m_server.Route("/upd/" + versionFile, c.reply);
        // The local version is in lower case here, so "4.2.0-RC" on the server counts as the same.
        // Any other text counts as an upgrade, even the lower 4.1.9.
        EXPECT_EQ(m_upgrade.IsUpgradeAvailable("Corvantis Pro.exe", Base(), versionFile, "4.2.0-rc"), c.available);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(m_server.Requests().back().rfind("GET /upd/" + versionFile + " HTTP/1.1", 0), 0u);
        if (*c.error)
            EXPECT_EQ(m_ui.errors, std::vector<std::string>{c.error});
        else
            EXPECT_TRUE(m_ui.errors.empty());
        EXPECT_EQ(m_upgrade.ServerVersion().version, c.version);
        // The session stays open once the versions were compared, for the install that follows.
        EXPECT_EQ(m_upgrade.IsConnected(), c.version != "");
        EXPECT_TRUE(Files().empty()) << "temporary file left behind";
        EXPECT_TRUE(m_ui.titles.empty()) << "a version file needs no progress window";
    }
}

TEST_F(AutoUpgradeTest, InstallPutsTheNewFileInPlaceAndKeepsTheOldOne)
{
    // 5000 bytes make four full blocks of 1 KB and one of 904 bytes, hence the five single steps
    // expected below.
    const std::string newProgram = Pattern(4 * 1024 + 904, 'A');
    // The mode differs from the helper's default of 0644, so finding it on the new file shows that
    // it was taken over from the old one.
    Write("Corvantis Pro.exe", "old program", 0750);
    // A backup under this name already exists and must give way to the program being replaced now.
    Write("4.2.0_Corvantis Pro.exe", "an older backup");
    m_server.Route("/upd/version.exe", HttpOk(VersionFile("4.2.1", "Corvantis Pro.exe")));
    // The route is the path as it is sent, with the space in the file name percent-encoded.
    m_server.Route("/upd/Corvantis%20Pro.exe", HttpOk(newProgram));

    ASSERT_TRUE(Check());
    // The message looks at errors[0] only when there is one, since an install can fail without any
    // message, as after a cancel.
    ASSERT_TRUE(Install()) << (m_ui.errors.empty() ? "" : m_ui.errors[0]);
    EXPECT_TRUE(m_ui.errors.empty());
    EXPECT_FALSE(m_upgrade.IsConnected());
    EXPECT_EQ(Read("Corvantis Pro.exe"), newProgram);
    EXPECT_EQ(Read("4.2.0_Corvantis Pro.exe"), "old program");
    EXPECT_EQ(Files(), (std::set<std::string>{"Corvantis Pro.exe", "4.2.0_Corvantis Pro.exe"}));
    struct stat st;
    ASSERT_EQ(stat(PathOf("Corvantis Pro.exe").c_str(), &st), 0);
    // The mask removes the file type bits from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(st.st_mode & 07777, 0750u) << "the program must stay executable";

    EXPECT_EQ(m_ui.titles, std::vector<std::string>{"Step 1 of 5 - Corvantis Pro.exe - Progress"});
    EXPECT_FALSE(m_ui.open);
    EXPECT_EQ(m_ui.ranges, (std::vector<std::pair<int, int>>{{0, 4000}}));
    // Kind 1 expects 4000 blocks. The five received move the bar by one each, then a last step of
    // 3995 fills it.
    EXPECT_EQ(m_ui.positions, (std::vector<int>{1, 2, 3, 4, 5, 4000}));
    const auto requests = m_server.Requests();
    EXPECT_NE(requests.back().find("User-Agent: Corvantis Pro.exe\r\n"), std::string::npos);
}

TEST_F(AutoUpgradeTest, ProgressBarByKind)
{
    struct Case {
        int kind;
        std::size_t bytes;
        std::vector<std::pair<int, int>> ranges;
        int firstPos;
        int lastPos;
    };
    // The second case has 599 full blocks and one of 924 bytes. Its ranges are left empty because
    // the list is long, from 500 and 501 up to 600; the loop checks its two ends instead. In the
    // last case the only step is the one that fills the bar, so first and last position are both
    // 50.
    const Case cases[] = {
        // 20 blocks of an expected 50: from 1 of 50 to full.
        {4, 20 * 1024, {{0, 50}}, 1, 50},
        // 600 blocks of an expected 500: the range follows the count from block 501 on.
        {2, 600 * 1024 - 100, {}, 1, 600},
        // No expected count: the range is the count so far.
        {9, 3 * 1024, {{0, 1}, {0, 2}, {0, 3}}, 1, 3},
        // Nothing arrived: the bar still ends full.
        {4, 0, {{0, 50}}, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_ui = FakeUpgradeUi{};
        const std::string body = Pattern(c.bytes, 'a');
        m_server.Route("/upd/file.bin", HttpOk(body));
        // DownloadFile is called directly here, without a version check that would have opened the
        // session.
        ASSERT_TRUE(m_upgrade.ConnectInternet("agent"));
        ASSERT_TRUE(m_upgrade.DownloadFile(Base(), "file.bin", true, c.kind, ""));
        EXPECT_EQ(m_ui.titles, std::vector<std::string>{"Progress"});
        EXPECT_FALSE(m_ui.open);
        if (!c.ranges.empty()) {
            EXPECT_EQ(m_ui.ranges, c.ranges);
        }
        ASSERT_FALSE(m_ui.positions.empty());
        EXPECT_EQ(m_ui.positions.front(), c.firstPos);
        EXPECT_EQ(m_ui.positions.back(), c.lastPos);
        // Whatever the expected count was, the bar must end exactly at its upper limit.
        EXPECT_EQ(m_ui.upper, c.lastPos);
        if (c.kind == 2) {
            EXPECT_EQ(m_ui.ranges.front(), std::make_pair(0, 500));
            EXPECT_EQ(m_ui.ranges[1], std::make_pair(0, 501));
            EXPECT_EQ(m_ui.ranges.back(), std::make_pair(0, 600));
        }
        // The download is whole in its temporary file, in the program folder.
        EXPECT_EQ(m_upgrade.TemporaryFile().rfind(m_folder + "/CUA", 0), 0u);
        std::ifstream in(m_upgrade.TemporaryFile(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), body);
    }
}

TEST_F(AutoUpgradeTest, FailedDownloadLeavesTheOldFileAlone)
{
    const std::string newProgram = Pattern(5000, 'N');
    struct Case {
        const char* name;
        TestHttpReply reply;
        bool cancel;
        std::vector<std::string> errors;
    };
    // In the chunked case the size 1000 is hexadecimal, so 4096 bytes are announced but only 100
    // follow. The cancelled case expects no message, as the user ended the download himself.
    const Case cases[] = {
        {"connection closed early", HttpCutShort(newProgram, 3000), false, {"The upgrade download did not complete!"}},
        {"broken chunked body",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" + newProgram.substr(0, 100)},
         false,
         {"The upgrade download did not complete!"}},
        {"file missing on the server", {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}, false,
         {"Cannot connect to upgrade URL!"}},
        // The server stalls after part of the file; the user presses Cancel.
        {"cancelled mid-way", {HttpOk(newProgram), 2100, true}, true, {}},
    };
    // Written once for all cases: each failed install has to leave it intact for the next one.
    Write("Corvantis Pro.exe", "old program", 0755);
    m_server.Route("/upd/version.exe", HttpOk(VersionFile("4.2.1", "Corvantis Pro.exe")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui = FakeUpgradeUi{};
        // Cancels once the first block has moved the bar, so the download is under way by then.
        // The version check is not affected, because it opens no progress window and leaves the
        // positions empty.
        if (c.cancel)
            m_ui.cancelNow = [this] { return !m_ui.positions.empty(); };
        m_server.Route("/upd/Corvantis%20Pro.exe", c.reply);
        // Needed in each round, because a failed install closes the session.
        ASSERT_TRUE(Check());
        EXPECT_FALSE(Install());
        EXPECT_EQ(m_ui.errors, c.errors);
        EXPECT_FALSE(m_ui.open);
        EXPECT_FALSE(m_upgrade.IsConnected());
        EXPECT_EQ(Read("Corvantis Pro.exe"), "old program");
        EXPECT_EQ(Files(), std::set<std::string>{"Corvantis Pro.exe"}) << "no backup, no temporary file";
    }
}

TEST_F(AutoUpgradeTest, RefusedInstalls)
{
    // Without a check there is no session and no file name.
    EXPECT_FALSE(Install());
    EXPECT_EQ(m_ui.errors, std::vector<std::string>{"Cannot connect to upgrade URL!"});

    // The rename cannot replace what stands under the name: the temporary file goes, the rest stays.
    m_ui = FakeUpgradeUi{};
    // A file cannot be renamed over a folder, so the last step of the install fails even when the
    // test runs as root. The file inside shows that the folder's content was not touched.
    fs::create_directory(PathOf("Readme.txt"));
    Write("Readme.txt/keep", "kept");
    m_server.Route("/upd/versionReadme.exe", HttpOk(VersionFile("1", "Readme.txt")));
    m_server.Route("/upd/Readme.txt", HttpOk("new read-me"));
    ASSERT_TRUE(Check("versionReadme.exe"));
    EXPECT_FALSE(Install(4));
    EXPECT_EQ(m_ui.errors, std::vector<std::string>{"Cannot move downloaded upgrade file to execution location!"});
    EXPECT_EQ(Read("Readme.txt/keep"), "kept");
    EXPECT_EQ(Files(), std::set<std::string>{"Readme.txt"});
}

TEST_F(AutoUpgradeTest, FailedRenameKeepsTheProgramUnderItsName)
{
    Write("Corvantis Pro.exe", "old program", 0755);
    // An immutable file can still be read, so the backup copy succeeds, but it cannot be replaced
    // by a rename. Setting the flag needs a special privilege and a file system that supports it,
    // hence the skip.
    if (!SetImmutable(PathOf("Corvantis Pro.exe"), true))
        GTEST_SKIP() << "cannot make a file immutable here";
    m_server.Route("/upd/version.exe", HttpOk(VersionFile("4.2.1", "Corvantis Pro.exe")));
    m_server.Route("/upd/Corvantis%20Pro.exe", HttpOk("new program"));
    ASSERT_TRUE(Check());
    // The result is kept until the flag is off again, because TearDown could not delete an
    // immutable file.
    const bool installed = Install();
    SetImmutable(PathOf("Corvantis Pro.exe"), false);
    EXPECT_FALSE(installed);
    EXPECT_EQ(m_ui.errors, std::vector<std::string>{"Cannot move downloaded upgrade file to execution location!"});
    // The program is still there to start; the backup is only an extra copy.
    EXPECT_EQ(Read("Corvantis Pro.exe"), "old program");
    // The backup beside the untouched program shows that the old file is copied, not moved away,
    // before the rename.
    EXPECT_EQ(Files(), (std::set<std::string>{"Corvantis Pro.exe", "4.2.0_Corvantis Pro.exe"}));
}

TEST_F(AutoUpgradeTest, NameIsFoundWithoutRegardToCase)
{
    Write("ReadMe.txt", "old read-me");
    m_server.Route("/upd/versionReadme.exe", HttpOk(VersionFile("1", "Readme.txt")));
    m_server.Route("/upd/Readme.txt", HttpOk("new read-me"));
    ASSERT_TRUE(Check("versionReadme.exe"));
    ASSERT_TRUE(Install(4));
    // The new content goes under the spelling found on disk, while the backup takes the spelling
    // of the version file. No second file differing only in case may appear.
    EXPECT_EQ(Read("ReadMe.txt"), "new read-me");
    EXPECT_EQ(Read("4.2.0_Readme.txt"), "old read-me");
    EXPECT_EQ(Files(), (std::set<std::string>{"ReadMe.txt", "4.2.0_Readme.txt"}));
}

TEST_F(AutoUpgradeTest, TheSystemsProxyCarriesTheUpgradeToHostsItDoesNotExempt)
{
    CTestHttpServer proxy;
    Write("Corvantis Pro.exe", "old program", 0755);
    // A client sends the full address to a proxy, so these routes are whole URLs and not paths.
    // Names under .invalid are reserved and do not resolve, so a reply can only have come through
    // the proxy.
    proxy.Route("http://upgrade.invalid/upd/version.exe", HttpOk(VersionFile("4.2.1", "Corvantis Pro.exe")));
    proxy.Route("http://upgrade.invalid/upd/Corvantis%20Pro.exe", HttpOk("new program"));
    // Set after m_upgrade was built, so the upgrade has to read the environment when it connects.
    // ProxyEnvironment removes the variable after the test.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    ASSERT_TRUE(m_upgrade.IsUpgradeAvailable("Corvantis Pro.exe", "upgrade.invalid/upd", "version.exe", "4.2.0"))
        << (m_ui.errors.empty() ? "" : m_ui.errors[0]);
    ASSERT_TRUE(m_upgrade.InstallUpgrade("Corvantis Pro.exe", "upgrade.invalid/upd", "version.exe", "4.2.0", 1, "Step"))
        << (m_ui.errors.empty() ? "" : m_ui.errors[0]);
    EXPECT_EQ(Read("Corvantis Pro.exe"), "new program");
    // One request for the version file and one for the program.
    EXPECT_EQ(proxy.Requests().size(), 2u);
    EXPECT_TRUE(m_server.Requests().empty());

    // An exempt upgrade server is reached directly.
    setenv("no_proxy", "localhost,127.0.0.1", 1);
    m_server.Route("/upd/version.exe", HttpOk(VersionFile("4.2.2", "Corvantis Pro.exe")));
    EXPECT_TRUE(Check());
    EXPECT_EQ(m_server.Requests().size(), 1u);
    // The proxy's count is unchanged from before the direct check.
    EXPECT_EQ(proxy.Requests().size(), 2u);
}

}  // namespace
