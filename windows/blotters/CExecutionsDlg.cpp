/*
 * Shows executions in a list filled first from the session's records and then from M_EXECUTION
 * messages, both through AddExecutionRow. Each row is a heap item with its own copy of the
 * execution, and it belongs to the list once AddRow accepts it. Scheme colours are kept in
 * m_colors under m_lock, and a row takes its colours from there when it is made. OnInitDialog has
 * to create the list first, since adding rows and laying out do nothing without it.
 */
#include "windows/blotters/CExecutionsDlg.h"

#include <mutex>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SysColors.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "windows/common/WindowTypes.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"

CExecutionsDlg::CExecutionsDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings)
    : CBlotterDlg(facets, settings, kStyleList)
{
    // The box objects exist from construction on, so OnInitDialog can pass them straight to
    // InitHeader.
    for (auto& header : m_headers)
        header = std::make_unique<CTextBox>(0, 0);
}

CExecutionsDlg::~CExecutionsDlg()
{
    // The rows go with their copies before the list object.
    if (m_pList)
        m_pList->DeleteAllItems();
}

void CExecutionsDlg::ReadColors()
{
    // The set is gathered in a local first, so the lock covers just one assignment and a thread
    // adding a row never sees a mix of old and new colours.
    EXECUTION_COLORS colors;
    colors.flat = SchemeColor(COLOR_FLAT);
    colors.sell = SchemeColor(COLOR_SELL);
    colors.buy = SchemeColor(COLOR_BUY);
    colors.text = SchemeColor(COLOR_DEFAULT_TEXT);
    std::lock_guard hold(m_lock);
    m_colors = colors;
}

BOOL CExecutionsDlg::OnInitDialog()
{
    CBlotterDlg::OnInitDialog();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Has to come before LoadExecutions, whose rows take their colours from m_colors.
    ReadColors();

    m_pList = std::make_unique<CExecutionList>();
    m_pList->Init(kListId, this, TRUE, TRUE, kExecutionRowLimit);
    m_pList->m_nSelectMode = 0;
    m_pList->m_bFixedHeight = TRUE;
    m_pList->RecalcColumnWidths(0);
    m_pList->SetBkColor(SchemeColor(COLOR_DEFAULT_BACKGROUND));

    m_headerFont.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    for (int i = 0; i < kExecutionColumns; ++i)
        InitHeader(*m_headers[static_cast<size_t>(i)], kHeaderIds[i], kExecutionHeaders[i], face);

    // These rows are added without repainting, so a long list of executions costs a single Redraw
    // afterwards.
    LoadExecutions();
    m_pList->Redraw();
    PlaceAtStoredRect();
    return TRUE;
}

void CExecutionsDlg::LoadExecutions()
{
    if (!SessionRecords())
        return;
    for (const CMsgExecution& execution : SessionRecords()->GetExecutions())
        AddExecutionRow(execution, false);
}

int CExecutionsDlg::AddExecutionRow(const CMsgExecution& execution, bool repaint)
{
    // Tested before anything is allocated, so an execution that comes before the list exists
    // leaves nothing to free.
    if (!m_pList)
        return -1;
    auto* item = new CQuickList::CQuickItem;
    {
        std::lock_guard hold(m_lock);
        item->m_crText = m_colors.text;
        item->m_crBack = ExecutionRowColor(execution, m_colors);
    }
    {
        // Taken after m_lock has been released: the two locks are not held together here, so their
        // order cannot cause a deadlock.
        std::lock_guard hold(m_pList->m_Items.Lock());
        item->m_nHeight = m_pList->m_nItemHeight;
    }
    // The row needs its own copy, because the caller's execution may be gone while the row is
    // still shown.
    item->m_pData = new CMsgExecution(execution);
    const int index = m_pList->AddRow(item, repaint);
    if (index < 0) {
        // Not kept (a new lowest id on a full list): the row is still ours.
        m_pList->DeleteItemData(item->m_pData);
        delete item;
    }
    return index;
}

void CExecutionsDlg::EmptyServerRows()
{
    if (!m_pList)
        return;
    m_pList->DeleteAllItems();
    m_pList->Redraw();
}

void CExecutionsDlg::OnMessage(const CMessage* message)
{
    // The size is tested before the cast, so a message too short for a CMsgExecution is not read
    // as one.
    if (message->type == M_EXECUTION && message->size >= static_cast<int32_t>(sizeof(CMsgExecution)))
        AddExecutionRow(*static_cast<const CMsgExecution*>(message), true);
}

void CExecutionsDlg::Refresh()
{
    // Rows already in the list keep the colours stored in their items; the new ones apply to rows
    // added from now on.
    ReadColors();
}

int CExecutionsDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    if (!SessionSettings() || !SessionSettings()->GetSettings())
        return 0;
    // The key is the upper half of keyData: 0x00430000 gives 0x43. The answer is 1 for the two
    // commands handled below and 0 for anything else.
    const int command = SessionSettings()->GetSettings()->layout.keyMap.GetCommand(
        static_cast<std::uint16_t>(keyData >> 16), static_cast<std::uint16_t>(modifiers), WT_EXECUTIONS);
    if (command == CMD_MAXIMIZE_RESTORE_WINDOW) {
        ToggleFullHeight();
        return 1;
    }
    if (command == CMD_COPY_EXECUTIONS) {
        CopyExecutionsToClipboard();
        return 1;
    }
    return 0;
}

bool CExecutionsDlg::CopyExecutionsToClipboard()
{
    // The text is built from copies taken under the list's lock: the network thread may add rows meanwhile.
    const std::string text = ExecutionsClipboardText(m_pList ? m_pList->CopyRows() : std::vector<CMsgExecution>());
    if (SetClipboardText(text))
        return true;
    MessageBox("Unable to set Clipboard data", std::string(), MB_OK);
    return false;
}

void CExecutionsDlg::OnSize(UINT type, int cx, int cy)
{
    CBlotterDlg::OnSize(type, cx, cy);
    // A size change can come before OnInitDialog has made the list; then only the repaint at the
    // end is done.
    if (m_pList && m_pList->IsWindow()) {
        // At full height the stored rectangle is left alone, because ToggleFullHeight needs it to
        // come back to.
        if (!m_bFullHeight && m_pSettings)
            GetWindowRect(&m_pSettings->windowRect);
        RECT client;
        GetClientRect(&client);
        const int width = client.right - client.left;
        const EXECUTIONS_LAYOUT l = LayoutExecutions(width, client.bottom - client.top, m_bShowCaption != FALSE);
        m_pList->MoveWindow(l.list, TRUE);
        // The order counts: the widths are computed from the list's new client width, so this
        // follows MoveWindow, and PlaceHeaders below reads the result from m_pColWidths.
        m_pList->RecalcColumnWidths(0);
        m_pList->SetListFont(l.listFontHeight);
        m_pList->SetRowHeight(l.rowHeight);
        PlaceHeaders(m_headers, m_pList->m_pColWidths, 3, l.headerTop, l.headerHeight, l.list.right, m_headerFont,
                     l.headerFontHeight);
        m_pList->Redraw();
    }
    Invalidate();
}
