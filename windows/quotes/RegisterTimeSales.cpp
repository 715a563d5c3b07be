// The maker of the time and sales window (319).

#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CTimeSalesDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kTimeSalesDlgKind{
    .type = WT_TIME_SALES, .className = "CTimeSalesDlg", .menuId = 33082, .wants = WANTS_CHART_DATA};

}  // namespace

void RegisterTimeSales()
{
    RegisterWindowKind(kTimeSalesDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTimeSalesDlg(client, settings);
    });
}
