/*
 * Builds a small dialog from an in-memory template and forwards the progress calls to the bar
 * inside it. Bar looks the control up by its id on every call, so the bar operations do nothing or
 * return 0 while there is no bar. The calls that move the bar or change its range also rewrite the
 * percentage text. OnCancel and PeekAndPump share m_cancelled: one raises it, the other reports it
 * to the working loop.
 */
#include "platform/ui/CProgressWnd.h"

#include "platform/ui/CProgressCtrl.h"

namespace {

DialogTemplate ProgressTemplate(const std::string& title, BOOL smooth)
{
    DialogTemplate t;
    t.caption = title.empty() ? std::string("Progress") : title;
    t.rect = RECT{0, 0, 200, 64};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The button is centred by its numbers: (200 - 50) / 2 = 75. The bar stops at 160 to leave
    // room for the percentage, right-aligned from 164 to 193.
    t.controls = {
        {ControlKind::Static, CProgressWnd::kTextId, "", RECT{7, 7, 193, 17}, 0, 0},
        {ControlKind::Progress, CProgressWnd::kBarId, "", RECT{7, 21, 160, 32}, smooth ? PBS_SMOOTH : 0u, 0},
        {ControlKind::Static, CProgressWnd::kPercentId, "0%", RECT{164, 22, 193, 32}, SS_RIGHT, 0},
        {ControlKind::Button, static_cast<UINT>(IDCANCEL), "Cancel", RECT{75, 42, 125, 56}, BS_PUSHBUTTON | WS_TABSTOP, 0},
    };
    return t;
}

}  // namespace

CProgressWnd::CProgressWnd(CWnd* parent, const std::string& title, BOOL smooth)
{
    Create(parent, title, smooth);
}

CProgressWnd::~CProgressWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CProgressWnd::Create(CWnd* parent, const std::string& title, BOOL smooth)
{
    if (m_hWnd)
        return FALSE;
    m_cancelled = FALSE;
    if (!CreateIndirect(ProgressTemplate(title, smooth), parent))
        return FALSE;
    // Must follow CreateIndirect: before that Bar finds no control and the range and step would be
    // dropped.
    SetRange(0, 100, 1);
    CenterWindow(parent);
    ShowWindow(SW_SHOW);
    return TRUE;
}

CProgressCtrl* CProgressWnd::Bar() const
{
    return dynamic_cast<CProgressCtrl*>(GetDlgItem(static_cast<int>(kBarId)));
}

void CProgressWnd::UpdatePercent()
{
    SetDlgItemText(static_cast<int>(kPercentId), std::to_string(GetPercent()) + "%");
}

void CProgressWnd::SetRange(int lower, int upper, int step)
{
    if (CProgressCtrl* bar = Bar()) {
        bar->SetRange32(lower, upper);
        bar->SetStep(step);
        UpdatePercent();
    }
}

int CProgressWnd::SetPos(int pos)
{
    CProgressCtrl* bar = Bar();
    if (!bar)
        return 0;
    const int old = bar->SetPos(pos);
    UpdatePercent();
    return old;
}

int CProgressWnd::OffsetPos(int delta)
{
    CProgressCtrl* bar = Bar();
    if (!bar)
        return 0;
    const int old = bar->OffsetPos(delta);
    UpdatePercent();
    return old;
}

int CProgressWnd::SetStep(int step)
{
    CProgressCtrl* bar = Bar();
    return bar ? bar->SetStep(step) : 0;
}

int CProgressWnd::StepIt()
{
    CProgressCtrl* bar = Bar();
    if (!bar)
        return 0;
    const int old = bar->StepIt();
    UpdatePercent();
    return old;
}

int CProgressWnd::GetPos() const
{
    CProgressCtrl* bar = Bar();
    return bar ? bar->GetPos() : 0;
}

// Example: range 50 to 250 at position 100 gives 50 * 100 / 200 = 25. The division drops the
// fraction, so 199 of 200 shows 99.
int CProgressWnd::GetPercent() const
{
    CProgressCtrl* bar = Bar();
    if (!bar)
        return 0;
    int lower = 0, upper = 0;
    bar->GetRange(lower, upper);
    if (upper <= lower)
        return 0;
    // Widened before subtracting, as a range across most of int would overflow in the difference
    // or in the multiplication by 100.
    const long long done = static_cast<long long>(bar->GetPos()) - lower;
    return static_cast<int>(done * 100 / (static_cast<long long>(upper) - lower));
}

void CProgressWnd::SetText(const std::string& text)
{
    SetDlgItemText(static_cast<int>(kTextId), text);
}

// Goes back to the lower end of the current range, not to 0, and keeps range and step, so the
// window can serve another run.
void CProgressWnd::Clear()
{
    SetText(std::string());
    if (CProgressCtrl* bar = Bar()) {
        int lower = 0, upper = 0;
        bar->GetRange(lower, upper);
        bar->SetPos(lower);
    }
    UpdatePercent();
    m_cancelled = FALSE;
}

void CProgressWnd::Hide()
{
    ShowWindow(SW_HIDE);
}

void CProgressWnd::Show()
{
    ShowWindow(SW_SHOW);
}

BOOL CProgressWnd::PeekAndPump()
{
    // The one hand-written pump left in the program: a download on the interface thread keeps the
    // windows alive through it. Whatever it dispatches may start work that pumps again (a second
    // progress window, a handler of ours): only the outermost pump runs, so no handler is ever
    // re-entered from under itself and the pumps never nest without end.
    static thread_local bool pumping = false;
    if (!pumping) {
        pumping = true;
        PumpMessages(0);
        pumping = false;
    }
    // A nested call skips the pumping but still reports a Cancel.
    return !m_cancelled;
}

void CProgressWnd::OnCancel()
{
    m_cancelled = TRUE;
}
