/*
 * Decides when a page sorts and redraws, so that bursts of rows are grouped. NewRow records
 * pending work and the time of the last change, and Tick measures its delays from that time.
 * Sorting leads to a redraw, and Tick returns true when one is due, clearing the request.
 */
#include "windows/blotters/model/TraderPageTimer.h"

bool CTraderPageTimer::Tick(int64_t now, bool sortable, bool reconnecting, const std::function<void()>& sort)
{
    const int64_t elapsed = now - m_tLastChange;
    if (sortable && m_bSortPending && elapsed >= m_nSortDelay) {
        if (sort)
            sort();
        m_bSortPending = false;
        m_bRedrawNeeded = true;
    }
    if (!m_bRedrawNeeded && m_bChangePending && elapsed >= m_nRedrawDelay) {
        m_bChangePending = false;
        m_bRedrawNeeded = true;
    }
    if (reconnecting) {
        // The flag limits a reconnect to one forced redraw until `reconnecting` goes false again.
        if (!m_bReconnectSeen) {
            m_bRedrawNeeded = true;
            m_bReconnectSeen = true;
        }
    } else {
        m_bReconnectSeen = false;
    }
    if (!m_bRedrawNeeded)
        return false;
    m_bChangePending = false;
    m_bRedrawNeeded = false;
    return true;
}

void CTraderPageTimer::NewRow(int64_t now, bool firstRow, bool sort, const std::function<void()>& sortNow)
{
    if (sort)
        m_bSortPending = true;
    m_bChangePending = true;
    // Makes the elapsed time 0, so idle time before the first row does not count.
    if (firstRow)
        m_tLastChange = now;
    const int64_t elapsed = now - m_tLastChange;
    if (elapsed >= m_nRedrawDelay) {
        if (m_bSortPending && elapsed >= m_nSortDelay && sortNow) {
            sortNow();
            m_bSortPending = false;
        }
        m_bRedrawNeeded = true;
    }
    m_tLastChange = now;
}
