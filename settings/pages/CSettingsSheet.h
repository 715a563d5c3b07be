#pragma once

// The modal "Settings" sheet: nine pages in a fixed order that edit the session's settings block.
// The pages of the key map and the basket options come from other parts of the program, which
// register a maker for their place; a place without a maker is left out.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/CPropertySheet.h"

class CPropertyPage;
class ISettingsHost;

// Places of the pages in the sheet, in tab order.
enum class SETTINGS_PAGE {
    Trading = 0,
    Connections,
    Layout,
    Market,
    Keyboard,
    TraderKeys,
    Sweep,
    Defaults,
    Basket,
    Count
};

using SettingsPageMaker = std::function<std::unique_ptr<CPropertyPage>(CWnd* mainWindow, ISettingsHost& host)>;

class CSettingsSheet : public CPropertySheet {
public:
    // Registers the maker of a page for its place (replacing an earlier one; an empty maker removes
    // it). The sheet's own six places are always filled.
    static void RegisterPage(SETTINGS_PAGE place, SettingsPageMaker maker);

    CSettingsSheet(CWnd* parent, ISettingsHost& host, UINT firstPage = 0);
    ~CSettingsSheet() override;

    BOOL OnInitDialog() override;

    ISettingsHost& Host() const { return m_host; }
    // The page made for a place; null when the place has no page.
    CPropertyPage* PageAt(SETTINGS_PAGE place) const;

private:
    ISettingsHost& m_host;
    std::unique_ptr<CPropertyPage> m_pages[static_cast<int>(SETTINGS_PAGE::Count)];
};
