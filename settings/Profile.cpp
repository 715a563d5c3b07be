#include "settings/Profile.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"
#include "settings/CIniStore.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileTable.h"

PROFILE_SETTINGS::PROFILE_SETTINGS()
{
    ApplyProfileDefaults(*this, true);
}

bool LoadProfile(PROFILE_SETTINGS& settings, std::string_view path, std::string* reason)
{
    ApplyProfileDefaults(settings, false);

    CIniStore store;
    if (!store.Load(path)) {
        if (reason)
            *reason = store.errorText;
        return false;
    }
    for (const PROFILE_VALUE& row : ProfileValues())
        LoadProfileValue(store, row, settings);

    // A file from before the EDGX book carried its display type in the ENC one.
    MARKET_SETTINGS& market = settings.layout.market;
    if (market.encDisplayType < -1 || market.encDisplayType > 5)
        market.encDisplayType = 0;
    else if (market.edgxDisplayType == -1 && market.encDisplayType == 4)
        market.encDisplayType = 5;
    if (market.edgxDisplayType == -1)
        market.edgxDisplayType = 2;

    settings.layout.trading.accountCheckValue = 0;
    return true;
}

bool SaveProfile(const PROFILE_SETTINGS& settings, std::string_view path, bool makeBackup, std::string* reason)
{
    CIniStore store;
    if (makeBackup && path.size() > 4 && path.substr(path.size() - 4) == ".ini") {
        // The previous profile is kept beside the new one; a failed copy (no file yet) is no error.
        std::string backup(path.substr(0, path.size() - 4));
        backup += ".bak";
        std::error_code error;
        std::filesystem::copy_file(ResolveStoredFile(std::string(path)), ResolveStoredFile(backup),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    for (const PROFILE_VALUE& row : ProfileValues())
        SaveProfileValue(store, row, settings);
    if (!store.Save(path)) {
        if (reason)
            *reason = store.errorText;
        return false;
    }
    return true;
}

std::string GetExeDirectory()
{
    return GetProgramFolder();
}
