// Reads arbitrary bytes as the upgrade server's version file.

#include <cstddef>
#include <cstdint>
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
    SilentUi ui;
    CAutoUpgrade upgrade(ui);
    // The text as the file gives it: writing each input to a file first cost a file write and read
    // per run and tried nothing more.
    if (upgrade.ReadVersionText(std::string(reinterpret_cast<const char*>(data), size))) {
        const UPGRADE_VERSION& version = upgrade.ServerVersion();
        (void)version;
        upgrade.MakeBackupName("Corvantis Pro.exe");
    }
    return 0;
}
