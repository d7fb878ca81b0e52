#include <gtest/gtest.h>

#include "common/files.h"
#include "common/user_interaction.h"
#include "database/databases.h"
#include "database/takeoff_prices.h"
#include "settings_stores/system_names_file.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = QUORVEL_PROGRAM_FOLDER;

// The take-off files a fresh piping installation starts from are in the form the program writes
// them: read and written back they give the same bytes, so nothing in them is lost or ignored.
TEST(FactoryTakeoffTest, DefaultsAreInTheProgramsOwnFormAndPriceSensibly) {
    testing::TempFolder folder;
    const fs::path shipped = kProgram / "ex_data" / "DataSort_ex.conf";
    TakeoffSettings settings;
    ASSERT_TRUE(ReadSettingsFile(shipped, settings));
    WriteSettingsFile(folder / "again.conf", settings);
    EXPECT_EQ(ReadFileBytes(folder / "again.conf"), ReadFileBytes(shipped));

    // Every pipe combination has its surcharge, fittings, supports and labour on both sides, the
    // submitted labour above the cost; every fixture combination its installation prices.
    for (int pipeClass = 1; pipeClass <= kPipeClasses; ++pipeClass) {
        for (int system = 1; system <= kSystems; ++system) {
            const PipeRates& r = settings.pipe(pipeClass, system);
            SCOPED_TRACE(std::to_string(pipeClass) + "/" + std::to_string(system));
            for (Money rate : {r.costSurcharge, r.costFittings, r.costSupports,
                               r.submittedSurcharge, r.submittedFittings, r.submittedSupports})
                EXPECT_GT(rate, Money());
            EXPECT_GT(r.submittedLabourPrice, r.costLabourPrice);
            EXPECT_GT(r.costLabourPrice, Money());
        }
    }
    for (const FixtureRates& f : settings.fixtures) {
        EXPECT_FALSE(f.name.empty());
        EXPECT_GT(f.submittedLabourPrice, f.costLabourPrice);
    }

    const fs::path names = kProgram / "ex_data" / "keito_name.conf";
    const SystemNames read = ReadSystemNames(names);
    for (const std::string& name : read)
        EXPECT_FALSE(name.empty());
    // Written back, no name is cut and nothing else changes.
    WriteSystemNames(folder / "keito_name.conf", read);
    EXPECT_EQ(ReadFileBytes(folder / "keito_name.conf"), ReadFileBytes(names));
}

// The pipe class names come from the shipped piping price database, in both places it ships.
TEST(FactoryTakeoffTest, PipingPriceDatabaseNamesTheTenPipeClasses) {
    for (const fs::path& shipped :
         {kProgram / "database" / "quorvelR7EX.db3", kProgram / "ex_data" / "quorvelR7EX.db3"}) {
        SCOPED_TRACE(shipped.string());
        testing::TempFolder folder;
        fs::copy_file(shipped, folder / "quorvelR7EX.db3");
        ScriptedUser user;
        const Databases databases(DatabasePaths::In(folder.path()), user, "Quorvel");
        const auto text = PipingTakeoffSettingsText(databases);
        ASSERT_TRUE(text);
        TakeoffSettings settings;
        ApplyPipeClassNames(*text, settings);
        EXPECT_EQ(settings.classNames.front(), "鋼管");
        EXPECT_EQ(settings.classNames.back(), "その他");
        for (const std::string& name : settings.classNames)
            EXPECT_FALSE(name.empty());
    }
}

}  // namespace
}  // namespace quorvel
