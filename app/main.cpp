// The workstation's program: makes the Qt application and runs the workstation (crash report,
// single-instance check, the main window); the program ends when the main window closes.

#include "hotkeys/pages/RegisterHotkeyPages.h"
#include "platform/ui/CSettleAnswer.h"
#include "platform/ui/ModalService.h"
#include "session/CMainDlg.h"
#include "session/CPrymexProApp.h"
#include "session/WindowKinds.h"
#include "windows/RegisterAllWindows.h"
#ifdef CP_HAVE_X11_DESKTOP
#include "platform/ui/desktop/OutsideKeys.h"
#include "session/Client.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/desktop/CX11WindowSource.h"
#endif

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// "--window-kinds": the kinds the program registers and its Windows menu, one a line, for the tests that
// walk every kind of the program as it is built (the desktop tier cannot link the windows themselves).
//   kind <type> <class> <flags>             flags: made|unmade, restored|unrestored, single, entitlement=N
//   item <position> <command> <type> <sub-type> <text>    type 0: the item opens no kind
int PrintWindowKinds()
{
    RegisterAllWindows();
    for (uint32_t type : DescribedWindowKinds()) {
        const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
        std::printf("kind %u %s %s,%s%s", type, *kind->className ? kind->className : "-",
                    kind->notMade || !FindWindowMaker(type) ? "unmade" : "made",
                    kind->notRestored ? "unrestored" : "restored", kind->singleInstance ? ",single" : "");
        if (kind->entitlement >= 0)
            std::printf(",entitlement=%d", kind->entitlement);
        std::printf("\n");
    }
    int position = 0;
    for (const auto& [command, text] : CMainDlg::WindowsMenuItems()) {
        WINDOW_MENU_COMMAND opens;
        if (!FindWindowMenuCommand(command, opens))
            opens = {};
        std::printf("item %d %u %u %d %s\n", position++, command, opens.type, opens.subType, text.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--window-kinds") == 0)
        return PrintWindowKinds();
    QApplication app(argc, argv);
    // Qt's start-up applied the user's locale; stored numbers are read and written with C rules.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Corvantis Pro");
    SetApplicationTitle("Corvantis Pro");
    RegisterAllWindows();
    RegisterHotkeyPages();
    CSettleAnswer::Install();
#ifdef CP_HAVE_X11_DESKTOP
    // Other programs' windows can be reached on X11 (XWayland included); a native Wayland desktop gives
    // no ids and no synthetic input, so nothing outside is linked there.
    std::unique_ptr<CX11WindowSource> outside;
    if (QGuiApplication::platformName() == "xcb") {
        outside = std::make_unique<CX11WindowSource>();
        if (outside->IsOpen()) {
            outside->SetDevicePixelRatio(app.devicePixelRatio());
            CLevel2Dlg::SetOutsideWindowSource(outside.get());
            SetOutsideKeysLog([](const std::string& line) {
                if (Client* client = g_client.load())
                    client->WriteLog(line);
            });
        } else {
            outside.reset();
        }
    }
#endif
    const int result = RunWorkstation(argc, argv);
#ifdef CP_HAVE_X11_DESKTOP
    CLevel2Dlg::SetOutsideWindowSource(nullptr);
    SetOutsideKeysLog(nullptr);
#endif
    return result;
}
