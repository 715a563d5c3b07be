#pragma once
// The dialog templates of the Orders/Positions window (131), the order history (237) and the P&L bar (323).

void RegisterOrdersTemplates();
