#pragma once
// A clickable section caption: a semi-bold caption with a small triangle at its left (pointing right
// while collapsed, down while expanded). Collapsing hides the controls between the caption and an
// end control, moves every control below up by the section's height and shrinks the dialog;
// expanding undoes it. The moves are made in one step, without running the event loop: a collapse or
// expansion is never re-entered by a message that arrives meanwhile.

#include "platform/ui/CFont.h"
#include "platform/ui/CWnd.h"

#include <map>
#include <set>
#include <string>

class CDC;

class CSectionSeparator : public CWnd {
public:
    CSectionSeparator();
    ~CSectionSeparator() override;

    // Takes over the static control 'id' of the dialog: its text becomes the caption and the static
    // itself shows nothing any more.
    BOOL Attach(UINT id, CWnd* dialog);

    CSectionSeparator& SetEndControlID(int id);
    // Kept for the windows that give one; the moves are made in one step whatever it is.
    CSectionSeparator& SetAnimationTime(float) { return *this; }
    void Collapse();
    void Expand();
    BOOL IsCollapsed() const { return m_bCollapsed; }
    int SectionHeight() const { return m_nSectionHeight; }
    void SetCaption(const std::string& caption);
    const std::string& GetCaption() const { return m_strCaption; }

    virtual void DrawCaption(CDC* pDC);

    BYTE m_bResizeParent = 1;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    struct Delta {
        int left = 0, top = 0, width = 0, height = 0;
    };
    using MoveList = std::map<CWnd*, Delta>;
    RECT ClientRectOf(CWnd* child) const;
    void SectionBounds(int& start, int& end) const;
    void RunMoves(const MoveList& moves);
    void RunQueued();

    CWnd* m_pDialog = nullptr;
    CWnd* m_pStatic = nullptr;
    std::string m_strCaption;
    BYTE m_bCollapsed = 0;
    std::map<CWnd*, int> m_HiddenControls;
    std::set<CWnd*> m_MovedControls;  // moved up by the last collapse
    BYTE m_bBusy = 0;
    // A collapse (1) or expansion (2) asked for from inside a move (a handler the move ran): made
    // once the move is done, never inside it.
    int m_nQueued = 0;
    int m_nEndControlID = 0;
    int m_nSectionHeight = 0;
    CFont m_CaptionFont;
};
