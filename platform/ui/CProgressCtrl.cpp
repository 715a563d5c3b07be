/*
 * Keeps range, position and step under the state lock and shows them in a Qt progress bar. Changes
 * to range or position are made under the lock, then a sync is scheduled once it is released,
 * which copies both into the bar. The step is not shown, so setting it schedules none.
 */
#include "platform/ui/CProgressCtrl.h"

#include <QProgressBar>

#include <mutex>

QWidget* CProgressCtrl::CreateWidget(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    return bar;
}

void CProgressCtrl::SyncToWidget()
{
    CWnd::SyncToWidget();
    if (auto* bar = qobject_cast<QProgressBar*>(GetWidget())) {
        std::lock_guard lock(StateLock());
        // Range first: Qt ignores a value outside the range the bar has at that moment.
        bar->setRange(m_lower, m_upper);
        bar->setValue(m_pos);
    }
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    {
        std::lock_guard lock(StateLock());
        m_lower = lower;
        m_upper = upper;
        // std::clamp needs its bounds in order, hence min and max: range 100 to 0 turns position
        // 150 into 100.
        m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    }
    ScheduleSync();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    std::lock_guard lock(StateLock());
    lower = m_lower;
    upper = m_upper;
}

int CProgressCtrl::SetPos(int pos)
{
    int old;
    {
        std::lock_guard lock(StateLock());
        old = m_pos;
        m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    }
    ScheduleSync();
    return old;
}

int CProgressCtrl::GetPos() const
{
    std::lock_guard lock(StateLock());
    return m_pos;
}

int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

int CProgressCtrl::SetStep(int step)
{
    std::lock_guard lock(StateLock());
    const int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt()
{
    int old;
    {
        std::lock_guard lock(StateLock());
        old = m_pos;
        m_pos += m_step;
        // The excess past the top carries on from the bottom: range 0 to 100, position 95 and step
        // 10 make 105, then 5.
        if (m_pos > std::max(m_lower, m_upper))
            m_pos = std::min(m_lower, m_upper) + (m_pos - std::max(m_lower, m_upper));
    }
    ScheduleSync();
    return old;
}
