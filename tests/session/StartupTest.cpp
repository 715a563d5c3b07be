// Start-up of the session: where the profile comes from, what the message log says about it, and
// the failures that stop the program before it connects.

#include "SessionTestSupport.h"

#include <sys/stat.h>

using namespace sessiontest;

namespace {

// LineAfterBanner compares whole lines, so this text has to match the log exactly, spaces
// included.
const char* const kBanner =
    "============== Started ==============   <-- to Server,  --> from Server   ============================";

// Gives the line after the first banner. The bound i + 1 < size copes with an empty log and with a
// banner on the last line; both end in the placeholder text, which does not contain "Profile.ini"
// and so also passes as "no note".
std::string LineAfterBanner(const ProgramFolder& folder)
{
    std::vector<std::string> lines = folder.LogLines();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == kBanner)
            return lines[i + 1];
    return "(no line after the banner)";
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

}  // namespace

TEST_F(StartupTest, ProfileLocationFromTheStartupFile)
{
    // The program folder's profile says user EXE; a configured folder's profile says user CONF.
    enum class Setup { NoStartupFile, EmptyLine, ConfiguredWithProfile, ConfiguredWithoutSeparator,
                       ConfiguredWithoutProfile, MissingFolder };
    // The profile that is loaded and the folder that later saves go to are separate results:
    // ConfiguredWithoutProfile loads EXE but saves to the configured folder.
    struct Case {
        Setup setup;
        const char* user;            // whose profile was loaded
        bool savesToConfigured;      // later saves go to the configured folder
        const char* notePrefix;      // start of the note after the banner ("" = no note)
    } cases[] = {
        {Setup::NoStartupFile, "EXE", false, "The 'StartupProfile.ini' File is missing from Path: '"},
        {Setup::EmptyLine, "EXE", false, "Empty Path for 'Profile.ini' set in 'StartupProfile.ini' File: '"},
        {Setup::ConfiguredWithProfile, "CONF", true, ""},
        {Setup::ConfiguredWithoutSeparator, "CONF", true, ""},
        {Setup::ConfiguredWithoutProfile, "EXE", true, "Missing 'Profile.ini' from Path: '"},
        {Setup::MissingFolder, "EXE", false, "Wrong Path for 'Profile.ini': '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        // A new folder for each case keeps one case's startup file, profile and log away from the
        // next.
        ProgramFolder folder;
        // Written in each case, so there is a profile to fall back on and its user name shows when
        // that happened.
        folder.WriteProfile(folder.Program(), nullptr, "EXE");
        const fs::path configured = folder.Root() / "configured";
        switch (c.setup) {
        case Setup::NoStartupFile:
            break;
        case Setup::EmptyLine:
            // A line of blanks counts as an empty path, not as a folder with that name.
            folder.WriteStartup("   ");
            break;
        case Setup::ConfiguredWithProfile:
            folder.WriteProfile(configured, nullptr, "CONF");
            // Blanks around the path and a separator at its end are accepted; the next case gives
            // the bare path and expects the same result.
            folder.WriteStartup("  " + configured.string() + "/  ");
            break;
        case Setup::ConfiguredWithoutSeparator:
            folder.WriteProfile(configured, nullptr, "CONF");
            folder.WriteStartup(configured.string());
            break;
        case Setup::ConfiguredWithoutProfile:
            // The folder exists but holds no profile, unlike MissingFolder below, where the folder
            // itself is absent.
            fs::create_directories(configured);
            folder.WriteStartup(configured.string());
            break;
        case Setup::MissingFolder:
            folder.WriteStartup((folder.Root() / "nowhere").string());
            break;
        }
        Client client(nullptr);
        ASSERT_TRUE(client.Init()) << client.GetLastError();
        EXPECT_EQ(std::string(client.GetSettings()->userName), c.user);
        const std::string profileFolder = client.GetProfileFolder();
        // Three outcomes: the configured folder, the default folder when the configured one does
        // not exist, and otherwise the program's folder. The first check uses rfind(text, 0) == 0,
        // which means "starts with", so a separator added at the end does not matter.
        if (c.savesToConfigured)
            EXPECT_EQ(profileFolder.rfind(configured.string(), 0), 0u) << profileFolder;
        else if (c.setup == Setup::MissingFolder)
            EXPECT_EQ(profileFolder, Client::kDefaultProfileFolder);   // never the program's folder
        else
            EXPECT_EQ(profileFolder, folder.Program().string() + "/");
        // Only the missing folder is told to the trader at start, naming where the profile now lives.
        if (c.setup == Setup::MissingFolder) {
            ASSERT_EQ(client.GetStartNotices().size(), 1u);
            EXPECT_NE(client.GetStartNotices()[0].find("Corvantis Pro\\Profile.ini"), std::string::npos)
                << client.GetStartNotices()[0];
        } else {
            EXPECT_TRUE(client.GetStartNotices().empty());
        }
        const std::string note = LineAfterBanner(folder);
        // An empty prefix means that no note is expected. Some other line may follow the banner
        // then, as long as it does not speak of Profile.ini.
        if (*c.notePrefix)
            EXPECT_EQ(note.rfind(c.notePrefix, 0), 0u) << note;
        else
            EXPECT_EQ(note.find("Profile.ini"), std::string::npos) << note;
    }
}

TEST_F(StartupTest, FoldersThatCannotBeMadeStopTheStartWithTheirText)
{
    struct Case {
        const char* what;
        // Points one folder setting below C:\blocked, which the session maps to "blocked" under
        // the test's root; the other settings stay usable, so only the named step can fail.
        std::function<void(PROFILE_SETTINGS&)> edit;
        const char* errorPrefix;
        bool messageLogMade;
    } cases[] = {
        {"baskets", [](PROFILE_SETTINGS& s) { s.basketDirectory = "C:\\blocked\\Baskets"; },
         "Can't create Baskets directory - Error ", false},
        {"user profiles", [](PROFILE_SETTINGS& s) { s.profileDirectory = "C:\\blocked\\Profiles"; },
         "Can't create User Profile directory - Error ", false},
        {"logs", [](PROFILE_SETTINGS& s) { s.logDirectory = "C:\\blocked\\Logs"; },
         "Can't open Log File in Directory \"C:\\blocked\\Logs\":\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        folder.WriteProfile(folder.Program(), c.edit);
        // A file where a folder should be: nothing can be created under it.
        std::ofstream(folder.Root() / "blocked") << "x";
        Client client(nullptr);
        EXPECT_FALSE(client.Init());
        // Only the start is compared, because the error details that follow depend on the system.
        EXPECT_EQ(client.GetLastError().rfind(c.errorPrefix, 0), 0u) << client.GetLastError();
        EXPECT_NE(client.GetLastError().find("Check your settings and restart."), std::string::npos);
        // Nothing after the failing step: no performance log either.
        bool anyPerformanceLog = false;
        // With an error code, is_directory answers false for a Logs folder that was not made and
        // for "blocked", which is a plain file, so the loop skips them without an exception.
        std::error_code ec;
        for (const fs::path& dir : {folder.Root() / "Logs", folder.Root() / "blocked"})
            if (fs::is_directory(dir, ec))
                for (const auto& e : fs::directory_iterator(dir))
                    anyPerformanceLog = anyPerformanceLog ||
                                        e.path().filename().string().rfind("CorvantisProPerformance", 0) == 0;
        // The flag stays set once a matching name is found, so one such file in either folder is
        // enough to fail the case.
        EXPECT_FALSE(anyPerformanceLog);
    }
}

TEST_F(StartupTest, LogsStartWithTheirBannersAndTheProfileKeepsItsStoredFolderTexts)
{
    ProgramFolder folder;
    folder.WriteProfile(folder.Program());
    Client client(nullptr);
    ASSERT_TRUE(client.Init()) << client.GetLastError();
    EXPECT_TRUE(folder.LogHas(kBanner));
    std::vector<std::string> perf = folder.LogLines("CorvantisProPerformance_");
    // Must be an ASSERT, as the next line indexes from the end and would run out of bounds on an
    // empty list.
    ASSERT_GE(perf.size(), 2u);
    // The column titles have to be the last line, directly above where the first row of figures
    // will go.
    EXPECT_EQ(perf[perf.size() - 1],
              "Computer CPU (%), Corvantis CPU (%), Tot.Phys.Mem.(KB), Avail.Phys.Mem.(KB), Input TCP (Kbits/sec), "
              "Input UDP (Kbits/sec), L1 Sub.Symb., L2 Sub.Symb.");
    // The folders were made, and the settings still hold the texts the trader stored.
    EXPECT_TRUE(fs::is_directory(folder.Root() / "Baskets"));
    EXPECT_TRUE(fs::is_directory(folder.Root() / "Profiles"));
    // The folder was made under the test's root, yet the setting still reads C:\Baskets: the
    // mapped path is used for the disk and is not written back into the settings, where a later
    // save would store it.
    EXPECT_EQ(client.GetSettings()->basketDirectory, "C:\\Baskets");
}
