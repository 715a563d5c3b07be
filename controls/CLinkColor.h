#pragma once
// The link colour popup: "No Symbol Link" at the top, the ten link colours in one column, "Link To
// All" at the bottom. The mouse or the arrow keys move the hot cell (each move tells the owner button
// at once); Enter, Space or a release inside the popup accepts; Esc, a release outside or a switch
// to another application cancels. The popup holds the mouse capture while open and deletes itself
// when its window is destroyed.

#include "controls/model/LinkGroups.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/CWnd.h"

#include <string>

class CLinkBtn;
class CDC;

class CLinkColor : public CWnd {
public:
    CLinkColor(POINT p, COLORREF colour, CLinkBtn* owner, const std::string& noLinkText, const std::string& allText);
    ~CLinkColor() override;

    bool IsCreated() const { return m_bCreated; }
    int GetHotCell() const { return m_nHot; }
    int GetChosenCell() const { return m_nChosen; }
    COLORREF GetCurrentColour() const { return m_crCurrent; }
    RECT CellRect(int cell) const;
    RECT WindowRectOnScreen() const { return m_rcWindow; }

    void MoveSelection(int cell);
    void FinishSelection(UINT message);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void PostNcDestroy() override;
    LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);

private:
    void InitDefaults();
    bool CreatePopup(POINT p, COLORREF colour, CLinkBtn* owner);
    void LayoutPopup();
    void AddCellTips();
    void PaintCell(CDC* dc, int cell);

    int m_nNumColours = kLinkColourCount;
    int m_nNumColumns = 0;
    int m_nNumRows = 0;
    int m_nBoxSize = 18;
    int m_nMargin = 2;
    int m_nHot = NO_CELL;
    int m_nChosen = NO_CELL;
    std::string m_strNoLinkText;
    std::string m_strAllText;
    RECT m_rcAllBox{};
    RECT m_rcNoLinkBox{};
    RECT m_rcWindow{};
    CFont m_Font;
    COLORREF m_crInitial = 0xFFFFFFFF;
    COLORREF m_crCurrent = 0xFFFFFFFF;
    CToolTipCtrl m_ToolTip;
    CLinkBtn* m_pOwner = nullptr;
    bool m_bCreated = false;
    bool m_bFinished = false;
};
