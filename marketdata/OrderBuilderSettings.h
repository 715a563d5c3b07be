#pragma once
// The profile values the hotkey order builder reads. The settings block owns them; the session copies
// them in (or keeps one of these in step with the block) so that order building needs nothing of the
// settings code. Defaults are the profile's defaults.

#include <cstdint>

struct ORDER_BUILDER_SETTINGS {
    float ecnMarketLimit = 0.25f;
    uint32_t huntTimeout = 5;
    int32_t huntPostBalance = 1;
    int32_t huntPostToFeed = 31;
    float bigPaythruArca = 0.0f;
    float smallPaythruArca = 0.0f;
    float bigPaythruAlgo = 0.0f;
    float smallPaythruAlgo = 0.0f;
    float bigPaythruSdot = 0.0f;
    float smallPaythruSdot = 0.0f;
    int32_t boxFollowMMPrice = 0;

    // A venue's market-maker quotes count in best prices only when its display type is 2.
    int32_t arcaDisplayType = 2;
    int32_t batsDisplayType = 2;
    int32_t inetDisplayType = 2;
    int32_t edgaDisplayType = 2;
    int32_t edgxDisplayType = 2;

    // Wave sizes per destination: Nasdaq symbols.
    uint32_t soesOtcLotSize = 0;
    uint32_t arcaOtcLotSize = 0;
    uint32_t batsOtcLotSize = 0;
    uint32_t inetOtcLotSize = 0;
    int32_t otcSoesSize = 1;  // set: keep the order's own size
    int32_t otcArcaSize = 1;
    int32_t otcBatsSize = 1;
    int32_t otcInetSize = 1;
    int32_t otcDay = 0;
    // Listed symbols.
    uint32_t sumoSize = 0;
    uint32_t arcaSize = 0;
    uint32_t batsSize = 0;
    uint32_t inetSize = 0;
    uint32_t sdotSize = 0;
    int32_t useWaveSumoLot = 1;  // set: keep the order's own size
    int32_t useWaveArcaLot = 1;
    int32_t useWaveBatsLot = 1;
    int32_t useWaveInetLot = 1;
    int32_t useWaveSdotLot = 1;
    int32_t useWaveDayOrder = 0;
};
