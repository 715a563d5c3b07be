// The workstation's program: makes the Qt application and runs the workstation (crash report,
// single-instance check, the main window); the program ends when the main window closes.

#include "hotkeys/pages/RegisterHotkeyPages.h"
#include "platform/ui/ModalService.h"
#include "session/CPrymexProApp.h"
#include "windows/RegisterAllWindows.h"
#ifdef CP_HAVE_X11_DESKTOP
#include "platform/ui/desktop/OutsideKeys.h"
#include "session/Client.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/desktop/CX11WindowSource.h"
#endif

#include <QApplication>

#include <clocale>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's start-up applied the user's locale; stored numbers are read and written with C rules.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Corvantis Pro");
    SetApplicationTitle("Corvantis Pro");
    RegisterAllWindows();
    RegisterHotkeyPages();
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
