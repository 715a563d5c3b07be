#include "controls/CSectionSeparator.h"

#include "platform/ui/CDC.h"
#include "platform/ui/UiThread.h"

#include <chrono>

namespace {
int WholeOf(double x)
{
    return static_cast<int>(x + 0.5);
}
}  // namespace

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
    m_strCaption = caption;
    Invalidate();
    if (IsInterfaceThread())
        UpdateWindow();
}

void CSectionSeparator::Collapse()
{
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
    RunMoves(moves, m_bAnimate ? m_fAnimationTime : -1.0f);
    m_bCollapsed = 1;
    m_bBusy = 0;
    m_pDialog->Invalidate();
}

void CSectionSeparator::Expand()
{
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
    RunMoves(moves, m_bAnimate ? m_fAnimationTime : -1.0f);
    for (const auto& [child, offset] : m_HiddenControls) {
        RECT r = ClientRectOf(child);
        child->MoveWindow(r.left, start + offset, r.Width(), r.Height(), TRUE);
        child->ShowWindow(SW_SHOW);
    }
    m_bCollapsed = 0;
    m_bBusy = 0;
    m_pDialog->Invalidate();
}

// Runs the listed moves: animated over 'duration' seconds when the dialog is shown (duration < 0:
// placed at once), then placed exactly.
void CSectionSeparator::RunMoves(const MoveList& moves, float duration)
{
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
    // Intermediate frames round as W() does; the final placement adds the full deltas.
    auto step = [](int delta, double f) { return f >= 1.0 ? delta : WholeOf(delta * f); };
    auto place = [&](double f) {
        for (const auto& [wnd, start] : starts) {
            const Delta& d = moves.at(wnd);
            if (wnd == m_pDialog) {
                wnd->SetWindowPos(nullptr, 0, 0, start.Width() + step(d.width, f), start.Height() + step(d.height, f),
                                  SWP_NOMOVE | SWP_NOZORDER);
            } else {
                const int left = start.left + step(d.left, f);
                const int top = start.top + step(d.top, f);
                const int right = start.right + step(d.left + d.width, f);
                const int bottom = start.bottom + step(d.top + d.height, f);
                wnd->SetWindowPos(nullptr, left, top, right - left, bottom - top, SWP_NOZORDER);
            }
        }
    };
    m_nLastFrames = 0;
    if (duration >= 0 && m_pDialog->IsWindowVisible()) {
        const int frames = WholeOf(m_fAnimationRate * (duration > 0 ? duration : 1.0f));
        const auto t0 = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
        for (int k = 1; k < frames; ++k) {
            const double f = static_cast<double>(k) / frames;
            place(f);
            ++m_nLastFrames;
            m_pDialog->UpdateWindow();
            PumpMessages();
            if (duration > 0) {
                if (elapsed() < f * duration) {
                    while (elapsed() < f * duration)
                        PumpMessages();
                } else {
                    // Behind time: skip frames so the next one catches up.
                    const int due = WholeOf(elapsed() / duration * frames) - 1;
                    if (due > k)
                        k = due;
                }
            }
        }
        ++m_nLastFrames;  // the final placement
    }
    place(1.0);
}

void CSectionSeparator::PumpMessages()
{
    UiThread::Pump(1);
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
