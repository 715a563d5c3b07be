#pragma once
// Progress bar; the position may be set from any thread.

#include "platform/ui/CWnd.h"

class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);     // the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();            // wraps to the lower end past the upper one

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncToWidget() override;

private:
    int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 10;
};
