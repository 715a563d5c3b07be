#pragma once
// The wave ids sent for each basket, by basket name, for the wave combos of the basket windows. Ids stay
// until the program ends (also when a basket is deleted). Guarded by the basket store's lock.

#include <map>
#include <set>
#include <string>

#include "marketdata/IComboBox.h"

class CBasketWaveSetMap {
public:
    // The basket's set, made empty on first use (store lock held by the caller).
    std::set<std::string>& GetWaveSet(const std::string& basketName);
    // A copy of the basket's wave ids (empty when none were sent).
    std::set<std::string> GetWaves(const std::string& basketName) const;

private:
    std::map<std::string, std::set<std::string>> m_sets;
};

extern CBasketWaveSetMap g_basketWaveSets;

// Records a wave id sent for the basket (again: no change).
void AddBasketWave(const std::string& basketName, const std::string& waveId);
// Adds the basket's wave ids to the combo, then inserts "" at index 0; returns the number of ids added.
// Does not clear the combo: callers reset it first.
unsigned short FillBasketWaveCombo(IComboBox& combo, const std::string& basketName);
