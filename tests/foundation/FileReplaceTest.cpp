// The safe file replace: a new file appears whole or not at all, the old one survives every failure,
// and a backup holds the previous content where one is asked for.

#include "foundation/CFileReplace.h"
#include "tests/settings/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Compares the folder's whole listing with the expected names as sets, so a leftover copy fails
// the check just as a missing file does. Subfolders count by their own name and are not entered.
bool OnlyFiles(const ScratchFolder& folder, std::set<std::string> names)
{
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        found.insert(entry.path().filename().string());
    return found == names;
}

}  // namespace

// Each case works in a fresh folder, so the listing afterwards shows just what one replace left
// behind.
TEST(FileReplace, ReplacesWholeAndKeepsTheBackupWhereAsked)
{
    struct Case {
        const char* name;
        const char* old;       // nullptr: no file yet
        bool backup;
        // All names expected afterwards. With no old file there is nothing to back up, so the
        // second case expects list.stk alone although a backup was asked for.
        std::set<std::string> files;
    };
    const Case cases[] = {
        {"new file", nullptr, false, {"list.stk"}},
        {"new file, backup asked", nullptr, true, {"list.stk"}},
        {"over a file", "old\r\n", false, {"list.stk"}},
        {"over a file with backup", "old\r\n", true, {"list.stk", "list.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.File("list.stk");
        if (c.old) {
            WriteBytes(path, c.old);
            // Mode 0640 is set explicitly so that a replacement which merely took the mode of a
            // newly created file would show up in the comparison below.
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        std::string error;
        // An empty backup path means that no backup is wanted.
        ASSERT_TRUE(ReplaceFile(path, "MSFT\r\nIBM\r\n", c.backup ? folder.File("list.bak") : "", &error)) << error;
        EXPECT_EQ(ReadBytes(path), "MSFT\r\nIBM\r\n");
        EXPECT_TRUE(OnlyFiles(folder, c.files));
        if (c.old && c.backup) {
            EXPECT_EQ(ReadBytes(folder.File("list.bak")), c.old);
        }
        const fs::perms mode = fs::status(path).permissions();
        if (c.old) {
            EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        } else {
            // With no old file to take a mode from, only the owner's bits are checked: read and
            // write, but not execute. The mask drops the bits of group and others, which can vary
            // with the process's umask.
            EXPECT_EQ(mode & fs::perms::owner_all, fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

TEST(FileReplace, AWriterThatStopsLeavesTheOldFileWhole)
{
    ScratchFolder folder;
    const std::string path = folder.File("Profile.ini");
    const std::string old = "[Connections]Server address=10.0.0.5\r\n\r\n";
    WriteBytes(path, old);
    const std::string big(64 * 1024, 'x');

    // The producer gives up halfway (nothing committed): the copy goes, the old file stays.
    {
        // The inner block matters: the object is destroyed without a commit at its closing brace,
        // and the checks after it look at what that destruction left.
        CFileReplace file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write(big.substr(0, 1000)));
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(OnlyFiles(folder, {"Profile.ini"}));

    // The disk takes no more than 1000 bytes, as a full disk would: the write fails midway and says why.
    std::string error;
    // Starts as true so that the later check for false proves the call ran and reported the
    // failure.
    bool replaced = true;
    ASSERT_TRUE(
        WithFileSizeLimit(1000, [&] { replaced = ReplaceFile(path, big, folder.File("Profile.bak"), &error); }));
    EXPECT_FALSE(replaced);
    EXPECT_NE(error.find("Can't write"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), old);
    // The old content is 40 bytes and fits under the limit of 1000, so the backup is complete even
    // though the 65536 new bytes are not.
    EXPECT_EQ(ReadBytes(folder.File("Profile.bak")), old);
    EXPECT_TRUE(OnlyFiles(folder, {"Profile.ini", "Profile.bak"}));

    // Nothing can be created beside it, or the target cannot be replaced: each says why.
    fs::create_directory(path + ".tmp");
    // A folder now occupies the name path + ".tmp", which the replace needs for its copy, so it
    // fails before the target is touched.
    EXPECT_FALSE(ReplaceFile(path, "new", "", &error));
    EXPECT_NE(error.find("Can't create"), std::string::npos) << error;
    fs::remove(path + ".tmp");
    fs::create_directories(folder.File("in the way/child"));
    // Here the copy can be made, but a file cannot be renamed over a folder. The last check of
    // this test makes sure that the copy is removed after such a late failure.
    EXPECT_FALSE(ReplaceFile(folder.File("in the way"), "new", "", &error));
    EXPECT_NE(error.find("Can't replace"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_FALSE(fs::exists(folder.File("in the way.tmp")));
}

TEST(FileReplace, AStreamedCopyUnderItsOwnNameReplacesOnCommit)
{
    ScratchFolder folder;
    const std::string path = folder.File("program");
    WriteBytes(path, "version 1");
    fs::permissions(path, fs::perms::owner_all);
    CFileReplace file(path);
    ASSERT_TRUE(file.Open(folder.File("CUAXXXXXX")));
    // Only the start of the name can be checked, since the X characters are a pattern filled in at
    // the open.
    EXPECT_EQ(file.TemporaryPath().rfind(folder.File("CUA"), 0), 0u);
    ASSERT_TRUE(file.Write("version "));
    ASSERT_TRUE(file.Write("2"));
    ASSERT_TRUE(file.Flush());
    // Even flushed bytes stay in the copy: the target reads as version 1 until the commit.
    EXPECT_EQ(ReadBytes(path), "version 1");
    ASSERT_TRUE(file.Commit(folder.File("1_program"))) << file.ErrorText();
    EXPECT_EQ(ReadBytes(path), "version 2");
    EXPECT_EQ(ReadBytes(folder.File("1_program")), "version 1");
    // The owner's execute bit must carry over from the old file, or the replaced program could no
    // longer be started.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(OnlyFiles(folder, {"program", "1_program"}));
    // A second commit has nothing to put in place.
    EXPECT_FALSE(file.Commit());
}

TEST(FileReplace, AFileMarkedReadOnlyIsNotReplacedAndAFileKeptAsideIsDated)
{
    ScratchFolder folder;
    const std::string path = folder.File("list.stk");
    WriteBytes(path, "IBM\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string error;
    // A rename asks for write permission on the folder, not on the file it replaces, so the file's
    // own mode has to be checked to refuse this.
    EXPECT_FALSE(ReplaceFile(path, "MSFT\r\n", std::string(), &error));
    EXPECT_EQ(error, "Can't replace " + path + ": the file is read-only");
    EXPECT_EQ(ReadBytes(path), "IBM\r\n");
    EXPECT_TRUE(OnlyFiles(folder, {"list.stk"})) << "nothing written beside it";
    // Writable for its owner only is writable.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReplaceFile(path, "MSFT\r\n", std::string(), &error)) << error;
    EXPECT_EQ(ReadBytes(path), "MSFT\r\n");

    const std::string kept = KeepDatedCopy(path, "damaged", &error);
    ASSERT_EQ(kept.rfind(path + ".damaged-", 0), 0u) << kept;
    // The clock is not pinned here, so the stamp is checked by its length alone: 9 characters for
    // ".damaged-" and 17 for date and time.
    EXPECT_EQ(kept.size(), path.size() + std::string(".damaged-2024-06-21_093000").size());
    EXPECT_EQ(ReadBytes(kept), "MSFT\r\n");
    EXPECT_EQ(KeepDatedCopy(folder.File("missing"), "damaged", &error), "");
    EXPECT_FALSE(error.empty());
}
