#pragma once
// What the Price Alerts and Trailing Stops windows do alike, between the grid window frame and the two:
// the details panel's flag and its "Order Details" section (the separator and the order controls), the
// list's place under the panel, the context menu's checks and greying, the order ticket on a double
// click, the colour settings and the colour dialog, the rows' symbols subscribed once each, and the
// steps of their list files (the file dialogs; the write with its log line and on-screen report; the
// read that refuses a file which is no list, logs and reports it, and replaces the rows under the
// window's lock). Each window keeps its rows, its names and texts, its file format and its panels'
// own rules; the hooks below are where they differ.
//
// Threads: as the frame. The list-file steps run on the interface thread; the rows are snapshotted
// and replaced under the window's lock, and the disk, the log and the session are used outside it.

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/CSectionSeparator.h"
#include "foundation/SymbolListFile.h"
#include "foundation/TypedNumber.h"
#include "windows/alerts/CAlertOrderControls.h"
#include "windows/alerts/model/AlertColors.h"
#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/AlertOrderPanel.h"
#include "windows/common/CGridWindow.h"

class CAlertColorsDlg;

// What differs between the two alert windows beside their hooks.
struct ALERT_WINDOW_TRAITS {
    ALERT_PANEL panel = ALERT_PANEL::PriceAlerts;
    int colorValues = kPriceAlertColorValues;  // values in the colour section
    UINT saveListCommand = 0;                  // greyed while the list holds only its header
    const char* fileExtension = "";            // of the list files, without the "."
    const char* listEntries = "";              // what a list file holds, in the on-screen report
};

class CAlertGridWindow : public CGridWindow {
public:
    static constexpr UINT kShowDetailsCommand = 33216;
    static constexpr UINT kDeleteCommand = 32771;

    CAlertGridWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, const GRID_WINDOW_TRAITS& traits,
                     const ALERT_WINDOW_TRAITS& alertTraits);

    void OnSize(UINT type, int cx, int cy) override;
    // A typed character goes through the window's filter (FilterTypedChar) for the edit it is for.
    BOOL PreTranslateMessage(MSG* msg) override;
    // "S&how ... Details" (33216): flips the details panel.
    virtual void OnShowDetails() = 0;

    // ---- colours ----
    void ApplyColorSettings(const std::string& text) override;
    std::string FormatColorSettings() const override;
    // "Change &Colors..." (32987): the colour dialog, one per window.
    void OnChangeColors() override;
    CAlertColorsDlg*& ColorsDialogSlot() { return m_pColorsDlg; }
    CAlertColorsDlg* GetColorsDialog() const { return m_pColorsDlg; }

    // ---- state (tests) ----
    bool IsDetailsShown() const { return m_bShowDetails; }
    int GetListTop();

protected:
    void PrepareMenu(CMenu& popup) override;
    void SaveWindowOptions() override;
    void OpenTicket(const std::string& symbol) override;
    void DestroyChildDialogs() override;

    // ---- the window's own parts ----
    // The list's top while the details are shown and the list stood at 0.
    virtual int DetailsListTop() const = 0;
    // A new colour dialog on the window's colour section (not yet created).
    virtual CAlertColorsDlg* NewColorsDialog() = 0;
    // At close: the rows go where the window keeps them (the session's list, the settings).
    virtual void StoreRows() = 0;
    // A list going in replaces the rows only once all of it is in: at its start the rows as they are
    // are kept aside, and a close before its end stores those (StoreRowsBeforeLoad, which also lets
    // the rows go, as StoreRows does).
    virtual void KeepRowsBeforeLoad() = 0;
    virtual void StoreRowsBeforeLoad() = 0;
    // Under the window's lock: the rows' symbols, in the window's order (repeats allowed).
    virtual void RowSymbolsLocked(std::vector<std::string>& out) const = 0;
    // A character typed into control `id`: true when it is refused (it never reaches the edit).
    virtual bool FilterTypedChar(UINT id, UINT ch) = 0;
    // After a double click asked for the ticket (`opened` when it opened).
    virtual void TicketOpened(bool /*opened*/) {}

    // ---- number fields ----
    // The number of field `id` (a template FIELD): an empty box reads `emptyValue`. A refusal is shown
    // in a box titled with the window's caption, in the field's own words, and the field keeps its text
    // selected and the focus; false comes back then, and nothing may be stored.
    bool ReadField(UINT id, double& value, double emptyValue = 0);

    // ---- shared steps ----
    // Set-up: the "Order Details" separator ends at the grid, collapsed or expanded.
    void AttachOrderSection(bool collapsed);
    // Set-up: the stored details flag applied through OnShowDetails (which flips it), without letting
    // its one-pixel nudge make the stored window taller at every start.
    void ApplyStoredDetails();
    // Under the window's lock, a row added and written: the tick sorts it into place while the list
    // sorts on header clicks.
    void RowAddedLocked();
    // The details panel's steps (each window's OnShowDetails orders them as its panel needs): the flag
    // flips and the panel's controls follow it, hiding collapsing the "Order Details" section when it
    // is expanded (remembered); the section expanded again when hiding had collapsed it; the window's
    // height nudged by a pixel (one more when shown) so that the list is laid out again.
    void FlipDetails(std::span<const UINT> controls);
    void ExpandSectionCollapsedByHide();
    void RelayoutDetails();
    // The rows' symbols, once each, in the window's order.
    std::vector<std::string> RowSymbols() const;
    void SubscribeRowSymbols();
    int Precision() const;
    bool IsNasdaqWindowSymbol() const;
    std::string Text(UINT id) const { return GetDlgItemText(static_cast<int>(id)); }

    // ---- the "Order Details" panel ----
    // The destinations of a market (NASDAQ or listed) with the session's default destination selected,
    // then the type and duration lists for the destination selected.
    void FillDefaultOrderLists(bool nasdaq);
    // The type and duration lists for `destination` with the session's default type (for the window
    // symbol's market) and duration.
    void FillTypesAndDurations(int destination);
    // The duration list for the selected destination and `orderType` with the session's default.
    void FillDurationsForType(int orderType);
    // Enables the reserve by side and type; with `recompute` its text follows the size and the
    // profile's reserve size.
    void UpdateReserve(bool recompute);
    // BUY or SELL in the side list.
    void SelectSideEntry(bool sell);
    void Enable(UINT id, bool on) { m_order.Enable(id, on); }

    // ---- list files ----
    // The file dialogs of "Sa&ve ... List..." and "&Load ... List...".
    bool ChooseListFile(bool save, std::string& path);
    // Writes the list file's text beside the old file and renames it over; a failure is logged and
    // said on screen.
    AlertListFile::WRITE_RESULT SaveListFile(const std::string& path, std::string_view text);
    // What the load steps need of a parsed file; the window keeps the rows.
    struct LIST_FILE_READ {
        std::vector<std::string> symbols;  // every symbol read, once each
        bool cut = false;
        SymbolListFile::LIST_READ read;
    };
    struct LIST_FILE_LOAD {
        // Any thread (a long file is read aside): the file's text parsed into the steps' own rows,
        // touching nothing of the window.
        std::function<LIST_FILE_READ(std::string_view text)> parse;
        // Under the window's lock, the old rows gone: the old rows' armed orders the session counts
        // (they are neither sent nor cancelled).
        std::function<int()> dropRowsLocked;
        // After the lock, the old rows gone.
        std::function<void()> rowsDropped;
        // Under the window's lock: the next row read put in, its symbol added to `added` when it made a
        // row. False when no row was left.
        std::function<bool(std::vector<std::string>& added)> addRowLocked;
        // The rows read.
        std::function<size_t()> rowCount;
        // After the lock, for each slice of rows: the rows added.
        std::function<void(const std::vector<std::string>& added)> rowsAdded;
        // After the subscription, before the report.
        std::function<void()> listInPlace;
    };
    // Reads a list file. Only a file that reads whole as a list replaces the rows: a damaged or foreign
    // one (or a read that failed midway) leaves them, and their armed orders, as they are, and the
    // trader is told. The old rows' symbols and those read are subscribed once each. A long file is
    // read aside and its rows go in a slice at a time (CListLoadSlices), the caption showing how far.
    void LoadListFile(const std::string& path, LIST_FILE_LOAD load);

    const ALERT_WINDOW_TRAITS m_alertTraits;
    ALERT_COLORS m_alertColors;
    bool m_bShowDetails = true;
    bool m_bSectionCollapsedByHide = false;
    // The height the last fold took from the client area (-1: none): a window held at its least size
    // gives back less than the section's height, and the unfold before a save must give back only that,
    // or the stored window grows at every start.
    int m_nFoldTaken = -1;
    // What the last height nudge changed (a window held at its least size takes less than asked).
    int m_nLastNudge = 0;
    CSectionSeparator m_separator;
    CAlertOrderControls m_order;
    CAlertColorsDlg* m_pColorsDlg = nullptr;

private:
    bool m_rowsBeforeLoadKept = false;  // a list is going in: the rows before it are kept aside
    // The window's height changed with its position and z-order kept; the list laid out again.
    void ResizeHeightBy(int pixels);
    // The order section folded or unfolded, the window's height following it.
    void FoldOrderSection(bool fold);
    // The client area made this size, whether or not the window shows yet.
    void ResizeClientTo(int width, int height);
};
