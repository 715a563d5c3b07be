#pragma once
// A small modeless progress window for long work on the interface thread: a caption (default
// "Progress"), a line of text, a progress bar with its percentage and a Cancel button. The worker
// drives the bar and calls PeekAndPump between steps, which keeps the program's windows alive and
// tells whether the user pressed Cancel (or Escape, or the close box). Cancel only raises the flag;
// the owner of the work decides when to stop and closes the window.

#include "platform/ui/CDialog.h"

class CProgressCtrl;

class CProgressWnd : public CDialog {
public:
    static constexpr UINT kTextId = 1000;
    static constexpr UINT kBarId = 1001;
    static constexpr UINT kPercentId = 1002;

    CProgressWnd() = default;
    // Creates and shows the window at once.
    CProgressWnd(CWnd* parent, const std::string& title, BOOL smooth = FALSE);
    ~CProgressWnd() override;

    // Builds the window (centred, shown); an empty title gives "Progress". FALSE when it exists.
    BOOL Create(CWnd* parent, const std::string& title, BOOL smooth = FALSE);

    // Progress bar, as the control's operations; the percentage follows every change.
    void SetRange(int lower, int upper, int step = 1);
    int SetPos(int pos);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    int GetPos() const;
    // The percentage shown (0..100).
    int GetPercent() const;

    void SetText(const std::string& text);
    // Empties the text, puts the bar back to its start and forgets a Cancel.
    void Clear();
    void Hide();
    void Show();

    BOOL Cancelled() const { return m_cancelled; }
    // Processes the interface thread's pending work; FALSE once the user has cancelled.
    BOOL PeekAndPump();

protected:
    void OnCancel() override;
    void OnOK() override {}

private:
    CProgressCtrl* Bar() const;
    void UpdatePercent();

    BOOL m_cancelled = FALSE;
};
