#pragma once
// Desktop scenarios on the bare server with MSFT's book of market makers and an order desk, and how
// they name the windows showing when a check fails.

#include "tests/desktop/DesktopFixture.h"

#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackOrderDesk.h"

#include <string>

class BookDeskFixture : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        // MSFT has a book of market makers; orders are acknowledged and stay open unless a test fills them.
        m_book.Install(m_run.Server());
        m_desk.Install(m_run.Server());
        // Logins are accepted with the trader's accounts, so that orders have an account to go to.
        AcceptLogins("ACC-1 ~");
    }

    static std::string Describe(const DesktopWindow& w)
    {
        return std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
               std::to_string(w.height);
    }
    std::string DescribeShown()
    {
        std::string out;
        for (const DesktopWindow& w : m_run.Windows("", true))
            out += "[" + std::to_string(w.id) + " \"" + m_run.WindowName(w) + "\" " + Describe(w) + "] ";
        return out;
    }

    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackOrderDesk m_desk;
};
