// Reads arbitrary bytes as the upgrade server's version file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/CAutoUpgrade.h"

namespace {

class SilentUi : public IUpgradeUi {
public:
    void ShowError(const std::string&) override {}
    void OpenProgress(const std::string&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressStep(int) override {}
    void StepProgress() override {}
    bool PumpProgress() override { return false; }
    void CloseProgress() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > CAutoUpgrade::kMaxVersionFileBytes * 2)
        return 0;
    static const std::string path = "/tmp/fuzz_version_" + std::to_string(::getpid()) + ".txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    SilentUi ui;
    CAutoUpgrade upgrade(ui);
    if (upgrade.ReadVersionFile(path)) {
        const UPGRADE_VERSION& version = upgrade.ServerVersion();
        (void)version;
        upgrade.MakeBackupName("Corvantis Pro.exe");
    }
    return 0;
}
