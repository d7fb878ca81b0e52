#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/money.h"
#include "common/user_interaction.h"
#include "core/session.h"
#include "database/unit_prices.h"
#include "support/started_session.h"
#include "support/temp_folder.h"
#include "test_engine.h"

namespace quorvel::testing {

inline Money M(const char* text) {
    return *Money::fromPlainText(text);
}

inline UnitPrice Valve() {
    UnitPrice p;
    p.group = kRegisteredPrices;
    p.category = "弁類";
    p.name = "仕切弁";
    p.specification = "10K 20A";
    p.unit = "個";
    p.flag = 30;
    p.labourFactor = M("0.15");
    p.costPrice = M("2450.5");
    p.submittedPrice = M("3260");
    p.listPrice = M("4500");
    p.costExtra = M("600");
    p.submittedExtra = M("800.25");
    p.amountText = "御支給品";
    return p;
}

// A started session whose database folder holds a fresh estimate database.
class UnitPriceTest : public ::testing::Test {
  protected:
    UnitPriceTest()
        : session(StartSession(folder.path(), user, recordingLaunches())),
          databases(DatabasePaths::In(folder / "db"), user, "Quorvel", engine.server()),
          master(databases) {
        std::filesystem::create_directories(folder / "db");
        databases.Prepare(folder / "no program folder", {});
    }

    SessionHooks recordingLaunches() {
        SessionHooks hooks;
        hooks.startProgram = [this](const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments) {
            launches.push_back({program, arguments});
            return true;
        };
        return hooks;
    }

    std::string add(UnitPrice p) { return master.Add(p, "2026/12/12").value(); }

    TempFolder folder;
    ScriptedUser user;
    std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> launches;
    std::unique_ptr<Session> session;
    TestEngine engine;
    Databases databases;
    UnitPriceMaster master;
};

}  // namespace quorvel::testing
