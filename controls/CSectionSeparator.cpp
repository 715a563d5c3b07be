#include "controls/CSectionSeparator.h"

#include "platform/ui/CDC.h"

CSectionSeparator::CSectionSeparator() = default;
CSectionSeparator::~CSectionSeparator() = default;

BOOL CSectionSeparator::Attach(UINT id, CWnd* dialog)
{
    CWnd* stat = dialog ? dialog->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!stat)
        return FALSE;
    m_pDialog = dialog;
    m_pStatic = stat;
    RECT r = ClientRectOf(stat);
    m_strCaption = stat->GetWindowText();
    LOGFONT lf{};
    if (CFont* font = stat->GetFont())
        font->GetLogFont(&lf);
    else {
        lf.lfHeight = -11;
        lf.SetFaceName("MS Sans Serif");
    }
    lf.lfWeight = FW_SEMIBOLD;
    m_CaptionFont.CreateFontIndirect(&lf);
    stat->SetWindowText("");
    stat->ShowWindow(SW_HIDE);
    // The caption is drawn by a window of our own over the static's place.
    if (!Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, r, dialog, id))
        return FALSE;
    return TRUE;
}

RECT CSectionSeparator::ClientRectOf(CWnd* child) const
{
    RECT r;
    child->GetWindowRect(&r);
    if (m_pDialog)
        m_pDialog->ScreenToClient(&r);
    return r;
}

CSectionSeparator& CSectionSeparator::SetEndControlID(int id)
{
    m_nEndControlID = id;
    if (!m_pDialog)
        return *this;
    const RECT caption = ClientRectOf(this);
    int endTop;
    if (CWnd* end = m_pDialog->GetDlgItem(id)) {
        endTop = ClientRectOf(end).top;
    } else {
        RECT client;
        m_pDialog->GetClientRect(&client);
        endTop = client.bottom;
    }
    m_nSectionHeight = endTop - caption.bottom - 5;
    return *this;
}

void CSectionSeparator::SectionBounds(int& start, int& end) const
{
    start = ClientRectOf(const_cast<CSectionSeparator*>(this)).top;
    if (CWnd* e = m_pDialog->GetDlgItem(m_nEndControlID)) {
        end = ClientRectOf(e).top;
    } else {
        RECT client;
        m_pDialog->GetClientRect(&client);
        end = client.bottom;
    }
}

void CSectionSeparator::SetCaption(const std::string& caption)
{
    // Painted with the next repaint: a burst of captions (a count line per subscription) costs one
    // paint, not one each.
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    Invalidate();
}

void CSectionSeparator::Collapse()
{
    if (m_bBusy) {
        m_nQueued = 1;
        return;
    }
    if (m_bCollapsed || m_nSectionHeight == 0 || !m_pDialog)
        return;
    m_bBusy = 1;
    int start, end;
    SectionBounds(start, end);
    MoveList moves;
    const std::vector<CWnd*> children = m_pDialog->Children();
    for (CWnd* child : children) {
        if (child == this || child == m_pStatic)
            continue;
        RECT r = ClientRectOf(child);
        if (r.top < start)
            continue;
        if (r.bottom < end) {
            m_HiddenControls[child] = r.top - start;
            child->ShowWindow(SW_HIDE);
            child->MoveWindow(r.left, start, r.Width(), r.Height(), TRUE);
        } else {
            moves[child] = Delta{0, -m_nSectionHeight, 0, 0};
            m_MovedControls.insert(child);
        }
    }
    if (m_bResizeParent)
        moves[m_pDialog] = Delta{0, 0, 0, -m_nSectionHeight};
    RunMoves(moves);
    m_bCollapsed = 1;
    m_bBusy = 0;
    m_pDialog->Invalidate();
    RunQueued();
}

void CSectionSeparator::Expand()
{
    if (m_bBusy) {
        m_nQueued = 2;
        return;
    }
    if (!m_bCollapsed || m_nSectionHeight == 0 || !m_pDialog)
        return;
    m_bBusy = 1;
    int start, end;
    SectionBounds(start, end);
    MoveList moves;
    if (m_bResizeParent)
        moves[m_pDialog] = Delta{0, 0, 0, m_nSectionHeight};
    const std::vector<CWnd*> children = m_pDialog->Children();
    for (CWnd* child : children) {
        if (child == this || child == m_pStatic || m_HiddenControls.count(child))
            continue;
        // A control that began inside the section and reached below it was moved up past the
        // caption; it goes back down with the others.
        if (ClientRectOf(child).top >= start || m_MovedControls.count(child))
            moves[child] = Delta{0, m_nSectionHeight, 0, 0};
    }
    m_MovedControls.clear();
    RunMoves(moves);
    for (const auto& [child, offset] : m_HiddenControls) {
        RECT r = ClientRectOf(child);
        child->MoveWindow(r.left, start + offset, r.Width(), r.Height(), TRUE);
        child->ShowWindow(SW_SHOW);
    }
    m_bCollapsed = 0;
    m_bBusy = 0;
    m_pDialog->Invalidate();
    RunQueued();
}

void CSectionSeparator::RunQueued()
{
    const int queued = m_nQueued;
    m_nQueued = 0;
    if (queued == 1)
        Collapse();
    else if (queued == 2)
        Expand();
}

// Places the listed windows at their start rectangles plus the full deltas, in one step. The moves
// used to be animated while the thread's messages were pumped: a message dispatched inside the pump
// (a notice that expands the same section again, a layout closing the dialog) re-entered the move
// with the controls half placed, which nested without end or touched windows already gone. One step
// runs no event loop, so nothing can come in between.
void CSectionSeparator::RunMoves(const MoveList& moves)
{
    // Every start is taken before anything moves: the dialog's own size handler may move a child.
    std::map<CWnd*, RECT> starts;
    for (const auto& [wnd, delta] : moves) {
        if (!wnd->IsWindow())
            continue;
        if (wnd == m_pDialog) {
            RECT r;
            wnd->GetWindowRect(&r);
            starts[wnd] = r;
        } else {
            starts[wnd] = ClientRectOf(wnd);
        }
    }
    for (const auto& [wnd, r] : starts) {
        const Delta& d = moves.at(wnd);
        if (wnd == m_pDialog)
            wnd->SetWindowPos(nullptr, 0, 0, r.Width() + d.width, r.Height() + d.height, SWP_NOMOVE | SWP_NOZORDER);
        else
            wnd->SetWindowPos(nullptr, r.left + d.left, r.top + d.top, r.Width() + d.width, r.Height() + d.height,
                              SWP_NOZORDER);
    }
}

void CSectionSeparator::DrawCaption(CDC* pDC)
{
    CFont* old = pDC->SelectObject(&m_CaptionFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(16, 0, m_strCaption);
    pDC->SelectObject(old);
    const COLORREF colour = pDC->GetTextColor();
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    if (m_bCollapsed) {
        const POINT tri[3] = {{0, 3}, {8, 7}, {0, 11}};
        pDC->Polygon(tri, 3);
    } else {
        const POINT tri[3] = {{0, 3}, {8, 3}, {4, 11}};
        pDC->Polygon(tri, 3);
    }
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CSectionSeparator::OnPaint()
{
    CPaintDC dc(this);
    DrawCaption(&dc);
}

void CSectionSeparator::OnLButtonDown(UINT flags, POINT point)
{
    if (!m_bBusy) {
        if (m_bCollapsed)
            Expand();
        else
            Collapse();
    }
    CWnd::OnLButtonDown(flags, point);
}
