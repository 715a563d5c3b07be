#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cp-paths-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        SetDataRoot("/data/root/");
    }
    void TearDown() override
    {
        SetDataRoot("");
        fs::remove_all(m_dir);
    }
    std::string m_dir;
};

}  // namespace

TEST_F(PathsTest, StoredTextsMapUnderTheDataRoot)
{
    const struct {
        const char* stored;
        const char* real;
    } cases[] = {
        {"C:\\Corvantis\\Logs", "/data/root/Corvantis/Logs"},
        {"c:\\Corvantis\\Baskets\\", "/data/root/Corvantis/Baskets/"},
        {"D:Corvantis\\x.bsk", "/data/root/Corvantis/x.bsk"},  // any drive letter is the root
        {"C:\\", "/data/root/"},
        {"C:", "/data/root/"},
        {"C:\\\\Corvantis\\\\Logs\\\\", "/data/root/Corvantis/Logs/"},
        {"\\opt\\cp\\Profile.ini", "/opt/cp/Profile.ini"},  // no drive: a real absolute path
        {"logs\\today\\", "logs/today/"},                   // relative stays relative
        {"/already/real", "/already/real"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapStoredPath(c.stored), c.real) << c.stored;

    EXPECT_TRUE(StoredPathHasDrive("C:\\x"));
    EXPECT_FALSE(StoredPathHasDrive("\\x"));
    EXPECT_FALSE(StoredPathHasDrive("1:x"));
    EXPECT_EQ(MapStoredPath(ToStoredPath("/work/build/app/")), "/work/build/app/");
}

TEST_F(PathsTest, DataRootDefaultsToHomeOrEnvironment)
{
    SetDataRoot("");
    std::string saved = getenv("CP_DATA_ROOT") ? getenv("CP_DATA_ROOT") : "";
    setenv("CP_DATA_ROOT", "/srv/cp/", 1);
    EXPECT_EQ(MapStoredPath("C:\\Corvantis"), "/srv/cp/Corvantis");
    unsetenv("CP_DATA_ROOT");
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    if (!home.empty()) {
        EXPECT_EQ(GetDataRoot(), home);
    }
    if (!saved.empty())
        setenv("CP_DATA_ROOT", saved.c_str(), 1);
}

TEST_F(PathsTest, FilesAreFoundWithoutRegardToCase)
{
    fs::create_directories(m_dir + "/Corvantis/Help");
    std::ofstream(m_dir + "/Corvantis/Help/ReadMe.txt") << "x";
    SetDataRoot(m_dir);

    const std::string want = m_dir + "/Corvantis/Help/ReadMe.txt";
    EXPECT_EQ(ResolveStoredFile("C:\\Corvantis\\Help\\ReadMe.txt"), want);
    EXPECT_EQ(ResolveStoredFile("C:\\Corvantis\\Help\\Readme.txt"), want);
    EXPECT_EQ(ResolveStoredFile("C:\\CORVANTIS\\help\\README.TXT"), want);
    // Nothing to find: the caller's own spelling comes back (so it can create the file).
    EXPECT_EQ(ResolveStoredFile("C:\\Corvantis\\Help\\New.txt"), m_dir + "/Corvantis/Help/New.txt");
    EXPECT_EQ(ResolveStoredFile("C:\\corvantis\\Other\\a.txt"), m_dir + "/corvantis/Other/a.txt");
}

TEST(ProgramFolder, IsTheFolderOfThisExecutable)
{
    std::string path = GetProgramPath();
    std::string folder = GetProgramFolder();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(path.rfind(folder, 0), 0u);
    EXPECT_EQ(path.find('/', folder.size()), std::string::npos);
    EXPECT_TRUE(fs::exists(path));

    SetProgramFolder("/tmp/elsewhere");
    EXPECT_EQ(GetProgramFolder(), "/tmp/elsewhere/");
    SetProgramFolder("");
    EXPECT_EQ(GetProgramFolder(), folder);
}
