#include "settings/Profile.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/core/Paths.h"
#include "settings/CIniStore.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileTable.h"

PROFILE_SETTINGS::PROFILE_SETTINGS()
{
    ApplyProfileDefaults(*this, true);
}

namespace {

// The part of a section name before its first "\\" ("Window Settings" of "Window Settings\\Window 01").
std::string_view SectionRoot(std::string_view name)
{
    const std::size_t cut = name.find('\\');
    return cut == std::string_view::npos ? name : name.substr(0, cut);
}

// True when the store holds a section the profile writes: the sections of a default profile, taken
// from the saver itself so the two never disagree.
bool HoldsProfileData(const CIniStore& store)
{
    static const std::set<std::string, std::less<>> known = [] {
        PROFILE_SETTINGS defaults;
        ApplyProfileDefaults(defaults, false);
        defaults.layout.windows.resize(1);
        defaults.layout.traderKeys["F1"] = "BUY";
        CIniStore saved;
        for (const PROFILE_VALUE& row : ProfileValues())
            SaveProfileValue(saved, row, defaults);
        std::set<std::string, std::less<>> roots;
        for (const auto& [name, keys] : saved.Sections())
            roots.emplace(SectionRoot(name));
        // Sections a default profile leaves out (lists that start empty) are named by their rows.
        for (const PROFILE_VALUE& row : ProfileValues())
            if (row.section)
                roots.emplace(SectionRoot(row.section));
        return roots;
    }();
    for (const auto& [name, keys] : store.Sections())
        if (known.count(SectionRoot(name)) != 0)
            return true;
    return false;
}

}  // namespace

bool LoadProfile(PROFILE_SETTINGS& settings, std::string_view path, std::string* reason, bool* notAProfile)
{
    ApplyProfileDefaults(settings, false);
    if (notAProfile)
        *notAProfile = false;

    CIniStore store;
    if (!store.Load(path)) {
        if (reason)
            *reason = store.errorText;
        return false;
    }
    if (!HoldsProfileData(store)) {
        if (reason)
            *reason = "The file holds no profile settings";
        if (notAProfile)
            *notAProfile = true;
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
