/*
 * Holds one pair of texts and a posted flag under one lock, so a burst of stores leads to a single
 * post.
 */
#include "windows/orderentry/model/CPendingPriceEdits.h"

bool CPendingPriceEdits::Store(const std::string& limit, const std::string& stop)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_limit = limit;
    m_stop = stop;
    m_full = true;
    if (m_posted)
        return false;
    m_posted = true;
    return true;
}

bool CPendingPriceEdits::Take(std::string& limit, std::string& stop)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Cleared even when nothing is stored, so the next Store asks for a post.
    m_posted = false;
    if (!m_full)
        return false;
    limit = m_limit;
    stop = m_stop;
    m_full = false;
    return true;
}
