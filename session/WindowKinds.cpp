#include "session/WindowKinds.h"

#include "session/CWindowEvents.h"

#include <map>
#include <mutex>

namespace {

constexpr WINDOW_KIND kKinds[] = {
    {129, "CLevel2Dlg", 0, 32772, false, -1, false},
    {130, "CExecutionsDlg", 0, 32777, false, -1, false},
    {131, "COrdersDlg", 0x10000, 32799, false, -1, false},
    {132, "CPositionsDlg", 0, 32775, false, -1, false},
    {134, "CTickerDlg", 0, 32773, false, -1, false},
    {135, "CMarketSorterDlg", 0, 0, false, -1, false},
    {137, "CEcnBookDlg", 0, 32920, false, -1, false},
    {138, "CStockSorterDlg", 0x10000, 32793, false, -1, false},
    {139, "CMarketFilterDlg", 0x10000, 33267, false, -1, false},
    {140, "CHighLowDlg", 0, 32795, false, -1, false},
    {141, "CCrossLockDlg", 0, 32797, false, -1, false},
    {142, "CEcnExecutionsDlg", 0, 32794, false, -1, false},
    {164, "CBasketOrderDlg", 0, 32805, false, -1, false},
    {165, "CBasketManagerDlg", 0, 32807, true, -1, false},
    {170, "CIndexArbDlg", 0, 32866, true, -1, false},
    {175, "CDummyTradesDlg", 0, 0, false, -1, false},
    {176, "CGoFlatDlg", 0, 0, true, -1, false},
    {178, "CReplaceDlg", 0x10000, 0, true, -1, false},
    {179, "CMessageCenterDlg", 0, 32865, false, -1, false},
    {210, "CSingleOrderEntryDlg", 0, 32888, false, -1, false},
    {231, "CDispersionSettings", 0x10000, 0, false, -1, false},
    {237, "COrderHistoryDlg", 0, 32973, false, -1, false},
    {254, "CNYSEOpenBook", 0, 32980, false, 0, false},
    {271, "COrderEntry", 0, 32999, false, -1, false},
    {280, "COrderEntryBasket", 0, 33005, false, -1, false},
    {282, "CTraderView", 0, 33007, false, -1, false},
    {291, "CInstantMessageDlg", 0, 33015, false, -1, false},
    {292, "CPrintsDlg", 0, 33022, false, -1, false},
    {297, "CChart", 0, 32993, false, 1, false},
    {312, "CImbalancesDlg", 0x10000, 33039, false, -1, false},
    {319, "CTimeSalesDlg", 0, 33082, false, -1, false},
    {323, "CPnLBarDlg", 0, 33089, false, -1, false},
    {452, "CNewsTradeHeadLinesDlg", 0, 33409, false, -1, false},
    {453, "CNewsTradeStoryDlg", 0, 0, false, -1, true},
    {474, "COptionChain", 0x10000, 33406, false, 16, false},
    {1023, "CIndicationsDlg", 0x10000, 33102, false, -1, false},
    {1024, "CIndicesDlg", 0, 33103, false, -1, false},
    {1026, "CTickerPersonalDlg", 0, 33105, false, -1, false},
    {1029, "CSecurityStatusDlg", 0, 33202, false, -1, false},
    {1030, "CPriceAlertsDlg", 0, 33215, false, -1, false},
    {1032, "CTrailingStopsDlg", 0, 33219, false, -1, false},
    {1035, "CRiskMonitorDlg", 0, 33278, false, -1, true},
    {1038, "CBasketOrderManager", 0, 33378, false, -1, false},
    {1039, "CCommoditySorterDlg", 0x10000, 33389, false, -1, false},
};

// Market sorter items by sub-type 1 to 10.
constexpr UINT kSorterMenu[] = {32779, 32781, 32783, 32785, 32784, 32787, 32789, 33293, 33292, 33294};

std::mutex g_makersLock;
std::map<uint32_t, WindowMaker>& Makers()
{
    static std::map<uint32_t, WindowMaker> makers;
    return makers;
}

}  // namespace

const WINDOW_KIND* FindWindowKind(uint32_t type)
{
    for (const WINDOW_KIND& k : kKinds)
        if (k.type == type)
            return &k;
    return nullptr;
}

UINT WindowMenuId(uint32_t type, int32_t subType)
{
    if (type == 135)
        return subType >= 1 && subType <= 10 ? kSorterMenu[subType - 1] : 0;
    if (type == 147)
        return 32798;
    if (type == 239)
        return 32976;
    const WINDOW_KIND* kind = FindWindowKind(type);
    return kind ? kind->menuId : 0;
}

void RegisterWindowMaker(uint32_t type, WindowMaker maker)
{
    // The kind's event handlers belong to the maker they came with: a new maker subscribes its own.
    CWindowEvents::UnsubscribeKind(type);
    std::lock_guard<std::mutex> lock(g_makersLock);
    if (maker)
        Makers()[type] = std::move(maker);
    else
        Makers().erase(type);
}

WindowMaker FindWindowMaker(uint32_t type)
{
    std::lock_guard<std::mutex> lock(g_makersLock);
    auto it = Makers().find(type);
    return it == Makers().end() ? WindowMaker() : it->second;
}
