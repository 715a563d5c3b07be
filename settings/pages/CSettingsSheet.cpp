/*
 * Builds the sheet's tabs from makers, one for each place in SETTINGS_PAGE. The constructor asks
 * BuiltIn first and falls back to the table that RegisterPage fills, so a maker has to be
 * registered before the sheet is constructed for its page to appear. The sheet owns the pages
 * through m_pages and hands the base raw pointers, while the table is shared by all sheets behind
 * one lock.
 */
#include "settings/pages/CSettingsSheet.h"

#include <mutex>

#include "settings/pages/CConnectionsPage.h"
#include "settings/pages/CDefaultsPage.h"
#include "settings/pages/CMarketPage.h"
#include "settings/pages/CMiscPage.h"
#include "settings/pages/CTradingPage.h"
#include "settings/pages/CWavePage.h"
#include "settings/pages/ISettingsHost.h"

namespace {

constexpr int kPlaces = static_cast<int>(SETTINGS_PAGE::Count);

// Created on first use, so a registration made while other static objects are still being set up
// finds the lock ready; Makers works the same way.
std::mutex& MakerLock()
{
    static std::mutex lock;
    return lock;
}

SettingsPageMaker* Makers()
{
    static SettingsPageMaker makers[kPlaces];
    return makers;
}

template <class Page>
SettingsPageMaker WithHost()
{
    return [](CWnd* main, ISettingsHost& host) { return std::make_unique<Page>(main, host); };
}

// The sheet's own pages; the others are registered by their owners.
SettingsPageMaker BuiltIn(SETTINGS_PAGE place)
{
    switch (place) {
    case SETTINGS_PAGE::Trading: return WithHost<CTradingPage>();
    case SETTINGS_PAGE::Connections: return WithHost<CConnectionsPage>();
    case SETTINGS_PAGE::Layout: return WithHost<CMiscPage>();
    case SETTINGS_PAGE::Market: return WithHost<CMarketPage>();
    case SETTINGS_PAGE::Sweep: return WithHost<CWavePage>();
    case SETTINGS_PAGE::Defaults: return WithHost<CDefaultsPage>();
    default: return {};
    }
}

}  // namespace

void CSettingsSheet::RegisterPage(SETTINGS_PAGE place, SettingsPageMaker maker)
{
    const int index = static_cast<int>(place);
    if (index < 0 || index >= kPlaces || BuiltIn(place))
        return;
    std::lock_guard lock(MakerLock());
    Makers()[index] = std::move(maker);
}

CSettingsSheet::CSettingsSheet(CWnd* parent, ISettingsHost& host, UINT firstPage)
    : CPropertySheet("Settings", parent, firstPage), m_host(host)
{
    for (int i = 0; i < kPlaces; ++i) {
        SettingsPageMaker maker = BuiltIn(static_cast<SETTINGS_PAGE>(i));
        if (!maker) {
            // The lock covers the copy alone; the maker itself runs after its release.
            std::lock_guard lock(MakerLock());
            maker = Makers()[i];
        }
        if (maker)
            m_pages[i] = maker(parent, host);
        // A place without a page shifts the later tabs: with Keyboard and TraderKeys empty, Sweep,
        // place 6, becomes the fifth tab.
        if (m_pages[i])
            AddPage(m_pages[i].get());
    }
}

CSettingsSheet::~CSettingsSheet()
{
    if (IsWindow())
        DestroyWindow();
    // The pages go before the base sheet does: take them out of it first.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
}

CPropertyPage* CSettingsSheet::PageAt(SETTINGS_PAGE place) const
{
    const int index = static_cast<int>(place);
    return index >= 0 && index < kPlaces ? m_pages[index].get() : nullptr;
}

BOOL CSettingsSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // No system menu and so no close box: the sheet ends through OK or Cancel only.
    ModifyStyle(WS_SYSMENU, 0);
    return TRUE;
}
