#pragma once

#include <memory>

#include "common/user_interaction.h"
#include "core/workspace.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "database/numbering.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"
#include "test_engine.h"

namespace quorvel::testing {

// The numbering switches of the settings row's text, as the settings read it.
inline NumberingSettings NumberingOfRowText(const std::string& text) {
    CurrentSettings settings;
    settings.readRowText(text);
    return NumberingSettings::Of(settings);
}

// A database folder with freshly created files (or, on the server run, a fresh server database),
// an open estimate in a work folder of its own and a clock that says 2026-12-12 09:30:00.
class DatabaseTest : public ::testing::Test {
  protected:
    DatabaseTest()
        : databases(DatabasePaths::In(folder / "db"), user, "Quorvel", engine.server()),
          store(databases,
                [] {
                    std::tm t{};
                    t.tm_year = 126;
                    t.tm_mon = 11;
                    t.tm_mday = 12;
                    t.tm_hour = 9;
                    t.tm_min = 30;
                    return t;
                }),
          workspace(document, folder / "work") {
        std::filesystem::create_directories(folder / "db");
        databases.Prepare(folder / "no program folder", {});
    }

    // Puts an estimate with this number and client into the work files, as if opened.
    void openEstimate(const std::string& number, const std::string& client = "株式会社髙橋設備",
                      int status = 0) {
        EstimateImage image = SampleEstimate();
        image.header.set(header::EstimateNumber, number);
        image.header.set(header::Addressee1, client);
        image.header.set(header::Status, status);
        workspace.Unpack(image);
        workspace.RestoreHead(Checkpoint::Work);
    }

    std::vector<Row> rows(const std::string& sql, const std::vector<SqlValue>& values = {}) {
        return databases.QueryRows(databases.paths().estimate, sql, values);
    }

    TempFolder folder;
    ScriptedUser user;
    TestEngine engine;
    Databases databases;
    EstimateStore store;
    EstimateDocument document;
    Workspace workspace;
};

}  // namespace quorvel::testing
