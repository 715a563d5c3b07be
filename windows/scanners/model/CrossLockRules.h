#pragma once
// The crossed/locked markets window's rules, free of any window: which records make a row, the order of
// the rows (most crossed first), the cell texts, the column widths and the placement of the list, its
// header boxes and its font.

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

struct CMsgCrossed;

// The list keeps this many rows.
constexpr int kCrossLockRowLimit = 100;
// Above this client width the list's font follows the width; narrower windows keep this width's font.
constexpr int kCrossLockScaleFromWidth = 350;

// Crossed (ask below bid) or locked (ask equal to bid): the record makes a row; otherwise it only
// removes its symbol's row.
bool IsCrossedOrLocked(const CMsgCrossed& record);
// bid - ask in single precision.
float CrossAmount(const CMsgCrossed& record);
// The list's order of a new row against a listed one: 1 when the listed row is crossed more, -1 when
// less, 0 when equal; with the sorted insert the rows run from the most crossed down, and a new row
// goes before rows of the same amount.
int CompareCrossed(const CMsgCrossed& added, const CMsgCrossed& listed);

// Time (local "%H:%M:%S"), Symbol (its first 5 characters), Bid, Ask and Cross (4 decimals with
// thousands separators, at most 10 characters; zero reads "0").
std::array<std::string, 5> CrossLockCells(const CMsgCrossed& record);
// Time max(70, 0.2 w), Symbol max(55, 0.17 w), Bid, Ask and Cross max(85, 0.22 w), truncated.
std::array<int, 5> CrossLockColumnWidths(int listWidth);

struct CROSS_LOCK_LAYOUT {
    RECT list;        // in the client area
    int fontHeight;   // trunc(client width x 0.05), at least kCrossLockScaleFromWidth's: rows and header boxes
    int headerTop;    // 2 with the caption bar, 7 without
};
CROSS_LOCK_LAYOUT CrossLockLayout(int clientWidth, int clientHeight, bool captionShown);
