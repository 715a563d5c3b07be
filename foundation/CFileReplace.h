#pragma once
// The one way the program replaces a file it writes (profiles, layouts, symbol lists, pages, upgrades):
// the new content goes to a file beside the target, is flushed to the disk and only then renamed over
// the target, so a reader sees the old file or the new one, never a part. Where asked, the old file is
// kept under a backup name first. A failure at any step leaves the old file whole, removes the partial
// new one and says why in ErrorText().

#include <string>
#include <string_view>
#include <sys/types.h>

class CFileReplace {
public:
    // target: the real path to replace.
    explicit CFileReplace(std::string target);
    // A copy never committed is removed: the target stays as it was.
    ~CFileReplace();
    CFileReplace(const CFileReplace&) = delete;
    CFileReplace& operator=(const CFileReplace&) = delete;

    // Creates the new copy (refused, EACCES, when the target is a file marked read-only: no write
    // permission for anyone): target + ".tmp", or a fresh unique name from a mkstemp pattern (ending in
    // "XXXXXX") in the target's folder. A file left there by an earlier run is replaced.
    bool Open(const std::string& temporaryPattern = std::string());
    // Appends bytes. False (and the copy is dropped) when the disk takes no more.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Flushes what was written to the disk; the copy stays open. False (and the copy is dropped) when
    // the disk refuses it.
    bool Flush();
    // Flushes the copy and renames it over the target. With a backup path, an existing target is first
    // kept under that name (replacing an older backup); a backup that cannot be made does not stop the
    // save. The new file takes the old one's permissions, or newFileMode when there was none.
    bool Commit(const std::string& backup = std::string());
    // Drops the copy.
    void Abort();

    void SetNewFileMode(mode_t mode) { m_newFileMode = mode; }
    const std::string& Target() const { return m_target; }
    const std::string& TemporaryPath() const { return m_temporary; }
    const std::string& ErrorText() const { return m_error; }

private:
    bool Fail(const char* what, const std::string& path);

    std::string m_target;
    std::string m_temporary;
    std::string m_error;
    int m_fd = -1;
    mode_t m_newFileMode = 0644;
};

// Keeps a regular file under the backup name while it stays in place under its own (a second link, or
// a copy where links are not possible, renamed over an older backup). Nothing happens without a file.
void KeepFileBackup(const std::string& path, const std::string& backup);

// Copies a file aside as path + "." + tag + "-" + the local date and time ("Profile.ini.damaged-
// 2024-06-21_093000"), so a file that did not read whole is kept as it was before anything replaces
// it. Returns the copy's path, or empty with the reason in *error.
std::string KeepDatedCopy(const std::string& path, const std::string& tag, std::string* error = nullptr);

// The whole content in one call; the backup, when named, is made before anything is written. False with the reason in *error.
bool ReplaceFile(const std::string& target, std::string_view content, const std::string& backup = std::string(),
                 std::string* error = nullptr);
