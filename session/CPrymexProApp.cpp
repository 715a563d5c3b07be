#include "session/CPrymexProApp.h"

#include "foundation/CCrashHandler.h"
#include "platform/ui/CBlockedCloseWatch.h"
#include "platform/ui/CTerminationWatch.h"
#include "platform/ui/UiThread.h"
#include "session/CMainDlg.h"
#include "session/SessionTime.h"
#include "settings/WindowSettings.h"

int CPrymexProApp::InitInstance()
{
    InitCrashHandler();
    CheckSingleInstance();
    WINDOW_SETTINGS settings;
    settings.windowId = kMainWindowId;
    CMainDlg main(settings);
    // A desktop logout (SIGTERM), Ctrl+C in the terminal that started it (SIGINT) and the end of that
    // terminal (SIGHUP) close it as the trader's close does: one save, then the end.
    CTerminationWatch termination([&main](int signal) { main.OnTerminationSignal(signal); });
    // The close button works with a dialog open over the main window too.
    CBlockedCloseWatch blockedClose(main);
    main.DoModal();
    return 0;
}

int RunWorkstation(int, char**)
{
    EnsureUiApplication();
    CPrymexProApp app;
    return app.InitInstance();
}
