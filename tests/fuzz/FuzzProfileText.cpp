// Reads arbitrary text as a profile or layout file: the ini store, every row of the profile (window
// sections, basket slots, keyed sections, lists, alerts, filters), then writes it back and reads the
// result again, which must reach the same settings text. Also the list codecs on the raw text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/CIniStore.h"
#include "settings/ListCodecs.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileTable.h"

namespace {

std::string SaveAll(const PROFILE_SETTINGS& settings)
{
    CIniStore out;
    for (const PROFILE_VALUE& row : ProfileValues())
        SaveProfileValue(out, row, settings);
    return out.SaveText();
}

void LoadAll(std::string_view text, PROFILE_SETTINGS& settings)
{
    CIniStore store;
    store.LoadText(text);
    ApplyProfileDefaults(settings, false);
    for (const PROFILE_VALUE& row : ProfileValues())
        LoadProfileValue(store, row, settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    STRING_VECTOR vector;
    SplitToVector(text, vector);
    STRING_LIST list;
    SplitToList(text, list);
    INT_MAP map;
    SplitToIntMap(text, map);
    std::vector<CMsgMarketFilter> filters;
    TextToFilters(text, filters);
    std::string joined;
    JoinVector(vector, joined);
    JoinIntMap(map, joined);
    FiltersToText(filters, joined);

    // A damaged file may lose lines on its way to a saved profile (a key line that clashes with a
    // default binding is kept on the first load and dropped on the next, as the key map's order rule
    // says), but two rounds reach a profile that reads back as itself.
    PROFILE_SETTINGS first;
    LoadAll(text, first);
    PROFILE_SETTINGS second;
    LoadAll(SaveAll(first), second);
    const std::string saved = SaveAll(second);
    PROFILE_SETTINGS third;
    LoadAll(saved, third);
    if (SaveAll(third) != saved)
        abort();
    return 0;
}
