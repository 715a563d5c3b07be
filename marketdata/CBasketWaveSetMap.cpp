/*
 * Stores the wave ids of each basket and fills window combos from them, with the map reached under
 * the shared store lock and the combo filled from a copy.
 */
#include "marketdata/CBasketWaveSetMap.h"

#include <mutex>

#include "marketdata/BasketStoreLock.h"

CBasketWaveSetMap g_basketWaveSets;

std::set<std::string>& CBasketWaveSetMap::GetWaveSet(const std::string& basketName)
{
    std::lock_guard hold(BasketStoreLock());
    // An unknown basket gets an entry here, whereas GetWaves looks it up without adding one.
    return m_sets[basketName];
}

std::set<std::string> CBasketWaveSetMap::GetWaves(const std::string& basketName) const
{
    std::lock_guard hold(BasketStoreLock());
    auto it = m_sets.find(basketName);
    return it == m_sets.end() ? std::set<std::string>() : it->second;
}

void AddBasketWave(const std::string& basketName, const std::string& waveId)
{
    // Held across lookup and insert; GetWaveSet locks again inside, so the mutex has to be
    // recursive.
    std::lock_guard hold(BasketStoreLock());
    g_basketWaveSets.GetWaveSet(basketName).insert(waveId);
}

unsigned short FillBasketWaveCombo(IComboBox& combo, const std::string& basketName)
{
    // Copied first: the combo may be a control that repaints, which must not happen under the store lock.
    const std::set<std::string> waves = g_basketWaveSets.GetWaves(basketName);
    unsigned short added = 0;
    for (const std::string& wave : waves) {
        combo.AddString(wave);
        ++added;
    }
    combo.InsertString(0, "");
    return added;
}
