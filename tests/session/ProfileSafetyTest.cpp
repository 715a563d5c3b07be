// Nothing the trader stores is lost at start or at the close: a file that is not a profile is kept
// aside and named, windows the program does not open stay in the layout, and a save that fails says so.

#include "SessionTestSupport.h"

#include "marketdata/CBasketQtyHistory.h"
#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettingsIo.h"

using namespace sessiontest;

namespace {

class ProfileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

// Looks through every message log under the test's folder (a profile on defaults logs elsewhere).
bool LogContains(const ProgramFolder& folder, const std::string& text)
{
    for (const auto& e : fs::recursive_directory_iterator(folder.Root())) {
        if (e.path().filename().string().rfind("CorvantisPro_", 0) != 0)
            continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line))
            if (line.find(text) != std::string::npos)
                return true;
    }
    return false;
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path());
    return found;
}

}  // namespace

TEST_F(ProfileSafetyTest, DamagedProfilesAreKeptAsideAndNamed)
{
    std::string random(4096, '\0');
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919u + 13u) % 251u);
    const std::string damaged = "[Connections]Server address=10.0.0.5\r\n" + random.substr(0, 64) +
                                "\r\n[User settings]Level2 Spacing=1.5\r\n";
    struct Case {
        const char* what;
        std::string content;
        bool keptAside;      // moved aside and told to the trader
        const char* logText; // a line of the message log
        bool copiedAside;    // read, and the file as it was copied aside
    } cases[] = {
        {"random bytes", random, true, "could not be read as a profile", false},
        {"empty", "", false, "is empty: Corvantis Pro started on default settings.", false},
        // Lines without "=" are records cut short: nothing of a profile is left.
        {"only section headers", "[Connection]\r\n[Colors]\r\n[User settings]\r\n", true, "could not be read as a profile",
         false},
        {"a profile with a damaged line", damaged, false, "that could not be read; they were skipped.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        folder.WriteProfile(folder.Program(), nullptr, "EXE");
        const fs::path configured = folder.Root() / "configured";
        fs::create_directories(configured);
        std::ofstream(configured / "Profile.ini", std::ios::binary) << c.content;
        folder.WriteStartup(configured.string());

        Client client(nullptr);
        ASSERT_TRUE(client.Init()) << client.GetLastError();
        EXPECT_EQ(client.GetProfileFolder().rfind(configured.string(), 0), 0u);
        const std::vector<fs::path> kept = FilesStartingWith(configured, "Profile.ini.unreadable-");
        if (c.keptAside) {
            ASSERT_EQ(kept.size(), 1u);
            std::ifstream in(kept[0], std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);   // byte for byte
            ASSERT_EQ(client.GetStartNotices().size(), 1u);
            EXPECT_NE(client.GetStartNotices()[0].find(kept[0].string()), std::string::npos);
            EXPECT_NE(client.GetStartNotices()[0].find("started on default settings"), std::string::npos);
            EXPECT_FALSE(fs::exists(configured / "Profile.ini"));
        } else {
            EXPECT_TRUE(kept.empty());
            // A profile read without some of its lines is said on screen, with where its copy is.
            ASSERT_EQ(client.GetStartNotices().size(), c.copiedAside ? 1u : 0u);
            if (c.copiedAside) {
                EXPECT_NE(client.GetStartNotices()[0].find("that could not be read; they were skipped. The file as it "
                                                           "was is kept as '"),
                          std::string::npos)
                    << client.GetStartNotices()[0];
            }
        }
        if (c.logText) {
            EXPECT_TRUE(LogContains(folder, c.logText)) << c.logText;
        }
        // A file that is there is never called missing.
        EXPECT_FALSE(LogContains(folder, "Missing 'Profile.ini'"));
        const std::vector<fs::path> copies = FilesStartingWith(configured, "Profile.ini.damaged-");
        if (c.copiedAside) {
            ASSERT_EQ(copies.size(), 1u);
            std::ifstream in(copies[0], std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
            EXPECT_EQ(client.GetSettings()->connection.serverAddress[0], "10.0.0.5");
        } else {
            EXPECT_TRUE(copies.empty());
        }
        // The first save writes a new profile; the kept file stays as it was, and the replaced one is
        // kept as the backup.
        std::string path, reason;
        EXPECT_TRUE(client.SaveSessionProfile(&path, &reason)) << reason;
        if (!c.keptAside) {
            std::ifstream in(configured / "Profile.bak", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
        }
        PROFILE_SETTINGS back;
        EXPECT_TRUE(LoadProfile(back, (configured / "Profile.ini").string()));
        EXPECT_EQ(FilesStartingWith(configured, "Profile.ini.unreadable-").size(), kept.size());
    }
}

TEST_F(ProfileSafetyTest, DamagedDayHistoriesAreKeptAsideLoggedAndShownOnce)
{
    ProgramFolder folder;
    folder.WriteProfile(folder.Program(), nullptr, "EXE");
    // A wave quantity, then a length byte no history writes; a slippage record cut inside its key.
    const std::string qty = std::string("\x02W1\x03\x00\x00\x00", 7) + std::string("\x90garbage", 8);
    const std::string slippage("\x07" "IBM", 4);
    const fs::path program(folder.Program());
    std::ofstream(program / CBasketQtyHistory::kFileName, std::ios::binary) << qty;
    std::ofstream(program / COrderSlippagePriceHistory::kFileName, std::ios::binary) << slippage;

    Client client(nullptr);
    ASSERT_TRUE(client.Init()) << client.GetLastError();
    EXPECT_EQ(client.GetBasketQtyHistory()->GetQty("W1"), 3);
    const std::vector<std::string>& notices = client.GetStartNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("Basket quantity history: '"), std::string::npos) << notices[0];
    EXPECT_NE(notices[1].find("Order Slippage Price History: '"), std::string::npos) << notices[1];
    for (const std::string& notice : notices) {
        EXPECT_NE(notice.find("is damaged"), std::string::npos) << notice;
        EXPECT_TRUE(LogContains(folder, notice.substr(0, 60))) << notice;
    }
    const std::vector<fs::path> qtyCopies = FilesStartingWith(program, std::string(CBasketQtyHistory::kFileName) + ".damaged-");
    const std::vector<fs::path> slipCopies =
        FilesStartingWith(program, std::string(COrderSlippagePriceHistory::kFileName) + ".damaged-");
    ASSERT_EQ(qtyCopies.size(), 1u);
    ASSERT_EQ(slipCopies.size(), 1u);
    std::ifstream in(qtyCopies[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), qty);
}

TEST_F(ProfileSafetyTest, LayoutWindowsThatAreNotOpenedStayInTheLayout)
{
    RegisterWindowMaker(WT_TICKER, nullptr);   // other tests of this program register the real ticker
    ProgramFolder folder;
    folder.WriteProfile(folder.Program(), [](PROFILE_SETTINGS& s) {
        s.layout.windows.resize(1000);
        for (size_t i = 0; i < s.layout.windows.size(); ++i) {
            // An unknown kind, and a known kind without a maker.
            s.layout.windows[i].windowId = i % 2 ? 60000u : static_cast<uint32_t>(WT_MARKET_FILTER);
            SetField(s.layout.windows[i].symbol, ("S" + std::to_string(i)).c_str());
        }
    });
    RegisterWindowMaker(WT_MARKET_FILTER, nullptr);
    Client client(nullptr);
    ASSERT_TRUE(client.Init()) << client.GetLastError();
    ASSERT_EQ(client.GetSettings()->layout.windows.size(), 1000u);
    const WINDOW_SETTINGS_ARRAY before = client.GetSettings()->layout.windows;

    CScriptedAnswerer answers;
    client.OpenDialogs();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_NE(answers.Asked()[0].text.find("the last 800 were not opened"), std::string::npos)
        << answers.Asked()[0].text;
    EXPECT_TRUE(LogContains(folder, "The layout holds 1000 windows: the last 800 were not opened"));

    client.CloseAllDialogs();
    const WINDOW_SETTINGS_ARRAY& after = client.GetSettings()->layout.windows;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_STREQ(after[i].symbol, before[i].symbol) << i;
    std::string path, reason;
    ASSERT_TRUE(client.SaveSessionProfile(&path, &reason)) << reason;
    PROFILE_SETTINGS back;
    ASSERT_TRUE(LoadProfile(back, path));
    EXPECT_EQ(back.layout.windows.size(), 1000u);
}

TEST_F(ProfileSafetyTest, WindowSectionsOfAKindThisProgramDoesNotKnowAreKeptAtTheNextSave)
{
    // Sections as another program (or a later version of this one) writes them: a window id this one has
    // no kind for, and nothing but the keys that program chose to write.
    ProgramFolder folder;
    folder.WriteProfile(folder.Program());
    {
        std::ofstream profile(folder.Program() / "Profile.ini", std::ios::binary | std::ios::app);
        for (int i = 1; i <= 4000; ++i) {
            char section[48];
            std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", i);
            profile << section << "Window ID=9999\r\n" << section << "Window's symbol=U" << i << "\r\n\r\n";
        }
    }
    Client client(nullptr);
    ASSERT_TRUE(client.Init()) << client.GetLastError();
    ASSERT_EQ(client.GetSettings()->layout.windows.size(), 4000u);
    {
        CScriptedAnswerer answers;  // the note of the windows past the first 200
        client.OpenDialogs();
        client.CloseAllDialogs();
    }
    std::string path, reason;
    ASSERT_TRUE(client.SaveSessionProfile(&path, &reason)) << reason;
    PROFILE_SETTINGS back;
    ASSERT_TRUE(LoadProfile(back, path));
    ASSERT_EQ(back.layout.windows.size(), 4000u);
    for (size_t i = 0; i < back.layout.windows.size(); ++i) {
        ASSERT_EQ(back.layout.windows[i].windowId, 9999u) << i;
        ASSERT_STREQ(back.layout.windows[i].symbol, ("U" + std::to_string(i + 1)).c_str()) << i;
    }
}

TEST_F(ProfileSafetyTest, AFailedSaveAtTheCloseIsToldAndLogged)
{
    ProgramFolder folder;
    folder.WriteProfile(folder.Program());
    CScriptedAnswerer answers;
    {
        Client client(nullptr);
        ASSERT_TRUE(client.Init()) << client.GetLastError();
        client.GetSettings()->layout.trading.askSaveLayout = 0;
        // A folder where the new file would go: no save can replace it, whoever runs the test.
        fs::remove(folder.Program() / "Profile.ini");
        fs::create_directories(folder.Program() / "Profile.ini");
    }
    bool told = false;
    for (const ModalQuestion& q : answers.Asked())
        told = told || q.text.find("Your settings could not be saved to '") == 0;
    EXPECT_TRUE(told);
    EXPECT_TRUE(LogContains(folder, "Profile not saved to '"));
}
