// The index arbitrage window's "O&vernight" command: an overnight positions file (*.ovn) loaded into the
// session, one done client execution per valid line. Interface thread.

#include "windows/indexarb/CIndexArbDlg.h"

#include "foundation/SymbolListFile.h"
#include "foundation/TextHelpers.h"
#include "platform/core/Paths.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"
#include "protocol/MessagePtr.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "windows/indexarb/model/OvernightPositions.h"

namespace {

constexpr const char* kCaption = "Load Overnight Positions";
constexpr const char* kExtension = ".ovn";

}  // namespace

void CIndexArbDlg::OnOvernight()
{
    const std::string filter = std::string("Overnight Files (*") + kExtension + ")|*" + kExtension +
                               "|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    CFileDialog dialog(TRUE, kExtension, std::string(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter, this);
    dialog.SetInitialFolder(MapStoredPath("c:\\Corvantis\\"));
    if (dialog.DoModal() != IDOK)
        return;
    LoadOvernightPositions(dialog.GetPathName());
}

BOOL CIndexArbDlg::LoadOvernightPositions(const std::string& path)
{
    AddStatusText(kOvernightLoading);
    auto log = [this](const std::string& line) {
        if (SessionLog())
            SessionLog()->WriteLog(line);
    };
    // The whole file, one byte past the bound at most (a longer file is no positions file).
    std::string content, error;
    int cause = 0;
    const SymbolListFile::READ_RESULT result = SymbolListFile::ReadText(path, content, &cause, &error);
    // A folder opens but gives no byte: it is no file the trader can load.
    if (result == SymbolListFile::READ_RESULT::kNotOpened ||
        (result == SymbolListFile::READ_RESULT::kNotRead && content.empty())) {
        log(SymbolListFile::CannotOpenLine(path, cause));
        MessageBox(OvernightNotOpenedText(path, cause), kCaption, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (result == SymbolListFile::READ_RESULT::kRead && content.size() > kOvernightMaxFileBytes)
        error = "the file is larger than " + std::to_string(kOvernightMaxFileBytes) + " bytes";
    if (result != SymbolListFile::READ_RESULT::kRead || content.size() > kOvernightMaxFileBytes) {
        log(SymbolListFile::FailedLine(error));
        MessageBox("CFileException reading file '" + path + "'\nerror: " + error, kCaption, MB_OK | MB_ICONSTOP);
        AddStatusText(kOvernightFailed);
        return FALSE;
    }
    std::vector<std::string> lines;
    std::string why;
    if (!ReadOvernightLines(content, lines, why)) {
        const std::string text = OvernightNotTextText(path, why);
        log(text);
        AddStatusText(kOvernightFailed);
        MessageBox(text, kCaption, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // Every line is checked before any is sent: each becomes a fill at the order server, so a file of
    // which a line does not read as a position (another kind of list, a table with its heading, a
    // line mistyped) sends nothing, and the trader is told which lines and why.
    std::vector<OVERNIGHT_LINE> positions;
    SymbolListFile::LIST_READ read;
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        if (HoldsNoOvernightField(line))
            continue;
        OVERNIGHT_LINE parsed = ParseOvernightLine(line, number);
        for (const std::string& text : parsed.errors)
            AddStatusText(text);
        if (!parsed.send) {
            ++read.refused;
            continue;
        }
        ++read.accepted;
        positions.push_back(std::move(parsed));
    }
    if (read.refused != 0 || read.accepted == 0) {
        const std::string text = OvernightRefusedText(path, read);
        if (SessionLog())
            SessionLog()->WriteLog(text);
        AddStatusText(kOvernightFailed);
        MessageBox(text, kCaption, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    for (const OVERNIGHT_LINE& position : positions)
        if (SessionOrders())
            SessionOrders()->SendMsg(
                MakeMessagePtr(new CMsgExecution(MakeOvernightExecution(position, WireTimeNow()))), 0);
    AddStatusText(kOvernightLoaded);
    return TRUE;
}
