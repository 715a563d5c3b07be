/*
 * Reports the outcome of reading and saving symbol lists in a warning box and, when there is one,
 * the session log. A load has two stages: CheckSymbolListForLoad hands over the list or nullopt
 * before any rows change, and ReportSymbolListLoaded then reports on the list that was taken.
 * SaveSymbolList writes the file itself and reports only failure.
 */
#include "windows/common/ListReadReport.h"

#include "platform/ui/CWnd.h"
#include "session/ISessionLog.h"

bool ReportListRead(CWnd& window, ISessionLog* log, const std::string& path, const SymbolListFile::LIST_READ& read,
                    std::string_view entries)
{
    const std::string text = SymbolListFile::ListReadText(path, read, entries);
    if (!text.empty()) {
        // Logged before the box, which is modal and holds up this function until it is closed.
        if (log)
            log->WriteLog(text);
        window.MessageBox(text, kListReadCaption, MB_OK | MB_ICONWARNING);
    }
    // The result depends on the read alone, not on whether a message was shown.
    return read.IsList();
}

void ReportListNotOpened(CWnd& window, ISessionLog* log, const std::string& path, int cause)
{
    if (log)
        log->WriteLog(SymbolListFile::CannotOpenLine(path, cause));
    window.MessageBox(SymbolListFile::NotOpenedText(path, cause), kListReadCaption, MB_OK | MB_ICONWARNING);
}

std::optional<stocklist::STOCK_LIST> CheckSymbolListForLoad(CWnd& window, ISessionLog* log, const std::string& path,
                                                            stocklist::STOCK_LIST_FILE&& file)
{
    auto writeLog = [&](const std::string& line) {
        if (log)
            log->WriteLog(line);
    };
    if (!file.opened) {
        ReportListNotOpened(window, log, path, file.cause);
        return std::nullopt;
    }
    // A failed or cut read is only logged here; IsList below decides whether the load goes on.
    if (!file.read)
        writeLog(SymbolListFile::FailedLine(file.reason));
    if (file.list.read.cut)
        writeLog(SymbolListFile::CutLine(path));
    // Only a file that reads as a list replaces the rows: a damaged or foreign one changes nothing.
    if (!file.list.read.IsList()) {
        ReportListRead(window, log, path, file.list.read, "symbols");
        return std::nullopt;
    }
    // The list is a member of file, so without the move it would be copied; the caller's file no
    // longer holds it afterwards.
    return std::move(file.list);
}

void ReportSymbolListLoaded(CWnd& window, ISessionLog* log, const std::string& path, const stocklist::STOCK_LIST& list)
{
    // Bad lines go to the log one by one and open no box of their own.
    if (log)
        for (int line : list.badLines)
            log->WriteLog(stocklist::BadStockListLine(line));
    ReportListRead(window, log, path, list.read, "symbols");
}

void ReportListNotSaved(CWnd& window, const std::string& path, const std::string& reason)
{
    window.MessageBox("The list was not saved to '" + path + "':\n" + reason, kListSaveCaption, MB_OK | MB_ICONWARNING);
}

bool SaveSymbolList(CWnd& window, ISessionLog* log, const std::string& path, const std::vector<std::string>& entries)
{
    std::string reason;
    int cause = 0;
    const SymbolListFile::WRITE_RESULT written = SymbolListFile::Write(path, entries, &reason, &cause);
    if (written == SymbolListFile::WRITE_RESULT::kWritten)
        return true;
    // A file that could not be created is logged with its cause, other failures with the reason
    // text; the box shows the reason in both cases.
    if (log)
        log->WriteLog(written == SymbolListFile::WRITE_RESULT::kNotCreated
                                           ? SymbolListFile::CannotOpenLine(path, cause)
                                           : SymbolListFile::FailedLine(reason));
    ReportListNotSaved(window, path, reason);
    return false;
}
