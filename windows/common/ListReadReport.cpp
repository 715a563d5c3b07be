#include "windows/common/ListReadReport.h"

#include "platform/ui/CWnd.h"
#include "session/ISessionLog.h"

bool ReportListRead(CWnd& window, Client* client, const std::string& path, const SymbolListFile::LIST_READ& read,
                    std::string_view entries)
{
    const std::string text = SymbolListFile::ListReadText(path, read, entries);
    if (!text.empty()) {
        if (client)
            SessionLogOf(client)->WriteLog(text);
        window.MessageBox(text, kListReadCaption, MB_OK | MB_ICONWARNING);
    }
    return read.IsList();
}

void ReportListNotSaved(CWnd& window, const std::string& path, const std::string& reason)
{
    window.MessageBox("The list was not saved to '" + path + "':\n" + reason, kListSaveCaption, MB_OK | MB_ICONWARNING);
}

bool SaveSymbolList(CWnd& window, Client* client, const std::string& path, const std::vector<std::string>& entries)
{
    std::string reason;
    int cause = 0;
    const SymbolListFile::WRITE_RESULT written = SymbolListFile::Write(path, entries, &reason, &cause);
    if (written == SymbolListFile::WRITE_RESULT::kWritten)
        return true;
    if (client)
        SessionLogOf(client)->WriteLog(written == SymbolListFile::WRITE_RESULT::kNotCreated
                                           ? SymbolListFile::CannotOpenLine(path, cause)
                                           : SymbolListFile::FailedLine(reason));
    ReportListNotSaved(window, path, reason);
    return false;
}
