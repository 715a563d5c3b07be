// The makers of the prints and venue-book windows, registered with the session's window factory.

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/CEcnExecutionsDlg.h"
#include "windows/quotes/CNYSEOpenBook.h"
#include "windows/quotes/CPrintsDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kPrintsDlgKind{
    .type = 292, .className = "CPrintsDlg", .menuId = 33022, .menuSubType = 31};
constexpr WINDOW_KIND kEcnExecutionsDlgKind{
    .type = 142, .className = "CEcnExecutionsDlg", .menuId = 32794, .menuSubType = 31, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kEcnBookDlgKind{
    .type = 137, .className = "CEcnBookDlg", .menuId = 32920, .menuSubType = 31};
constexpr WINDOW_KIND kNYSEOpenBookKind{
    .type = 254, .className = "CNYSEOpenBook", .menuId = 32980, .entitlement = 0};

}  // namespace

void RegisterPrintsAndBooks()
{
    RegisterWindowKind(kPrintsDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPrintsDlg(client, settings, nullptr);
    });
    RegisterWindowKind(kEcnExecutionsDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CEcnExecutionsDlg(client, settings);
    });
    RegisterWindowKind(kEcnBookDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CEcnBookDlg(client, settings);
    });
    RegisterWindowKind(kNYSEOpenBookKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNYSEOpenBook(client, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(137, [](CBaseDlg& w, WindowRelogin& e) {
        // The book's symbol is subscribed again; its snapshot comes with the reply.
        book.SubscribeSymbol(book.GetBookSymbol());
        e.ownSymbols = true;
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(142, [](CBaseDlg& w, WindowRelogin&) {
        // Its feed is gone with the connection: without a new request it would stay on its last rows.
        w.SendRequest(1);
    });
    // A linked symbol is shown at once.
    CWindowEvents::SubscribeWindow<WindowSymbolLinked>(137, [](CBaseDlg& w, WindowSymbolLinked& e) {
        w.LinkSymbol(e.symbol);
        w.Refresh();
    });
    // Disconnected, and connected again: the books rebuild from what the cache holds now.
    CWindowEvents::Subscribe<ConnectionChanged>(137, [](Client& client, ConnectionChanged&) {
        SessionWindowsOf(&client)->ForEachWindowOfType(137, [](CBaseDlg* w) {
            if (auto* book = dynamic_cast<CVenueBookBase*>(w))
                book->RefreshBook();
        });
    });
    for (uint32_t type : {137u, 254u}) {
        CWindowEvents::Subscribe<QuoteRefreshChanged>(type, [type](Client& client, QuoteRefreshChanged& e) {
            SessionWindowsOf(&client)->ForEachWindowOf<CVenueBookBase>(type, [&e](CVenueBookBase& book) {
                book.SetRefreshRate(e.period);
            });
        });
        CWindowEvents::Subscribe<ColorsChanged>(type, [type](Client& client, ColorsChanged&) {
            SessionWindowsOf(&client)->ForEachWindowOf<CVenueBookBase>(type, [](CVenueBookBase& book) {
                book.ReloadColors();
            });
        });
    }
}
