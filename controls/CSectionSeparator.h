#pragma once
// A clickable section caption: a semi-bold caption with a small triangle at its left (pointing right
// while collapsed, down while expanded). Collapsing hides the controls between the caption and an
// end control, moves every control below up by the section's height and shrinks the dialog;
// expanding undoes it. Moves are animated over a short time while the thread's messages are pumped.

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
    CSectionSeparator& SetAnimationTime(float seconds)
    {
        m_fAnimationTime = seconds;
        return *this;
    }
    void Collapse();
    void Expand();
    BOOL IsCollapsed() const { return m_bCollapsed; }
    int SectionHeight() const { return m_nSectionHeight; }
    void SetCaption(const std::string& caption);
    const std::string& GetCaption() const { return m_strCaption; }
    // Frames drawn by the last collapse or expansion (0 when it was placed at once).
    int LastFrameCount() const { return m_nLastFrames; }

    virtual void DrawCaption(CDC* pDC);
    virtual void PumpMessages();

    BYTE m_bResizeParent = 1;
    BYTE m_bAnimate = 1;
    float m_fAnimationRate = 35.0f;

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
    void RunMoves(const MoveList& moves, float duration);

    CWnd* m_pDialog = nullptr;
    CWnd* m_pStatic = nullptr;
    std::string m_strCaption;
    BYTE m_bCollapsed = 0;
    std::map<CWnd*, int> m_HiddenControls;
    std::set<CWnd*> m_MovedControls;  // moved up by the last collapse
    BYTE m_bBusy = 0;
    int m_nEndControlID = 0;
    int m_nSectionHeight = 0;
    CFont m_CaptionFont;
    float m_fAnimationTime = 0.5f;
    int m_nLastFrames = 0;
};
