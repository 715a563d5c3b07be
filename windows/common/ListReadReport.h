#pragma once
// What a window tells the trader of its list files (symbol lists, price alerts, trailing stops): after
// a read aside, the verdict's text goes to the message log and, since it is about the trader's own
// list, into a message box as well; a save that failed is said in a message box. The one save of a
// symbol list every window uses is here too. Interface thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"
#include "windows/common/model/StockListFile.h"

class CWnd;
class ISessionLog;

// The captions of the two message boxes.
constexpr const char* kListReadCaption = "Load List File";
constexpr const char* kListSaveCaption = "Save List File";

// Reports the read (nothing when every line was taken) and returns whether the file may replace the
// window's list. `entries` names what the list holds, in the plural ("symbols").
bool ReportListRead(CWnd& window, ISessionLog* log, const std::string& path, const SymbolListFile::LIST_READ& read,
                    std::string_view entries);

// A list file that cannot be opened: the "Can't open the file" line to the message log and, as the
// trader chose it, the reason on screen.
void ReportListNotOpened(CWnd& window, ISessionLog* log, const std::string& path, int cause);

// A symbol list (".stk") for a window's Load command, read aside (stocklist::ReadStockListFile) and
// checked before any row changes: a file that cannot be opened is reported (ReportListNotOpened), a read
// that failed or was cut is logged, and a file that does not read as a list is reported
// (ReportListRead). The rows when the file may replace the window's list.
std::optional<stocklist::STOCK_LIST> CheckSymbolListForLoad(CWnd& window, ISessionLog* log, const std::string& path,
                                                            stocklist::STOCK_LIST_FILE&& file);
// Once the rows are in place: each line left out to the message log, and how many on screen.
void ReportSymbolListLoaded(CWnd& window, ISessionLog* log, const std::string& path, const stocklist::STOCK_LIST& list);

// Writes a symbol list (".stk") beside the old one and renames it over it, so a failure leaves the old
// list whole; a failure goes to the message log and, as the trader's list was not saved, on screen.
// True when written.
bool SaveSymbolList(CWnd& window, ISessionLog* log, const std::string& path, const std::vector<std::string>& entries);

// Tells the trader on screen that a list was not saved (the caller has logged it): `reason` as the
// writer gives it ("Can't replace ...: the file is read-only").
void ReportListNotSaved(CWnd& window, const std::string& path, const std::string& reason);
