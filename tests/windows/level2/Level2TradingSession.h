#pragma once
// A Level 2 session that trades: the loopback server's order desk answers the orders the window sends,
// and any message box is answered, never waited on.

#include "Level2Fixture.h"

#include "platform/ui/CScriptedAnswerer.h"
#include "tools/CLoopbackOrderDesk.h"

namespace level2test {

class Level2TradingSession : public Level2Session {
protected:
    void SetUp() override
    {
        Level2Session::SetUp();
        m_desk.Install(m_server);
    }
    std::vector<CMsgOrder> Orders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
};

}  // namespace level2test
