// The Level 2 window's maker, registered with the session's window factory, and the maker of the
// market-maker dialogs the settings page opens.

#include "session/MarketMakerDialogMaker.h"
#include "session/WindowKinds.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CMMSelectDlg.h"

void RegisterWindows_level2()
{
    RegisterWindowMaker(WT_LEVEL2, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CLevel2Dlg(client, settings);
    });
    // The page owns these: made without a window owner, they never free themselves.
    SetMarketMakerDialogMaker([](MM_DIALOG kind, PROFILE_SETTINGS& settings, CWnd* parent) -> CDialog* {
        const CMMSelectDlg::Kind k = kind == MM_DIALOG::Lowercase ? CMMSelectDlg::kLowercase
                                     : kind == MM_DIALOG::Color   ? CMMSelectDlg::kColor
                                     : kind == MM_DIALOG::Underline ? CMMSelectDlg::kUnderline
                                                                    : CMMSelectDlg::kHide;
        CMMSelectDlg* dialog = NewMarketMakerDialog(k, settings, nullptr, parent);
        if (!dialog->Create(CMMSelectDlg::TemplateOf(k), parent)) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    });
}
