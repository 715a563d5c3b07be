/*
 * Builds an up-down control from two tool buttons whose clicks end in Step. Step starts from the
 * number in the buddy where there is one to use, lets the parent refuse the change, stores the
 * result through SetPos, which may also rewrite the buddy, and then reports it to the parent.
 * Position and range are read and written under StateLock. The range may run downwards, so
 * clamping sorts its ends while stepping keeps their order.
 */
#include "platform/ui/CSpinButtonCtrl.h"

#include <QBoxLayout>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/ui/CEdit.h"
#include "platform/ui/DesktopServices.h"

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* parent)
{
    auto* frame = new QWidget(parent);
    const bool horizontal = (GetStyle() & UDS_HORZ) != 0;
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(frame)) : new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* first = new QToolButton(frame);
    auto* second = new QToolButton(frame);
    first->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
    second->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
    // OnWidgetAttached finds the direction of each button by these names. The first button is the
    // upper one in a vertical control but the left one in a horizontal control, so the names swap
    // with the layout.
    first->setObjectName(horizontal ? "down" : "up");
    second->setObjectName(horizontal ? "up" : "down");
    for (QToolButton* b : {first, second}) {
        // Holding an arrow repeats the clicked signal, and each repeat runs a full Step with its
        // own question to the parent.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Pressing an arrow leaves the keyboard focus where it was, for example in the buddy edit.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    return frame;
}

void CSpinButtonCtrl::OnWidgetAttached()
{
    for (QToolButton* b : GetWidget()->findChildren<QToolButton*>()) {
        const int direction = b->objectName() == "up" ? 1 : -1;
        QObject::connect(b, &QToolButton::clicked, SignalContext(), [this, direction] { Step(direction); });
    }
    // The automatic buddy is the control made just before this one.
    if ((GetStyle() & UDS_AUTOBUDDY) && GetParent()) {
        const auto& siblings = GetParent()->Children();
        // Starts at 1 because the first child has no control before it.
        for (std::size_t i = 1; i < siblings.size(); ++i)
            if (siblings[i] == this) {
                SetBuddy(siblings[i - 1]);
                break;
            }
    }
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* old = m_buddy;
    m_buddy = buddy;
    if (buddy && (GetStyle() & UDS_ALIGNRIGHT) && buddy->GetWidget() && GetWidget()) {
        // Sit inside the buddy's right edge, the buddy giving up that width.
        QWidget* b = buddy->GetWidget();
        // With a buddy 100 wide and a spin 16 wide, the buddy keeps 84 and the spin covers the
        // last 16. The minimum of 12 keeps the arrows usable if the widget is still very narrow.
        const int w = std::max(12, GetWidget()->width());
        const QRect r = b->geometry();
        b->setGeometry(r.x(), r.y(), std::max(0, r.width() - w), r.height());
        GetWidget()->setGeometry(r.x() + r.width() - w, r.y(), w, r.height());
    }
    if (buddy && (GetStyle() & UDS_SETBUDDYINT))
        WriteBuddy(GetPos());
    return old;
}

void CSpinButtonCtrl::WriteBuddy(int pos)
{
    if (m_buddy)
        m_buddy->SetWindowText(std::to_string(pos));
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    std::lock_guard lock(StateLock());
    m_lower = lower;
    m_upper = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    std::lock_guard lock(StateLock());
    lower = m_lower;
    upper = m_upper;
}

int CSpinButtonCtrl::SetPos(int pos)
{
    int old;
    {
        std::lock_guard lock(StateLock());
        old = m_pos;
        // std::clamp needs its bounds in order, so the default range 100..0 is sorted to 0 and
        // 100. The clamped value goes back into pos, so the buddy shows what was stored and not
        // what was asked for.
        m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
        pos = m_pos;
    }
    if (GetStyle() & UDS_SETBUDDYINT)
        WriteBuddy(pos);
    return old;
}

int CSpinButtonCtrl::GetPos() const
{
    std::lock_guard lock(StateLock());
    return m_pos;
}

void CSpinButtonCtrl::Step(int direction)
{
    int pos, lower, upper;
    {
        std::lock_guard lock(StateLock());
        pos = m_pos;
        lower = m_lower;
        upper = m_upper;
    }
    // A buddy's text is the position when the user typed into it: a number field's reading (one that
    // refuses its text is not stepped: the step would write a number nobody typed), another edit's
    // leading digits.
    const auto* field = dynamic_cast<const CEdit*>(m_buddy);
    if (field && field->NumberField() && (GetStyle() & UDS_SETBUDDYINT)) {
        const FIELD_READING reading = field->ReadNumber();
        if (reading.Refused()) {
            ::Beep(800, 200);
            return;
        }
        // A reading that is not taken leaves pos at the stored position. A fraction is rounded
        // first, so 2.6 steps from 3, and the clamp keeps the conversion to int within range.
        if (reading.Taken())
            pos = static_cast<int>(std::clamp(std::round(reading.value), -2147483648.0, 2147483647.0));
    } else if (m_buddy && (GetStyle() & UDS_SETBUDDYINT)) {
        const std::string text = m_buddy->GetWindowText();
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        // strtol leaves end at the start of the text when it finds no number, and the stored
        // position then stands. A text of "12 mm" steps from 12.
        if (end != text.c_str())
            pos = static_cast<int>(v);
    }
    // The proposed change follows the range's direction: with the default inverted range (100..0) the
    // up arrow proposes -1, which is what owners that reorder lists by the arrows expect.
    const int sign = upper >= lower ? 1 : -1;
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = pos;
    nm.iDelta = direction * sign;
    // Nothing has been stored or written so far, so a refusal leaves both the position and the
    // buddy's text as they were.
    if (SendNotify(nm.hdr) != 0)
        return;
    int next = pos + nm.iDelta;
    const int lo = std::min(lower, upper), hi = std::max(lower, upper);
    // In a range of 0..10 a step from 10 to 11 becomes 0 with UDS_WRAP and stays 10 without it.
    // The parent gets its messages even when the position did not move.
    if (next < lo || next > hi) {
        if (GetStyle() & UDS_WRAP)
            next = next < lo ? hi : lo;
        else
            next = std::clamp(next, lo, hi);
    }
    // Stored before the messages go out, so a handler that calls GetPos sees the new position. The
    // lock is free again by then.
    SetPos(next);
    if (CWnd* parent = GetParent()) {
        const UINT msg = (GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        parent->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(GetSafeHwnd()));
        parent->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}
