// The index arbitrage window's "Re&ports" command: the net exposure report written to a new file in the
// window's folder and opened in the desktop's text viewer. Interface thread.

#include "windows/indexarb/CIndexArbDlg.h"

#include <mutex>

#include "foundation/CFileReplace.h"
#include "platform/core/CClock.h"
#include "platform/core/Paths.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/indexarb/CNetExposureList.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/indexarb/model/NetExposureReport.h"

// Everything is gathered into one report record first and only then formatted and written, so the
// list lock is long released when the file work begins. Each failure shows a box and returns
// before the viewer is started.
void CIndexArbDlg::OnReports()
{
    const std::string folder = MapStoredPath(m_strFolder);
    const std::string path = MapStoredPath(m_strFolder + "\\" + NetExposureReportFileName(CClock::LocalTime()));
    const std::string caption = std::string(kNetExposureReportBase) + " Report";

    NET_EXPOSURE_REPORT report;
    report.side = ReportSideText(SideChecks{m_btnAll.GetCheckState(), m_btnBuy.GetCheckState(), m_btnSell.GetCheckState(),
                                            m_btnShort.GetCheckState(), m_btnCover.GetCheckState()});
    // Gives the text of a combo's current choice, or an empty string when the combo is missing or
    // nothing is chosen (the index is then -1).
    const auto selected = [this](UINT id) {
        CComboBox* combo = Combo(id);
        const int sel = combo ? combo->GetCurSel() : -1;
        return sel >= 0 ? combo->GetLBText(sel) : std::string();
    };
    report.account = selected(kAccountCombo);
    report.basket = selected(kBasketCombo);
    report.wave = selected(kWaveCombo);
    for (const auto& [id, box] : m_boxes)
        report.boxes[id] = box->GetText();
    // Prices take the profile's precision; without a session or loaded settings they get 2
    // decimals.
    const int decimals = SessionSettings() && SessionSettings()->GetSettings()
        ? SessionSettings()->GetSettings()->layout.market.pricePrecision : 2;
    {
        // The rows as they stand, under the list's lock; nothing else is done while it is held.
        std::lock_guard hold(m_pNetExposureList->m_Items.Lock());
        const int count = m_pNetExposureList->GetItemCount();
        // Rows without an item are skipped. Each item is turned into a report row here, because
        // its pointer may be followed only while the lock is held.
        for (int i = 0; i < count; ++i)
            if (const CQuickList::CQuickItem* row = m_pNetExposureList->GetItem(i); row && row->m_pData)
                report.rows.push_back(
                    NetExposureReportRow(*static_cast<const CNetExposureListItem*>(row->m_pData), decimals));
    }

    CFileReplace file(path);
    if (!file.Open()) {
        MessageBox("Could not create temporary report file", caption, MB_OK | MB_ICONSTOP);
        return;
    }
    // A failed Write short-circuits, so Commit runs only after a successful one, and the viewer is
    // given the path only once Commit has succeeded too.
    if (!file.Write(FormatNetExposureReport(report)) || !file.Commit()) {
        MessageBox("CFileException creating file '" + path + "'\nerror: " + file.ErrorText(), caption,
                   MB_OK | MB_ICONSTOP);
        return;
    }
    ShellExecute(this, "open", "notepad.exe", path, folder, SW_SHOWNORMAL);
}
