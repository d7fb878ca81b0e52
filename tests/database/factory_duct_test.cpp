#include <gtest/gtest.h>

#include "common/files.h"
#include "support/temp_folder.h"
#include "takeoff/duct_aggregation.h"
#include "takeoff/duct_settings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = QUORVEL_PROGRAM_FOLDER;

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// The duct defaults a fresh installation starts from are in the form the program writes them,
// and they aggregate sensibly: quantities to one decimal, unit prices to 10 yen, no surcharge, a
// consumables and an installation line per category.
TEST(FactoryDuctTest, DefaultsAreInTheProgramsOwnFormAndRoundSensibly) {
    testing::TempFolder folder;
    const fs::path shipped = kProgram / "dx_data" / "datasort_dx.conf";
    DuctSettings settings;
    // Start from values the file must replace, so that a key it lacks shows.
    settings.gathering = 0;
    settings.category(14).priceSurcharge = "5";
    ASSERT_EQ(ReadDuctSettingsFile(shipped, settings), std::optional<bool>(true));
    WriteDuctSettingsFile(folder / "again.conf", settings);
    EXPECT_EQ(ReadFileBytes(folder / "again.conf"), ReadFileBytes(shipped));

    EXPECT_EQ(settings.gatheringChoice(), DuctGathering::ByCategory);
    for (int i = 1; i <= kDuctCategories; ++i) {
        SCOPED_TRACE(i);
        const DuctCategory& c = settings.category(i);
        EXPECT_EQ(c.consumablesName, "消耗品費");
        EXPECT_EQ(c.installationName, "取付費");
        EXPECT_EQ(c.consumablesUnit, "式");
        EXPECT_EQ(c.installationUnit, "式");
        EXPECT_EQ(duct::PriceSurcharge(settings, i), Money());
        EXPECT_FALSE(c.noConsumables || c.noInstallation);
    }
    const duct::DuctRounding rounding(settings);
    EXPECT_EQ(rounding.tally(M("1.25")), M("1.3"));
    EXPECT_EQ(rounding.tally(M("1.24")), M("1.2"));
    EXPECT_EQ(rounding.result(M("2.35")), M("2.4"));
    EXPECT_EQ(rounding.unitPrice(M("1004")), M("1000"));
    EXPECT_EQ(rounding.unitPrice(M("1005")), M("1010"));
}

}  // namespace
}  // namespace quorvel
