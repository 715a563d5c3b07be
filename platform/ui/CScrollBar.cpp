/*
 * Translates between a Qt scroll bar and the scroll messages of the Windows platform. User actions
 * reach Action, which turns them into a scroll code for the parent; the parent answers through the
 * setters, which change the fields under StateLock and ask for a sync that copies them to the
 * widget. A dragged thumb is recorded apart in m_track, so m_pos moves only through the setters.
 * Action ignores whatever arrives while m_syncing is set.
 */
#include "platform/ui/CScrollBar.h"

#include <QScrollBar>

#include <mutex>

QWidget* CScrollBar::CreateWidget(QWidget* parent)
{
    return new QScrollBar(IsVertical() ? Qt::Vertical : Qt::Horizontal, parent);
}

void CScrollBar::OnWidgetAttached()
{
    auto* bar = qobject_cast<QScrollBar*>(GetWidget());
    if (!bar)
        return;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, SignalContext(), [this](int action) { Action(action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, SignalContext(), [this] {
        // The position is copied out and the lock dropped before sending, because the parent's
        // handler may call back into methods that take the same lock.
        int pos;
        {
            std::lock_guard lock(StateLock());
            pos = m_track;
        }
        CWnd* parent = GetParent();
        if (!parent)
            return;
        const UINT msg = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
        // A drag ends with its final position and then SB_ENDSCROLL. The message has only 16 bits
        // for the position, so 70000 arrives as 4464; GetScrollInfo with SIF_TRACKPOS returns the
        // full number.
        parent->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(GetSafeHwnd()));
        parent->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
    });
}

void CScrollBar::Action(int action)
{
    auto* bar = qobject_cast<QScrollBar*>(GetWidget());
    if (m_syncing || !bar)
        return;
    UINT code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    int pos = 0;
    if (code == SB_THUMBTRACK) {
        std::lock_guard lock(StateLock());
        // Qt has already moved sliderPosition when it emits actionTriggered, but has not yet
        // passed it on to value, so value would be too old here.
        m_track = bar->sliderPosition();
        pos = m_track;
    } else {
        // The parent decides the new position: undo the toolkit's own step.
        std::lock_guard lock(StateLock());
        bar->setSliderPosition(m_pos);
    }
    if (CWnd* parent = GetParent()) {
        const UINT msg = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
        parent->SendMessage(msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                            reinterpret_cast<LPARAM>(GetSafeHwnd()));
        // A click is complete at once and gets its end message here; a drag stays open until
        // sliderReleased sends one.
        if (code != SB_THUMBTRACK)
            parent->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

void CScrollBar::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* bar = qobject_cast<QScrollBar*>(GetWidget());
    if (!bar)
        return;
    m_syncing = true;
    {
        std::lock_guard lock(StateLock());
        // With a range of 0..99 and a page of 10 the last position is 90, where the visible page
        // 90..99 just reaches the maximum. A page larger than the range leaves m_min as the only
        // position.
        const int page = static_cast<int>(m_page);
        // The platform's range includes the page: the last position is max - page + 1.
        bar->setRange(m_min, page > 0 ? std::max(m_min, m_max - page + 1) : m_max);
        // Without a page, a tenth of the range is the page step, but at least 1 so that a short
        // range can still be paged.
        bar->setPageStep(page > 0 ? page : std::max(1, (m_max - m_min) / 10));
        bar->setValue(m_pos);
    }
    m_syncing = false;
}

int CScrollBar::SetScrollPos(int pos, BOOL)
{
    int old;
    {
        std::lock_guard lock(StateLock());
        old = m_pos;
        // The same limit as in SyncToWidget, so the stored position and the thumb agree: with
        // 0..100 and a page of 10, a request for 200 stores 91. The outer max below keeps the
        // upper bound from falling under the lower one, which std::clamp does not allow.
        const int top = m_page > 0 ? std::max(m_min, m_max - static_cast<int>(m_page) + 1) : m_max;
        m_pos = std::clamp(pos, m_min, std::max(m_min, top));
    }
    ScheduleSync();
    return old;
}

int CScrollBar::GetScrollPos() const
{
    std::lock_guard lock(StateLock());
    return m_pos;
}

void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL)
{
    {
        std::lock_guard lock(StateLock());
        m_min = minimum;
        m_max = maximum;
        m_pos = std::clamp(m_pos, m_min, std::max(m_min, m_max));
    }
    ScheduleSync();
}

void CScrollBar::GetScrollRange(int* minimum, int* maximum) const
{
    std::lock_guard lock(StateLock());
    if (minimum)
        *minimum = m_min;
    if (maximum)
        *maximum = m_max;
}

BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw)
{
    if (!info)
        return FALSE;
    {
        std::lock_guard lock(StateLock());
        if (info->fMask & SIF_RANGE) {
            m_min = info->nMin;
            m_max = info->nMax;
        }
        if (info->fMask & SIF_PAGE)
            m_page = info->nPage;
    }
    // Range and page must be stored before this, since SetScrollPos clamps against them. Without
    // SIF_POS the current position is set again, which fits it to the new limits and schedules the
    // sync.
    if (info->fMask & SIF_POS)
        SetScrollPos(info->nPos, redraw);
    else
        SetScrollPos(GetScrollPos(), redraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const
{
    if (!info)
        return FALSE;
    std::lock_guard lock(StateLock());
    info->fMask = mask;
    if (mask & SIF_RANGE) {
        info->nMin = m_min;
        info->nMax = m_max;
    }
    if (mask & SIF_PAGE)
        info->nPage = m_page;
    if (mask & SIF_POS)
        info->nPos = m_pos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = m_track;
    return TRUE;
}
