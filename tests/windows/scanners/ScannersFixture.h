/*
 * Gives scanner window tests a running client with no server, its clock reading New York time
 * whatever zone the machine is in. SetUp switches TZ before starting the client, then registers
 * the window types, so Open can ask the client to create an imbalances window and find it again by
 * type. TearDown ends the client while that zone still holds, and only then puts the old one back.
 */
#pragma once
// The scanner windows on a session without a server: records handed over as the network thread
// would, in New York time.

#include "tests/session/SavedOnClose.h"
#include "tests/session/SessionTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "ScannerRecordSamples.h"
#include "windows/scanners/CImbalancesDlg.h"

void RegisterWindows_scanners();
void RegisterWindows_orderentry();

namespace scannertest {

class ScannerWindowTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        // Copied into a string because the pointer from getenv may not survive the setenv below;
        // left empty, it tells TearDown to unset TZ.
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        setenv("TZ", "EST5EDT", 1);
        tzset();
        StartClient();
        // A fatal assertion inside StartClient only leaves StartClient, so SetUp has to stop here
        // itself.
        if (HasFatalFailure())
            return;
        RegisterWindows_scanners();
        RegisterWindows_orderentry();
    }
    void TearDown() override
    {
        sessiontest::OfflineClientTest::TearDown();
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    CImbalancesDlg* Open(const std::string& columns = std::string(), void (*edit)(WINDOW_SETTINGS&) = nullptr)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_IMBALANCES;
        record.columnSettings = columns;
        record.sorterFilter.openingImbalance = 0;
        record.sorterFilter.closingImbalance = 0;
        // Runs after the zero minimums are set, so a test can put its own limits back.
        if (edit)
            edit(record);
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CImbalancesDlg*>(m_client->FindLastDialog(WT_IMBALANCES));
    }
    // Closes the window through the session and returns the record it saved.
    WINDOW_SETTINGS CloseAndSave(CImbalancesDlg* w)
    {
        return sessiontest::CloseAndSave(*m_client, w);
    }
    static std::string Cell(CImbalancesDlg* w, const std::string& symbol, int columnId)
    {
        const int row = w->FindKeyRow(symbol);
        return row < 1 ? std::string("<no row>") : w->GetCellText(row, columnId);
    }

    std::optional<std::string> m_savedTz;
};

}  // namespace scannertest
