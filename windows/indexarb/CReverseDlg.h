#pragma once
// Reverse Wave (template 177, modal): the basket and the wave whose orders are to be reversed. It sends
// nothing: the Index Arbitrage window runs it and reads the basket and the wave id after OK.
//
// The caller owns the object: a modal run destroys the window but leaves the object, so the results stay
// readable after DoModal; the caller deletes it once the session has forgotten it.

#include <string>

#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"

class CComboBox;

class CReverseDlg : public CBaseDlg {
public:
    static constexpr uint32_t kWindowType = 177;
    static constexpr UINT kTimeText = 1255, kBasketList = 1254, kWaveList = 1252, kReverse = 1253;

    CReverseDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);

    BOOL OnInitDialog() override;
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    // Enter runs the Reverse button's checks.
    void OnOK() override { OnButtonReverse(); }

    void OnButtonReverse();
    void OnSelchangeBasket();
    void OnDropdownBasket();
    void OnSelchangeWave();
    void OnBasketDeleted(const std::string& name);

    const std::string& GetBasket() const { return m_strBasket; }
    const std::string& GetWaveId() const { return m_strWaveId; }

protected:
    const CMessageMap* GetMessageMap() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}

private:
    void FillWaveCombo();
    void FillBasketCombo();
    CComboBox* Combo(UINT id) const;
    void ShowTime(const std::string& text);

    CFont m_font;
    std::string m_strWaveId;
    std::string m_strBasket;
};
