#pragma once
// The colour dialog of the two alert windows, one design on the shared colour-pair dialog: six states
// (Default, Selection, Below / Down Tick, Above / Up Tick, Order Attached, Order Sent), each a text and
// a background colour on two buttons. It reads the first twelve values of the owner's colour text and
// hands twelve to the owner's ApplyColorSettings on OK. Modeless, at most one per window: the owner
// keeps it in a slot that the dialog clears when its window goes, and then it frees itself. With an
// empty colour text it starts with the windows' construction colours.

#include <string>
#include <vector>

#include "windows/common/CColorPairsDlg.h"

class CGridWindow;

class CAlertColorsDlg : public CColorPairsDlg {
public:
    CAlertColorsDlg(UINT templateId, std::vector<COLOR_PAIR_BUTTONS> items, const std::string& colours,
                    CGridWindow* owner, CAlertColorsDlg*& slot);

    void PostNcDestroy() override;

protected:
    void Apply(const std::string& colours) override;

private:
    CGridWindow* m_pOwner;
    CAlertColorsDlg** m_pSlot;
};
