#pragma once
// The dialog templates of the trader view (282), its pages (283 ... 1044) and its colours dialog
// (286), registered once.

void RegisterTraderViewTemplates();
