// The makers of the prints and venue-book windows, registered with the session's window factory.

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/CEcnExecutionsDlg.h"
#include "windows/quotes/CNYSEOpenBook.h"
#include "windows/quotes/CPrintsDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kPrintsDlgKind{
    .type = WT_PRINTS, .className = "CPrintsDlg", .menuId = IDM_PRINTS, .menuSubType = 31};
constexpr WINDOW_KIND kEcnExecutionsDlgKind{
    .type = WT_ECN_EXECUTIONS, .className = "CEcnExecutionsDlg", .menuId = IDM_ECN_EXECUTIONS, .menuSubType = 31, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kEcnBookDlgKind{
    .type = WT_ECN_BOOK, .className = "CEcnBookDlg", .menuId = IDM_ECN_BOOK, .menuSubType = 31};
constexpr WINDOW_KIND kNYSEOpenBookKind{
    .type = WT_NYSE_OPEN_BOOK, .className = "CNYSEOpenBook", .menuId = IDM_NYSE_OPEN_BOOK, .entitlement = 0};

}  // namespace

void RegisterPrintsAndBooks()
{
    RegisterWindowKind(kPrintsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPrintsDlg(facets, settings, nullptr);
    });
    RegisterWindowKind(kEcnExecutionsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CEcnExecutionsDlg(facets, settings);
    });
    RegisterWindowKind(kEcnBookDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CEcnBookDlg(facets, settings);
    });
    RegisterWindowKind(kNYSEOpenBookKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNYSEOpenBook(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CVenueBookBase>(WT_ECN_BOOK, [](CVenueBookBase& book, WindowRelogin& e) {
        // The book's symbol is subscribed again; its snapshot comes with the reply.
        book.SubscribeSymbol(book.GetBookSymbol());
        e.ownSymbols = true;
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(WT_ECN_EXECUTIONS, [](CBaseDlg& w, WindowRelogin& e) {
        // Its feed is gone with the connection: without a new request it would stay on its last rows.
        w.SendRequest(1);
        e.resent = true;
    });
    // A linked symbol is shown at once.
    CWindowEvents::SubscribeWindow<WindowSymbolLinked>(WT_ECN_BOOK, [](CBaseDlg& w, WindowSymbolLinked& e) {
        w.LinkSymbol(e.symbol);
        w.Refresh();
    });
    // Disconnected, and connected again: the books rebuild from what the cache holds now.
    CWindowEvents::Subscribe<ConnectionChanged>(WT_ECN_BOOK, [](ISessionWindows& windows, ConnectionChanged&) {
        windows.ForEachWindowOf<CVenueBookBase>(WT_ECN_BOOK, [](CVenueBookBase& book) {
            book.RefreshBook();
        });
    });
    for (uint32_t type : {WT_ECN_BOOK, WT_NYSE_OPEN_BOOK}) {
        CWindowEvents::Subscribe<QuoteRefreshChanged>(type, [type](ISessionWindows& windows, QuoteRefreshChanged& e) {
            windows.ForEachWindowOf<CVenueBookBase>(type, [&e](CVenueBookBase& book) {
                book.SetRefreshRate(e.period);
            });
        });
        CWindowEvents::Subscribe<ColorsChanged>(type, [type](ISessionWindows& windows, ColorsChanged&) {
            windows.ForEachWindowOf<CVenueBookBase>(type, [](CVenueBookBase& book) {
                book.ReloadColors();
            });
        });
    }
}
