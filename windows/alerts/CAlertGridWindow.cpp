#include "windows/alerts/CAlertGridWindow.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "protocol/SymbolText.h"
#include "session/ISessionAlerts.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/alerts/AlertGridColors.h"
#include "windows/alerts/CAlertColorsDlg.h"
#include "windows/common/ListReadReport.h"
#include "windows/orderentry/OpenTicket.h"

CAlertGridWindow::CAlertGridWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings,
                                   const GRID_WINDOW_TRAITS& traits, const ALERT_WINDOW_TRAITS& alertTraits)
    : CGridWindow(session, settings, traits), m_alertTraits(alertTraits), m_order(*this, alertTraits.panel)
{
}

// ---- set-up, layout, close ----

void CAlertGridWindow::AttachOrderSection(bool collapsed)
{
    m_separator.Attach(1745, this);
    m_separator.SetEndControlID(static_cast<int>(kGridId));
    m_separator.SetAnimationTime(0);
    FoldOrderSection(collapsed);
}

void CAlertGridWindow::FoldOrderSection(bool fold)
{
    if (fold == (m_separator.IsCollapsed() != 0))
        return;
    // The client area takes the fold: before the window shows, the separator would size it by a
    // rectangle without its frame, and the stored size would lose the frame at every start.
    RECT client{};
    GetClientRect(&client);
    m_separator.m_bResizeParent = 0;
    if (fold)
        m_separator.Collapse();
    else
        m_separator.Expand();
    m_separator.m_bResizeParent = 1;
    if (fold != (m_separator.IsCollapsed() != 0))
        return;
    if (fold) {
        ResizeClientTo(client.right, client.bottom - m_separator.SectionHeight());
        RECT after{};
        GetClientRect(&after);
        m_nFoldTaken = std::max(0, static_cast<int>(client.bottom - after.bottom));
    } else {
        ResizeClientTo(client.right, client.bottom + (m_nFoldTaken >= 0 ? m_nFoldTaken : m_separator.SectionHeight()));
        m_nFoldTaken = -1;
    }
}

void CAlertGridWindow::ApplyStoredDetails()
{
    m_bShowDetails = m_pSettings->showSmallTicket != 0;
    m_nLastNudge = 0;
    OnShowDetails();
    // Showing or hiding the details nudges the window's height by a pixel; done here only to apply the
    // stored choice, it would make the stored window a pixel taller at every start. What the nudge did
    // is undone (at its least size the window takes no pixel off).
    if (m_nLastNudge != 0)
        ResizeHeightBy(-m_nLastNudge);
}

void CAlertGridWindow::ResizeHeightBy(int pixels)
{
    RECT client{};
    GetClientRect(&client);
    const LONG before = client.bottom;
    ResizeClientTo(client.right, client.bottom + pixels);
    GetClientRect(&client);
    m_nLastNudge = static_cast<int>(client.bottom - before);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
}

void CAlertGridWindow::ResizeClientTo(int width, int height)
{
    // SetWindowPos sizes the window with its frame; a window not shown yet reads its rectangle without
    // one, so its frame is learnt from what the client area became (each start-up nudge used to shrink
    // Price Alerts and Trailing Stops by the frame).
    RECT outer{}, client{};
    GetWindowRect(&outer);
    GetClientRect(&client);
    int frameX = (outer.right - outer.left) - client.right, frameY = (outer.bottom - outer.top) - client.bottom;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SetWindowPos(nullptr, 0, 0, width + frameX, height + frameY, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(&client);
        if (client.right == width && client.bottom == height)
            return;
        frameX += width - client.right;
        frameY += height - client.bottom;
    }
}

void CAlertGridWindow::FlipDetails(std::span<const UINT> controls)
{
    m_bShowDetails = !m_bShowDetails;
    for (UINT id : controls)
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(m_bShowDetails ? SW_SHOW : SW_HIDE);
    if (!m_bShowDetails && !m_separator.IsCollapsed()) {
        FoldOrderSection(true);
        m_bSectionCollapsedByHide = true;
    }
}

void CAlertGridWindow::ExpandSectionCollapsedByHide()
{
    if (m_bShowDetails && m_bSectionCollapsedByHide) {
        FoldOrderSection(false);
        m_bSectionCollapsedByHide = false;
    }
}

void CAlertGridWindow::RelayoutDetails() { ResizeHeightBy(m_bShowDetails ? 1 : -1); }

void CAlertGridWindow::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED || !m_Grid.IsWindow())
        return;
    RECT grid{};
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    int top = grid.top;
    if (!m_bShowDetails)
        top = 0;
    else if (top == 0)
        top = DetailsListTop();
    m_Grid.SetWindowPos(nullptr, 0, top, std::max(0, cx - static_cast<int>(grid.left)), std::max(0, cy - top),
                        SWP_NOZORDER);
    m_Grid.ExpandColumnsToFit();
    Invalidate();
}

BOOL CAlertGridWindow::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_CHAR) {
        // The edit the character is for; the focus when the message names no window.
        CWnd* target = msg->hwnd ? CWnd::FromHandle(msg->hwnd) : nullptr;
        if (!target)
            target = CWnd::GetFocus();
        const UINT id = target ? static_cast<UINT>(target->GetDlgCtrlID()) : 0;
        // A swallowed key marks its edit (the key's delivery does that).
        return FilterTypedChar(id, static_cast<UINT>(msg->wParam)) ? TRUE : FALSE;
    }
    return CGridWindow::PreTranslateMessage(msg);
}

bool CAlertGridWindow::ReadField(UINT id, double& value, double emptyValue)
{
    const FIELD_READING reading = CEdit::ReadNumberIn(*this, static_cast<int>(id));
    if (!reading.Refused()) {
        value = reading.Taken() ? reading.value : emptyValue;
        return true;
    }
    if (SessionLog())
        SessionLog()->WriteLog(GetWindowText() + ": " + reading.refusal);
    MessageBox(reading.refusal, GetWindowText(), MB_ICONSTOP | MB_OK);
    // The text stays, selected, with its mark: emptied, the box would let the next command go on
    // without the number the trader typed.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(id)))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
    return false;
}

int CAlertGridWindow::GetListTop()
{
    RECT grid{};
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    return grid.top;
}

void CAlertGridWindow::SaveWindowOptions()
{
    // The frame has written the layout and the flags; the rows go where the window keeps them.
    FoldOrderSection(false);
    GetWindowRect(&m_pSettings->windowRect);
    // A list still going in is not the trader's yet: the rows before it are stored.
    if (m_rowsBeforeLoadKept)
        StoreRowsBeforeLoad();
    else
        StoreRows();
    m_rowsBeforeLoadKept = false;
    m_pSettings->showSmallTicket = m_bShowDetails ? 0 : 1;
}

int CAlertGridWindow::Precision() const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    return s ? s->layout.market.pricePrecision : 2;
}

bool CAlertGridWindow::IsNasdaqWindowSymbol() const { return IsNasdaqSymbol(m_pSettings->symbol); }

// ---- the "Order Details" panel ----

void CAlertGridWindow::FillDefaultOrderLists(bool nasdaq)
{
    const int destination = SessionOrders() ? AlertDefaultDestination(SessionOrders()->GetDefaultFeed(nasdaq)) : -1;
    m_order.FillDestinations(nasdaq, destination);
    // The types offered are those of the destination the list shows, and so is their default.
    const int selected = m_order.SelectedData(kPanelDestination);
    m_order.FillOrderTypes(selected, SessionOrders() ? SessionOrders()->GetDefaultOrderType(nasdaq, selected) : 0);
    FillDurationsForType(m_order.SelectedOrderType());
}

void CAlertGridWindow::FillTypesAndDurations(int destination)
{
    const bool nasdaq = IsNasdaqWindowSymbol();
    m_order.FillOrderTypes(destination, SessionOrders() ? SessionOrders()->GetDefaultOrderType(nasdaq, destination) : 0);
    m_order.FillDurations(destination, m_order.SelectedOrderType(),
                          SessionOrders() ? SessionOrders()->GetDefaultDuration() : -1);
}

void CAlertGridWindow::FillDurationsForType(int orderType)
{
    m_order.FillDurations(m_order.SelectedData(kPanelDestination), orderType,
                          SessionOrders() ? SessionOrders()->GetDefaultDuration() : -1);
}

void CAlertGridWindow::UpdateReserve(bool recompute)
{
    const bool enabled = m_order.EnableReserve();
    if (!recompute)
        return;
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const int reserve = s ? static_cast<int>(s->orderDefaults.reserveSize) : 0;
    SetDlgItemText(kPanelReserve, AlertReserveText(m_alertTraits.panel, enabled, CEdit::ReadNumberIn(*this, kPanelSize), reserve));
}

void CAlertGridWindow::SelectSideEntry(bool sell)
{
    if (CComboBox* side = m_order.Combo(kPanelSide))
        side->SetCurSel(sell ? 1 : 0);
}

// ---- menu and ticket ----

void CAlertGridWindow::PrepareMenu(CMenu& popup)
{
    popup.CheckMenuItem(kShowDetailsCommand, MF_BYCOMMAND | (m_bShowDetails ? MF_CHECKED : MF_UNCHECKED));
    if (!SelectionHasSymbol())
        popup.EnableMenuItem(kDeleteCommand, MF_BYCOMMAND | MF_GRAYED);
    if (GetUsedRows() <= 1)
        popup.EnableMenuItem(m_alertTraits.saveListCommand, MF_BYCOMMAND | MF_GRAYED);
}

void CAlertGridWindow::OpenTicket(const std::string& symbol)
{
    if (!SessionWindows())
        return;
    TicketOpened(OpenTicketOnSymbol(*SessionWindows(), symbol, true) != nullptr);
}

// ---- rows ----

void CAlertGridWindow::RowAddedLocked()
{
    if (m_nSortColumn >= 0 && m_bHeaderSort)
        RequestResort();
    MarkDirty();
}

std::vector<std::string> CAlertGridWindow::RowSymbols() const
{
    std::vector<std::string> rows;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        RowSymbolsLocked(rows);
    }
    std::vector<std::string> symbols;
    std::unordered_set<std::string> listed;
    for (std::string& symbol : rows)
        if (listed.insert(symbol).second)
            symbols.push_back(std::move(symbol));
    return symbols;
}

void CAlertGridWindow::SubscribeRowSymbols()
{
    const std::vector<std::string> symbols = RowSymbols();
    if (SessionMarketData() && !symbols.empty())
        SessionMarketData()->SubscribeSymbols(symbols, this);
}

// ---- colours ----

void CAlertGridWindow::ApplyColorSettings(const std::string& text)
{
    if (text.empty())
        return;
    ReplaceSettingsSection(ApplyAlertColorText(text, m_alertTraits.colorValues, m_alertColors, m_colors, m_Grid), 1);
    MarkDirty();
}

std::string CAlertGridWindow::FormatColorSettings() const
{
    return FormatAlertColors(m_alertColors, m_alertTraits.colorValues);
}

void CAlertGridWindow::OnChangeColors()
{
    if (!m_pColorsDlg) {
        // Without a parent window, on top of all windows.
        m_pColorsDlg = NewColorsDialog();
        if (!m_pColorsDlg->Create(m_pColorsDlg->GetTemplateId(), nullptr)) {
            delete m_pColorsDlg;
            m_pColorsDlg = nullptr;
            return;
        }
    }
    m_pColorsDlg->ShowWindow(SW_SHOW);
    m_pColorsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CAlertGridWindow::DestroyChildDialogs()
{
    // The dialog frees itself when its window goes.
    if (CAlertColorsDlg* colors = m_pColorsDlg) {
        m_pColorsDlg = nullptr;
        colors->DestroyWindow();
    }
}

// ---- list files ----

bool CAlertGridWindow::ChooseListFile(bool save, std::string& path)
{
    const std::string extension = m_alertTraits.fileExtension;
    const std::string pattern = "*." + extension;
    const std::string filter = "(" + pattern + ")|" + pattern + "|All Files (*.*)|*.*||";
    // The save chooser asks before an existing file is replaced; the open one wants an existing file.
    CFileDialog dialog(save ? FALSE : TRUE, extension.c_str(), pattern.c_str(),
                       OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST), filter.c_str(), this);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

AlertListFile::WRITE_RESULT CAlertGridWindow::SaveListFile(const std::string& path, std::string_view text)
{
    // Written beside the old list and renamed over it: a failure leaves the old list whole.
    int cause = 0;
    std::string reason;
    const AlertListFile::WRITE_RESULT written = AlertListFile::Write(path, text, &cause, &reason);
    if (written == AlertListFile::WRITE_RESULT::kWritten)
        return written;
    if (SessionLog())
        SessionLog()->WriteLog(written == AlertListFile::WRITE_RESULT::kNotCreated
                                   ? SymbolListFile::CannotOpenLine(path, cause)
                                   : SymbolListFile::FailedLine(reason));
    ReportListNotSaved(*this, path, reason);
    return written;
}

void CAlertGridWindow::LoadListFile(const std::string& path, LIST_FILE_LOAD steps)
{
    // What the steps share: the read runs aside with this alone.
    struct LOAD {
        std::string path;
        LIST_FILE_LOAD steps;
        AlertListFile::READ_RESULT read = AlertListFile::READ_RESULT::kRead;
        int cause = 0;
        std::string reason;
        LIST_FILE_READ file;
        size_t next = 0;
        double msPerRow = 0;  // a slice's whole cost per row, as the last slices went
        // The old rows' symbols (subscribed again as the list is taken), then those read: each once.
        std::vector<std::string> symbols;
        std::unordered_set<std::string> listed;
        void List(const std::string& symbol)
        {
            if (listed.insert(symbol).second)
                symbols.push_back(symbol);
        }
    };
    auto load = std::make_shared<LOAD>();
    load->path = path;
    load->steps = std::move(steps);
    LIST_LOAD_STEPS slices;
    slices.entries = m_alertTraits.listEntries;
    slices.read = [load] {
        std::string text;
        load->read = AlertListFile::Read(load->path, text, &load->cause, &load->reason);
        if (load->read == AlertListFile::READ_RESULT::kNotOpened)
            return;
        load->file = load->steps.parse(text);
        load->file.read.failed = load->read == AlertListFile::READ_RESULT::kNotRead;
    };
    slices.check = [this, load] {
        if (load->read == AlertListFile::READ_RESULT::kNotOpened) {
            ReportListNotOpened(*this, SessionLog(), load->path, load->cause);
            return false;
        }
        if (load->read == AlertListFile::READ_RESULT::kNotRead && SessionLog())
            SessionLog()->WriteLog(SymbolListFile::FailedLine(load->reason));
        else if (load->file.cut && SessionLog())
            SessionLog()->WriteLog(SymbolListFile::CutLine(load->path));
        if (!load->file.read.IsList()) {
            ReportListRead(*this, SessionLog(), load->path, load->file.read, m_alertTraits.listEntries);
            return false;
        }
        return true;
    };
    slices.begin = [this, load] {
        // Loads that replace one another unfinished keep the rows of before the first.
        if (!m_rowsBeforeLoadKept) {
            KeepRowsBeforeLoad();
            m_rowsBeforeLoadKept = true;
        }
        int droppedOrders = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            ClearAll();
            std::vector<std::string> old;
            RowSymbolsLocked(old);
            for (const std::string& symbol : old)
                load->List(symbol);
            droppedOrders = load->steps.dropRowsLocked();
            m_pSettings->symbolList.clear();
        }
        if (SessionAlerts() && droppedOrders > 0)
            SessionAlerts()->ChangeArmedAlertOrders(-droppedOrders);
        if (load->steps.rowsDropped)
            load->steps.rowsDropped();
        if (SessionMarketData() && !load->symbols.empty())
            SessionMarketData()->SubscribeSymbols(load->symbols, this);
    };
    slices.addRows = [this, load](LIST_LOAD_STEPS::Clock::time_point until) {
        using Clock = LIST_LOAD_STEPS::Clock;
        constexpr size_t kBatchRows = 32;
        // What follows the rows (their log lines, the session's alerts, the subscription) costs more
        // than the rows themselves: a slice takes as many rows as the last slices' whole cost per row
        // fits in its time, and half its time at most for the rows.
        const auto start = Clock::now();
        const double sliceMs = std::chrono::duration<double, std::milli>(until - start).count();
        const size_t rowCap = load->msPerRow > 0
                                  ? std::max<size_t>(kBatchRows, static_cast<size_t>(sliceMs / load->msPerRow))
                                  : 8 * kBatchRows;
        const auto rowsUntil = start + (until - start) / 2;
        std::vector<std::string> added;
        bool more = true;
        size_t taken = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(WindowLock());
            do {
                for (size_t i = 0; i < kBatchRows && more; ++i)
                    if ((more = load->steps.addRowLocked(added))) {
                        ++load->next;
                        ++taken;
                    }
            } while (more && taken < rowCap && Clock::now() < rowsUntil);
        }
        if (load->steps.rowsAdded)
            load->steps.rowsAdded(added);
        // Subscribed a slice at a time: the first rows fill while the rest go in.
        std::vector<std::string> symbols;
        for (const std::string& symbol : added)
            if (load->listed.insert(symbol).second)
                symbols.push_back(symbol);
        if (SessionMarketData() && !symbols.empty())
            SessionMarketData()->SubscribeSymbols(symbols, this);
        if (taken > 0) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / taken;
            load->msPerRow = load->msPerRow > 0 ? (load->msPerRow + ms) / 2 : ms;
        }
        return !more;
    };
    slices.rowsIn = [load] { return load->next; };
    slices.rowCount = [load] { return load->steps.rowCount(); };
    slices.finish = [this, load](bool replaced) {
        // The symbols of lines that gave no row as well.
        std::vector<std::string> symbols;
        for (const std::string& symbol : load->file.symbols)
            if (load->listed.insert(symbol).second)
                symbols.push_back(symbol);
        if (SessionMarketData() && !symbols.empty())
            SessionMarketData()->SubscribeSymbols(symbols, this);
        if (!replaced) {
            m_rowsBeforeLoadKept = false;
            if (load->steps.listInPlace)
                load->steps.listInPlace();
        }
        // Told once the list is in place: the lines that were left out, if any.
        ReportListRead(*this, SessionLog(), load->path, load->file.read, m_alertTraits.listEntries);
    };
    m_listLoad.Start(path, std::move(slices));
}
