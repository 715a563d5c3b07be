#include "settings/Profile.h"

#include <set>

#include "foundation/CFileReplace.h"
#include "platform/core/Paths.h"
#include "settings/CIniStore.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileTable.h"
#include "settings/WindowSettingsIo.h"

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
        for (const std::string_view name : saved.SectionNames())
            roots.emplace(SectionRoot(name));
        // Sections a default profile leaves out (lists that start empty) are named by their rows.
        for (const PROFILE_VALUE& row : ProfileValues())
            if (row.section)
                roots.emplace(SectionRoot(row.section));
        return roots;
    }();
    for (const std::string_view name : store.SectionNames())
        if (known.count(SectionRoot(name)) != 0)
            return true;
    return false;
}

}  // namespace

bool ReadProfileStore(CIniStore& store, std::string_view path, std::string* reason, bool* notAProfile)
{
    if (notAProfile)
        *notAProfile = false;
    if (!store.Load(path)) {
        if (reason)
            *reason = store.errorText;
        // Text the program cannot hold is kept aside as a foreign file is, never saved over.
        if (notAProfile)
            *notAProfile = store.notText;
        return false;
    }
    if (!HoldsProfileData(store)) {
        if (reason)
            *reason = "The file holds no profile settings";
        if (notAProfile)
            *notAProfile = true;
        return false;
    }
    return true;
}

namespace {

// The record a save writes after every other, so the file's last line: a reader that finds it, with
// the count of the sections before it, knows the file ends where the save ended it. Older versions
// skip it as a section they do not know.
constexpr const char* kClosingSection = "Layout End";
constexpr const char* kClosingKey = "Sections";

// Whether the store holds the closing record, as the file's last record, with the count of the
// sections before it.
bool EndsWhereItsWriterEnded(const CIniStore& store)
{
    std::string_view value;
    if (!store.GetText(kClosingSection, kClosingKey, value) || value.empty() || value.size() > 9 ||
        store.LastReadSection() != kClosingSection)
        return false;
    size_t count = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + static_cast<size_t>(c - '0');
    }
    return count + 1 == store.SectionNames().size();
}

// The sections of the table's plain values: a save writes every one of them, whatever it holds.
const std::set<std::string, std::less<>>& AlwaysSavedSections()
{
    static const std::set<std::string, std::less<>> always = [] {
        std::set<std::string, std::less<>> sections;
        for (const PROFILE_VALUE& row : ProfileValues())
            if (row.section && row.rule != PROFILE_RULE::Section)
                sections.emplace(row.section);
        return sections;
    }();
    return always;
}

}  // namespace

bool IsWholeProfileStore(const CIniStore& store, std::string* reason, bool* withoutEndMark)
{
    const std::set<std::string, std::less<>>& always = AlwaysSavedSections();
    std::string why;
    if (withoutEndMark)
        *withoutEndMark = false;
    if (store.damagedRecords != 0)
        why = std::to_string(store.damagedRecords) + (store.damagedRecords == 1 ? " line" : " lines") +
              " of it could not be read";
    // Without its closing record a cut after a whole line (inside the user settings, after a window's
    // section) cannot be told from a smaller layout or from a file an older version saved: a caller that
    // can ask the trader judges such a file by the other checks alone. A record that is there must be
    // right and last.
    const bool unmarked = withoutEndMark && !store.HasSection(kClosingSection);
    if (!unmarked && !EndsWhereItsWriterEnded(store))
        why += std::string(why.empty() ? "" : "; ") +
               "it does not end as a saved layout ends (it is cut short, or was saved by an older version)";
    size_t missing = 0;
    std::string names;
    for (const std::string& section : always) {
        if (store.HasSection(section))
            continue;
        if (missing++ < 3)
            names += (names.empty() ? "[" : ", [") + section + "]";
    }
    if (missing != 0) {
        if (missing > 3)
            names += " and " + std::to_string(missing - 3) + " more";
        why += (why.empty() ? "it lacks " : "; it lacks ") + names + ": the file is cut short or holds only a part of a layout";
    }
    std::string windows;
    if (!HoldsWholeWindowSections(store, kSectionWindowSettings, &windows) ||
        !HoldsWholeWindowSections(store, kSectionDefaultWindowSettings, &windows))
        why += (why.empty() ? "" : "; ") + windows;
    if (why.empty()) {
        if (withoutEndMark)
            *withoutEndMark = unmarked;
        return true;
    }
    if (reason)
        *reason = "The file does not read whole: " + why + ".";
    return false;
}

void ApplyProfileStore(PROFILE_SETTINGS& settings, const CIniStore& store)
{
    ApplyProfileDefaults(settings, false);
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
}

bool LoadProfile(PROFILE_SETTINGS& settings, std::string_view path, std::string* reason, bool* notAProfile,
                 size_t* damagedLines, std::string* cutWindows)
{
    CIniStore store;
    if (cutWindows)
        cutWindows->clear();
    if (!ReadProfileStore(store, path, reason, notAProfile)) {
        ApplyProfileDefaults(settings, false);
        if (damagedLines)
            *damagedLines = 0;
        return false;
    }
    ApplyProfileStore(settings, store);
    if (damagedLines)
        *damagedLines = store.damagedRecords;
    // Only a file a save wrote (every section a save writes is there) is judged: a profile written by
    // hand, or by a tool, may give its windows the keys it needs and no more.
    if (cutWindows) {
        bool saved = true;
        for (const std::string& section : AlwaysSavedSections())
            saved = saved && store.HasSection(section);
        if (!saved || HoldsWholeWindowSections(store, kSectionWindowSettings, cutWindows))
            cutWindows->clear();
    }
    return true;
}

bool SaveProfile(const PROFILE_SETTINGS& settings, std::string_view path, bool makeBackup, std::string* reason)
{
    CIniStore store;
    // The previous profile is kept beside the new one, made before the write; a failed copy (no
    // file yet) is no error.
    std::string backup;
    if (makeBackup && path.size() > 4 && path.substr(path.size() - 4) == ".ini") {
        backup = path.substr(0, path.size() - 4);
        backup += ".bak";
    }
    for (const PROFILE_VALUE& row : ProfileValues())
        SaveProfileValue(store, row, settings);
    std::string text = store.SaveText();
    text += std::string("[") + kClosingSection + "]" + kClosingKey + "=" + std::to_string(store.SectionNames().size()) +
            "\r\n\r\n";
    const std::string real = ResolveStoredFile(std::string(path));
    if (!ReplaceFile(real, text, backup.empty() ? std::string() : ResolveStoredFile(backup), reason))
        return false;
    return true;
}

std::string GetExeDirectory()
{
    return GetProgramFolder();
}
