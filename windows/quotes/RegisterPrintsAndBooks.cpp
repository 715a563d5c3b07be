// The makers of the prints and venue-book windows, registered with the session's window factory.

#include "session/WindowKinds.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/CEcnExecutionsDlg.h"
#include "windows/quotes/CNYSEOpenBook.h"
#include "windows/quotes/CPrintsDlg.h"

void RegisterPrintsAndBooks()
{
    RegisterWindowMaker(292, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPrintsDlg(client, settings, nullptr);
    });
    RegisterWindowMaker(142, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CEcnExecutionsDlg(client, settings);
    });
    RegisterWindowMaker(137, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CEcnBookDlg(client, settings);
    });
    RegisterWindowMaker(254, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CNYSEOpenBook(client, settings);
    });
}
