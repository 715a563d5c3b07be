/*
 * Copies the settings block values that the settings pages may change, and writes the same values
 * back. RunSettingsSheet takes the copy after it has rebuilt the scheme colours and just before
 * the sheet opens, and restores it when the sheet ends with anything but OK. Take and Restore must
 * name the same fields: one that is only restored would overwrite the block with the snapshot's
 * default. The trading fields go through one shared list in both directions, and the market-maker
 * lists are copied under their own lock.
 */
#include "settings/pages/SettingsSnapshot.h"

#include "settings/MarketMakerListsLock.h"

#include <mutex>

namespace {

// The trading-block fields the Trading page edits; the rest of the block (accounts, wave limits,
// the stock sorter list) is not the sheet's.
void CopyTradingFields(const SETTINGS_STRINGS& from, SETTINGS_STRINGS& to)
{
    // The snapshot's trading block has only these fields filled and the others at their defaults,
    // so Restore must copy field by field as well: assigning the whole block would wipe the
    // accounts. A further trading setting that Cancel should undo needs a line here, which serves
    // both directions.
    to.positionManagerFilter = from.positionManagerFilter;
    to.switchBuySellButtons = from.switchBuySellButtons;
    to.switchStopPriceSize = from.switchStopPriceSize;
    to.useQuickLotKeysForStop = from.useQuickLotKeysForStop;
    to.huntTimeout = from.huntTimeout;
    to.huntPostBalance = from.huntPostBalance;
    to.huntPostToFeed = from.huntPostToFeed;
    to.neverRouteArcaOutside = from.neverRouteArcaOutside;
    to.neverRouteInetOutside = from.neverRouteInetOutside;
    to.neverRouteBatsOutside = from.neverRouteBatsOutside;
    to.neverRouteSdotOutside = from.neverRouteSdotOutside;
    to.neverRoutePreference = from.neverRoutePreference;
    to.neverRouteAll = from.neverRouteAll;
    to.neverRouteEdgaOutside = from.neverRouteEdgaOutside;
    to.neverRouteEdgxOutside = from.neverRouteEdgxOutside;
    to.sendPreferenceAsDay = from.sendPreferenceAsDay;
    to.checkNxOrder = from.checkNxOrder;
    to.bigPaythruArca = from.bigPaythruArca;
    to.smallPaythruArca = from.smallPaythruArca;
    to.bigPaythruAlgo = from.bigPaythruAlgo;
    to.smallPaythruAlgo = from.smallPaythruAlgo;
    to.bigPaythruSdot = from.bigPaythruSdot;
    to.smallPaythruSdot = from.smallPaythruSdot;
    to.skipSdotFromHunt = from.skipSdotFromHunt;
    to.askSaveLayout = from.askSaveLayout;
    to.basketCheckSpread = from.basketCheckSpread;
    to.basketSpreadLimit = from.basketSpreadLimit;
    to.basketSpreadShowWarning = from.basketSpreadShowWarning;
    // These are just the switches; the sound file names sit outside the trading block and travel
    // in soundFile.
    to.useSoundFileBuy = from.useSoundFileBuy;
    to.useSoundFileSell = from.useSoundFileSell;
    to.useSoundFileShort = from.useSoundFileShort;
    to.useSoundFileCover = from.useSoundFileCover;
    to.preferenceOrderTimeout = from.preferenceOrderTimeout;
    to.savePhantomPositions = from.savePhantomPositions;
    to.sendAllOrdersHidden = from.sendAllOrdersHidden;
    to.trueNickelIncrement = from.trueNickelIncrement;
    to.commission = from.commission;
    to.cancelAllOnExit = from.cancelAllOnExit;
    to.cancelAlertOrdersOnClose = from.cancelAlertOrdersOnClose;
    to.cancelAllOnResetKey = from.cancelAllOnResetKey;
    to.sendDayOrdersExtended = from.sendDayOrdersExtended;
    to.pnlCalculation = from.pnlCalculation;
}

}  // namespace

SETTINGS_SHEET_SNAPSHOT SETTINGS_SHEET_SNAPSHOT::Take(const PROFILE_SETTINGS& s)
{
    SETTINGS_SHEET_SNAPSHOT k;
    k.logDirectory = s.logDirectory;
    k.profileDirectory = s.profileDirectory;
    k.level2Spacing = s.layout.level2Spacing;
    k.highlightMM = s.layout.options.highlightMM;
    k.nyseKeepPriceLevel = s.layout.options.nyseKeepPriceLevel;
    k.openBookKeepPriceLevel = s.layout.options.openBookKeepPriceLevel;
    // RunSettingsSheet has already rebuilt the colours of a scheme other than Custom, so Cancel
    // brings back the rebuilt map, not the one that was loaded.
    k.colors = s.layout.colors;
    k.colorScheme = s.layout.colorScheme;
    k.ecnColorScheme = s.layout.ecnColorScheme;
    k.connection = s.connection;
    CopyTradingFields(s.layout.trading, k.trading);
    k.soundFile[0] = s.soundFileBuy;
    k.soundFile[1] = s.soundFileSell;
    k.soundFile[2] = s.soundFileShort;
    k.soundFile[3] = s.soundFileCover;
    k.market = s.layout.market;
    k.wave = s.layout.wave;
    k.orderDefaults = s.orderDefaults;
    k.keyMap = s.layout.keyMap;
    k.traderKeys = s.layout.traderKeys;
    k.basket = s.basket;
    {
        // A shared hold lets other readers go on while the five containers are copied, and keeps
        // out writers that take the lock exclusively, so the copies match one another.
        std::shared_lock guard(MarketMakerListsLock());
        k.lowercaseMMs = s.layout.lowercaseMMs;
        k.underlineMMs = s.layout.underlineMMs;
        k.hiddenMMs = s.layout.hiddenMMs;
        k.hiddenTosMMs = s.layout.hiddenTosMMs;
        k.mmColors = s.layout.mmColors;
    }
    return k;
}

void SETTINGS_SHEET_SNAPSHOT::Restore(PROFILE_SETTINGS& s) const
{
    s.logDirectory = logDirectory;
    s.profileDirectory = profileDirectory;
    s.layout.level2Spacing = level2Spacing;
    s.layout.options.highlightMM = highlightMM;
    s.layout.options.nyseKeepPriceLevel = nyseKeepPriceLevel;
    s.layout.options.openBookKeepPriceLevel = openBookKeepPriceLevel;
    s.layout.colors = colors;
    s.layout.colorScheme = colorScheme;
    s.layout.ecnColorScheme = ecnColorScheme;
    s.connection = connection;
    CopyTradingFields(trading, s.layout.trading);
    // The indices follow the order used in Take; swapping two here would exchange two sounds on
    // Cancel.
    s.soundFileBuy = soundFile[0];
    s.soundFileSell = soundFile[1];
    s.soundFileShort = soundFile[2];
    s.soundFileCover = soundFile[3];
    s.layout.market = market;
    s.layout.wave = wave;
    s.orderDefaults = orderDefaults;
    s.layout.keyMap = keyMap;
    s.layout.traderKeys = traderKeys;
    s.basket = basket;
    // Exclusive this time, since the assignments replace containers that readers under a shared
    // hold may be walking through. The guard lives to the end of the function, so those readers
    // see all five change in one step.
    std::unique_lock guard(MarketMakerListsLock());
    s.layout.lowercaseMMs = lowercaseMMs;
    s.layout.underlineMMs = underlineMMs;
    s.layout.hiddenMMs = hiddenMMs;
    s.layout.hiddenTosMMs = hiddenTosMMs;
    s.layout.mmColors = mmColors;
}
