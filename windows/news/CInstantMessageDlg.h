#pragma once
// The instant message window (window type 291, "Instant Messenger"): the user types a short text and
// sends it to an address as a text record (210); what was sent is kept in a history for the life of
// the window. It opens addressed to "ADMIN"; the risk monitor readdresses it with SetAddress. It takes
// no wire messages. Interface thread only.

#include <string>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CStatic.h"
#include "session/CBaseDlg.h"

class CRichEditCtrl;

class CInstantMessageDlg : public CBaseDlg {
public:
    CInstantMessageDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CInstantMessageDlg() override;

    bool AcceptsMessage(int32_t) override { return false; }
    void OnMessage(const CMessage*) override {}

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnCancel() override;
    void OnOK() override { OnSend(); }
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

    void SetAddress(const std::string& kind, const std::string& recipient, const std::string& sender);
    void OnSend();
    void OnCloseButton();

    // What the window shows (tests).
    std::string GetAddressLine() const;
    std::string GetHistoryText() const;
    RECT GetDividerRect() const { return m_rcDivider; }
    int GetHistoryTop() const { return m_nHistoryTop; }
    int GetEditBottom() const { return m_nEditBottom; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void AppendHistoryLine(const std::string& name, const std::string& time, std::string text, COLORREF color,
                           bool lineBreaks);
    void AppendRichText(const std::string& text, COLORREF color, bool bold);
    void MoveControlBy(UINT id, int dx, int dy, int dw, int dh);
    void DragDivider(int y);
    void SetControlVertical(UINT id, int top, int bottom);
    RECT ControlRect(UINT id) const;
    void ApplyMinimumSize();
    CRichEditCtrl* History() const;

    std::string m_strMessage;
    int m_nLastWidth = 0, m_nLastHeight = 0;
    RECT m_rcDivider{};
    BYTE m_bDragging = 0;
    bool m_bInitialized = false;
    int m_nHistoryTop = 0;
    int m_nEditBottom = 0;
    CBitmap m_sizeGripBitmap;
    CStatic m_sizeGrip;
    std::string m_strRecipient;
    std::string m_strSender;
    std::string m_strRecipientKind;
};
