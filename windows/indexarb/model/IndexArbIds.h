#pragma once
// Control ids of the index arbitrage window (template 170) that the Qt-free part writes or reads.

// Value boxes.
constexpr unsigned kBoxShortPos = 1171, kBoxTotalShares = 1154, kBoxOpenSharesPct = 1155, kBoxOpenShares = 1152,
                   kBoxDoneSharesPct = 1156, kBoxDoneShares = 1153, kBoxIndexPL = 1169, kBoxSelPLFromLast = 1201,
                   kBoxNetPos = 1173, kBoxLongPos = 1170, kBoxFillCost = 1163, kBoxIndexFillCost = 1167,
                   kBoxSelExecuted = 1197, kBoxTotalDollars = 1159, kBoxOpenDollarsPct = 1160,
                   kBoxOpenDollars = 1157, kBoxDoneDollarsPct = 1161, kBoxDoneDollars = 1158,
                   kBoxFutureLast = 1224, kBoxFutureBid = 1220, kBoxFutureAsk = 1222, kBoxSelShares = 1056,
                   kBoxTotalPL = 1165, kBoxTotalPos = 1172, kBoxSlippage = 1164, kBoxIndexSlippage = 1168,
                   kBoxSelSlippage = 1199, kBoxSelCash = 1203, kBoxBenchmark = 1162, kBoxIndexBenchmark = 1166,
                   kBoxLastWaveShares = 1311, kBoxLastWavePct = 1312, kBoxLastWaveEffPrice = 1313;

// Check buttons.
constexpr unsigned kBtnPricingModel = 1225, kBtnIndividualUpdate = 1227, kBtnAll = 1177, kBtnBuy = 1178,
                   kBtnCover = 1218, kBtnSell = 1179, kBtnShort = 1180, kBtnOpen = 1089, kBtnDone = 1204,
                   kBtnCustom = 1205;
