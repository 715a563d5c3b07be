#pragma once
// The ticker (window type 134): the trader's event tape. The upper pane lists, newest at the bottom,
// the trader's executions, rejects and finished cancels, the servers' "FYI: " notices and the lines the
// session writes; the lower pane holds the day's administrative messages, numbered, wrapped and
// blinking red and yellow for ten seconds after each new one. A two-pixel splitter between them can be
// dragged. The caption lists the phantom-position symbols and the count of administrative messages.
//
// Settings record: windowRect, linkedOrderTicketRect (the ticker list's rectangle, the pane split),
// symbolList (the phantom symbols, kept only with "Save Phantom Positions" on) and font.
// Threads: rows enter the list from any thread under the list's lock. Administrative messages (and a
// clear) wait in a bounded inbox in arrival order for the interface thread, where the admin list, its
// blink state and the caption live; one posted wake-up takes all that wait, and past the bound the
// oldest go, counted in the log. The phantom symbols are guarded by the window's lock.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/common/model/CBoundedInbox.h"
#include "windows/quotes/CTickerList.h"

class CListBox;
class CStatic;

class CTickerDlg : public CBaseDlg {
public:
    CTickerDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CTickerDlg() override;

    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;

    // The session's events reach these (any thread unless said otherwise).
    void AddMessage(const std::string& text, const COLORREF* color, bool admin, int64_t time);
    void ClearAll();
    void LoadPhantomPositions(bool subscribe);
    void SavePhantomPositions();
    void UpdatePhantomPosition(const std::string& symbol, bool add, bool clear);

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChangeFont();

    // What the window shows (tests).
    CTickerList* List() const { return m_pList.get(); }
    CListBox* AdminList() const;
    std::vector<std::string> GetPhantomSymbols();
    COLORREF GetAdminTextColor() const { return m_crAdminText; }
    bool IsBlinking() const { return m_bBlinking; }
    int GetAdminCount() const { return m_nAdminCount; }
    RECT GetListRect() const { return m_rcList; }
    RECT GetSplitterRect() const { return m_rcSplitter; }
    bool HasFocus() const { return m_bHasFocus; }
    // The line that says what the empty upper pane will show, while it is shown.
    bool ShowsWhyEmpty() const;
    // Rows as drawn, newest first.
    std::vector<std::string> RowTexts();
    // A day brings a handful of administrative messages, each a wrapped, re-marked list entry: more
    // than this waiting is a flood.
    static constexpr size_t kAdminInboxLimit = 512;
    size_t PendingAdminMessages() const { return m_adminInbox.Size(); }
    uint64_t DroppedAdminMessages() const { return m_adminInbox.Dropped(); }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    struct AdminPost {
        std::string text;
        COLORREF color;
        int64_t time;
        bool clear = false;   // empties the admin list instead, in its place among the messages
    };
    void AddAdmin(const AdminPost& post);
    void TakeAdminInbox();
    void ClearAdmin();
    void AppendAdminLines(const std::string& line);
    void UnmarkPreviousAdminMessage();
    void LoadAdminMessages();
    void UpdateCaption();
    void MoveSplitter(int y);
    void ApplyFont();
    void UpdateMinTrackSize();
    void ShowWhyEmpty();

    std::unique_ptr<CTickerList> m_pList;
    std::unique_ptr<CStatic> m_pWhyEmpty;   // over the top of an empty ticker list
    std::mutex m_lock;                       // the phantom symbols
    std::vector<std::string> m_phantoms;
    CBoundedInbox<AdminPost> m_adminInbox{kAdminInboxLimit};
    std::atomic<bool> m_captionPosted{false};
    CBrush m_blackBrush;
    CFont m_font;
    int m_cxLast = 0, m_cyLast = 0;
    RECT m_rcList{};
    RECT m_rcSplitter{};
    bool m_bDragging = false;
    int m_nListTop = 0;
    int m_nAdminBottom = 0;
    int m_nSplitterHeight = 2;
    // Administrative messages: interface thread only.
    int64_t m_lastAdminTime = 0;
    bool m_bBlinking = false;
    int m_nBlinkSeconds = 10;
    int m_nTimerPeriod = 200;
    bool m_bBlinkPhase = false;
    std::string m_strLastAdminLine;
    std::string m_strLastFirstPiece;
    COLORREF m_crAlarm = 0x0000FF;
    COLORREF m_crBlink = 0x00FFFF;
    COLORREF m_crAdminText = 0x0000FF;
    int m_nAdminCount = 0;
    int m_nLastMessageLines = 0;
    int m_nWrapWidth = 70;
    bool m_bHasFocus = false;
};
