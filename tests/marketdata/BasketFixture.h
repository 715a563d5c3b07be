#pragma once
// A basket store over a fake session: settings by hand, message-center lines and message boxes kept for
// the test to read, and a temporary basket folder. The start time of the basket code is pinned once per
// test program to 15 January 2024, 10:30 local time (PinBasketStartTime.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/CBasketMan.h"
#include "marketdata/IBasketStoreHost.h"

class FakeBasketHost : public IBasketStoreHost {
public:
    std::string folder;
    bool dateInName = false;
    uint32_t maxShares = 100;
    std::string carrySell = "0", carryBuy = "0";
    std::vector<std::pair<std::string, bool>> status;
    std::vector<std::string> boxes;
    std::vector<std::string> log;

    std::string GetBasketFolder() override { return folder; }
    bool IsDateInBasketName() override { return dateInName; }
    uint32_t GetMaxShares() override { return maxShares; }
    std::string GetCostOfCarrySell() override { return carrySell; }
    std::string GetCostOfCarryBuy() override { return carryBuy; }
    void AddStatusText(const std::string& text, bool show) override { status.emplace_back(text, show); }
    void ShowBasketError(const std::string& text) override { boxes.push_back(text); }
    void WriteLog(const std::string& text) override { log.push_back(text); }
};

class BasketStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("basket_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_host.folder = m_folder.string();
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_folder, ec);
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name)
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_folder;
    FakeBasketHost m_host;
    CBasketMan m_store{m_host};
};

// A basket file of the given parts, lines ended by CRLF (symbol lines given whole).
inline std::string BasketText(const std::string& name, const std::string& date, const std::vector<std::string>& symbols,
                              const std::string& drm = "0\t0.000000", const std::string& abpmv = "0",
                              const std::string& ratio = "1.5", const std::string& index = "SPX")
{
    std::string text = "[Name]\r\n" + name + "\r\n[Ratio]\r\n" + ratio + "\r\n[Index]\r\n" + index + "\r\n[DRM]\r\n" + drm +
                       "\r\n[Date]\r\n" + date + "\r\n[ABPMV]\r\n" + abpmv + "\r\n[Symbol\tShares]\r\n";
    for (const std::string& s : symbols)
        text += s + "\r\n";
    return text;
}
