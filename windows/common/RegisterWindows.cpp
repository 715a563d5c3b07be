// Kinds the factory does not make but whose Windows-menu items a destroyed window of the kind unchecks.

#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"

namespace {

constexpr WINDOW_KIND kUnmadeKinds[] = {
    {.type = 147, .className = "", .menuId = IDM_UNMADE_147, .menuShowsOpenOne = true, .notMade = true},
    {.type = 239, .className = "", .menuId = IDM_UNMADE_239, .menuShowsOpenOne = true, .notMade = true},
};

}  // namespace

void RegisterWindows_common()
{
    for (const WINDOW_KIND& kind : kUnmadeKinds)
        RegisterWindowKind(kind, nullptr);
}
