#include "settings/pages/SettingsCommand.h"

#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CSettingsSheet.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/SettingsSnapshot.h"

SETTINGS_COMMAND_RESULT RunSettingsSheet(ISettingsHost& host, CWnd* parent, const std::string& profilePath)
{
    PROFILE_SETTINGS& settings = host.Settings();
    SETTINGS_COMMAND_RESULT result;
    CSettingsSheet sheet(parent, host, 0);
    const std::string commission = settings.layout.trading.commission;
    // The pages start from the scheme's colours; a Custom scheme keeps the map as loaded.
    if (settings.layout.colorScheme != COLOR_SCHEME_CUSTOM)
        BuildColorScheme(settings.layout.colorScheme, settings.layout.colors);
    const SETTINGS_SHEET_SNAPSHOT before = SETTINGS_SHEET_SNAPSHOT::Take(settings);

    if (sheet.DoModal() == IDOK) {
        result.accepted = true;
        if (!profilePath.empty())
            // The profile's save keeps the file it replaces as "Profile.bak", as the close does.
            result.saved = SaveProfile(settings, profilePath, true, &result.saveError);
        result.commissionChanged = settings.layout.trading.commission != commission;
    } else {
        before.Restore(settings);
    }
    return result;
}
