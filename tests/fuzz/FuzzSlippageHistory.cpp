// Reads arbitrary bytes as the order slippage price history file of today, saves one entry and reads
// the file again: the first read must keep exactly the records before the first damaged one, and the
// reload must give the map the store held after the save.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/core/CClock.h"
#include "platform/core/Paths.h"

namespace {

bool SameMap(const std::map<std::string, PRICE_HISTORY>& a, const std::map<std::string, PRICE_HISTORY>& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [key, record] : a) {
        auto it = b.find(key);
        if (it == b.end() || std::memcmp(&record, &it->second, sizeof(record)) != 0)
            return false;
    }
    return true;
}

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("fuzz_slippage_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        SetProgramFolder(p.string() + "/");
        return p.string() + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + COrderSlippagePriceHistory::kFileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        abort();
    if (size != 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        abort();
    ::close(fd);
    // "Today" is the file's own date.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        abort();
    CClock::Pin(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000);

    std::map<std::string, PRICE_HISTORY> expected;
    const size_t whole = COrderSlippagePriceHistory::ReadRecords(
        data, size, [&](std::string_view key, const PRICE_HISTORY& r) { expected[std::string(key)] = r; });
    if (whole > size)
        abort();
    std::map<std::string, PRICE_HISTORY> afterSave;
    {
        COrderSlippagePriceHistory store;
        if (!SameMap(store.Snapshot(), expected))
            abort();
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        store.AddEntry("IBM", "W1", 10.5f, 10.25f, 10.3f, 100, batch);
        store.SaveAsync(std::move(batch));
        store.WaitForSaves();
        afterSave = store.Snapshot();
    }
    COrderSlippagePriceHistory reloaded;
    if (!SameMap(reloaded.Snapshot(), afterSave))
        abort();
    CClock::Unpin();
    return 0;
}
